CREATE TABLE Utilizador (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(2) COLLATE NOCASE NOT NULL,
    Login varchar(50) COLLATE NOCASE,
    Nome varchar(50) COLLATE NOCASE,
    Password varchar(50) COLLATE NOCASE,
    AlteraPassWord smallint,
    UsoTarvoTmn smallint,
    Utilizador varchar(2) COLLATE NOCASE,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_Utilizador_Codigo ON Utilizador (Codigo);
CREATE INDEX IX_Utilizador_Login ON Utilizador (Login);
