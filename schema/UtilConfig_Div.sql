CREATE TABLE UtilConfig_Div (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Utilizador varchar(2) COLLATE NOCASE NOT NULL DEFAULT '',
    NomeForm varchar(50) COLLATE NOCASE NOT NULL,
    Chave varchar(50) COLLATE NOCASE NOT NULL,
    Conteudo varchar(255) COLLATE NOCASE,
    TipoConteudo varchar(10) COLLATE NOCASE,
    DataSys datetime
);
-- One row per user, form and key.
CREATE UNIQUE INDEX IX_UtilConfig_Div ON UtilConfig_Div (Utilizador, NomeForm, Chave);
