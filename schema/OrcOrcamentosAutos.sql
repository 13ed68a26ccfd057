CREATE TABLE OrcOrcamentosAutos (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Orcamento varchar(10) COLLATE CI_AS,
    Auto varchar(5) COLLATE CI_AS NOT NULL,
    AutoDescricao varchar(60) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_OrcOrcamentosAutos_Auto ON OrcOrcamentosAutos (Auto);
