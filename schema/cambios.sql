CREATE TABLE cambios (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    codigo varchar(5) COLLATE CI_AS NOT NULL,
    descricao varchar(50) COLLATE CI_AS,
    Abreviatura varchar(20) COLLATE CI_AS,
    valor float,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_cambios_codigo ON cambios (codigo);
