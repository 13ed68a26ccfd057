CREATE TABLE PDocumentos (
    Record INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(5) COLLATE CI_AS NOT NULL,
    Nome varchar(60) COLLATE CI_AS,
    MainTable varchar(50) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_PDocumentos_Codigo ON PDocumentos (Codigo);
