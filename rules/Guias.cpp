/*
 * Answers questions about transport guides from MovProduto lines and from the MovClienteGuias
 * lines that record how much of a guide was taken over. soma and the condition strings build the
 * quantity sums. A guide's own lines are matched by Tipo, Numero and Data, and the lines referring
 * to it by TipoGuia, NumGuia and DataGuia. Annulled lines (Estado 'A') are left out of guide
 * totals and of the return checks. NumGuiasPendentes lists a third party's closed guides and, for
 * each one, calls Ver_se_Guia_Activa_bln and then Ver_se_Guia_Mov_CL_cur with module "FC". Any
 * failed read ends the chain with an empty answer.
 */
#include "rules/Guias.h"

#include "core/ConversaoTexto.h"
#include "core/Sessao.h"
#include "core/ValorMoeda.h"
#include "rules/AuxiliaresRegras.h"
#include "rules/ControloLeitura.h"

#include <vector>

namespace Kilmo {

namespace {

// COALESCE counts a null Estado as not annulled, so only 'A' excludes a line.
const QString kNaoAnulada = QStringLiteral(" AND COALESCE(MovProduto.Estado,'') <> 'A'");

// A sum of quantities: nothing on failure, an invalid value for no rows.
std::optional<std::optional<Moeda>> soma(db::Ligacao& lig, const QString& tabela, const QString& condicao,
                                         const QVariantList& p) {
    // Sums QuantNormal with the dialect's money sum. An empty outer value means the read failed;
    // an empty inner value means there was no row, or a value valorMoeda could not turn into
    // Moeda. Callers treat a present inner value, even 0, as something already taken over.
    Regras::Leitura l(lig,
                      QStringLiteral("SELECT %1 AS Total FROM %2%3 WHERE %4")
                          .arg(lig.dialecto().somaMoeda(QStringLiteral("QuantNormal")), tabela,
                               lig.dialecto().semBloqueio(), condicao),
                      p);
    if (l.falhou()) return std::nullopt;
    if (!l.temLinha()) return std::optional<Moeda>();
    return valorMoeda(l.rs().valor(0));
}

// Matches the guide's own lines by type, number and date.
const QString kGuiaTotal = QStringLiteral("Tipo = ? AND Numero = ? AND Data = ?") + kNaoAnulada;
// Matches the lines that refer to the guide. It is used on MovClienteGuias and, in the CL check,
// on MovProduto.
const QString kGuiaSatisfeita = QStringLiteral("TipoGuia = ? AND NumGuia = ? AND DataGuia = ?");
// Matches one product line of the guide. The placeholders run product, order number, then the
// guide's three values, which is the order of the linha list.
const QString kLinhaSatisfeita = QStringLiteral("Codigo = ? AND NumOrdemGuias = ? AND ") + kGuiaSatisfeita;

} // namespace

std::optional<bool> Ver_se_ExisteDevolv_Guia_bln(const QString& strProdutoDAguia, const QString& strNumOrdemGuias,
                                                 const QString& strTipoGuia, const QString& strNumGuia,
                                                 const QString& strP_DataGuia, db::Ligacao& Conn) {
    // Lines with AfectaStk 'S-' or 'E-' count as returns. One row is enough, so the read is
    // limited to one.
    Regras::Leitura l(Conn,
                      Conn.dialecto().limitar(
                          QStringLiteral("SELECT Tipo FROM MovProduto%1 WHERE Codigo = ? AND (AfectaStk = 'S-' OR "
                                         "AfectaStk = 'E-') AND NumOrdemGuias = ? AND TipoGuia = ? AND NumGuia = ? "
                                         "AND DataGuia = ?")
                                  .arg(Conn.dialecto().semBloqueio()) +
                              kNaoAnulada,
                          1),
                      {strProdutoDAguia, strNumOrdemGuias, strTipoGuia, strNumGuia, strP_DataGuia});
    if (l.falhou()) return std::nullopt;
    return l.temLinha();
}

std::optional<bool> Ver_se_Guia_Activa_bln(const QString& strTipo, const QString& strNumero, const QString& strAno,
                                           const QString& strProduto, db::Ligacao& Conn) {
    // One statement: the first guide line without a return line, as
    // Ver_se_ExisteDevolv_Guia_bln finds returns.
    const QString semBloqueio = Conn.dialecto().semBloqueio();
    // Selects the guide's closed lines from client or supplier invoicing (Aplic FC/FF) that have
    // AfectaStk 'S+' or 'E+' and carry an order number. The guide is picked by year here, while
    // returns match it by date.
    QString sql = QStringLiteral("SELECT MovProduto.Codigo FROM MovProduto%1 WHERE MovProduto.Tipo = ? AND "
                                 "MovProduto.Numero = ? AND MovProduto.Ano = ? AND MovProduto.Fechado = 'S' AND "
                                 "(MovProduto.Aplic = 'FC' OR MovProduto.Aplic = 'FF') AND (MovProduto.AfectaStk = 'S+' "
                                 "OR MovProduto.AfectaStk = 'E+') AND MovProduto.NumOrdemGuias <> ''")
                      .arg(semBloqueio);
    QVariantList p{strTipo, strNumero, strAno};
    // A blank product checks every line. The product placeholder comes after the three guide
    // values, matching p.
    if (!ConversaoTexto::emBranco(strProduto)) {
        sql += QStringLiteral(" AND MovProduto.Codigo = ?");
        p << strProduto;
    }
    // The subquery has no placeholders, so p stays in step. A return line counts only when it is
    // not annulled and matches the product, the order number and the guide's type, number and
    // date.
    sql += kNaoAnulada +
           QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM MovProduto Devolucao%1 WHERE Devolucao.Codigo = "
                          "MovProduto.Codigo AND (Devolucao.AfectaStk = 'S-' OR Devolucao.AfectaStk = 'E-') AND "
                          "Devolucao.NumOrdemGuias = MovProduto.NumOrdemGuias AND Devolucao.TipoGuia = MovProduto.Tipo "
                          "AND Devolucao.NumGuia = MovProduto.Numero AND Devolucao.DataGuia = MovProduto.Data AND "
                          "COALESCE(Devolucao.Estado,'') <> 'A')")
               .arg(semBloqueio);
    // Limited to one row, since a single unreturned line makes the guide active.
    Regras::Leitura l(Conn, Conn.dialecto().limitar(sql, 1), p);
    if (l.falhou()) return std::nullopt;
    return l.temLinha();
}

