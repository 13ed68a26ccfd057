CREATE TABLE Integra (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Tipo varchar(5) COLLATE CI_AS,
    Diario varchar(5) COLLATE CI_AS,
    Documento varchar(5) COLLATE CI_AS,
    Conta varchar(20) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_Integra_Tipo ON Integra (Tipo);
