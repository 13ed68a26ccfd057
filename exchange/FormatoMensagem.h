#pragma once
// The fixed-width text of the exchange messages: the field formatter that
// every builder writes through, the conversions of column values to field
// texts, and the reader of one field of a received text.
#include "platform/Moeda.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace MensagemTCN {

inline const QString CRLF = QStringLiteral("\r\n");
inline const QString MarcaTotais = QStringLiteral("TOTAIS$$$$");
// Width of a line record as the line writer lays it out.
inline constexpr int LarguraLinha = 685;
// The common start of every message: emitter, receiver, date and type.
inline constexpr int LarguraPrefixo = 34;

// A build that cannot go on: the reason, in Portuguese, naming the message
// type and the field. Thrown inside the builders and caught by the generator,
// which stores nothing and reports it.
struct Falha {
    QString mensagem;
};

// The field formatter. "E": the trimmed text with every CR and LF made a
// blank, cut to the width, padded on the right; the value is left in that
// form. "D": the trimmed text with every CR and LF made a blank, padded on
// the left, never cut: nothing when it is longer than the width; the value is
// left as it came. Any other alignment: the empty text. The
// alignment is upper-cased in place; a null value becomes the empty text.
std::optional<QString> formataCampo(QVariant& valor, int16_t& largura, QString& alinhamento);

// The text of a stored value as the messages carry it: numbers as their plain
// C-locale text ("1234.5"), a date as "dd-mm-yyyy" (followed by " HH:mm:ss"
// when it has a time of day), a null as the empty text.
QString textoGuardado(const QVariant& v);

// What a field holds of a value before it is padded: the trimmed text with
// every CR and LF made a blank (a line break would split the record it sits
// in), trimmed again. A left-aligned field cuts it to its width, a
// right-aligned one refuses it when it is longer.
QString textoDoCampo(const QVariant& valor);

// The builder's side of the formatter: the field as formatFormat would write
// it, or Falha naming the message type and the field when a right-aligned
// value does not fit.
QString campo(const QVariant& valor, int largura, char alinhamento, const QString& tipo, const QString& nomeCampo);
// The same for a text the caller keeps: the value comes back trimmed, with
// its line breaks made blanks and cut to the width, as the formatter leaves it.
QString campoRef(QString& valor, int largura, const QString& tipo, const QString& nomeCampo);
// Appends the text field `valor` to `r` exactly as campo() formats it, without
// the intermediate copies; a value too long for a right-aligned field throws.
void acrescentaCampo(QString& r, const QString& valor, int largura, char alinhamento, const QString& tipo,
                     const QString& nomeCampo);

// A number of a line record: the value as an amount with `decimais`
// decimals, "," between thousands and "." before the decimals, trimmed
// ("1,234.5000"). A null or a text that is no number, or an amount whose
// text passes 18 characters, is Falha naming the type and the column.
QString numeroLinha(const QVariant& valor, int decimais, const QString& tipo, const QString& coluna);
// A line column taken as text: Falha when it is null.
QString textoLinha(const QVariant& valor, const QString& tipo, const QString& coluna);

} // namespace MensagemTCN
