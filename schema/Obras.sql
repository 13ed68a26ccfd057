CREATE TABLE Obras (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    NumObra varchar(10) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    Cliente varchar(10) COLLATE CI_AS,
    DesCliente varchar(60) COLLATE CI_AS,
    Serie varchar(5) COLLATE CI_AS,
    DataFim datetime,
    TipoObra varchar(5) COLLATE CI_AS,
    NumeroDocOrcamento varchar(10) COLLATE CI_AS,
    AnoDocOrcamento varchar(4) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_Obras_NumObra ON Obras (NumObra);
