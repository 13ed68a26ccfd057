CREATE TABLE MovHistPrintDoc (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Tipo varchar(5) COLLATE CI_AS,
    Numero varchar(20) COLLATE CI_AS,
    Ano varchar(4) COLLATE CI_AS,
    Data varchar(10) COLLATE CI_AS,
    DocPrint varchar(5) COLLATE CI_AS,
    DocNumero varchar(8) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_MovHistPrintDoc_Doc ON MovHistPrintDoc (Tipo, Numero, Ano, DocPrint);
