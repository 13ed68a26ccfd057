CREATE TABLE ProdutosImpostos (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Produto varchar(15) COLLATE CI_AS,
    Codigo varchar(10) COLLATE CI_AS,
    ValorUnitario money,
    Incid_Iliquido smallint,
    Incid_Desconto smallint,
    Factor1 float,
    Factor2 float,
    Factor3 float,
    ValorResulSujeitoIVA smallint,
    CalculaPrecoZero smallint,
    ConvertePV1 money,
    ConvertePV2 money,
    ConvertePV3 money,
    ConvertePV4 money,
    ConvertePV5 money,
    ConvertePV6 money,
    ConvertePV7 money,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_ProdutosImpostos_Produto ON ProdutosImpostos (Produto, Codigo);
