/*
 * Works out the amounts of a document line. Linha_Calcular_cur multiplies quantity by price,
 * applies the three cascading discounts of Desconto_Calcular_cur, adds VAT from the TabIva rate
 * unless the code includes it, and rounds each step by the client's or supplier's settings through
 * Arredonda_Valores_cur. The line functions report an overflow as nothing, while the discount and
 * VAT functions turn it into 0.
 */
#include "pricing/KilmoLinha.h"

#include "core/Sessao.h"
#include "core/TextoMoeda.h"
#include "core/ValorMoeda.h"
#include "pricing/ContaExacta.h"
#include "pricing/LigacaoPrecos.h"

using namespace ContaExacta;

namespace Kilmo {

Moeda Desconto_Calcular_cur(Moeda& curValorIncid, const Moeda& curDescontoPer1, const Moeda& curDescontoPer2,
                            const Moeda& curDescontoPer3, int32_t lngArrCasaDec) {
    // The rounded base is written back; Linha_Calcular_cur relies on this, since its net is taken
    // from that rounded gross.
    curValorIncid = Arredonda_Moeda(curValorIncid, ::lngCasaDec, 1);
    // Each discount applies to what the earlier ones left: 10, 10 and 10 on 100 give 10, then 10 %
    // of 90 = 9, then 10 % of 81 = 8.1, a total of 27.1.
    const Moeda d1 = percentagem(curDescontoPer1, curValorIncid).value_or(Moeda());
    Moeda d2, d3;
    if (auto resto = diferenca(curValorIncid, d1)) d2 = percentagem(curDescontoPer2, *resto).value_or(Moeda());
    if (auto d12 = soma(d1, d2))
        if (auto resto = diferenca(curValorIncid, *d12)) d3 = percentagem(curDescontoPer3, *resto).value_or(Moeda());
    auto d12 = soma(d1, d2);
    auto total = d12 ? soma(*d12, d3) : std::nullopt;
    return total ? Arredonda_Moeda(*total, lngArrCasaDec, 1) : Moeda();
}

namespace {
// The decimals and mode columns of each kind of amount, kinds 1 to 10.
constexpr const char* colunasArredonda[10][2] = {
    {"decvalor", "arrevalor"},       {"decdesc", "arredesc"},         {"deciva", "arreiva"},
    {"decmerlin", "arremerlin"},     {"decdesclin", "arredesclin"},   {"decivalin", "arreivalin"},
    {"decmergeral", "arremergeral"}, {"decdescgeral", "arredescgeral"}, {"decivageral", "arreivageral"},
    {"dectotalgeral", "arretotalgeral"}};

// A NULL or non-numeric column reads as 0.
int32_t inteiro(const db::Recordset& rs, const char* coluna) {
    bool ok = false;
    const int32_t v = rs.valor(QString::fromLatin1(coluna)).toInt(&ok);
    return ok ? v : 0;
}

struct TaxaIva {
    Moeda taxa;
    bool incluido = false;
};

std::optional<TaxaIva> lerTaxaIva(const QString& codigo, db::Ligacao& lig) {
    db::Recordset rs = lig.abrirRs("Select Incluido,Taxa from TabIva" + lig.dialecto().semBloqueio() +
                                       " where codigo=?",
                                   {codigo});
    // An unknown code gives nothing, and callers then apply no VAT.
    if (rs.eof()) return std::nullopt;
    TaxaIva t;
    t.incluido = rs.valor(0).toInt() == 1;
    t.taxa = valorMoeda(rs.valor(1)).value_or(Moeda());
    return t;
}
} // namespace

Moeda Arredonda_Valores_cur(const QString& strCliFor, const QString& strEntidade, const Moeda& curValor_a_Arredondar,
                            int32_t intTipoArredonda, db::Ligacao& ConnLiga, int32_t& lngCasaDec) {
    // The kind is upper-cased, so "c" and "f" also select a table.
    const QString tipo = strCliFor.toUpper();
    const QString tabela = tipo == "C" ? "Clientes" : tipo == "F" ? "Fornece" : QString();
    // The cap is settled before anything is read, so a negative one is replaced even when no
    // settings are found.
    if (lngCasaDec < 0) lngCasaDec = ::lngCasaDec;
    ligacaoOuPrincipal(ConnLiga);
    int32_t decimais = 0, modo = 0;
    if (!tabela.isEmpty() && intTipoArredonda >= 1 && intTipoArredonda <= 10) {
        QStringList colunas;
        // All twenty columns come in one query; only the pair for the kind is kept, at index
        // intTipoArredonda − 1.
        for (const auto& par : colunasArredonda) colunas << par[0] << par[1];
        db::Recordset rs = ConnLiga.abrirRs("Select " + colunas.join(',') + " from " + tabela +
                                                ConnLiga.dialecto().semBloqueio() + " where codigo=?",
                                            {strEntidade});
        if (!rs.eof()) {
            decimais = inteiro(rs, colunasArredonda[intTipoArredonda - 1][0]);
            modo = inteiro(rs, colunasArredonda[intTipoArredonda - 1][1]);
        }
    }
    // With a cap of 2 and a client asking for 4 decimals, 1.2345 is rounded to the cap in mode 1,
    // not by the client's mode.
    if (lngCasaDec < decimais) return Arredonda_Moeda(curValor_a_Arredondar, lngCasaDec, 1);
    return Arredonda_Moeda(curValor_a_Arredondar, decimais, modo);
}

Moeda Arredonda_Valores_cur(const QString& strCliFor, const QString& strEntidade, const Moeda& curValor_a_Arredondar,
                            int32_t intTipoArredonda) {
    db::Ligacao lig;
    int32_t decimais = -1;
    // -1 makes the called overload put the company's decimals in place.
    return Arredonda_Valores_cur(strCliFor, strEntidade, curValor_a_Arredondar, intTipoArredonda, lig, decimais);
}

Moeda IVA_Calcular_IVA_cur(const QString& strTabIva, Moeda& curValorIncid, db::Ligacao& ConnLiga) {
    ligacaoOuPrincipal(ConnLiga);
    const auto t = lerTaxaIva(strTabIva, ConnLiga);
    if (!t) return Moeda();
    // If taking the rate out overflows, the amount stays as given and the rate is applied to it.
    // Under an included 23 %, 123 becomes 100, with VAT 23.
    if (t->incluido)
        if (auto base = semTaxa(curValorIncid, t->taxa)) curValorIncid = *base;
    return percentagem(t->taxa, curValorIncid).value_or(Moeda());
}

Moeda IVA_Calcular_IVA_cur(const QString& strTabIva, Moeda& curValorIncid) {
    db::Ligacao lig;
    return IVA_Calcular_IVA_cur(strTabIva, curValorIncid, lig);
}

std::optional<Moeda> Linha_Calcular_cur(const QString& strCliFor, const QString& strEntidade,
                                        const Moeda& curQuantidade, const Moeda& curPreco,
                                        const Moeda& curDescontoPer1, const Moeda& curDescontoPer2,
                                        const Moeda& curDescontoPer3, const QString& strTabIva) {
    const auto produtoLinha = produto(curQuantidade, curPreco);
    if (!produtoLinha) return std::nullopt;
    // Kind 4 is the line's merchandise, 5 its discount and 6 its VAT.
    Moeda bruto = Arredonda_Valores_cur(strCliFor, strEntidade, *produtoLinha, 4);
    // This also rounds bruto in place to the company's decimals before the net is taken.
    Moeda desconto = Desconto_Calcular_cur(bruto, curDescontoPer1, curDescontoPer2, curDescontoPer3, 4);
    desconto = Arredonda_Valores_cur(strCliFor, strEntidade, desconto, 5);
    const auto liquido = diferenca(bruto, desconto);
    if (!liquido) return std::nullopt;
    // An amount under a VAT-included code already holds its VAT: the line
    // totals its net.
    Moeda iva;
    // The rate is read on a copy of the company connection, not on a connection of the caller.
    db::Ligacao lig = ConnEmpresa;
    // An unknown code adds no VAT, the same as an included one.
    if (const auto t = lerTaxaIva(strTabIva, lig); t && !t->incluido) {
        const auto v = percentagem(t->taxa, *liquido);
        if (!v) return std::nullopt;
        iva = Arredonda_Valores_cur(strCliFor, strEntidade, *v, 6);
    }
    const auto total = soma(*liquido, iva);
    if (!total) return std::nullopt;
    return Arredonda_Moeda(*total, ::lngCasaDec, 1);
}

std::optional<Moeda> DescontoVALOR_to_PERC(const Moeda& curValorDescontoUnitario, const Moeda& curQuantidade,
                                           const Moeda& curPrecoComIva, const Moeda& curTotalLinha) {
    const auto bruto = produto(curPrecoComIva, curQuantidade);
    const auto desconto = produto(curValorDescontoUnitario, curQuantidade);
    if (!bruto || !desconto) return std::nullopt;
    // A zero gross would divide by zero, so the percentage is 0.
    if (bruto->raw() == 0) return Moeda();
    // parte is the discount less what the total already lacks of the gross: price 10 × 2 is 20, a
    // unit discount of 1 gives 2, and a total of 20 gives 2 + 20 − 20 = 2, that is 10 %. The sum
    // is taken in 128 bits so the raw values cannot overflow before the division.
    const __int128 parte = __int128(desconto->raw()) + curTotalLinha.raw() - bruto->raw();
    return razao(parte * 100 * Moeda::Escala, bruto->raw());
}

} // namespace Kilmo
