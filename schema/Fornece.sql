CREATE TABLE Fornece (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(10) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    Contribuinte varchar(20) COLLATE CI_AS,
    Pais varchar(3) COLLATE CI_AS,
    Morada varchar(60) COLLATE CI_AS,
    Localidade varchar(40) COLLATE CI_AS,
    Local varchar(40) COLLATE CI_AS,
    DescricaoOutra varchar(60) COLLATE CI_AS,
    Situacao varchar(5) COLLATE CI_AS,
    Email varchar(100) COLLATE CI_AS,
    DecIva int,
    ArreIva int,
    Deferencia varchar(20) COLLATE CI_AS,
    CodPost varchar(10) COLLATE CI_AS,
    Rua varchar(50) COLLATE CI_AS,
    Policia varchar(20) COLLATE CI_AS,
    Telefone varchar(30) COLLATE CI_AS,
    Telemovel varchar(30) COLLATE CI_AS,
    Fax varchar(30) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_Fornece_Codigo ON Fornece (Codigo);
CREATE INDEX IX_Fornece_Descricao ON Fornece (Descricao);
