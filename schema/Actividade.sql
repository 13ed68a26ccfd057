-- The exchange database's activity rows; the transport marks communication
-- errors in them.
CREATE TABLE Actividade (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Erro_Comunicacao smallint,
    Erro_Comunicacao_Descricao varchar(255) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
