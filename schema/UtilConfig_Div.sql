CREATE TABLE UtilConfig_Div (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Utilizador varchar(2) COLLATE CI_AS NOT NULL DEFAULT '',
    NomeForm varchar(50) COLLATE CI_AS NOT NULL,
    Chave varchar(50) COLLATE CI_AS NOT NULL,
    Conteudo varchar(255) COLLATE CI_AS,
    TipoConteudo varchar(10) COLLATE CI_AS,
    DataSys datetime
);
-- One row per user, form and key.
CREATE UNIQUE INDEX IX_UtilConfig_Div ON UtilConfig_Div (Utilizador, NomeForm, Chave);
