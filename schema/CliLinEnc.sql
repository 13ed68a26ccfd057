CREATE TABLE CliLinEnc (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    TipoMov varchar(1) COLLATE CI_AS,
    NumEnc varchar(10) COLLATE CI_AS,
    CodProduto varchar(15) COLLATE CI_AS,
    Descricao varchar(70) COLLATE CI_AS,
    Quantidade float,
    Desc1 money,
    Desc2 money,
    Desc3 money,
    IvaTabVenda varchar(5) COLLATE CI_AS,
    IvaTaxaVenda money,
    UnidadeVenda varchar(20) COLLATE CI_AS,
    ObsLinha varchar(100) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