std::optional<Moeda> Ver_se_Guia_Mov_CL_cur(const QString& strModulo, Moeda& curQtyBase, const QString& strProduto,
                                            const QString& strNumOrdemGuias, const QString& strTipoGuia,
                                            const QString& strNumeroGuia, const QString& strPDataGuia,
                                            bool blnExcepcao) {
    // Always reads on ConnEmpresa; no connection is passed in.
    db::Ligacao& lig = ConnEmpresa;
    const QVariantList guia{strTipoGuia, strNumeroGuia, strPDataGuia};
    const QVariantList linha = QVariantList{strProduto, strNumOrdemGuias} + guia;
    const bool comProduto = !ConversaoTexto::emBranco(strProduto);
    Moeda resultado;
    // For CL, a line with AfectaStk other than 'NA' that refers to the guide and is not annulled
    // means the guide was taken over, and nothing is left.
    if (strModulo == QLatin1String("CL")) {
        {
            Regras::Leitura l(lig,
                              lig.dialecto().limitar(QStringLiteral("SELECT QuantNormal FROM MovProduto%1 WHERE ")
                                                             .arg(lig.dialecto().semBloqueio()) +
                                                         kGuiaSatisfeita + QStringLiteral(" AND AfectaStk <> 'NA'") +
                                                         kNaoAnulada,
                                                     1),
                              guia);
            if (l.falhou()) return std::nullopt;
            if (l.temLinha()) return Moeda();
        }
        // With a product, the remainder is the caller's quantity minus what MovClienteGuias
        // records for that line. Example: curQtyBase 10 with 4 recorded gives 6; with nothing
        // recorded it gives 10.
        if (comProduto) {
            const auto satisfeito = soma(lig, QStringLiteral("MovClienteGuias"), kLinhaSatisfeita, linha);
            if (!satisfeito) return std::nullopt;
            return *satisfeito ? curQtyBase - **satisfeito : curQtyBase;
        }
        // Without a product, the guide's total replaces curQtyBase (0 when it has no value), and
        // the whole guide's recorded quantity is subtracted from it. Example: lines totalling 12
        // with 5 recorded set curQtyBase to 12 and give 7.
        const auto pedido = soma(lig, QStringLiteral("MovProduto"), kGuiaTotal, guia);
        if (!pedido) return std::nullopt;
        curQtyBase = pedido->value_or(Moeda());
        const auto satisfeito = soma(lig, QStringLiteral("MovClienteGuias"), kGuiaSatisfeita, guia);
        if (!satisfeito) return std::nullopt;
        return *satisfeito ? curQtyBase - **satisfeito : curQtyBase;
    }
    // Any module other than CL and FC has nothing to take over.
    if (strModulo != QLatin1String("FC")) return Moeda();
    // FC with a product starts from the caller's quantity. With blnExcepcao, a quantity recorded
    // for that line gives a partial remainder at once.
    if (comProduto) {
        resultado = curQtyBase;
        if (blnExcepcao) {
            const auto satisfeito = soma(lig, QStringLiteral("MovClienteGuias"), kLinhaSatisfeita, linha);
            if (!satisfeito) return std::nullopt;
            if (*satisfeito) return curQtyBase - **satisfeito;
        }
    } else {
        // FC without a product starts from the guide's total, or 0 when it has no value;
        // curQtyBase is left unchanged.
        const auto pedido = soma(lig, QStringLiteral("MovProduto"), kGuiaTotal, guia);
        if (!pedido) return std::nullopt;
        if (*pedido) resultado = **pedido;
    }
    // For FC, any quantity recorded for the guide, even 0, leaves nothing. Example: a guide total
    // of 12 with 5 recorded gives 0, not 7.
    const auto satisfeito = soma(lig, QStringLiteral("MovClienteGuias"), kGuiaSatisfeita, guia);
    if (!satisfeito) return std::nullopt;
    return *satisfeito ? Moeda() : resultado;
}

