CREATE TABLE Erros (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Utilizador varchar(2) COLLATE CI_AS,
    MensagemErro varchar(1000) COLLATE CI_AS,
    DataSys datetime
);
