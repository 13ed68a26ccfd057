CREATE TABLE TabPatamaresDescontos (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    TipoPatamarCliente varchar(20) COLLATE CI_AS,
    PatamarCliente varchar(5) COLLATE CI_AS,
    CodigoDesconto varchar(4) COLLATE CI_AS,
    TipoMovimento varchar(5) COLLATE CI_AS,
    LimiteMinimoPreco money,
    LimiteMaximoPreco money,
    DescontoVenda1 money,
    DescontoVenda2 money,
    DescontoVenda3 money,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_TabPatamaresDescontos_Patamar ON TabPatamaresDescontos (TipoPatamarCliente, PatamarCliente, CodigoDesconto, TipoMovimento);
