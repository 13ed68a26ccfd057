CREATE TABLE Armazens (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(3) COLLATE NOCASE NOT NULL,
    Descricao varchar(50) COLLATE NOCASE,
    linha1 varchar(60) COLLATE NOCASE,
    linha2 varchar(60) COLLATE NOCASE,
    linha3 varchar(60) COLLATE NOCASE,
    linha4 varchar(60) COLLATE NOCASE,
    linha5 varchar(60) COLLATE NOCASE,
    linha6 varchar(60) COLLATE NOCASE,
    linha7 varchar(60) COLLATE NOCASE,
    Utilizador varchar(2) COLLATE NOCASE,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_Armazens_Codigo ON Armazens (Codigo);
