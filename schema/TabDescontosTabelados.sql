CREATE TABLE TabDescontosTabelados (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(4) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    Desconto1 money,
    Desconto2 money,
    Desconto3 money,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_TabDescontosTabelados_Codigo ON TabDescontosTabelados (Codigo);
