CREATE TABLE ProdutosEquivalentes (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    ProdutoBase varchar(15) COLLATE CI_AS NOT NULL,
    Ordem int,
    ProdutoEquivalente varchar(15) COLLATE CI_AS NOT NULL,
    Interactividade smallint,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_ProdutosEquivalentes_ProdutoBase_ProdutoEquivalente ON ProdutosEquivalentes (ProdutoBase, ProdutoEquivalente);
CREATE INDEX IX_ProdutosEquivalentes_ProdutoEquivalente ON ProdutosEquivalentes (ProdutoEquivalente);
