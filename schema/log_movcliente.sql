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
    -- What the annulled document is sent to the tax authority with, and its answer.
    Armazem varchar(3) COLLATE CI_AS,
    Descricao varchar(100) COLLATE CI_AS,
    Morada varchar(60) COLLATE CI_AS,
    Local varchar(60) COLLATE CI_AS,
    CodPostal varchar(10) COLLATE CI_AS,
    Pais varchar(5) COLLATE CI_AS,
    Contribuinte varchar(20) COLLATE CI_AS,
    Matricula varchar(20) COLLATE CI_AS,
    TotalDoc money,
    ATDocCodeID varchar(200) COLLATE CI_AS,
    VersaoApp varchar(12) COLLATE CI_AS,
    Saft_Envio smallint,
    Saft_DataEnvio varchar(19) COLLATE CI_AS,
    Saft_RetornoAT_Cod int,
    Saft_RetornoAT_Desc varchar(2000) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
-- One annulled document by type, number and year.
CREATE INDEX IX_log_movcliente_Documento ON log_movcliente (Tipo, Numero, ano);
