CREATE TABLE acessos (
    numregisto INTEGER PRIMARY KEY AUTOINCREMENT,
    utilizador varchar(2) COLLATE NOCASE,
    chave varchar(255) COLLATE NOCASE,
    value int,
    chave1 varchar(255) COLLATE NOCASE,
    form varchar(50) COLLATE NOCASE,
    ctrl varchar(50) COLLATE NOCASE,
    caption varchar(100) COLLATE NOCASE,
    ctrlcap varchar(100) COLLATE NOCASE,
    DataSys datetime
);
CREATE INDEX IX_acessos_utilizador_chave ON acessos (utilizador, chave);
