-- The exchange database's inbound queue, filled by the exchange's transport.
CREATE TABLE FicheirosRecebe (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Emissor varchar(10) COLLATE CI_AS,
    Receptor varchar(10) COLLATE CI_AS,
    Data varchar(10) COLLATE CI_AS,
    NumDocumento varchar(50) COLLATE CI_AS,
    Tipo varchar(4) COLLATE CI_AS,
    Conteudo text COLLATE CI_AS,
    NomeFicheiro1 varchar(255) COLLATE CI_AS,
    Anexo1 image,
    Processada varchar(1) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_FicheirosRecebe_Processada ON FicheirosRecebe (Processada, Receptor);
