CREATE TABLE EDI_ClientesMoradas (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Cliente varchar(10) COLLATE CI_AS,
    Codigo varchar(3) COLLATE CI_AS,
    Codigo_EAN varchar(13) COLLATE CI_AS,
    Descricao varchar(60) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_EDI_ClientesMoradas_Codigo_EAN ON EDI_ClientesMoradas (Codigo_EAN);
