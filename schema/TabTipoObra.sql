CREATE TABLE TabTipoObra (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(5) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    Precario varchar(30) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime,
    TipoPrevisto varchar(5) COLLATE CI_AS
);
CREATE UNIQUE INDEX IX_TabTipoObra_Codigo ON TabTipoObra (Codigo);
