CREATE TABLE ParamGeral (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    NomeEmpresa varchar(100) COLLATE NOCASE,
    Ano int,
    Utilizador varchar(2) COLLATE NOCASE,
    DataSys datetime
);
