CREATE TABLE TabSituacao (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(5) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    Movimenta smallint,
    NotaBloqueio varchar(255) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime,
    Observa varchar(255) COLLATE CI_AS
);
CREATE UNIQUE INDEX IX_TabSituacao_Codigo ON TabSituacao (Codigo);
