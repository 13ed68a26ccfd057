CREATE TABLE ClientesMoradas (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Cliente varchar(10) COLLATE CI_AS NOT NULL,
    Codigo varchar(3) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_ClientesMoradas_Cliente_Codigo ON ClientesMoradas (Cliente, Codigo);
