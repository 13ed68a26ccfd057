CREATE TABLE cambios (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    codigo varchar(5) COLLATE NOCASE NOT NULL,
    descricao varchar(50) COLLATE NOCASE,
    valor float,
    Utilizador varchar(2) COLLATE NOCASE,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_cambios_codigo ON cambios (codigo);
