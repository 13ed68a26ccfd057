-- Veterinary documents waiting to be integrated.
CREATE TABLE Vet_MovCliente (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Tipo varchar(5) COLLATE CI_AS,
    Numero varchar(20) COLLATE CI_AS,
    Cliente varchar(10) COLLATE CI_AS,
    Integrado varchar(1) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_Vet_MovCliente_Utilizador ON Vet_MovCliente (Utilizador, Integrado);
