CREATE TABLE TarvoComNet_Config (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(4) COLLATE CI_AS,
    CodigoSEDE varchar(4) COLLATE CI_AS,
    Contribuinte varchar(20) COLLATE CI_AS,
    CodigoTMP varchar(50) COLLATE CI_AS,
    CriaEquivalenciaNovosProdutos smallint,
    Servidor varchar(50) COLLATE CI_AS,
    Login varchar(50) COLLATE CI_AS,
    Password varchar(255) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
