CREATE TABLE Log_DB (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Accao varchar(20) COLLATE NOCASE,
    Data varchar(10) COLLATE NOCASE,
    Hora varchar(5) COLLATE NOCASE,
    Utilizador varchar(2) COLLATE NOCASE,
    Posto varchar(50) COLLATE NOCASE,
    Ficheiro varchar(255) COLLATE NOCASE,
    Modulo varchar(50) COLLATE NOCASE
);
CREATE INDEX IX_Log_DB_Data ON Log_DB (Data, Hora);
