CREATE TABLE ForneceMoradas (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Fornece varchar(10) COLLATE CI_AS NOT NULL,
    Codigo varchar(3) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_ForneceMoradas_Fornece_Codigo ON ForneceMoradas (Fornece, Codigo);
