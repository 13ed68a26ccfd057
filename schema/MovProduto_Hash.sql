CREATE TABLE MovProduto_Hash (
    Record INTEGER PRIMARY KEY AUTOINCREMENT,
    Tipo varchar(5) COLLATE CI_AS,
    Numero varchar(20) COLLATE CI_AS,
    Ano varchar(4) COLLATE CI_AS,
    Data datetime,
    DataSys datetime,
    TotalDoc money,
    Hash varchar(300) COLLATE CI_AS,
    HashControl int
);
-- A stock document's signature by its key.
CREATE INDEX IX_MovProduto_Hash_Documento ON MovProduto_Hash (Tipo, Numero, Ano);
