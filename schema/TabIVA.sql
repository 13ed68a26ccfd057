CREATE TABLE TabIVA (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(5) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    Taxa money,
    Incluido int,
    Situacao varchar(5) COLLATE CI_AS,
    TaxaInerente money,
    Zona varchar(5) COLLATE CI_AS,
    Saft_TaxType varchar(5) COLLATE CI_AS,
    Saft_TaxCountryRegion varchar(5) COLLATE CI_AS,
    Saft_TaxCode varchar(5) COLLATE CI_AS,
    IvaServicos smallint,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_TabIVA_Codigo ON TabIVA (Codigo);
