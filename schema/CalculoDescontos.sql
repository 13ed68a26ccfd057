CREATE TABLE CalculoDescontos (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Processo varchar(10) COLLATE CI_AS NOT NULL,
    Tipo varchar(5) COLLATE CI_AS,
    Numero varchar(10) COLLATE CI_AS,
    Data varchar(10) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_CalculoDescontos_Processo ON CalculoDescontos (Processo);
