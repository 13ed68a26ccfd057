CREATE TABLE LorvetPublicidadeProdutos (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    NumContrato varchar(20) COLLATE CI_AS,
    ProdutoPub varchar(15) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_LorvetPublicidadeProdutos_ProdutoPub ON LorvetPublicidadeProdutos (ProdutoPub);
