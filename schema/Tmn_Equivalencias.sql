CREATE TABLE Tmn_Equivalencias (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Tabela varchar(20) COLLATE CI_AS,
    Codigo varchar(15) COLLATE CI_AS,
    Equivalencia varchar(10) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime,
    Movimento varchar(1) COLLATE CI_AS,
    Venda varchar(1) COLLATE CI_AS,
    Inventario varchar(1) COLLATE CI_AS
);
-- A record's partner code, by table and code.
CREATE INDEX IX_Tmn_Equivalencias ON Tmn_Equivalencias (Tabela, Codigo);
