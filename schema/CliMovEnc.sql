CREATE TABLE CliMovEnc (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Numenc varchar(10) COLLATE CI_AS NOT NULL,
    CodCliente varchar(10) COLLATE CI_AS,
    DataPedido datetime,
    Morada varchar(60) COLLATE CI_AS,
    Local varchar(60) COLLATE CI_AS,
    CodPostal varchar(10) COLLATE CI_AS,
    Deferencia varchar(20) COLLATE CI_AS,
    Contribuinte varchar(20) COLLATE CI_AS,
    Observa varchar(255) COLLATE CI_AS,
    Armazem varchar(3) COLLATE CI_AS,
    Descricao varchar(60) COLLATE CI_AS,
    Situacao varchar(5) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_CliMovEnc_Numenc ON CliMovEnc (Numenc);
