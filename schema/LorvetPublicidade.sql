CREATE TABLE LorvetPublicidade (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    NumContrato varchar(10) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    Cliente varchar(10) COLLATE CI_AS,
    Situacao varchar(1) COLLATE CI_AS,
    DataInicial datetime,
    DataFinal datetime,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime,
    TipoFactura varchar(5) COLLATE CI_AS
);
CREATE UNIQUE INDEX IX_LorvetPublicidade_NumContrato ON LorvetPublicidade (NumContrato);
