CREATE TABLE VendEncCab (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    NumEnc varchar(10) COLLATE CI_AS,
    Data datetime,
    Cliente varchar(10) COLLATE CI_AS,
    Observa varchar(255) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
