CREATE TABLE ProdutosLocalizacoes (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Produto varchar(15) COLLATE CI_AS NOT NULL,
    Armazem varchar(3) COLLATE CI_AS NOT NULL,
    Localizacao varchar(5) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
-- The fixed location of a product in a warehouse.
CREATE INDEX IX_ProdutosLocalizacoes ON ProdutosLocalizacoes (Produto, Armazem);
