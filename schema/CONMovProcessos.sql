CREATE TABLE CONMovProcessos (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    ProcessoNumero varchar(15) COLLATE CI_AS NOT NULL,
    ProcessoDescricao varchar(60) COLLATE CI_AS,
    Cliente varchar(10) COLLATE CI_AS,
    ClienteDescricaoOficial varchar(60) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_CONMovProcessos_ProcessoNumero ON CONMovProcessos (ProcessoNumero);
