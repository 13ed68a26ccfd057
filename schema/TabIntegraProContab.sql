CREATE TABLE TabIntegraProContab (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Tipo varchar(5) COLLATE CI_AS,
    Produto varchar(15) COLLATE CI_AS,
    Conta varchar(20) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_TabIntegraProContab_Tipo ON TabIntegraProContab (Tipo);
