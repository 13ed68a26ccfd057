CREATE TABLE LorvetTabProdutosPub (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    ProdutoPub varchar(15) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_LorvetTabProdutosPub_ProdutoPub ON LorvetTabProdutosPub (ProdutoPub);
