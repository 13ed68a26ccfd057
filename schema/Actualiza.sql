CREATE TABLE Actualiza (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Versao varchar(12) COLLATE NOCASE,
    DataSys datetime
);
