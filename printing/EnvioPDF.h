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

namespace impressao {
// A secret as the company stores it (SMTP and certificate passwords): the
// stored-secret envelope; older values scrambled with EDiv::Encrypt are
// still read.
QString LerSegredo(const QString& guardado);
QString GuardarSegredo(const QString& segredo);

// The company's SMTP account (ParamGeral), replaced whole by the account of
// the suite's mail program ("WQuorBus", "Config") when all four of its
// values are filled.
struct ContaSmtp {
    QString servidor, login, password, remetente;
};
ContaSmtp contaSmtp();
} // namespace impressao
