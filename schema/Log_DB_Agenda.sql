CREATE TABLE Log_DB_Agenda (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Utilizador varchar(2) COLLATE NOCASE,
    Opcao varchar(10) COLLATE NOCASE,
    Hora varchar(5) COLLATE NOCASE,
    Dias varchar(40) COLLATE NOCASE
);
