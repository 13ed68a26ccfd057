CREATE TABLE DocTranspATRet (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Tipo varchar(10) COLLATE CI_AS,
    Numero varchar(20) COLLATE CI_AS,
    Ano varchar(4) COLLATE CI_AS,
    DataEnvio datetime,
    ReturnCode int,
    ReturnMessage varchar(2000) COLLATE CI_AS,
    ReturnText text COLLATE CI_AS
);
