CREATE TABLE ConfigEnc (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    TipoFacturaCli varchar(5) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
