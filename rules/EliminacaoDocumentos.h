#pragma once
// Whether a document (or a product) may be changed or deleted. Each answers
// true when allowed; a refusal is explained to the user by the operation.
#include <QString>
#include <cstdint>

namespace Kilmo {

// Documents of signed types, or that keep an original copy, dated from
// 2011-01-01 (all dates when the company asks), and, under the VAT cash
// regime, documents already sent to the tax authority. A failure is reported
// and refuses.
bool PermiteDEL(const QString& strTipo, const QString& strPDataDoc, const QString& strNumeroDOC);
// The same signature rule for the maritime-agency module's types.
bool PermiteDEL_Pindra(const QString& strTipo, const QString& strPDataDoc);
// Documents integrated in the accounting, when the company protects them.
// The table name is checked against the catalogue; a failure is reported and refuses.
bool Eliminar_Doc_Ver_IntegracaoContab(const QString& strTabelaMov, int32_t lngNumRegisto);
// Documents taken into the automatic processing of receipts (and, when
// undoing a settlement, receipts of that processing).
bool Eliminar_Doc_Ver_LINREC(const QString& strTipo, const QString& strNumero, const QString& strAno,
                             bool blnProc_Atribuicao);
// Cash ("CA") and bank ("BA") movements that reflect a document of another
// module, for a user not allowed to delete them.
bool Pode_Eliminar_Documento_Refletido_bln(const QString& strModulo_CA_BA, const QString& strUtilizador,
                                           const QString& strTipo, const QString& strNumero, const QString& strAno,
                                           int32_t lngNumRegisto);
// Products of advertising (or subscription) contracts.
bool Ver_Se_Pode_EliminaProdutoLorvet(bool blnPublicidade, const QString& strProdutoLorvet);

} // namespace Kilmo
