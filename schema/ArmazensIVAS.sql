CREATE TABLE ArmazensIVAS (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Armazem varchar(3) COLLATE CI_AS,
    TabIva varchar(5) COLLATE CI_AS,
    TabIvaEquivalencia varchar(5) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_ArmazensIVAS_ArmazemIva ON ArmazensIVAS (Armazem, TabIva);
