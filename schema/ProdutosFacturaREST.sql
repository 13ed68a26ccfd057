CREATE TABLE ProdutosFacturaREST (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(5) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    DataInicial datetime,
    DataFinal datetime,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_ProdutosFacturaREST_Codigo ON ProdutosFacturaREST (Codigo);
