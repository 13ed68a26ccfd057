/*
 * Computes medicine prices with margins from the tier table TabMargensEntidade. Each public
 * function reads the table-wide settings (definicoes), the level column and value that group the
 * entity (nivel), and then the first tier row whose bracket holds the relevant price (escalao).
 * From the tier's percentages, fixed values, fee and INF share it either builds a price with
 * margins (MC_Preco_cur) or works back from a PVP to a PVF or PVA. A failing statement, a NULL
 * amount or an overflow throws Falha inside the helpers, and each public function catches it and
 * returns nothing, false or an empty string.
 */
#include "pricing/KilmoMargens.h"

#include "core/CaixaMensagem.h"
#include "core/EDivExtenso.h"
#include "core/KilmoConsultas.h"
#include "core/Sessao.h"
#include "core/TextoMoeda.h"
#include "core/ValorMoeda.h"
#include "pricing/ContaExacta.h"
#include "pricing/LeituraPrecos.h"
#include "pricing/LigacaoPrecos.h"

namespace Kilmo {

namespace {

// A failing statement: it ends the operation, which then gives no result.
struct Falha {};

constexpr int64_t E = Moeda::Escala;
const Moeda um = Moeda::fromRaw(E);

// Turns an out-of-range result into Falha, so the arithmetic helpers can be chained without
// checks.
Moeda certo(const std::optional<Moeda>& v) {
    if (!v) throw Falha{};
    return *v;
}
Moeda mais(Moeda a, Moeda b) { return certo(ContaExacta::soma(a, b)); }
Moeda menos(Moeda a, Moeda b) { return certo(ContaExacta::diferenca(a, b)); }
Moeda vezes(Moeda a, Moeda b) { return certo(ContaExacta::produto(a, b)); }
Moeda porCento(Moeda a) { return certo(ContaExacta::razao(a.raw(), 100)); }
// a is scaled by E before dividing so that the quotient keeps its decimals: 10.6 / 1.06 gives 10.
Moeda dividido(Moeda a, Moeda b) { return certo(ContaExacta::razao(__int128(a.raw()) * E, b.raw())); }
// a × b / c in one step.
Moeda vezesDividido(Moeda a, Moeda b, Moeda c) {
    // The raw product carries E twice and dividing by c's raw value removes one, so nothing is
    // rounded between the product and the quotient.
    return certo(ContaExacta::razao(__int128(a.raw()) * b.raw(), c.raw()));
}

const QString mensagemMetodo = "Não definiu o Preço para enquadramento nos Escalões!";

// The table-wide settings, from its first row.
struct Definicoes {
    QString modo, metodo;
    int infxPvps = 0;
};
// With no rows the settings stay empty; only a statement that does not open throws.
Definicoes definicoes(db::Ligacao& lig) {
    Definicoes d;
    db::Recordset rs = lig.abrirRs(lig.dialecto().limitar("Select Modo,ModoPVA_INFxPVPsIVA,ModoPVF_MetodoEnquadramento "
                                                          "from TabMargensEntidade" +
                                                              lig.dialecto().semBloqueio() + " order by NumRegisto",
                                                          1));
    if (!rs.aberto()) throw Falha{};
    if (rs.eof()) return d;
    d.modo = rs.texto(0);
    d.infxPvps = int(LeituraPrecos::valorNumerico(rs.texto(1)));
    d.metodo = rs.texto(2);
    return d;
}

struct Nivel {
    // These defaults are returned when the entity kind has no row or names no level column, and
    // they go into the tier query as they are.
    QString coluna = "Grupo", valor = "XXXXXXX";
};

// Of the four level columns in the entity kind's first row, the last non-blank one in the order
// Terceiro, Grupo, Familia, SubFamilia is used, so SubFamilia outranks Grupo.
Nivel nivel(const QString& cliFor, const QString& entidade, db::Ligacao& lig) {
    Nivel n;
    QString coluna;
    {
        db::Recordset rs = lig.abrirRs(lig.dialecto().limitar("Select Terceiro,Grupo,Familia,SubFamilia from "
                                                              "TabMargensEntidade" +
                                                                  lig.dialecto().semBloqueio() +
                                                                  " where CliFor=? order by NumRegisto",
                                                              1),
                                       {cliFor});
        if (!rs.aberto()) throw Falha{};
        if (!rs.eof())
            for (const char* c : {"Terceiro", "Grupo", "Familia", "SubFamilia"})
                if (!rs.texto(c).trimmed().isEmpty()) coluna = c;
    }
    if (coluna.isEmpty()) return n;
    n.coluna = coluna;
    // A Terceiro level compares the entity code itself; any other level reads the entity's column
    // of the same name from Clientes or Fornece, and a kind other than C or F gets an empty value.
    if (coluna.compare("Terceiro", Qt::CaseInsensitive) == 0)
        n.valor = entidade;
    else if (cliFor == "C" || cliFor == "F")
        n.valor = Procura_Campo(cliFor == "C" ? "Clientes" : "Fornece", coluna, "Codigo", entidade, QString(), lig);
    else
        n.valor.clear();
    return n;
}

struct Escalao {
    ValoresMargem v;
    Moeda pvpMaximoPort1041;
    int aplicaPort1041Fee = 0;
};

// A NULL amount throws instead of counting as 0, so a half-filled tier row makes the whole
// operation fail.
Moeda coluna(const db::Recordset& rs, const char* nome) {
    const auto v = valorMoeda(rs.valor(QString::fromLatin1(nome)));
    if (!v) throw Falha{};
    return *v;
}

// The first tier row of the entity whose bracket holds the price.
std::optional<Escalao> escalao(const QString& cliFor, const Nivel& n, Moeda preco, db::Ligacao& lig) {
    const db::Dialecto& d = lig.dialecto();
    // Both ends of the bracket are inclusive; of several matching rows, the lowest NumRegisto
    // wins.
    db::Recordset rs = lig.abrirRs("Select * from TabMargensEntidade" + d.semBloqueio() + " where CliFor=? and " +
                                       n.coluna + "=? and " + d.moeda("LimiteMinimo") + "<=? and " +
                                       d.moeda("LimiteMaximo") + ">=? order by NumRegisto",
                                   {cliFor, n.valor, preco.toDouble(), preco.toDouble()});
    if (!rs.aberto()) throw Falha{};
    if (rs.eof()) return std::nullopt;
    Escalao e;
    e.v.Arm_Perc = coluna(rs, "Arm_Perc");
    e.v.Arm_Valor = coluna(rs, "Arm_Valor");
    e.v.Farm_Perc = coluna(rs, "Farm_Perc");
    e.v.Farm_Valor = coluna(rs, "Farm_Valor");
    e.v.Farm_Fee = coluna(rs, "Farm_Fee");
    e.v.Farm_INF = coluna(rs, "Farm_INF");
    e.v.Port1041 = coluna(rs, "Port1041");
    e.v.Escalao = rs.texto("Escalao");
    // These two columns may be NULL; they then count as 0 and as not applying.
    e.pvpMaximoPort1041 = valorMoeda(rs.valor("ModoPVF_PVPMaximoPort1041")).value_or(Moeda());
    e.aplicaPort1041Fee = rs.valor("ModoPVF_AplicaPort1041Fee").toInt();
    return e;
}

void limpar(ValoresMargem& v) { v = ValoresMargem(); }

// The working PVP after the reduction for reimbursed medicines, and the reduction.
Moeda pvpDeTrabalho(bool comparticipado, const Escalao& e, Moeda pvpMax, Moeda pvp, Moeda& reducao) {
    reducao = Moeda();
    // A reduction is made only for a reimbursed medicine with a positive Port1041 and a positive
    // maximum PVP, when its PVP is above the tier's ceiling.
    if (!comparticipado || e.v.Port1041.raw() <= 0 || pvpMax.raw() <= 0 || !(pvp > e.pvpMaximoPort1041)) return pvp;
    // d is how far, in percent, the PVP sits below the maximum.
    const Moeda d = vezesDividido(menos(pvpMax, pvp), Moeda::fromRaw(100 * E), pvpMax);
    // With maximum 20, PVP 19 and Port1041 6, d is 5, so the working PVP becomes 20 − 20 × 6 / 100
    // = 18.8 and the reduction is 6.
    if (d >= e.v.Port1041) return pvp;
    reducao = e.v.Port1041;
    return menos(pvpMax, certo(ContaExacta::razao(__int128(pvpMax.raw()) * reducao.raw(), 100 * E)));
}

Moeda arredonda2(Moeda v) {
    // The adjustment that EDiv::Arredonda reports through comp is dropped.
    int16_t comp = 0;
    return EDiv::Arredonda(v, 2, comp);
}

// What MC_CalculaPVF and MC_CalculaPVA share up to the tier.
struct Retorno {
    bool comparticipado = false;
    Moeda T, pva;
    Escalao e;
};

} // namespace

QString MC_SQL_Patamar_str(const QString& strCliFor, const QString& strEntidade, db::Ligacao& ConnLigaSQL) {
    try {
        const Nivel n = nivel(strCliFor, strEntidade, ConnLigaSQL);
        QString valor = n.valor;
        // Single quotes in the value are doubled so that it stays one SQL literal; a failure gives
        // an empty string, which adds no condition.
        return " and " + n.coluna + "='" + valor.replace("'", "''") + "'";
    } catch (const Falha&) {
        return QString();
    }
}

bool MC_Guarda(const QString& strCliFor, const QString& strEntidade, const QString& strProduto,
               const Moeda& curPrecoLancado, ValoresMargem& valores, Moeda& curValorMargem, Moeda& curPrecoBase,
               Moeda& curPVP, db::Ligacao& ConnLigaSQL) {
    // Everything starts cleared, so every early return leaves zeros; curValorMargem is never set
    // after this.
    limpar(valores);
    curPrecoBase = curValorMargem = curPVP = Moeda();
    try {
        const Definicoes d = definicoes(ConnLigaSQL);
        Moeda precoEscalao;
        int comparticipado = 0;
        {
            db::Recordset rs = ConnLigaSQL.abrirRs(
                "Select COALESCE(PrecoVendaArm,0) AS MPVA,COALESCE(PrecoVendaArmPVP,0) AS MPVP,"
                "COALESCE(PrecoVendaArmPVPMax,0) AS MPVPMax,MedicComparticipado from produtos" +
                    ConnLigaSQL.dialecto().semBloqueio() + " Where Codigo=?",
                {strProduto});
            if (!rs.aberto()) throw Falha{};
            if (!rs.eof()) {
                // In PVF the method's PVP or maximum PVP picks the tier, and the base and PVP are
                // both the PVP. In PVA the warehouse price picks the tier and is the base. Any
                // other mode leaves the tier price at 0.
                if (d.modo == "PVF") {
                    if (d.metodo.trimmed().isEmpty()) {
                        CaixaMensagem::mostrar(mensagemMetodo, "exclamacao");
                        // A missing method is shown to the user but is not a failure.
                        return true;
                    }
                    if (d.metodo == "PVP") precoEscalao = coluna(rs, "MPVP");
                    else if (d.metodo == "PVPMax") precoEscalao = coluna(rs, "MPVPMax");
                    curPrecoBase = curPVP = coluna(rs, "MPVP");
                } else if (d.modo == "PVA") {
                    curPrecoBase = precoEscalao = coluna(rs, "MPVA");
                    curPVP = coluna(rs, "MPVP");
                }
                comparticipado = int(LeituraPrecos::valorNumerico(rs.texto(3)));
            }
        }
        // A price of 0 or below picks no tier and leaves the outputs cleared.
        if (precoEscalao.raw() <= 0) return true;
        const auto e = escalao(strCliFor, nivel(strCliFor, strEntidade, ConnLigaSQL), precoEscalao, ConnLigaSQL);
        if (e) {
            valores = e->v;
            if (comparticipado == 0) valores.Port1041 = Moeda();
            // In PVF, once a tier is found, the base becomes the price that was entered.
            if (d.modo == "PVF") curPrecoBase = curPrecoLancado;
        }
        return true;
    } catch (const Falha&) {
        return false;
    }
}

std::optional<Moeda> MC_Preco_cur(const QString& strCliFor, const QString& strEntidade, const QString& strProduto,
                                  const Moeda& curTxIva, const Moeda& curPrecoOrigem, bool blnComValoresDeReferencia,
                                  ValoresMargem& valores, Moeda& curValorMargem, Moeda& curPrecoBase, Moeda& curPVP,
                                  bool blnRetornaPrecoComIVA, db::Ligacao& ConnLigaSQL) {
    try {
        const Definicoes d = definicoes(ConnLigaSQL);
        // Outside PVF the origin price itself picks the tier; in PVF the product's PVP or maximum
        // PVP does, and any other method gives 0.
        Moeda precoEscalao = curPrecoOrigem;
        if (d.modo == "PVF") {
            if (d.metodo.trimmed().isEmpty()) {
                CaixaMensagem::mostrar(mensagemMetodo, "exclamacao");
                return curPrecoOrigem;
            }
            precoEscalao = Moeda();
            if (d.metodo == "PVP")
                precoEscalao = LeituraPrecos::precoProduto("PrecoVendaArmPVP", strProduto, ConnLigaSQL);
            else if (d.metodo == "PVPMax")
                precoEscalao = LeituraPrecos::precoProduto("PrecoVendaArmPVPMax", strProduto, ConnLigaSQL);
        }
        auto zerar = [&] {
            limpar(valores);
            curValorMargem = curPVP = Moeda();
        };
        if (strCliFor == "C" || strCliFor == "F") {
            const double aplica = LeituraPrecos::valorNumerico(Procura_Campo(
                "Produtos", strCliFor == "C" ? "Medic_AplicaMC" : "Medic_AplicaMCF", "Codigo", strProduto, QString(),
                ConnLigaSQL));
            // For a client or supplier, a product marked not to take margins, or an origin price
            // of 0, gives 0 and clears everything; other kinds skip this check.
            if ((!strProduto.trimmed().isEmpty() && aplica == 0) || curPrecoOrigem.raw() == 0) {
                zerar();
                curPrecoBase = Moeda();
                return Moeda();
            }
        }
        const Nivel n = nivel(strCliFor, strEntidade, ConnLigaSQL);
        const auto e = escalao(strCliFor, n, precoEscalao, ConnLigaSQL);
        if (!e) {
            zerar();
            curPrecoBase = curPrecoOrigem;
            return Moeda();
        }
        // With reference values, the caller's valores are used as given.
        if (!blnComValoresDeReferencia) valores = e->v;
        if (curPVP.raw() == 0)
            curPVP = LeituraPrecos::precoProduto("PrecoVendaArmPVP", strProduto, ConnLigaSQL);
        const Moeda V = LeituraPrecos::precoProduto("IvaTaxaCompra", strProduto, ConnLigaSQL);
        const Moeda a = porCento(valores.Arm_Perc), f = porCento(valores.Farm_Perc), i = porCento(valores.Farm_INF);
        const Moeda M = mais(mais(um, a), f);
        // The VAT factor 1 + V/100 is never brought to four decimals: a rate
        // such as 6.125 % would lose its last digit before each division.
        const __int128 comIva100 = __int128(100) * E + V.raw(); // (1 + V/100) × 100 × E
        // G = (1 + V/100) / (1 − INF/100) in one division. An origin of 10 with 10 % warehouse, 20
        // % pharmacy, no INF, no fixed values and V 6 gives H = 1.3 × 1.06 = 1.378, a price with
        // VAT of 13.78, K = 13 and a margin of 3.
        const Moeda G = certo(ContaExacta::razao(comIva100 * E, __int128(100) * menos(um, i).raw()));
        const Moeda H = vezes(M, G);
        // The fixed values are grossed up by the same G and rounded to cents before they are
        // added.
        const Moeda fixo =
            Arredonda_Moeda(vezes(mais(mais(valores.Arm_Valor, valores.Farm_Valor), valores.Farm_Fee), G), 2, 1);
        const Moeda precoComIva = mais(vezes(curPrecoOrigem, H), fixo);
        const Moeda K = certo(ContaExacta::semTaxa(precoComIva, V));
        Moeda resultado = blnRetornaPrecoComIVA ? precoComIva : K;
        // Port1041 is cleared only for the caller; it takes no part in this price.
        if (LeituraPrecos::valorNumerico(Procura_Campo("Produtos", "MedicComparticipado", "Codigo", strProduto,
                                                       QString(), ConnLigaSQL)) != 1)
            valores.Port1041 = Moeda();
        resultado = Arredonda_Moeda(resultado, lngCasaDecPreco, 1);
        curValorMargem = Arredonda_Moeda(menos(K, curPrecoOrigem), lngCasaDecPreco, 1);
        curPrecoBase = curPrecoOrigem;
        if (d.modo == "PVA" && d.infxPvps == 1) {
            const Moeda parteArm = a.raw() > 0 ? vezes(curPrecoOrigem, a) : Moeda();
            // This is the INF share of the PVP without VAT, PVP × INF/100 / (1 + V/100), worked
            // out in 128 bits from the raw values.
            const Moeda parteInf =
                certo(ContaExacta::razao(__int128(curPVP.raw()) * i.raw() * 100, comIva100));
            curValorMargem = Arredonda_Moeda(mais(mais(parteArm, valores.Arm_Valor), parteInf), lngCasaDecPreco, 1);
        }
        if (d.modo == "PVF") curValorMargem = Moeda();
        return resultado;
    } catch (const Falha&) {
        return std::nullopt;
    }
}

namespace {

// The method, the product's VAT factor and the tier; nothing when one is missing
// (the result is then 0), and the PVA when the method asks for it.
std::optional<Retorno> retorno(const QString& cliFor, const QString& entidade, const QString& produto,
                               Moeda pvpMax, Moeda pvp, db::Ligacao& lig, bool pva, std::optional<Moeda>& pronto) {
    const Nivel n = nivel(cliFor, entidade, lig);
    const Definicoes d = definicoes(lig);
    if (d.metodo.trimmed().isEmpty()) {
        CaixaMensagem::mostrar(mensagemMetodo, "exclamacao");
        return std::nullopt;
    }
    // The tier price is the PVP or maximum PVP that the method names, else 0.
    const Moeda precoEscalao = d.metodo == "PVP" ? pvp : d.metodo == "PVPMax" ? pvpMax : Moeda();
    Retorno r;
    {
        db::Recordset rs = lig.abrirRs("Select MedicComparticipado,IvaTaxaCompra,PrecoVendaArm from Produtos" +
                                           lig.dialecto().semBloqueio() + " where Codigo=?",
                                       {produto});
        if (!rs.aberto()) throw Falha{};
        if (rs.eof()) return std::nullopt;
        r.comparticipado = rs.texto(0) == "1";
        // T is the purchase VAT factor 1 + rate/100; a NULL rate throws.
        r.T = mais(porCento(coluna(rs, "IvaTaxaCompra")), um);
        // For a PVA under method PVA, the product's own warehouse price comes back through pronto
        // and no tier is read.
        if (pva && d.metodo == "PVA") {
            pronto = coluna(rs, "PrecoVendaArm");
            return std::nullopt;
        }
    }
    const auto e = escalao(cliFor, n, precoEscalao, lig);
    if (!e) return std::nullopt;
    r.e = *e;
    return r;
}

// The working PVP, its reduction and the factors of the tier.
struct Factores {
    Moeda R, W, Q, Z;
};
Factores factores(const Retorno& r, Moeda pvpMax, Moeda pvp) {
    const ValoresMargem& v = r.e.v;
    Factores k;
    k.W = pvpDeTrabalho(r.comparticipado, r.e, pvpMax, pvp, k.R);
    const Moeda M = mais(mais(um, porCento(v.Arm_Perc)), porCento(v.Farm_Perc));
    const Moeda N = menos(um, porCento(v.Farm_INF));
    k.Q = dividido(r.T, N);
    // A price P with margins reaches a PVP of P × Z plus the fixed values × Q, and both callers
    // invert this.
    k.Z = vezesDividido(M, r.T, N);
    return k;
}

} // namespace

std::optional<Moeda> MC_CalculaPVF(const QString& strCliFor, const QString& strEntidade, const QString& strProduto,
                                   const Moeda& curPVPMax, const Moeda& curPVP, db::Ligacao& ConnSQL) {
    try {
        std::optional<Moeda> pronto;
        const auto r = retorno(strCliFor, strEntidade, strProduto, curPVPMax, curPVP, ConnSQL, false, pronto);
        if (!r) return Moeda();
        const ValoresMargem& v = r->e.v;
        const Factores k = factores(*r, curPVPMax, curPVP);
        const Moeda &R = k.R, &W = k.W, &Q = k.Q, &Z = k.Z;
        // Warehouse fixed values count only when both the warehouse value and the warehouse
        // percentage are positive.
        const bool comArm = v.Arm_Valor.raw() > 0 && v.Arm_Perc.raw() > 0;
        const Moeda fixo = arredonda2(vezes(comArm ? mais(v.Arm_Valor, v.Farm_Fee) : v.Farm_Fee, Q));
        const Moeda S = dividido(W, r->T);
        // With PVP 10.6, V 6, pharmacy 25 % and nothing fixed, Z = 1.25 × 1.06 = 1.325 and B = 8,
        // so the pharmacy margin is 2, S is 10 and the result is 8.
        const Moeda B = dividido(menos(W, fixo), Z);
        const Moeda margemFarm =
            mais(v.Farm_Valor, certo(ContaExacta::razao(__int128(v.Farm_Perc.raw()) * B.raw(), 100 * E)));
        Moeda reducaoFee;
        // When the tier applies the fee reduction, the fee (or else the pharmacy value) is cut by
        // the same percentage R as the PVP.
        if (r->e.aplicaPort1041Fee == 1 && R.raw() > 0) {
            const Moeda X = v.Farm_Fee.raw() > 0 ? v.Farm_Fee : v.Farm_Valor.raw() > 0 ? v.Farm_Valor : Moeda();
            reducaoFee = certo(ContaExacta::razao(__int128(X.raw()) * R.raw(), 100 * E));
        }
        return menos(menos(S, margemFarm), menos(v.Farm_Fee, reducaoFee));
    } catch (const Falha&) {
        return std::nullopt;
    }
}

std::optional<Moeda> MC_CalculaPVA(const QString& strCliFor, const QString& strEntidade, const QString& strProduto,
                                   const Moeda& curPVPMax, const Moeda& curPVP, db::Ligacao& ConnSQL) {
    try {
        std::optional<Moeda> pronto;
        const auto r = retorno(strCliFor, strEntidade, strProduto, curPVPMax, curPVP, ConnSQL, true, pronto);
        // A price read straight from the product comes before any tier.
        if (pronto) return pronto;
        if (!r) return Moeda();
        const ValoresMargem& v = r->e.v;
        const Factores k = factores(*r, curPVPMax, curPVP);
        const Moeda &W = k.W, &Q = k.Q, &Z = k.Z;
        Moeda fixo;
        // The fixed part is the warehouse value and fee times Q, or else, with a pharmacy value,
        // the warehouse and pharmacy values times Z, or else the fee times Q.
        if (v.Arm_Valor.raw() > 0 && v.Arm_Perc.raw() > 0)
            fixo = vezes(mais(v.Arm_Valor, v.Farm_Fee), Q);
        else if (v.Farm_Valor.raw() > 0)
            fixo = vezes(mais(v.Arm_Valor, v.Farm_Valor), Z);
        else
            fixo = vezes(v.Farm_Fee, Q);
        fixo = arredonda2(fixo);
        int16_t comp = 0;
        // This works back as B does in MC_CalculaPVF, (W − fixed) / Z, rounded to the price
        // decimals; R plays no part here except through W.
        return EDiv::Arredonda(dividido(menos(W, fixo), Z), int16_t(lngCasaDecPreco), comp);
    } catch (const Falha&) {
        return std::nullopt;
    }
}

} // namespace Kilmo
