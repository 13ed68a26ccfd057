CREATE TABLE UtilConfGeral (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    utilizador varchar(2) COLLATE CI_AS,
    codigo varchar(2) COLLATE CI_AS,
    armazem varchar(3) COLLATE CI_AS,
    caixa varchar(3) COLLATE CI_AS,
    tipofac varchar(5) COLLATE CI_AS,
    NaoLancLocZero smallint,
    docaberto varchar(10) COLLATE CI_AS,
    MensagCli varchar(100) COLLATE CI_AS,
    Mensagfor varchar(100) COLLATE CI_AS,
    Mensagpro varchar(100) COLLATE CI_AS,
    MensagproPMC varchar(100) COLLATE CI_AS,
    ActivaLogGeral smallint,
    Precario varchar(1) COLLATE CI_AS,
    PVP smallint,
    VendDef varchar(1) COLLATE CI_AS,
    VendedorUtil varchar(5) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_UtilConfGeral_utilizador ON UtilConfGeral (utilizador);
