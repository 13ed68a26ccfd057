CREATE TABLE Erros (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Utilizador varchar(2) COLLATE NOCASE,
    MensagemErro varchar(1000) COLLATE NOCASE,
    DataSys datetime
);
