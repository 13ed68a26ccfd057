CREATE TABLE UtilConfGeral (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    utilizador varchar(2) COLLATE NOCASE,
    codigo varchar(2) COLLATE NOCASE,
    armazem varchar(3) COLLATE NOCASE,
    caixa varchar(3) COLLATE NOCASE,
    tipofac varchar(5) COLLATE NOCASE,
    NaoLancLocZero smallint,
    docaberto varchar(10) COLLATE NOCASE,
    MensagCli varchar(100) COLLATE NOCASE,
    Mensagfor varchar(100) COLLATE NOCASE,
    Mensagpro varchar(100) COLLATE NOCASE,
    MensagproPMC varchar(100) COLLATE NOCASE,
    ActivaLogGeral smallint,
    DataSys datetime
);
CREATE INDEX IX_UtilConfGeral_utilizador ON UtilConfGeral (utilizador);
