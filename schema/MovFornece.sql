CREATE TABLE MovFornece (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Tipo varchar(5) COLLATE CI_AS,
    Numero varchar(20) COLLATE CI_AS,
    Descricao varchar(60) COLLATE CI_AS,
    Deferencia varchar(20) COLLATE CI_AS,
    Contribuinte varchar(20) COLLATE CI_AS,
    CondPag int,
    DataVenc datetime,
    DescFinPer money,
    PagaComo varchar(1) COLLATE CI_AS,
    ObservaExt varchar(30) COLLATE CI_AS,
    Observa varchar(255) COLLATE CI_AS,
    Carga varchar(60) COLLATE CI_AS,
    Descarga varchar(60) COLLATE CI_AS,
    Valor money,
    Desconto money,
    IVA money,
    TotalDoc money,
    Armazem varchar(3) COLLATE CI_AS,
    Morada varchar(60) COLLATE CI_AS,
    Local varchar(60) COLLATE CI_AS,
    CodPostal varchar(10) COLLATE CI_AS,
    Pais varchar(5) COLLATE CI_AS,
    Codigo varchar(10) COLLATE CI_AS,
    Data datetime,
    Ano varchar(4) COLLATE CI_AS,
    CodigoMorada varchar(3) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
-- A document by its key.
CREATE INDEX IX_MovFornece_Documento ON MovFornece (Tipo, Numero, Ano);
CREATE INDEX IX_MovFornece_Codigo ON MovFornece (Codigo, CodigoMorada);
