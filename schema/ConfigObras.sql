CREATE TABLE ConfigObras (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    ControlaValExecucao smallint,
    TipoControlo smallint,
    ControlaDevol smallint,
    PrecoProvisao smallint,
    PrecoDescontoOrcamento smallint,
    PapelAutos varchar(50) COLLATE CI_AS,
    DataSys datetime
);
