CREATE TABLE log_movcliente (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Tipo varchar(5) COLLATE CI_AS,
    Numero varchar(20) COLLATE CI_AS,
    ano varchar(4) COLLATE CI_AS,
    data datetime,
    codigo varchar(10) COLLATE CI_AS,
    afecta varchar(2) COLLATE CI_AS,
    SaldoDoc money,
    Estado varchar(1) COLLATE CI_AS,
    Atribuicoes varchar(2000) COLLATE CI_AS,
    SerieRecuperado varchar(20) COLLATE CI_AS,
    NumeroRecuperado varchar(20) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
-- One annulled document by type, number and year.
CREATE INDEX IX_log_movcliente_Documento ON log_movcliente (Tipo, Numero, ano);
