-- Receipts taken on salesmen's hand-held terminals.
CREATE TABLE PDA_Recibos (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Vendedor varchar(5) COLLATE CI_AS,
    Cliente varchar(10) COLLATE CI_AS,
    Numero varchar(20) COLLATE CI_AS,
    Valor money,
    Processado varchar(1) COLLATE CI_AS,
    EnviadoTCN varchar(1) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_PDA_Recibos_Vendedor ON PDA_Recibos (Vendedor, Processado, EnviadoTCN);
