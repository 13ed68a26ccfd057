#pragma once
// Transport guides: stock documents of a client or supplier whose lines may
// later be taken over by other documents or returned. A guide is named by
// its type, number and year, or from the lines that refer to it by type,
// number and date ("yyyy-mm-dd" text, as stored).
//
// Each answer is nothing when one of its reads failed (the connection's last
// error says why); the caller decides what a failure means.
#include "platform/Moeda.h"
#include "platform/db/Db.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace Kilmo {

// Whether at least one of the guide's closed lines (only those of
// `strProduto` when given) has no return line.
std::optional<bool> Ver_se_Guia_Activa_bln(const QString& strTipo, const QString& strNumero, const QString& strAno,
                                           const QString& strProduto, db::Ligacao& Conn);

// Whether a line of the guide (product and order number) has a return line
// that is not annulled.
std::optional<bool> Ver_se_ExisteDevolv_Guia_bln(const QString& strProdutoDAguia, const QString& strNumOrdemGuias,
                                                 const QString& strTipoGuia, const QString& strNumGuia,
                                                 const QString& strP_DataGuia, db::Ligacao& Conn);

// How much of the guide, or of one product line of it, is still to be taken
// over by a client document ("CL") or by client invoicing ("FC"); 0 for any
// other module. For "CL" without a product the guide's total quantity is
// handed back through curQtyBase. Read on the main connection.
std::optional<Moeda> Ver_se_Guia_Mov_CL_cur(const QString& strModulo, Moeda& curQtyBase, const QString& strProduto,
                                            const QString& strNumOrdemGuias, const QString& strTipoGuia,
                                            const QString& strNumeroGuia, const QString& strPDataGuia,
                                            bool blnExcepcao);

// The number of closed guides of a client ("C") or supplier ("F") that are
// still active and have something left to take over; 0 for a blank code or
// another kind.
std::optional<int32_t> NumGuiasPendentes(const QString& strCliFor, const QString& strTerceiro, db::Ligacao& Conn);

// Whether a quantity of an invoice may be returned: always.
bool VerControloDevolucao(db::Ligacao& ConnSQL, const QString& strCliente, const QString& strTipoFac,
                          const QString& strNumeroFAC, const QString& strAnoFac, const QString& strProduto,
                          Moeda curQty_A_Devolver);

} // namespace Kilmo
