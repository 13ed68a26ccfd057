#pragma once
// The tax number of a client or supplier.
#include <QString>

namespace Kilmo {

// True when the tax number holds anything but digits; warns about how a tax
// number must be typed when `blnMostraMSG`.
bool VerContribuinteComLetras(const QString& strContribuinte, bool blnMostraMSG);

// Warns when another client ("C...") or supplier ("F...") of the same
// country already has the tax number.
void VerContribuinte(const QString& strCliFor, const QString& strCodigoIgnorar, const QString& strContribuinte,
                     const QString& strPais);

// The tax number to use: the configured replacement of the company's
// substitution, or the number trimmed.
QString SubstituirContribuinte(const QString& strContribuinte);

} // namespace Kilmo