std::optional<int32_t> NumGuiasPendentes(const QString& strCliFor, const QString& strTerceiro, db::Ligacao& Conn) {
    // Blank codes give 0 without any read.
    if (strCliFor.isEmpty() || strTerceiro.isEmpty()) return 0;
    QString modulo;
    // Clients map to the "FC" module and suppliers to "FF"; any other code gives 0.
    if (strCliFor == QLatin1String("C")) modulo = QStringLiteral("FC");
    else if (strCliFor == QLatin1String("F")) modulo = QStringLiteral("FF");
    else return 0;
    QVariantList tipos;
    {
        Regras::Leitura l(Conn,
                          QStringLiteral("SELECT Codigo FROM TabTipoMov%1 WHERE GuiaTransp = 1 AND Modulo = ? "
                                         "ORDER BY NumRegisto")
                              .arg(Conn.dialecto().semBloqueio()),
                          {modulo});
        // A failed read shows no row, so the loop ends at once and the failure is caught right
        // after it.
        for (; l.temLinha(); l.rs().moveNext()) tipos << l.texto(QStringLiteral("Codigo"));
        if (l.falhou()) return std::nullopt;
    }
    // Without guide types there are no guides to count, and an empty IN list would not be valid
    // SQL.
    if (tipos.isEmpty()) return 0;
    QStringList marcas;
    // Adds one placeholder per type, bound after the third party and kind.
    for (qsizetype i = 0; i < tipos.size(); ++i) marcas << QStringLiteral("?");
    std::vector<QStringList> guias;
    {
        // DISTINCT gives one row per guide among the third party's closed lines of those types.
        Regras::Leitura l(Conn,
                          QStringLiteral("SELECT DISTINCT Tipo, Numero, Ano, Data FROM MovProduto%1 WHERE Terceiro = ? "
                                         "AND CliFor = ? AND Tipo IN (%2) AND Fechado = 'S'")
                              .arg(Conn.dialecto().semBloqueio(), marcas.join(QLatin1Char(','))),
                          QVariantList{strTerceiro, strCliFor} + tipos);
        for (; l.temLinha(); l.rs().moveNext()) {
            QStringList g;
            for (const char* c : {"Tipo", "Numero", "Ano", "Data"}) g << Regras::texto(l.rs(), QString::fromLatin1(c));
            guias.push_back(g);
        }
        if (l.falhou()) return std::nullopt;
    }
    int32_t pendentes = 0;
    // Each guide is checked whole, with no product. Inactive guides are skipped, and an active
    // guide is pending when its FC remainder is positive. Module "FC" and date g[3] are passed for
    // suppliers too, and the total handed back in base is dropped.
    for (const QStringList& g : guias) {
        const std::optional<bool> activa = Ver_se_Guia_Activa_bln(g[0], g[1], g[2], QString(), Conn);
        if (!activa) return std::nullopt;
        if (!*activa) continue;
        Moeda base;
        const std::optional<Moeda> falta =
            Ver_se_Guia_Mov_CL_cur(QStringLiteral("FC"), base, QString(), QString(), g[0], g[1], g[3], false);
        if (!falta) return std::nullopt;
        if (*falta > Moeda()) ++pendentes;
    }
    return pendentes;
}

bool VerControloDevolucao(db::Ligacao&, const QString&, const QString&, const QString&, const QString&, const QString&,
                          Moeda) {
    // Every argument is ignored.
    return true;
}

} // namespace Kilmo
