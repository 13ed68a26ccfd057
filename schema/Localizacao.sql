CREATE TABLE Localizacao (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(10) COLLATE NOCASE NOT NULL,
    Descricao varchar(50) COLLATE NOCASE,
    Armazem varchar(3) COLLATE NOCASE,
    Utilizador varchar(2) COLLATE NOCASE,
    DataSys datetime
);
