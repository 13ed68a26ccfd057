CREATE TABLE MovBanco (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Tipo varchar(5) COLLATE CI_AS,
    Numero varchar(20) COLLATE CI_AS,
    Data datetime,
    Ano varchar(4) COLLATE CI_AS,
    Banco varchar(5) COLLATE CI_AS,
    Valor money,
    TipoOrigem varchar(5) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_MovBanco_Documento ON MovBanco (Tipo, Numero, Ano);
CREATE INDEX IX_MovBanco_Data ON MovBanco (Tipo, Data);
