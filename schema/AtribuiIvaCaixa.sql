CREATE TABLE AtribuiIvaCaixa (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Tipo0 varchar(5) COLLATE CI_AS,
    Num0 varchar(20) COLLATE CI_AS,
    Ano0 varchar(4) COLLATE CI_AS,
    Tipo1 varchar(5) COLLATE CI_AS,
    Num1 varchar(20) COLLATE CI_AS,
    Ano1 varchar(4) COLLATE CI_AS,
    TabIva varchar(5) COLLATE CI_AS,
    Incidencia money,
    Montante money,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
-- What is attributed of a document, on either side, per VAT code.
CREATE INDEX IX_AtribuiIvaCaixa_Lado0 ON AtribuiIvaCaixa (Tipo0, Num0, Ano0, TabIva);
CREATE INDEX IX_AtribuiIvaCaixa_Lado1 ON AtribuiIvaCaixa (Tipo1, Num1, Ano1, TabIva);
