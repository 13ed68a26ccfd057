#pragma once
// Texts that lists keep for sorting and the number text of their amount
// cells. A list sorts by comparing texts, so the keys below are built so that
// text order is value order.
#include "platform/Moeda.h"

#include <QString>
#include <QVariant>

namespace ChavesLista {

// An amount with `decimais` decimals (0 to 6), padded on the left with "0" to
// `largura` characters. A negative amount is "-" followed by the nine's
// complement of its padded digits, so negatives come before positives and the
// larger a negative's size the earlier it sorts. Every key of one width has
// the same length while the integer digits fit.
QString valor(Moeda v, int decimais, int largura);

// A date value (date, date and time, or a date text the program reads) as
// "yyyy-mm-dd", with " HH:mm:ss" when it has a time other than midnight; a
// value that holds no date comes back as its text.
QString data(const QVariant& v);

// A time of day written "H:mm", "HH:mm" or "HH:mm:ss" as "HH:mm:ss", so that
// text order is time order ("07:30:00" before "23:59:00"); empty when the text
// is not such a time.
QString hora(const QString& t);

// "yyyy-mm-dd" (optionally followed by a time) as "dd-mm-yyyy"; empty when
// the text does not start that way.
QString dataIsoParaEcra(const QString& t);

// The list's number text: rounded half up to `decimais` (0 to 4) decimals,
// grouped by `milhares` ("SSM" for no grouping, empty for the program-wide
// separator, else ","), `decimal` before the decimals (empty: the
// program-wide one, else "."). The sign stays on a value that rounds to zero
// ("-0.00"). Empty separators are filled in, in the caller's variables.
QString Formata_Numero_Lista(Moeda v, int decimais, QString& milhares, QString& decimal);
QString Formata_Numero_Lista(Moeda v, int decimais, const QString& milhares = ",", const QString& decimal = ".");

} // namespace ChavesLista
