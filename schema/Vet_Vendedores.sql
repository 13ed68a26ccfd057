CREATE TABLE Vet_Vendedores (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    CodigoInseminador varchar(10) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_Vet_Vendedores_CodigoInseminador ON Vet_Vendedores (CodigoInseminador);
