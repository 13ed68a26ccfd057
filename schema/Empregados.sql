CREATE TABLE Empregados (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(5) COLLATE CI_AS NOT NULL,
    Nome varchar(60) COLLATE CI_AS,
    Activo smallint,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_Empregados_Codigo ON Empregados (Codigo);
