/*
 * Reads figures of a product's latest stock entry in a warehouse, meaning MovProduto rows with
 * AfectaStk 'E+', and copies the product's cost figures into one stock movement row. Both
 * functions read that entry through ultimaEntrada, which selects the newest row by date and then
 * NumRegisto. The warehouse columns are coalesced to 0.
 */
#include "pricing/PRECOS.h"

#include "core/KilmoConsultas.h"
#include "core/ValorMoeda.h"
#include "pricing/LeituraPrecos.h"
#include "pricing/LigacaoPrecos.h"

#include <optional>

namespace {

// The latest stock entry's price and warehouse figures.
db::Recordset ultimaEntrada(db::Ligacao& lig, const QString& produto, const QString& armazem, const QString& data) {
    const db::Dialecto& d = lig.dialecto();
    QVariantList params{produto, armazem};
    QString condicao;
    // A blank date sets no bound; otherwise only entries on or before that date count.
    if (!data.trimmed().isEmpty()) {
        condicao = " and Data<=?";
        params << data;
    }
    return lig.abrirRs(d.limitar("Select PRECO,COALESCE(Armazem_UPCompra,0) AS Armazem_UPCompra,"
                                 "COALESCE(Armazem_UPCusto,0) AS Armazem_UPCusto,"
                                 "COALESCE(Armazem_PMCusto,0) AS Armazem_PMCusto from MovProduto" +
                                     d.semBloqueio() + " where Codigo=? and Armazem=? and AfectaStk='E+'" + condicao +
                                     " Order by Data DESC,NumRegisto DESC",
                                 1),
                       params);
}

} // namespace

namespace PRECOS {

QVariant Custo_Armazem_UltimaEntrada_var(db::Ligacao& Conn, const QString& strProduto, const QString& strArmazem,
                                         const QString& strPData, bool blnUPCompra, bool blnUPCusto, bool blnPMCusto,
                                         bool blnPreco) {
    ligacaoOuPrincipal(Conn);
    // With no entry the result is 0; when the statement failed it is an empty QVariant.
    QVariant resultado = 0;
    db::Recordset rs = ultimaEntrada(Conn, strProduto, strArmazem, strPData);
    if (falhou(rs)) return QVariant();
    if (rs.eof()) return resultado;
    // The flags are checked in order and a later one overwrites an earlier one, so blnUPCompra and
    // blnPMCusto together give PMCusto. PRECO is returned as read; the other figures are returned
    // as Moeda, with an unreadable value as 0.
    const bool flags[] = {blnUPCompra, blnUPCusto, blnPMCusto, blnPreco};
    const int colunas[] = {1, 2, 3, 0};
    for (int k = 0; k < 4; ++k)
        if (flags[k]) resultado = k == 3 ? rs.valor(0) : QVariant::fromValue(valorMoeda(rs.valor(colunas[k])).value_or(Moeda()));
    return resultado;
}

} // namespace PRECOS

namespace Kilmo {

bool ActualizaCustos_MovProduto(db::Ligacao& Conn, const QString& strProduto, const QString& strArmazem,
                                qint64 lngNumRegistoMovProduto) {
    db::Recordset p = Conn.abrirRs("Select UltprecoCompra,UltPrecoCusto,PrecoMedioCusto from Produtos" +
                                       Conn.dialecto().semBloqueio() + " where Codigo=?",
                                   {strProduto});
    if (!p.aberto()) return false;
    // A product with no row succeeds without updating anything.
    if (p.eof()) return true;
    QVariantMap valores;
    const char* destino[] = {"UPCompra", "UPCusto", "PMCusto"};
    for (int k = 0; k < 3; ++k) {
        const auto v = valorMoeda(p.valor(k));
        // An unreadable cost figure fails the update before anything is written.
        if (!v) return false;
        valores[destino[k]] = v->toDouble();
    }
    p.fechar();
    // Warehouse figures are copied only when ParamGeral's PMCArmazem reads as 1. With no entry,
    // zeros are written.
    if (LeituraPrecos::valorNumerico(Procura_Campo("ParamGeral", "PMCArmazem", "", "", "", Conn)) == 1) {
        db::Recordset e = ultimaEntrada(Conn, strProduto, strArmazem, QString());
        if (falhou(e)) return false;
        const char* armazem[] = {"Armazem_UPCompra", "Armazem_UPCusto", "Armazem_PMCusto"};
        for (int k = 0; k < 3; ++k)
            valores[armazem[k]] = e.eof() ? 0.0 : valorMoeda(e.valor(1 + k)).value_or(Moeda()).toDouble();
    }
    return Conn.atualizarLinha("MovProduto", "NumRegisto", lngNumRegistoMovProduto, valores);
}

} // namespace Kilmo
