#pragma once
// The tax-authority certificate check at start (module Updates): when the
// company sends invoices or transport documents through the web service,
// makes sure the authority's public-key certificate and the client
// certificate are readable and valid, and warns when the internet cannot be
// reached. Never stops the start.
#include <QString>

namespace Updates {
void Verifica_Certificados_AT();
// The folder of the certificate files: the Windows folder's SysWOW64 or
// System32 when "ChavePublicaAT.cer" is there (environment variable WinDir),
// else the program's folder; always ending with "/".
QString pastaCertificados(const QString& pastaPrograma);
} // namespace Updates
