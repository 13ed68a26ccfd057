CREATE TABLE TabMotivosIseIva (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(5) COLLATE CI_AS NOT NULL,
    Mencao varchar(255) COLLATE CI_AS,
    Norma varchar(255) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_TabMotivosIseIva_Codigo ON TabMotivosIseIva (Codigo);
