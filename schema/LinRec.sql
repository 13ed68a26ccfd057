CREATE TABLE LinRec (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    CliFor varchar(1) COLLATE CI_AS,
    Terceiro varchar(10) COLLATE CI_AS,
    CodigoMorada varchar(3) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_LinRec_Terceiro ON LinRec (CliFor, Terceiro, CodigoMorada);
