/*
 * Chooses the three discount percentages of a sale or purchase line from one of two sources: the
 * tabled-discount sets attached to the client and to the product, or the price tiers in
 * TabPatamaresDescontos. Descontos_Tabelados opens its own connection. It reads each entity's set
 * with a LEFT JOIN through conjuntoDe, then compares the two sets by running each through
 * Kilmo::Desconto_Calcular_cur on one fixed base. Descontos_Patamares uses ConnEmpresa. It takes
 * the tier type from the first client tier, then scans the tiers that match the client's
 * attribute, the product's discount code and the movement type for a price range. Results go out
 * through the three Moeda references, and false means a read failed.
 */
#include "pricing/TabelaDescontos.h"

#include "core/KilmoConsultas.h"
#include "core/Sessao.h"
#include "core/ValorMoeda.h"
#include "pricing/KilmoLinha.h"
#include "pricing/LeituraPrecos.h"
#include "pricing/LigacaoPrecos.h"

#include <array>
#include <optional>

namespace TabelaDescontos {

namespace {

using Conjunto = std::array<Moeda, 3>;

// Three discount columns of the current row, from column `primeira` on;
// nothing when one is NULL or not a number.
std::optional<Conjunto> lerConjunto(const db::Recordset& rs, int primeira) {
    Conjunto c;
    for (int k = 0; k < 3; ++k) {
        const auto v = valorMoeda(rs.valor(primeira + k));
        // Stops at the first unreadable column, so a NULL Desconto2 gives nothing even though
        // Desconto1 was read.
        if (!v) return std::nullopt;
        c[size_t(k)] = *v;
    }
    return c;
}

void escrever(const Conjunto& c, Moeda& d1, Moeda& d2, Moeda& d3) {
    d1 = c[0];
    d2 = c[1];
    d3 = c[2];
}

// The tabled set of a client or product, read with its code in one
// statement: the code ("" without one) and the set's discounts (0, 0, 0 when
// no set has the code; nothing when a discount cannot be read). False when
// the statement fails.
bool conjuntoDe(const QString& tabela, const QString& codigo, db::Ligacao& lig, QString& codigoConjunto,
                std::optional<Conjunto>& conjunto) {
    const QString semBloqueio = lig.dialecto().semBloqueio();
    db::Recordset rs = lig.abrirRs("Select COALESCE(e.DescontoTabelado,'') AS MDescontoTabelado,s.Codigo,s.Desconto1,"
                                   "s.Desconto2,s.Desconto3 from " +
                                       tabela + " e" + semBloqueio + " LEFT JOIN TabDescontosTabelados s" + semBloqueio +
                                       " ON s.Codigo=e.DescontoTabelado where e.Codigo=?",
                                   {codigo});
    if (falhou(rs)) return false;
    // End of file here means no row has that client or product code; the COALESCE turns a NULL
    // DescontoTabelado into an empty code.
    codigoConjunto = rs.eof() ? QString() : rs.texto(0);
    // A NULL s.Codigo means the LEFT JOIN found no set for the code. That counts as a zero set,
    // not a failure; only a present set with an unreadable discount gives nothing.
    conjunto = rs.eof() || rs.nulo(1) ? std::optional<Conjunto>(Conjunto{}) : lerConjunto(rs, 2);
    return true;
}

Moeda total(const Conjunto& c) {
    // Both sets go through the same fixed base, so the comparison does not depend on the line's
    // price.
    Moeda base = Moeda::fromRaw(100000 * Moeda::Escala);
    return Kilmo::Desconto_Calcular_cur(base, c[0], c[1], c[2], 4);
}

} // namespace

bool Descontos_Tabelados(const QString& strEntidade, const QString& strProduto, Moeda& curDesc1, Moeda& curDesc2,
                         Moeda& curDesc3) {
    // A blank entity or product leaves the caller's discounts untouched and counts as success.
    if (strEntidade.trimmed().isEmpty() || strProduto.trimmed().isEmpty()) return true;
    // Users whose UtilConfGeral.Descontos is not "T" keep what the caller passed in.
    if (Procura_Campo("UtilConfGeral", "Descontos", "Utilizador", strSessaoUtilizador) != "T") return true;
    LigacaoPropria propria;
    db::Ligacao& lig = propria.lig();
    // Without a connection the call still returns true, with nothing written.
    if (!propria.aberta()) return true;
    QString codCliente, codProduto;
    std::optional<Conjunto> cliente, produto;
    if (!conjuntoDe("Clientes", strEntidade, lig, codCliente, cliente)) return false;
    // An unknown client, or one without a set code, ends here before the product is read at all.
    if (codCliente.trimmed().isEmpty()) return true;
    if (!conjuntoDe("Produtos", strProduto, lig, codProduto, produto)) return false;
    if (codProduto.trimmed().isEmpty()) return true;
    // Both codes exist, but one of their sets had an unreadable discount.
    if (!cliente || !produto) return false;
    // The set that discounts less wins; the product's on equal totals.
    escrever(total(*cliente) >= total(*produto) ? *produto : *cliente, curDesc1, curDesc2, curDesc3);
    return true;
}

bool Descontos_Patamares(const QString& strCliFor, const QString& strEntidade, const QString& strProduto,
                         const Moeda& curPrecoVenda, const QString& strTipo, Moeda& curDesc1, Moeda& curDesc2,
                         Moeda& curDesc3) {
    // The discounts are reset first, so no match leaves zeros. A failure inside the tier loop can
    // leave the first discounts written and the rest at zero.
    curDesc1 = curDesc2 = curDesc3 = Moeda();
    db::Ligacao& lig = ConnEmpresa;
    const QString semBloqueio = lig.dialecto().semBloqueio();
    if (strCliFor == "C") {
        QString tipo;
        {
            // The tier type comes only from the earliest row (by NumRegisto) with a non-empty
            // PatamarCliente, and all tiers are then searched under that one type.
            db::Recordset rs = lig.abrirRs(lig.dialecto().limitar(
                "Select TipoPatamarCliente from TabPatamaresDescontos" + semBloqueio +
                    " where PatamarCliente<>'' order by NumRegisto",
                1));
            if (falhou(rs)) return false;
            if (!rs.eof()) tipo = rs.texto(0).toUpper();
        }
        QString coluna;
        // Any other tier type leaves coluna empty, so patamar is blank and is still passed to the
        // tier query.
        if (tipo == "TABGRUPOCLI") coluna = "Grupo";
        else if (tipo == "TABFAMCLI") coluna = "Familia";
        else if (tipo == "TABSUBFAMCLI") coluna = "Subfamilia";
        const QString patamar =
            coluna.isEmpty() ? QString() : Procura_Campo("Clientes", coluna, "Codigo", strEntidade, QString(), lig);
        const QString codigo = Procura_Campo("Produtos", "DescontoTabelado", "Codigo", strProduto, QString(), lig);
        db::Recordset rs = lig.abrirRs(
            "Select LimiteMinimoPreco,LimiteMaximoPreco,DescontoVenda1,DescontoVenda2,DescontoVenda3 "
            "from TabPatamaresDescontos" +
                semBloqueio +
                " where TipoPatamarCliente=? and PatamarCliente=? and CodigoDesconto=? and TipoMovimento=? "
                "order by NumRegisto",
            {tipo, patamar, codigo, strTipo});
        // The first row in NumRegisto order whose range holds the price wins, with both limits
        // inclusive: limits 10 and 20 match prices 10 and 20.
        for (; !rs.eof(); rs.moveNext()) {
            const auto minimo = valorMoeda(rs.valor(0));
            const auto maximo = valorMoeda(rs.valor(1));
            // A NULL limit ends the scan with false, even when a later row would have matched.
            if (!minimo || !maximo) return false;
            if (*minimo <= curPrecoVenda && curPrecoVenda <= *maximo) {
                Moeda* destino[] = {&curDesc1, &curDesc2, &curDesc3};
                for (int k = 0; k < 3; ++k) {
                    const auto v = valorMoeda(rs.valor(2 + k));
                    if (!v) return false;
                    *destino[k] = *v;
                }
                return true;
            }
        }
        // With no matching tier the zeros stay; false only when the recordset reports a failure.
        return !falhou(rs);
    }
    // Suppliers take the product's tabled set directly, without tiers, price or movement type.
    if (strCliFor == "F") {
        const QString codigo = Procura_Campo("Produtos", "DescontoTabelado", "Codigo", strProduto, QString(), lig);
        db::Recordset rs = lig.abrirRs("Select Desconto1,Desconto2,Desconto3 from TabDescontosTabelados" +
                                           semBloqueio + " where Codigo=?",
                                       {codigo});
        // An unknown discount code leaves zeros and succeeds. Any strCliFor other than "C" or "F"
        // also returns true with zeros.
        if (rs.eof()) return !falhou(rs);
        const auto c = lerConjunto(rs, 0);
        if (!c) return false;
        escrever(*c, curDesc1, curDesc2, curDesc3);
    }
    return true;
}

} // namespace TabelaDescontos
