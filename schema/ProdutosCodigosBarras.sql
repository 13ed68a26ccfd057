CREATE TABLE ProdutosCodigosBarras (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    CodigoBarras varchar(50) COLLATE CI_AS NOT NULL,
    ProdutoBase varchar(15) COLLATE CI_AS NOT NULL,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_ProdutosCodigosBarras_CodigoBarras ON ProdutosCodigosBarras (CodigoBarras);
CREATE INDEX IX_ProdutosCodigosBarras_ProdutoBase ON ProdutosCodigosBarras (ProdutoBase);
