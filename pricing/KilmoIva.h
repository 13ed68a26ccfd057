#pragma once
// VAT of prices and documents: the price without VAT, intra-community VAT,
// the VAT code that replaces another for a client and warehouse, and the
// checks of a document's VAT codes (at most four, one VAT zone).
#include "platform/Moeda.h"
#include "platform/db/Db.h"

#include <QString>
#include <cstdint>
#include <optional>

class ListView;

namespace Kilmo {

// The price without VAT, to lngCasaDecPreco decimals (nearest; a negative
// count becomes the company's, written back): a medicine whose purchase VAT
// is to be taken out loses its purchase rate; otherwise a price under a
// VAT-included code loses the code's rate. Under an unknown code the price
// comes back as it is, unrounded. A closed connection becomes the main
// connection, written back.
Moeda Preco_Sem_IVA_cur(const QString& strTabIva, const Moeda& curValorIncid, const QString& strProduto,
                        db::Ligacao& ConnLiga, int32_t& lngCasaDecPreco);
Moeda Preco_Sem_IVA_cur(const QString& strTabIva, const Moeda& curValorIncid, const QString& strProduto = QString());

// The intra-community VAT of an amount (the code's TaxaInerente), rounded by
// the client's ("C") or supplier's ("F") VAT settings, or the company's
// cash-sale settings ("CX").
Moeda IVA_IntraComunitario_cur(const QString& strTabIva, const Moeda& curValorIncid, const QString& strCliFor,
                               const QString& strTerceiro, db::Ligacao& ConnLiga);

// The VAT code that replaces strTabIva for the client (first) or the
// warehouse; "" when none does.
QString ClientesTabIva_str(const QString& strCliente, const QString& strTabIva, const QString& strArmazem,
                           db::Ligacao& ConnLiga);

// Whether the user's lines of the document carry at most four VAT codes (a
// transfer: its products' sale codes), strTabIva (upper-cased, written back)
// among them when four are taken. Nothing when the lines cannot be read.
std::optional<bool> Ver_4_Ivas_MovProduto_bln(QString& strTabIva, const QString& strTipo, const QString& strNumero,
                                              const QString& strAno, const QString& strTerceiro,
                                              const QString& strCliFor, const QString& strUtilizador,
                                              db::Ligacao& ConnLiga, bool blnApenasRegistosComSelecFecha = false);

// Whether the rows of a list view carry at most four distinct VAT codes, read
// from the column with the key strNomeColuna_TabIva or, when above 0, the
// sub-item intIndexColuna_TabIva. No when neither is given.
bool Ver_4_Ivas_LVW_bln(ListView& lvwListta, int16_t intIndexColuna_TabIva, const QString& strNomeColuna_TabIva);

// Whether the VAT codes of the document's lines (or, without such lines, the
// four codes given) belong to one VAT zone, when the company checks zones.
// A no is told to the user. Nothing when the lines cannot be read.
std::optional<bool> Ver_Zonas_IVA_MovProduto_bln(const QString& strTipo, const QString& strNumero,
                                                 const QString& strAno, const QString& strTerceiro,
                                                 const QString& strCliFor, const QString& strUtilizador,
                                                 db::Ligacao& ConnLiga, const QString& strTabIva1 = QString(),
                                                 const QString& strTabIva2 = QString(),
                                                 const QString& strTabIva3 = QString(),
                                                 const QString& strTabIva4 = QString());

} // namespace Kilmo
