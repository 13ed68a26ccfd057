CREATE TABLE SubClientes (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Cliente varchar(10) COLLATE CI_AS,
    SubCliente varchar(10) COLLATE CI_AS,
    CtrlLimiteCredito varchar(2) COLLATE CI_AS,
    LimiteCredito money,
    CtrlDocVenc varchar(2) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime
);
CREATE INDEX IX_SubClientes_Cliente ON SubClientes (Cliente);
CREATE INDEX IX_SubClientes_SubCliente ON SubClientes (SubCliente);
