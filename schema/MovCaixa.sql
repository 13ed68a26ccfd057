CREATE TABLE MovCaixa (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Tipo varchar(5) COLLATE CI_AS,
    Numero varchar(20) COLLATE CI_AS,
    Data datetime,
    Ano varchar(4) COLLATE CI_AS,
    Caixa varchar(3) COLLATE CI_AS,
    ValorTotal money,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_MovCaixa_Documento ON MovCaixa (Tipo, Numero, Ano);
CREATE INDEX IX_MovCaixa_Data ON MovCaixa (Tipo, Data);
