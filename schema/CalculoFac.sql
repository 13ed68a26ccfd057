CREATE TABLE CalculoFac (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    NumCalc varchar(10) COLLATE CI_AS NOT NULL,
    ObsCalc varchar(100) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_CalculoFac_NumCalc ON CalculoFac (NumCalc);
