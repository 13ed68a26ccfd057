CREATE TABLE MovProduto (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(15) COLLATE CI_AS NOT NULL,
    PrecoAplicado money,
    DescontoPer1 money,
    DescontoPer2 money,
    DescontoPer3 money,
    ValorIva money,
    ValDesconto1 money,
    ValDesconto2 money,
    ValDesconto3 money,
    TotalDesconto money,
    ValorIliq money,
    TaxaIRS money,
    IncidIRS money,
    ValorIRS money,
    Descricao varchar(70) COLLATE CI_AS,
    Unidade varchar(20) COLLATE CI_AS,
    DescontoPerGeral money,
    ValDescontoGeral money,
    ValDespesa money,
    DespesaPer money,
    Portes money,
    ObsLinha varchar(100) COLLATE CI_AS,
    OutUniCod varchar(20) COLLATE CI_AS,
    OutUniQuant float,
    Vendedor varchar(5) COLLATE CI_AS,
    Tipo varchar(5) COLLATE CI_AS,
    Data datetime,
    AfectaStk varchar(2) COLLATE CI_AS,
    Terceiro varchar(10) COLLATE CI_AS,
    QuantNormal float,
    GuiaRef varchar(60) COLLATE CI_AS,
    Armazem varchar(3) COLLATE CI_AS,
    ArmazemDest varchar(3) COLLATE CI_AS,
    Localizacao varchar(5) COLLATE CI_AS,
    Lote varchar(10) COLLATE CI_AS,
    Referencia varchar(20) COLLATE CI_AS,
    Referencia_Troca varchar(20) COLLATE CI_AS,
    Estacao varchar(1) COLLATE CI_AS,
    Sexo varchar(1) COLLATE CI_AS,
    Modelo varchar(10) COLLATE CI_AS,
    Cor varchar(10) COLLATE CI_AS,
    Tamanho varchar(5) COLLATE CI_AS,
    Comprimento varchar(5) COLLATE CI_AS,
    Fornece varchar(10) COLLATE CI_AS,
    DataFabrico datetime,
    DataValidade datetime,
    Numero int,
    Ano smallint,
    CliFor varchar(1) COLLATE CI_AS,
    Identifica int,
    SelecFecha smallint,
    IvaTabela varchar(5) COLLATE CI_AS,
    IvaTaxa money,
    Preco money,
    PMCusto money,
    UPCompra money,
    UPCusto money,
    Armazem_UPCompra money,
    Armazem_UPCusto money,
    Armazem_PMCusto money,
    Fechado varchar(1) COLLATE CI_AS,
    Aplic varchar(5) COLLATE CI_AS,
    NumOrdemGuias varchar(10) COLLATE CI_AS,
    Estado varchar(1) COLLATE CI_AS,
    TipoGuia varchar(5) COLLATE CI_AS,
    NumGuia int,
    DataGuia datetime,
    Hora varchar(8) COLLATE CI_AS,
    CodigoBarras varchar(20) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
-- Stock balances: product, then warehouse, location and lot, carrying the stock effect and
-- the quantity so that a balance is read from the index alone.
CREATE INDEX IX_MovProduto_Saldo ON MovProduto (Codigo, Armazem, Localizacao, Lote, AfectaStk, QuantNormal);
-- Balances by serial number (and the other variant dimensions through the product), and with the
-- date, the stock positions of a day are read from the index alone.
CREATE INDEX IX_MovProduto_Referencia ON MovProduto (Codigo, Armazem, Referencia, AfectaStk, QuantNormal, Data);
CREATE INDEX IX_MovProduto_Lote ON MovProduto (Codigo, Lote, AfectaStk, QuantNormal);
-- Movements of a product on a date.
CREATE INDEX IX_MovProduto_Data ON MovProduto (Codigo, Data);
-- The lines of one document.
CREATE INDEX IX_MovProduto_Documento ON MovProduto (Tipo, Numero, Ano, Terceiro, CliFor);
-- The guides of a client or supplier.
CREATE INDEX IX_MovProduto_Guias ON MovProduto (Terceiro, CliFor, Tipo, Fechado, Numero, Ano, Data);
-- The lines that refer to a guide: its returns and the stock movements that took it over.
CREATE INDEX IX_MovProduto_Guia ON MovProduto (TipoGuia, NumGuia, DataGuia, Codigo, NumOrdemGuias, AfectaStk);
-- The lines of a barcode.
CREATE INDEX IX_MovProduto_CodigoBarras ON MovProduto (CodigoBarras);
