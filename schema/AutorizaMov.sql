CREATE TABLE AutorizaMov (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Estado varchar(1) COLLATE CI_AS,
    Tipo varchar(5) COLLATE CI_AS,
    Terceiro varchar(10) COLLATE CI_AS,
    Autorizado varchar(1) COLLATE CI_AS,
    Mensagem varchar(1000) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
-- The pending requests of a movement type and a third party, newest last.
CREATE INDEX IX_AutorizaMov_Pedido ON AutorizaMov (Estado, Tipo, Terceiro, NumRegisto);
