CREATE TABLE LorvetConfig (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    NumEmpresaSibs varchar(10) COLLATE NOCASE,
    Utilizador varchar(2) COLLATE NOCASE,
    DataSys datetime
);
