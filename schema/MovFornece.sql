CREATE TABLE MovFornece (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(10) COLLATE CI_AS,
    Data datetime,
    Ano varchar(4) COLLATE CI_AS,
    CodigoMorada varchar(3) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_MovFornece_Codigo ON MovFornece (Codigo, CodigoMorada);
