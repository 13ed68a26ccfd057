CREATE TABLE LorvetConfig (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    NumEmpresaSibs varchar(10) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
