CREATE TABLE TabPostal (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(10) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    Rua varchar(60) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_TabPostal_Codigo ON TabPostal (Codigo);
CREATE VIEW IF NOT EXISTS v_TabPostal AS SELECT Codigo, Descricao FROM TabPostal;
