#pragma once
// The order partner's product table: how the price, the client's discounts,
// a promotion and the VAT combine into the net and gross prices of a record.
#include "platform/Moeda.h"

#include <QString>

namespace PDA {

struct PromocaoParceiro {
    QString aplica; // applies when it begins with "S"
    QString tipo;   // "P" price, "D" discounts, "T" both
    Moeda preco, desc1, desc2, desc3;
};

struct PrecoParceiro {
    Moeda liquido, bruto, desc1, desc2, desc3;
};

// Price and discounts after the promotion; then the VAT: prices that include
// it (incluido "1") are divided by 1 + taxa/100, the others multiplied; the
// pharmacy rule (medic "1" and retiraIvaCompras 1) divides by the purchase
// rate instead. Amounts in four decimals.
PrecoParceiro precoParceiro(Moeda preco, Moeda d1, Moeda d2, Moeda d3, const PromocaoParceiro& promocao,
                            const QString& incluido, Moeda taxaVenda, bool farmacia, Moeda taxaCompra);

// The 135-character product record without CR LF; or, when a value is longer
// than its field, no record and that field.
struct RegistoParceiro {
    QString texto;
    QString campoLongo; // as a message names it: "da coluna Descricao", "do desconto 1"
    QString valorLongo;
    int largura = 0;
};
RegistoParceiro registoParceiro(const QString& entidade, const QString& codigo, const QString& descricao,
                                const PrecoParceiro& p, const QString& ivaTab, const QString& ivaTaxa);

} // namespace PDA
