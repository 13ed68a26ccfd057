CREATE TABLE movcliente (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    codigo varchar(10) COLLATE NOCASE,
    data datetime,
    ano varchar(4) COLLATE NOCASE,
    afecta varchar(2) COLLATE NOCASE,
    TotalDoc money,
    Utilizador varchar(2) COLLATE NOCASE,
    DataSys datetime
);
CREATE INDEX IX_movcliente_codigo ON movcliente (codigo, ano, data);
