#pragma once
// Checks of the identifiers that Portuguese business data carries: tax
// number, bank account number (NIB), Multibanco reference and postal code.
#include "platform/Moeda.h"

#include <QString>

namespace Kilmo {
// Multibanco payment reference of a document: its last seven characters and
// two check digits over the company's entity number, those characters and
// the amount. "" when the company has no entity number.
QString CheckDigit_MB(const QString& strNumDocumento, const Moeda& curTotalDoc);
// A 21-digit NIB with a listed bank code and valid check digits. Text that
// is not a number is not valid.
bool ValidaNib(const QString& Nib);
// A Portuguese tax number (only when the country is "PT"); with a blank
// number, the number and the country are read from the client ("C") or
// supplier ("F") record `strTerceiro`. Rejections are explained in a message
// when blnMostraMSG is yes.
bool ValidaContribuinte(QString& strPais, QString& strContribuinte, QString& strCliFor, QString& strTerceiro,
                        bool blnMostraMSG = true);
// Any text as a postal code "dddd-ddd".
QString ValidaCodPostal4_3(const QString& CodigoPostal);
} // namespace Kilmo
