CREATE TABLE HistoricoGuias (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(15) COLLATE CI_AS,
    Tipo varchar(5) COLLATE CI_AS,
    Numero varchar(20) COLLATE CI_AS,
    Ano varchar(4) COLLATE CI_AS,
    CliFor varchar(1) COLLATE CI_AS,
    Terceiro varchar(10) COLLATE CI_AS,
    Identifica varchar(50) COLLATE CI_AS,
    Aplic varchar(5) COLLATE CI_AS,
    QuantNormal float,
    Descricao varchar(100) COLLATE CI_AS,
    Unidade varchar(5) COLLATE CI_AS,
    GuiaRef varchar(60) COLLATE CI_AS,
    Preco money,
    ValorIliq money,
    TotalDesconto money,
    IvaTabela varchar(5) COLLATE CI_AS,
    IvaTaxa money,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_HistoricoGuias_Documento ON HistoricoGuias (Tipo, Numero, Ano, Codigo);
