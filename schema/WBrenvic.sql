CREATE TABLE WBrenvic (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Servidor varchar(50) COLLATE CI_AS,
    Empresa varchar(4) COLLATE CI_AS,
    Utilizador varchar(50) COLLATE CI_AS,
    Password varchar(255) COLLATE CI_AS,
    DataSys datetime
);
