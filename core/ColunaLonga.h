#pragma once
// Reading and writing one column of the first row that a condition picks,
// for the stores of files and pictures in database columns. Table and column
// names are checked against the catalogue and quoted; the condition is the
// caller's SQL with "?" placeholders and its values bound.
#include "platform/db/Db.h"

#include <QString>
#include <QVariant>

namespace ColunaLonga {

struct Leitura {
    bool ok = false; // false: names unknown or the statement refused (see erro)
    bool temLinha = false;
    QVariant valor;      // invalid for NULL
    db::InfoCampo campo; // the column as the catalogue describes it
    db::Erro erro;
};

// The column of the first row that `condicao` picks (the table's first row when it is blank).
Leitura ler(db::Ligacao& lig, const QString& tabela, const QString& campo, const QString& condicao,
            const QVariantList& params);

// Writes `valor` into the column of the first row that `condicao` picks, found
// by the table's key column; with no such row, adds a row when `inserir`, else
// fails. A blank condition is refused: it would pick an arbitrary row.
bool gravar(db::Ligacao& lig, const QString& tabela, const QString& campo, const QString& condicao,
            const QVariantList& params, const QVariant& valor, bool inserir, db::Erro& erro);

} // namespace ColunaLonga
