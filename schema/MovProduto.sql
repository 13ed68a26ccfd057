CREATE TABLE MovProduto (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(15) COLLATE NOCASE NOT NULL,
    Tipo varchar(5) COLLATE NOCASE,
    Data datetime,
    AfectaStk varchar(2) COLLATE NOCASE,
    Terceiro varchar(10) COLLATE NOCASE,
    QuantNormal float,
    Armazem varchar(3) COLLATE NOCASE,
    ArmazemDest varchar(3) COLLATE NOCASE,
    Localizacao varchar(5) COLLATE NOCASE,
    Lote varchar(10) COLLATE NOCASE,
    Referencia varchar(20) COLLATE NOCASE,
    Referencia_Troca varchar(20) COLLATE NOCASE,
    Estacao varchar(1) COLLATE NOCASE,
    Sexo varchar(1) COLLATE NOCASE,
    Modelo varchar(10) COLLATE NOCASE,
    Cor varchar(10) COLLATE NOCASE,
    Tamanho varchar(5) COLLATE NOCASE,
    Comprimento varchar(5) COLLATE NOCASE,
    Fornece varchar(10) COLLATE NOCASE,
    DataFabrico datetime,
    DataValidade datetime,
    Utilizador varchar(2) COLLATE NOCASE,
    DataSys datetime
);
-- Stock balances: product, then warehouse, location and lot, carrying the stock effect and
-- the quantity so that a balance is read from the index alone.
CREATE INDEX IX_MovProduto_Saldo ON MovProduto (Codigo, Armazem, Localizacao, Lote, AfectaStk, QuantNormal);
-- Balances by serial number (and the other variant dimensions through the product); with the
-- date, the stock positions of a day are read from the index alone.
CREATE INDEX IX_MovProduto_Referencia ON MovProduto (Codigo, Armazem, Referencia, AfectaStk, QuantNormal, Data);
CREATE INDEX IX_MovProduto_Lote ON MovProduto (Codigo, Lote, AfectaStk, QuantNormal);
-- Movements of a product on a date.
CREATE INDEX IX_MovProduto_Data ON MovProduto (Codigo, Data);
