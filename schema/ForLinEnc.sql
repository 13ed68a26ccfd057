CREATE TABLE ForLinEnc (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    TipoMov varchar(1) COLLATE CI_AS,
    NumEnc varchar(10) COLLATE CI_AS,
    CodProduto varchar(15) COLLATE CI_AS,
    Descricao varchar(70) COLLATE CI_AS,
    Quantidade float,
    DescC1 money,
    DescC2 money,
    DescC3 money,
    IvaTabCompra varchar(5) COLLATE CI_AS,
    IvaTaxaCompra money,
    UnidadeCompra varchar(20) COLLATE CI_AS,
    Observa varchar(100) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
