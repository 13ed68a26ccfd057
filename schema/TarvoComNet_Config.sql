CREATE TABLE TarvoComNet_Config (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(4) COLLATE NOCASE,
    CodigoSEDE varchar(4) COLLATE NOCASE,
    Servidor varchar(50) COLLATE NOCASE,
    Login varchar(50) COLLATE NOCASE,
    Password varchar(255) COLLATE NOCASE,
    Utilizador varchar(2) COLLATE NOCASE,
    DataSys datetime
);
