CREATE TABLE MovOrcamentoProdutos (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    NumeroDoc varchar(10) COLLATE CI_AS,
    AnoDoc varchar(4) COLLATE CI_AS,
    Produto varchar(15) COLLATE CI_AS,
    Preco money,
    Desconto1 money,
    Desconto2 money,
    Desconto3 money,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_MovOrcamentoProdutos_Documento ON MovOrcamentoProdutos (NumeroDoc, AnoDoc, Produto);
