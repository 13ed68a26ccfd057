CREATE TABLE PRVMovContratos (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Processo varchar(10) COLLATE CI_AS NOT NULL,
    Revisao varchar(5) COLLATE CI_AS,
    Assunto varchar(100) COLLATE CI_AS,
    Fornecedor varchar(10) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_PRVMovContratos_Processo ON PRVMovContratos (Processo);
