CREATE TABLE Tmn_Equivalencias (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Tabela varchar(20) COLLATE NOCASE,
    Codigo varchar(15) COLLATE NOCASE,
    Equivalencia varchar(10) COLLATE NOCASE,
    Utilizador varchar(2) COLLATE NOCASE,
    DataSys datetime,
    Movimento varchar(1) COLLATE NOCASE,
    Venda varchar(1) COLLATE NOCASE,
    Inventario varchar(1) COLLATE NOCASE
);
-- A record's partner code, by table and code.
CREATE INDEX IX_Tmn_Equivalencias ON Tmn_Equivalencias (Tabela, Codigo);
