CREATE TABLE TabIva_Alteracoes (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    CodigoIva varchar(5) COLLATE CI_AS,
    CodigoIvaEquivalencia varchar(5) COLLATE CI_AS,
    JaExecutado smallint,
    DataExecucao varchar(10) COLLATE CI_AS,
    ActualizaDocAberto_FC smallint,
    ActualizaDocAberto_FF smallint,
    ActualizaDocAberto_PrecoAplicado smallint,
    ActualizaDocAberto_Preco smallint,
    ActualizaDocAberto_DEC int,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_TabIva_Alteracoes_CodigoIva ON TabIva_Alteracoes (CodigoIva);
