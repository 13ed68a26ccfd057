CREATE TABLE Fornece (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(10) COLLATE NOCASE NOT NULL,
    Descricao varchar(60) COLLATE NOCASE,
    Contribuinte varchar(20) COLLATE NOCASE,
    Pais varchar(3) COLLATE NOCASE,
    Morada varchar(60) COLLATE NOCASE,
    Localidade varchar(40) COLLATE NOCASE,
    DecIva int,
    ArreIva int,
    Email varchar(255) COLLATE NOCASE,
    Utilizador varchar(2) COLLATE NOCASE,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_Fornece_Codigo ON Fornece (Codigo);
CREATE INDEX IX_Fornece_Descricao ON Fornece (Descricao);
