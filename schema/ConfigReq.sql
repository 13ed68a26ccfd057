CREATE TABLE ConfigReq (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    TipoFac varchar(5) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
