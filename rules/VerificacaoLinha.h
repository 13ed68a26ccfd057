#pragma once
// The check of one line of a stock movement or commercial document.
#include <QString>

namespace Kilmo {

// "" when the line is valid: the product and every code that goes with it
// exist, the mandatory ones are filled in and, with
// `blnControlaExistencia`, there is stock where the line takes it from.
// Otherwise the first problem found, for the caller to show. A read that
// fails is reported and the line is not accepted.
QString VerificarRegistos_str(const QString& strProduto, const QString& strArmazem, const QString& strLocalizacao,
                              const QString& strLote, const QString& strCliFor, const QString& strTerceiro,
                              const QString& strEstacao, const QString& strSexo, const QString& strReferencia,
                              const QString& strModelo, const QString& strCor, const QString& strTamanho,
                              const QString& strComprimento, const QString& strFornece, bool blnControlaExistencia);

} // namespace Kilmo
