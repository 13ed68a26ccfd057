CREATE TABLE VendEncCli (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    NumEnc varchar(10) COLLATE CI_AS,
    Produto varchar(15) COLLATE CI_AS,
    Quantidade float,
    Desc1 money,
    Desc2 money,
    Desc3 money,
    Observa varchar(100) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
