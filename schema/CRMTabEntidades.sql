CREATE TABLE CRMTabEntidades (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(20) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    Classificacao varchar(5) COLLATE CI_AS,
    InternoExterno varchar(1) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_CRMTabEntidades_Codigo ON CRMTabEntidades (Codigo);
