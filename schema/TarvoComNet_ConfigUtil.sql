-- The transaction types each user may send through the exchange.
CREATE TABLE TarvoComNet_ConfigUtil (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Utilizador varchar(2) COLLATE CI_AS,
    TipoTransaccao varchar(4) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_TarvoComNet_ConfigUtil_Utilizador ON TarvoComNet_ConfigUtil (Utilizador, TipoTransaccao);
