CREATE TABLE HistoricoOBS (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(10) COLLATE CI_AS NOT NULL,
    Observa varchar(255) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_HistoricoOBS_Codigo ON HistoricoOBS (Codigo);
