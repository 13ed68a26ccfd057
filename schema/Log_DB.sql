CREATE TABLE Log_DB (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Accao varchar(20) COLLATE CI_AS,
    Data varchar(10) COLLATE CI_AS,
    Hora varchar(5) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    Posto varchar(50) COLLATE CI_AS,
    Ficheiro varchar(255) COLLATE CI_AS,
    Modulo varchar(50) COLLATE CI_AS
);
CREATE INDEX IX_Log_DB_Data ON Log_DB (Data, Hora);
