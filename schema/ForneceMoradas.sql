CREATE TABLE ForneceMoradas (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Fornece varchar(10) COLLATE CI_AS NOT NULL,
    Codigo varchar(3) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    Deferencia varchar(20) COLLATE CI_AS,
    Morada varchar(50) COLLATE CI_AS,
    Local varchar(50) COLLATE CI_AS,
    CodPost varchar(10) COLLATE CI_AS,
    Rua varchar(50) COLLATE CI_AS,
    Policia varchar(20) COLLATE CI_AS,
    Telefone varchar(30) COLLATE CI_AS,
    Telemovel varchar(30) COLLATE CI_AS,
    Fax varchar(30) COLLATE CI_AS,
    Observa text COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_ForneceMoradas_Fornece_Codigo ON ForneceMoradas (Fornece, Codigo);
