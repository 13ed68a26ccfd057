CREATE TABLE MovBonus (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Numero varchar(10) COLLATE CI_AS NOT NULL,
    Cliente varchar(10) COLLATE CI_AS,
    Bonus money,
    DataMov datetime,
    DataValidade datetime,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_MovBonus_Numero ON MovBonus (Numero);
