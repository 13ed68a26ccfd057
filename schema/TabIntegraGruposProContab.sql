CREATE TABLE TabIntegraGruposProContab (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Tipo varchar(5) COLLATE CI_AS,
    Grupo varchar(15) COLLATE CI_AS,
    Conta varchar(20) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_TabIntegraGruposProContab_Tipo ON TabIntegraGruposProContab (Tipo);
