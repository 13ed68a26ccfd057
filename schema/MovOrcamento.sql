CREATE TABLE MovOrcamento (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    NumeroDoc varchar(10) COLLATE CI_AS NOT NULL,
    AnoDoc varchar(4) COLLATE CI_AS,
    Cliente varchar(10) COLLATE CI_AS,
    ClienteDescricao varchar(60) COLLATE CI_AS,
    DataDoc datetime,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_MovOrcamento_NumeroDoc ON MovOrcamento (NumeroDoc);
