CREATE TABLE ClientesTabIVA (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Cliente varchar(10) COLLATE CI_AS,
    TabIva varchar(5) COLLATE CI_AS,
    TabIvaEquivalente varchar(5) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_ClientesTabIVA_ClienteIva ON ClientesTabIVA (Cliente, TabIva);
