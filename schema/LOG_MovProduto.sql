-- The lines of an annulled document.
CREATE TABLE LOG_MovProduto (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(15) COLLATE CI_AS,
    Tipo varchar(5) COLLATE CI_AS,
    Numero varchar(20) COLLATE CI_AS,
    Ano varchar(4) COLLATE CI_AS,
    Descricao varchar(100) COLLATE CI_AS,
    QuantNormal float,
    Unidade varchar(5) COLLATE CI_AS,
    Preco money,
    GuiaRef varchar(60) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_LOG_MovProduto_Documento ON LOG_MovProduto (Tipo, Numero, Ano);
