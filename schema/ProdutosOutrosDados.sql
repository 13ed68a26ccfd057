CREATE TABLE ProdutosOutrosDados (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Produto varchar(15) COLLATE CI_AS NOT NULL,
    Fornecedor varchar(10) COLLATE CI_AS,
    RefProduto varchar(20) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_ProdutosOutrosDados_Fornecedor ON ProdutosOutrosDados (Fornecedor, RefProduto);
CREATE INDEX IX_ProdutosOutrosDados_Produto ON ProdutosOutrosDados (Produto);
