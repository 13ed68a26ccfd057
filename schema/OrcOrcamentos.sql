CREATE TABLE OrcOrcamentos (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    OrcamentoNumero varchar(10) COLLATE CI_AS NOT NULL,
    OrcamentoSerie varchar(5) COLLATE CI_AS,
    OrcamentoDescricao varchar(60) COLLATE CI_AS,
    Cliente varchar(10) COLLATE CI_AS,
    ClienteDescricao varchar(60) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_OrcOrcamentos_OrcamentoNumero ON OrcOrcamentos (OrcamentoNumero);
