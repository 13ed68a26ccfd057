CREATE TABLE Tmn_Config (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    CodigoAgente varchar(50) COLLATE CI_AS,
    Ficheiro_M varchar(50) COLLATE CI_AS,
    Ficheiro_V varchar(50) COLLATE CI_AS,
    Ficheiro_I varchar(50) COLLATE CI_AS,
    Extensao_M varchar(5) COLLATE CI_AS,
    Extensao_V varchar(5) COLLATE CI_AS,
    Extensao_I varchar(5) COLLATE CI_AS,
    LocalizacaoExporta varchar(500) COLLATE CI_AS
);
