CREATE TABLE TarvoComNetProdutosEquivalencias (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Cliente varchar(10) COLLATE CI_AS,
    ProdutoFicheiro varchar(30) COLLATE CI_AS,
    Produto varchar(15) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
