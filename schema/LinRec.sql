CREATE TABLE LinRec (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    CliFor varchar(1) COLLATE CI_AS,
    Terceiro varchar(10) COLLATE CI_AS,
    CodigoMorada varchar(3) COLLATE CI_AS,
    TipoRec varchar(5) COLLATE CI_AS,
    NumRec varchar(20) COLLATE CI_AS,
    AnoRec varchar(4) COLLATE CI_AS,
    Tipo varchar(5) COLLATE CI_AS,
    Num varchar(20) COLLATE CI_AS,
    Ano varchar(4) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_LinRec_Terceiro ON LinRec (CliFor, Terceiro, CodigoMorada);
-- The lines of one receipt.
CREATE INDEX IX_LinRec_Recibo ON LinRec (TipoRec, NumRec, AnoRec);
-- The lines that settle one document.
CREATE INDEX IX_LinRec_Documento ON LinRec (Tipo, Num, Ano);
