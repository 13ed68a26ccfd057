CREATE TABLE Falmor_TabItens (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(5) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    Tipo varchar(1) COLLATE CI_AS,
    Valor money,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_Falmor_TabItens_Codigo ON Falmor_TabItens (Codigo);
