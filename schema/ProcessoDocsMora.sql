CREATE TABLE ProcessoDocsMora (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Processo varchar(10) COLLATE CI_AS NOT NULL,
    Observa varchar(255) COLLATE CI_AS,
    DataFinal varchar(10) COLLATE CI_AS,
    Documento varchar(20) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_ProcessoDocsMora_Processo ON ProcessoDocsMora (Processo);
