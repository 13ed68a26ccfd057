CREATE TABLE TabLotes (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Produto varchar(15) COLLATE CI_AS NOT NULL,
    Codigo varchar(20) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    DataFabrico varchar(10) COLLATE CI_AS,
    DataValidade varchar(10) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_TabLotes_Produto_Codigo ON TabLotes (Produto, Codigo);
