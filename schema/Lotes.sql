CREATE TABLE Lotes (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Lote varchar(10) COLLATE CI_AS NOT NULL,
    Produto varchar(15) COLLATE CI_AS,
    Quantidade money,
    DataFabrico datetime,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_Lotes_Lote ON Lotes (Lote);
