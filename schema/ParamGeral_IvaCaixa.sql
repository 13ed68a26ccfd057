CREATE TABLE ParamGeral_IvaCaixa (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    DataInicial varchar(10) COLLATE CI_AS,
    DataFinal varchar(10) COLLATE CI_AS,
    NumMesesLiquidacao int,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
