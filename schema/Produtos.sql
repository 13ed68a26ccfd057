CREATE TABLE Produtos (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(15) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    DescricaoPindra varchar(60) COLLATE CI_AS,
    Situacao varchar(5) COLLATE CI_AS,
    Referencia smallint,
    PrecoVenda1 money,
    PrecoVenda2 money,
    PrecoVenda3 money,
    PrecoVenda4 money,
    PrecoVenda5 money,
    PrecoVenda6 money,
    PrecoVenda7 money,
    UltPrecoCompra money,
    UltPrecoCusto money,
    PrecoMedioCusto money,
    VendedorHabitual varchar(5) COLLATE CI_AS,
    IvaTabVenda varchar(5) COLLATE CI_AS,
    IvaTaxaVenda money,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_Produtos_Codigo ON Produtos (Codigo);
CREATE INDEX IX_Produtos_Descricao ON Produtos (Descricao);
