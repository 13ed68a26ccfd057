CREATE TABLE TarvoComNet_TiposTransaccoes (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(4) COLLATE CI_AS NOT NULL,
    Descricao varchar(100) COLLATE CI_AS,
    DescricaoEnvia varchar(100) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
