CREATE TABLE ConfigObras (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    ControlaValExecucao smallint,
    TipoControlo smallint,
    ControlaDevol smallint,
    PrecoProvisao smallint,
    PrecoDescontoOrcamento smallint,
    PapelAutos varchar(50) COLLATE CI_AS,
    Precario varchar(30) COLLATE CI_AS,
    Percentagem money,
    MostrarApenasEmpregadosActivos smallint,
    DataSys datetime,
    TipoResult varchar(5) COLLATE CI_AS
);
