CREATE TABLE Tmn_Config (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    CodigoAgente varchar(50) COLLATE NOCASE,
    Ficheiro_M varchar(50) COLLATE NOCASE,
    Ficheiro_V varchar(50) COLLATE NOCASE,
    Ficheiro_I varchar(50) COLLATE NOCASE,
    Extensao_M varchar(5) COLLATE NOCASE,
    Extensao_V varchar(5) COLLATE NOCASE,
    Extensao_I varchar(5) COLLATE NOCASE,
    LocalizacaoExporta varchar(500) COLLATE NOCASE
);
