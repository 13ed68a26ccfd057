/*
 * Works out document discounts, VAT and rounded amounts with ContaExacta's exact arithmetic, so a
 * step that leaves the money range gives no result instead of wrapping. The discount and VAT
 * methods touch the database only to look up a VAT code. The seven rounding methods differ only in
 * the pair of columns they pass to arredondar. That helper reads the decimals and mode from the
 * client or supplier row on ConnEmpresa and hands them to Arredonda_Moeda. Nothing is kept between
 * calls.
 */
#include "pricing/Calculos_Valores.h"

#include "core/Sessao.h"
#include "core/TextoMoeda.h"
#include "core/ValorMoeda.h"
#include "pricing/ContaExacta.h"
#include "pricing/LigacaoPrecos.h"

using namespace ContaExacta;

namespace {

// The amount rounded by the entity's pair of columns.
std::optional<Moeda> arredondar(const QString& cliFor, const QString& terceiro, const Moeda& valor,
                                const char* colunaDecimais, const char* colunaModo) {
    // Only the first letter counts, upper-cased, so "cliente" and "c" both pick Clientes; an empty
    // text or any other letter gives no result before any query.
    const QString tipo = cliFor.left(1).toUpper();
    if (tipo != "C" && tipo != "F") return std::nullopt;
    db::Ligacao& lig = ConnEmpresa;
    // The column names are formatted into the SQL text, so they must come only from the fixed
    // pairs below; the entity code goes as a bound parameter.
    db::Recordset rs = lig.abrirRs(QString("Select %1,%2 from %3").arg(colunaDecimais, colunaModo,
                                                                       tipo == "C" ? "Clientes" : "Fornece") +
                                       lig.dialecto().semBloqueio() + " where codigo=?",
                                   {terceiro});
    if (falhou(rs)) return std::nullopt;
    // A code with no row yields a default Moeda, not the amount unrounded; a failed query is told
    // apart by giving no result.
    if (rs.eof()) return Moeda();
    bool okD = false, okM = false;
    const int decimais = rs.valor(0).toInt(&okD), modo = rs.valor(1).toInt(&okM);
    // Both settings must be present and numeric, so a NULL or non-integer setting gives no result
    // rather than being taken as zero decimals.
    if (rs.nulo(0) || rs.nulo(1) || !okD || !okM) return std::nullopt;
    return Arredonda_Moeda(valor, decimais, modo);
}

} // namespace

std::optional<Moeda> Calculos_Valores::Calcula_Valor_Desconto(const Moeda& curIncidencia, const Moeda& curDesc1,
                                                              const Moeda& curDesc2, const Moeda& curDesc3) const {
    // Each discount applies to what is left of the base after the earlier ones: base 100 with 10,
    // 5 and 2 gives d1 10, rest 90, d2 4.5, d12 14.5, rest 85.5, d3 1.71, total 16.21.
    const auto d1 = percentagem(curDesc1, curIncidencia);
    if (!d1) return std::nullopt;
    const auto resto1 = diferenca(curIncidencia, *d1);
    const auto d2 = resto1 ? percentagem(curDesc2, *resto1) : std::nullopt;
    const auto d12 = d2 ? soma(*d1, *d2) : std::nullopt;
    if (!d12) return std::nullopt;
    const auto resto2 = diferenca(curIncidencia, *d12);
    const auto d3 = resto2 ? percentagem(curDesc3, *resto2) : std::nullopt;
    return d3 ? soma(*d12, *d3) : std::nullopt;
}

std::optional<Moeda> Calculos_Valores::Calcula_Valor_IVA(const Moeda& curIncidencia, const QString& strCodigoIVA,
                                                         Moeda& curTaxa) const {
    // A blank code, or a code with no TabIva row, leaves curTaxa as the caller passed it and uses
    // it as the rate.
    if (!strCodigoIVA.trimmed().isEmpty()) {
        db::Recordset rs = ConnEmpresa.abrirRs("Select Taxa from TabIva where Codigo=?", {strCodigoIVA});
        if (falhou(rs)) return std::nullopt;
        if (!rs.eof()) {
            // A NULL or unreadable Taxa gives no result rather than a zero rate, and curTaxa is
            // then left untouched.
            const auto taxa = valorMoeda(rs.valor(0));
            if (!taxa) return std::nullopt;
            curTaxa = *taxa;
        }
    }
    // Base 200 at rate 23 gives 46.
    return percentagem(curTaxa, curIncidencia);
}

std::optional<Moeda> Calculos_Valores::Arredonda_Linha_Iliquido(const QString& strCliFor, const QString& strTerceiro,
                                                                const Moeda& curValorIliquido) const {
    // The Linha_ methods read the entity's per-line columns; each Total_ method reads the
    // document-wide pair of the same kind.
    return arredondar(strCliFor, strTerceiro, curValorIliquido, "DecMerLin", "ArreMerLin");
}
std::optional<Moeda> Calculos_Valores::Arredonda_Total_Iliquido(const QString& strCliFor, const QString& strTerceiro,
                                                                const Moeda& curValorIliquido) const {
    return arredondar(strCliFor, strTerceiro, curValorIliquido, "DecMerGeral", "ArreMerGeral");
}
std::optional<Moeda> Calculos_Valores::Arredonda_Linha_Desconto(const QString& strCliFor, const QString& strTerceiro,
                                                                const Moeda& curValorDesconto) const {
    return arredondar(strCliFor, strTerceiro, curValorDesconto, "DecDescLin", "ArreDescLin");
}
std::optional<Moeda> Calculos_Valores::Arredonda_Total_Desconto(const QString& strCliFor, const QString& strTerceiro,
                                                                const Moeda& curValorDesconto) const {
    return arredondar(strCliFor, strTerceiro, curValorDesconto, "DecDescGeral", "ArreDescGeral");
}
std::optional<Moeda> Calculos_Valores::Arredonda_Linha_IVA(const QString& strCliFor, const QString& strTerceiro,
                                                           const Moeda& curValorIVA) const {
    return arredondar(strCliFor, strTerceiro, curValorIVA, "DecIvaLin", "ArreIvaLin");
}
std::optional<Moeda> Calculos_Valores::Arredonda_Total_IVA(const QString& strCliFor, const QString& strTerceiro,
                                                           const Moeda& curValorIVA) const {
    return arredondar(strCliFor, strTerceiro, curValorIVA, "DecIvaGeral", "ArreIvaGeral");
}
std::optional<Moeda> Calculos_Valores::Arredonda_Total_GERAL(const QString& strCliFor, const QString& strTerceiro,
                                                             const Moeda& curValorTotal) const {
    return arredondar(strCliFor, strTerceiro, curValorTotal, "DecTotalGeral", "ArreTotalGeral");
}
