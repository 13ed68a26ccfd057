CREATE TABLE CalculoFaturaProduto (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    ProcessoNumero varchar(10) COLLATE CI_AS NOT NULL,
    ProcessoDescricao varchar(60) COLLATE CI_AS,
    Produto varchar(15) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_CalculoFaturaProduto_ProcessoNumero ON CalculoFaturaProduto (ProcessoNumero);
