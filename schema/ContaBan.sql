CREATE TABLE ContaBan (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Conta varchar(30) COLLATE CI_AS NOT NULL,
    Banco varchar(5) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_ContaBan_Banco_Conta ON ContaBan (Banco, Conta);
