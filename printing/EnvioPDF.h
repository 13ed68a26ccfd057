#pragma once
// The document as a PDF sent by e-mail: made in a private temporary folder,
// signed with the company's certificate when the company asks for it, and
// sent with the company's SMTP account.
#include <QString>

namespace impressao {
class VsPrinter;
// `ficheiro` is rewritten without accents and punctuation (the name the
// attachment gets, without ".pdf"). False when nothing was sent.
bool Envia_PDF_Email(VsPrinter& vp, const QString& destinatarios, QString& ficheiro);
} // namespace impressao
