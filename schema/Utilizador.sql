CREATE TABLE Utilizador (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(2) COLLATE CI_AS NOT NULL,
    Login varchar(50) COLLATE CI_AS,
    Nome varchar(50) COLLATE CI_AS,
    Password varchar(50) COLLATE CI_AS,
    AlteraPassWord smallint,
    UsoTarvoTmn smallint,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_Utilizador_Codigo ON Utilizador (Codigo);
CREATE INDEX IX_Utilizador_Login ON Utilizador (Login);
