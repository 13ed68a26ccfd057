CREATE TABLE Vet_TabSemen (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    NumSanitario varchar(20) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    Fornecedor varchar(10) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_Vet_TabSemen_NumSanitario ON Vet_TabSemen (NumSanitario);
