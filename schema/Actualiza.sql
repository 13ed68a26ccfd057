CREATE TABLE Actualiza (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Versao varchar(12) COLLATE CI_AS,
    DataSys datetime
);
