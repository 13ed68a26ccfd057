CREATE TABLE LorvetTabProdutosAss (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    ProdutoAss varchar(15) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_LorvetTabProdutosAss_ProdutoAss ON LorvetTabProdutosAss (ProdutoAss);
