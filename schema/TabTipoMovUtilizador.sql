CREATE TABLE TabTipoMovUtilizador (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Tipo varchar(5) COLLATE CI_AS NOT NULL,
    Util varchar(2) COLLATE CI_AS NOT NULL,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_TabTipoMovUtilizador_Util_Tipo ON TabTipoMovUtilizador (Util, Tipo);
