CREATE TABLE ForneceMoradasListagens (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Fornecedor varchar(10) COLLATE CI_AS NOT NULL,
    CodigoListagem varchar(3) COLLATE CI_AS NOT NULL,
    CodigoMorada varchar(3) COLLATE CI_AS NOT NULL
);
CREATE UNIQUE INDEX IX_ForneceMoradasListagens ON ForneceMoradasListagens (Fornecedor, CodigoListagem);
