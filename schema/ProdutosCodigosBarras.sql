CREATE TABLE ProdutosCodigosBarras (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    CodigoBarras varchar(50) COLLATE NOCASE NOT NULL,
    ProdutoBase varchar(15) COLLATE NOCASE NOT NULL,
    Utilizador varchar(2) COLLATE NOCASE,
    DataSys datetime
);
CREATE INDEX IX_ProdutosCodigosBarras_CodigoBarras ON ProdutosCodigosBarras (CodigoBarras);
CREATE INDEX IX_ProdutosCodigosBarras_ProdutoBase ON ProdutosCodigosBarras (ProdutoBase);
