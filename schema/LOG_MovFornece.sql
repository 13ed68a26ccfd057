-- The copy of an annulled document.
CREATE TABLE LOG_MovFornece (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Tipo varchar(5) COLLATE CI_AS,
    Numero varchar(20) COLLATE CI_AS,
    Ano varchar(4) COLLATE CI_AS,
    Codigo varchar(10) COLLATE CI_AS,
    Data datetime,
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
    ValorIRS money,
    DataSys datetime
);
CREATE INDEX IX_LOG_MovFornece_Documento ON LOG_MovFornece (Tipo, Numero, Ano);
