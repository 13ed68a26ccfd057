CREATE TABLE Vet_TabAnimais (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    NumSanitario varchar(20) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    ProprietarioActual varchar(10) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_Vet_TabAnimais_NumSanitario ON Vet_TabAnimais (NumSanitario);
