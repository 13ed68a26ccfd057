#pragma once
// The stock balance service: how much of a product is in stock, narrowed by
// warehouse, location, lot, manufacture and expiry dates or the eight variant
// dimensions (season, sex, reference, model, colour, size, length, supplier).
#include "platform/Moeda.h"
#include "platform/db/Db.h"

#include <optional>

// Asks the company database's balance procedure that fits the filters that
// are filled (not blank); every value is passed as the caller gave it.
// A closed connection is replaced by the main connection (opened with the
// session's values when it is closed), and the caller's variable refers to it
// afterwards. With blnVariantesVazias the blank variant dimensions are passed
// as empty texts instead of "%".
// Answers the quantity, or nothing on failure, after showing the failure
// through the error reporter: a failure never reads as a quantity of 0.
std::optional<Moeda> SaldoProduto_SP_cur(const QString& strProduto, const QString& strArmazem,
                                         const QString& strLocalizacao, const QString& strLote,
                                         const QString& strEstacao, const QString& strSexo,
                                         const QString& strReferencia, const QString& strModelo,
                                         const QString& strCor, const QString& strTamanho,
                                         const QString& strComprimento, const QString& strFornece,
                                         const QString& strDataFabrico, const QString& strDataValidade,
                                         db::Ligacao& Connecxao, bool blnVariantesVazias);
