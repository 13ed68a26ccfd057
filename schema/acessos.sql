CREATE TABLE acessos (
    numregisto INTEGER PRIMARY KEY AUTOINCREMENT,
    utilizador varchar(2) COLLATE CI_AS,
    chave varchar(255) COLLATE CI_AS,
    value int,
    chave1 varchar(255) COLLATE CI_AS,
    form varchar(50) COLLATE CI_AS,
    ctrl varchar(50) COLLATE CI_AS,
    caption varchar(100) COLLATE CI_AS,
    ctrlcap varchar(100) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_acessos_utilizador_chave ON acessos (utilizador, chave);
