CREATE TABLE Armazens (
    NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT,
    Codigo varchar(3) COLLATE CI_AS NOT NULL,
    Descricao varchar(50) COLLATE CI_AS,
    Carga_Morada varchar(60) COLLATE CI_AS,
    Carga_Localidade varchar(60) COLLATE CI_AS,
    Carga_CodPostal varchar(10) COLLATE CI_AS,
    Carga_Pais varchar(5) COLLATE CI_AS,
    ClassificacaoIvaIsento varchar(5) COLLATE CI_AS,
    linha1 varchar(60) COLLATE CI_AS,
    linha2 varchar(60) COLLATE CI_AS,
    linha3 varchar(60) COLLATE CI_AS,
    linha4 varchar(60) COLLATE CI_AS,
    linha5 varchar(60) COLLATE CI_AS,
    linha6 varchar(60) COLLATE CI_AS,
    linha7 varchar(60) COLLATE CI_AS,
    Utilizador varchar(2) COLLATE CI_AS,
    DataSys datetime,
    GR_Tipo6 varchar(5) COLLATE CI_AS,
    GR_Tipo7 varchar(5) COLLATE CI_AS,
    GR_Tipo8 varchar(5) COLLATE CI_AS,
    GR_Tipo9 varchar(5) COLLATE CI_AS
);
CREATE UNIQUE INDEX IX_Armazens_Codigo ON Armazens (Codigo);
