CREATE TABLE ClientesMoradasListagens (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Cliente varchar(10) COLLATE CI_AS NOT NULL,
    CodigoListagem varchar(3) COLLATE CI_AS NOT NULL,
    CodigoMorada varchar(3) COLLATE CI_AS NOT NULL
);
CREATE UNIQUE INDEX IX_ClientesMoradasListagens ON ClientesMoradasListagens (Cliente, CodigoListagem);
