CREATE TABLE ForMovEnc (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Numenc varchar(10) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    Situacao varchar(5) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_ForMovEnc_Numenc ON ForMovEnc (Numenc);
