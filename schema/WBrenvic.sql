CREATE TABLE WBrenvic (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Servidor varchar(50) COLLATE NOCASE,
    Empresa varchar(4) COLLATE NOCASE,
    Utilizador varchar(50) COLLATE NOCASE,
    Password varchar(255) COLLATE NOCASE,
    DataSys datetime
);
