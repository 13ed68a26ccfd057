CREATE TABLE log_atribui (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Tipo0 varchar(5) COLLATE CI_AS,
    Num0 varchar(20) COLLATE CI_AS,
    Ano0 varchar(4) COLLATE CI_AS,
    Data0 varchar(10) COLLATE CI_AS,
    Tipo1 varchar(5) COLLATE CI_AS,
    Num1 varchar(20) COLLATE CI_AS,
    Ano1 varchar(4) COLLATE CI_AS,
    Data1 varchar(10) COLLATE CI_AS,
    avalor money,
    clifor varchar(1) COLLATE CI_AS,
    terceiro varchar(10) COLLATE CI_AS,
    DocManual smallint,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
-- The links of an annulled document, on either side.
CREATE INDEX IX_log_atribui_Lado0 ON log_atribui (Tipo0, Num0, Ano0);
CREATE INDEX IX_log_atribui_Lado1 ON log_atribui (Tipo1, Num1, Ano1);
