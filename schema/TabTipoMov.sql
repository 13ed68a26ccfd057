CREATE TABLE TabTipoMov (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(5) COLLATE CI_AS NOT NULL,
    Descricao varchar(50) COLLATE CI_AS,
    UltNumero int,
    Observa varchar(255) COLLATE CI_AS,
    Situacao varchar(5) COLLATE CI_AS,
    Modulo varchar(2) COLLATE CI_AS,
    AfectaCli varchar(2) COLLATE CI_AS,
    AfectaFor varchar(2) COLLATE CI_AS,
    AfectaStk varchar(2) COLLATE CI_AS,
    AfectaCaixa varchar(2) COLLATE CI_AS,
    AfectaBan varchar(2) COLLATE CI_AS,
    AfectaIva varchar(2) COLLATE CI_AS,
    GuiaTransp smallint,
    TipoMovClassifica varchar(5) COLLATE CI_AS,
    AutoFacturacao smallint,
    IvaCaixa smallint,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_TabTipoMov_Codigo ON TabTipoMov (Codigo);
