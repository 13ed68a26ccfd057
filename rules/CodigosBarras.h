#pragma once
// Barcodes of the variants of lot- and reference-controlled products, kept
// on the variants' stock movement lines. Nothing happens unless the company
// parameter ParamGeral.CodigoBarras is "1".
#include "platform/db/Db.h"

#include <QString>

namespace Kilmo {

// The variant's barcode; unless blnApenasLeitura, a variant that has none
// (but has movement lines) gets a new one: "654321" followed by nine digits,
// one above the greatest such code stored, taken under the database's write
// lock so that two workstations never take the same one, and written on
// every line of the variant without a code. "" for a product that is neither
// lot- nor reference-controlled, a variant without lines, or a failure
// (reported). A closed ConnLiga becomes the main connection.
QString CodigoBarras_Retorna_NovoCodigoBarras(const QString& strCodigoProduto, const QString& strEstacao,
                                              const QString& strSexo, const QString& strReferencia,
                                              const QString& strModelo, const QString& strCor,
                                              const QString& strTamanho, const QString& strComprimento,
                                              const QString& strFornece, const QString& strLote,
                                              const QString& strPDataFabrico, const QString& strPDataValidade,
                                              bool blnApenasLeitura, db::Ligacao& ConnLiga);

// The product of a barcode, or "".
QString CodigoBarras_Retorna_CodigoProduto(const QString& strCodigoBarras);

// The product and the whole variant of a barcode (NULL columns as empty
// texts); false, leaving the arguments as they are, when it is not found.
bool CodigoBarras_Retorna_Referencias(const QString& strCodigoBarras, QString& strCodigoProduto, QString& strEstacao,
                                      QString& strSexo, QString& strReferencia, QString& strModelo, QString& strCor,
                                      QString& strTamanho, QString& strComprimento, QString& strFornece,
                                      QString& strLote, QString& strPDataFabrico, QString& strPDataValidade);

} // namespace Kilmo
