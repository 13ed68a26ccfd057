CREATE TABLE MovFornece (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Tipo varchar(5) COLLATE CI_AS,
    Numero varchar(20) COLLATE CI_AS,
    Armazem varchar(3) COLLATE CI_AS,
    Morada varchar(60) COLLATE CI_AS,
    Local varchar(60) COLLATE CI_AS,
    CodPostal varchar(10) COLLATE CI_AS,
    Pais varchar(5) COLLATE CI_AS,
    Codigo varchar(10) COLLATE CI_AS,
    Data datetime,
    Ano varchar(4) COLLATE CI_AS,
    CodigoMorada varchar(3) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_MovFornece_Codigo ON MovFornece (Codigo, CodigoMorada);
