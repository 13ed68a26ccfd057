CREATE TABLE PindraTipos (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(5) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    ControloHash smallint,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_PindraTipos_Codigo ON PindraTipos (Codigo);
