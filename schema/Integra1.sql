CREATE TABLE Integra1 (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Tipo varchar(5) COLLATE CI_AS,
    Campo varchar(30) COLLATE CI_AS,
    Conta varchar(20) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_Integra1_Tipo ON Integra1 (Tipo);
