CREATE TABLE Clientes (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(10) COLLATE NOCASE NOT NULL,
    Descricao varchar(60) COLLATE NOCASE,
    Contribuinte varchar(20) COLLATE NOCASE,
    Pais varchar(3) COLLATE NOCASE,
    Morada varchar(60) COLLATE NOCASE,
    Localidade varchar(40) COLLATE NOCASE,
    DecIva int,
    ArreIva int,
    Email varchar(255) COLLATE NOCASE,
    Utilizador varchar(2) COLLATE NOCASE,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_Clientes_Codigo ON Clientes (Codigo);
CREATE INDEX IX_Clientes_Descricao ON Clientes (Descricao);
