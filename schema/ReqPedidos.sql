CREATE TABLE ReqPedidos (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    TipoSTK varchar(5) COLLATE CI_AS,
    NumSTK varchar(10) COLLATE CI_AS,
    AnoSTK varchar(4) COLLATE CI_AS,
    Fornece varchar(10) COLLATE CI_AS,
    Produto varchar(15) COLLATE CI_AS,
    Descricao varchar(70) COLLATE CI_AS,
    Quantidade float,
    PrecoCompra money,
    DescC1 money,
    DescC2 money,
    DescC3 money,
    IvaTabC varchar(5) COLLATE CI_AS,
    IvaTxC money,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
