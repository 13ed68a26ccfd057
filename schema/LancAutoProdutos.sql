CREATE TABLE LancAutoProdutos (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Produto varchar(15) COLLATE CI_AS,
    Tipo varchar(5) COLLATE CI_AS,
    Quantidade money,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
