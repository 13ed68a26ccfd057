CREATE TABLE UtilizadorProduto (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Utilizador varchar(2) COLLATE CI_AS NOT NULL,
    Produto varchar(15) COLLATE CI_AS NOT NULL,
    Venda smallint,
    Compra smallint,
    AlteraPreco smallint,
    DataSys datetime
);
-- A user's rights on one product.
CREATE UNIQUE INDEX IX_UtilizadorProduto ON UtilizadorProduto (Utilizador, Produto);
