CREATE TABLE nomenclatura (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    ProdutoAcabado varchar(15) COLLATE CI_AS NOT NULL,
    DescProdutoAcabado varchar(60) COLLATE CI_AS,
    Componente varchar(15) COLLATE CI_AS,
    Quantidade money,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_nomenclatura_ProdutoAcabado ON nomenclatura (ProdutoAcabado);
