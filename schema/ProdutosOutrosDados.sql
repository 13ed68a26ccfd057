CREATE TABLE ProdutosOutrosDados (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Produto varchar(15) COLLATE NOCASE NOT NULL,
    Fornecedor varchar(10) COLLATE NOCASE,
    RefProduto varchar(20) COLLATE NOCASE,
    Utilizador varchar(2) COLLATE NOCASE,
    DataSys datetime
);
CREATE INDEX IX_ProdutosOutrosDados_Fornecedor ON ProdutosOutrosDados (Fornecedor, RefProduto);
CREATE INDEX IX_ProdutosOutrosDados_Produto ON ProdutosOutrosDados (Produto);
