CREATE TABLE TarvoComNet_ConfigClienteTipos (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Cliente varchar(10) COLLATE CI_AS,
    TipoMov varchar(5) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
