CREATE TABLE LorvetAssinaturasProdutos (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    NumContrato varchar(20) COLLATE CI_AS,
    ProdutoAss varchar(15) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_LorvetAssinaturasProdutos_ProdutoAss ON LorvetAssinaturasProdutos (ProdutoAss);
