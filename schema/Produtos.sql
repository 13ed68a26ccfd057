CREATE TABLE Produtos (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(15) COLLATE CI_AS NOT NULL,
    Descricao varchar(60) COLLATE CI_AS,
    DescricaoPindra varchar(60) COLLATE CI_AS,
    Situacao varchar(5) COLLATE CI_AS,
    Referencia smallint,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE UNIQUE INDEX IX_Produtos_Codigo ON Produtos (Codigo);
CREATE INDEX IX_Produtos_Descricao ON Produtos (Descricao);
