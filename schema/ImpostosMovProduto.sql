CREATE TABLE ImpostosMovProduto (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Tipo varchar(5) COLLATE CI_AS,
    Numero varchar(20) COLLATE CI_AS,
    Ano varchar(4) COLLATE CI_AS,
    CliFor varchar(1) COLLATE CI_AS,
    Terceiro varchar(10) COLLATE CI_AS,
    Produto varchar(15) COLLATE CI_AS,
    Identifica varchar(50) COLLATE CI_AS,
    CodigoImposto varchar(10) COLLATE CI_AS,
    ValorUnitario money,
    Factor1 money,
    Factor2 money,
    Factor3 money,
    Incidencia money,
    Imposto money,
    ValorIVA money,
    TaxaIVA money,
    TabIVA varchar(5) COLLATE CI_AS,
    Processa varchar(1) COLLATE CI_AS,
    Act_UPC varchar(1) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
-- The tax rows of a document line, and of a line by its identifier.
CREATE INDEX IX_ImpostosMovProduto_Documento ON ImpostosMovProduto (Tipo, Numero, Ano, CliFor, Terceiro, Produto, Identifica);
CREATE INDEX IX_ImpostosMovProduto_Identifica ON ImpostosMovProduto (Identifica, TabIVA);
