CREATE TABLE CRMHistoricoCtrlFinanceiro (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    ProcessoNumero varchar(10) COLLATE CI_AS NOT NULL,
    ProcessoDescricao varchar(60) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_CRMHistoricoCtrlFinanceiro_ProcessoNumero ON CRMHistoricoCtrlFinanceiro (ProcessoNumero);
