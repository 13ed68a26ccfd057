CREATE TABLE CliItem (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Item varchar(10) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    Cliente varchar(10) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_CliItem_Item ON CliItem (Item);
