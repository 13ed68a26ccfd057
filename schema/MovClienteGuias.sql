CREATE TABLE MovClienteGuias (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Tipo varchar(5) COLLATE CI_AS,
    Numero varchar(20) COLLATE CI_AS,
    Ano varchar(4) COLLATE CI_AS,
    Codigo varchar(15) COLLATE CI_AS,
    NumOrdemGuias varchar(10) COLLATE CI_AS,
    TipoGuia varchar(5) COLLATE CI_AS,
    NumGuia int,
    DataGuia datetime,
    QuantNormal float,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
-- What client documents took over of a guide, and of each of its lines.
CREATE INDEX IX_MovClienteGuias_Guia ON MovClienteGuias (TipoGuia, NumGuia, DataGuia, Codigo, NumOrdemGuias, QuantNormal);
