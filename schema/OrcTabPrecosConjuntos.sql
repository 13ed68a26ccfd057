CREATE TABLE OrcTabPrecosConjuntos (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(15) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_OrcTabPrecosConjuntos_Codigo ON OrcTabPrecosConjuntos (Codigo);
