-- The exchange database's member companies.
CREATE TABLE ClientesTCN (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(10) COLLATE CI_AS,
    Contribuinte varchar(20) COLLATE CI_AS,
    Descricao varchar(100) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
