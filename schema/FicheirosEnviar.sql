-- The exchange database's outbound queue: one row per message, its text
-- enciphered, with up to two attached files.
CREATE TABLE FicheirosEnviar (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Emissor varchar(10) COLLATE CI_AS,
    Contribuinte varchar(20) COLLATE CI_AS,
    Receptor varchar(10) COLLATE CI_AS,
    Data varchar(10) COLLATE CI_AS,
    NumDocumento varchar(50) COLLATE CI_AS,
    Tipo varchar(4) COLLATE CI_AS,
    Conteudo text COLLATE CI_AS,
    Enviada varchar(1) COLLATE CI_AS,
    EnviadaData varchar(20) COLLATE CI_AS,
    EnviadaNomeFicheiro varchar(255) COLLATE CI_AS,
    Modulo smallint,
    DataEntrega varchar(10) COLLATE CI_AS,
    HoraEntrega varchar(8) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    Resposta smallint,
    DataSys datetime,
    Tentativas smallint,
    NomeFicheiro1 varchar(255) COLLATE CI_AS,
    NomeFicheiro2 varchar(255) COLLATE CI_AS,
    Anexo1 image,
    Anexo2 image
);
CREATE INDEX IX_FicheirosEnviar_Enviada ON FicheirosEnviar (Enviada, Receptor);
