#pragma once
// The three line discounts of a product for a client or supplier, and the
// prompt-payment discount of an entity.
#include "platform/Moeda.h"
#include "platform/db/Db.h"

#include <QString>
#include <QVariant>

namespace Kilmo {

// Writes the three line discounts that the session user's discount setting
// chooses: the product's, the client's or supplier's (mapped through the
// user's Desconto1 to Desconto3 for clients), the tabled discounts or the
// discount tiers. Unreadable discounts stay 0. A closed connection becomes
// the main connection, written back.
void GET_DescontosProdutos(const QString& strCliFor, const QString& strEntidade, const QString& strProduto,
                           const QString& strTipo, const Moeda& curPrecoVenda, Moeda& curDesc1, Moeda& curDesc2,
                           Moeda& curDesc3, db::Ligacao& ConnLiga);

// The prompt-payment discount percentage of a client ("C") or supplier ("F")
// for a movement type that carries one (a money amount), or the short
// integer 0. A closed ConnLanca is replaced by a new connection of the
// caller's own, handed back open for the caller to close.
QVariant DescontoPP_Percentagem_cur(const QString& strCliFor, const QString& strCodigoEntidade,
                                    const Moeda& curIncidencia, const QString& strTipoMov, db::Ligacao& ConnLanca);

} // namespace Kilmo
