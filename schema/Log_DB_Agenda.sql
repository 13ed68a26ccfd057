CREATE TABLE Log_DB_Agenda (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Utilizador varchar(2) COLLATE CI_AS,
    Opcao varchar(10) COLLATE CI_AS,
    Hora varchar(5) COLLATE CI_AS,
    Dias varchar(40) COLLATE CI_AS
);
