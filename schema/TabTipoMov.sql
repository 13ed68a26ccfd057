CREATE TABLE TabTipoMov (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(5) COLLATE NOCASE NOT NULL,
    Descricao varchar(50) COLLATE NOCASE,
    Modulo varchar(2) COLLATE NOCASE,
    AfectaCli varchar(2) COLLATE NOCASE,
    AfectaFor varchar(2) COLLATE NOCASE,
    AfectaStk varchar(2) COLLATE NOCASE,
    GuiaTransp smallint,
    Utilizador varchar(2) COLLATE NOCASE,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_TabTipoMov_Codigo ON TabTipoMov (Codigo);
