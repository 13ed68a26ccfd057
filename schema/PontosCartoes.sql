CREATE TABLE PontosCartoes (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    NumCartao varchar(20) COLLATE CI_AS NOT NULL,
    TipoCartao varchar(5) COLLATE CI_AS,
    Cliente varchar(10) COLLATE CI_AS,
    DataValidadeInicial datetime,
    DataValidadeFinal datetime,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_PontosCartoes_NumCartao ON PontosCartoes (NumCartao);
