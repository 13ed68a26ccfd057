/*
 * Resets the company parameters and fills them from the main connection. Four tables of Campo
 * entries drive this, each naming a column, how to read it and the global it fills. limpar resets
 * every target of every table. Each table is then applied to the first row of its query, and a
 * column that is missing, null or unreadable leaves its target at the reset value. Rounding and
 * decimals columns have no target pointer: their integers go to ArredondamentosEmpresa under the
 * column's own name.
 */
#include "session/Parametros.h"

#include "core/EDivFormato.h"
#include "core/ParametrosEmpresa.h"
#include "core/Sessao.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

namespace {

enum class Tipo { I16, I32, Dinheiro, Texto, TextoAparado, SimNao, Arredonda, ImpCab };

// alvo must point at a variable of the type its tipo writes (int16_t, int32_t, Moeda, QString or
// bool). It is nullptr only for Arredonda.
struct Campo {
    const char* coluna;
    Tipo tipo;
    void* alvo;
};

// A Moeda value converts directly. Anything else goes through its trimmed text, so "12,5", "abc",
// empty text, NaN and infinities all give no number.
std::optional<double> numero(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (v.canConvert<Moeda>() && v.userType() == qMetaTypeId<Moeda>()) return v.value<Moeda>().toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

template <typename T>
std::optional<T> inteiro(const QVariant& v) {
    const auto d = numero(v);
    if (!d) return std::nullopt;
    const double r = std::nearbyint(*d); // halves to the even neighbour
    // A value outside the target type gives no number rather than a wrapped one: 40000 for int16_t
    // leaves the field at 0 from limpar.
    if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max())) return std::nullopt;
    return T(r);
}

// The number at the start of a text (0 when it does not begin with one).
double numeroInicial(const QString& t) {
    // Examples: " -3.5x" gives -3.5, "7." gives 7, ".5" gives 0.5, and "x1" gives 0.
    static const QRegularExpression re(R"(^\s*[-+]?(\d+(\.\d*)?|\.\d+))");
    const auto m = re.match(t);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

// A column absent from the row (indice below 0) leaves the target untouched, except for ImpCab.
void ler(const db::Recordset& rs, const Campo& c) {
    const int i = rs.indice(c.coluna);
    if (c.tipo == Tipo::ImpCab) {
        // Yes for the value 1 only, and also when it cannot be read at all.
        *static_cast<bool*>(c.alvo) = i < 0 || (!rs.nulo(i) && rs.texto(i).trimmed() == "1");
        return;
    }
    if (i < 0) return;
    const QVariant v = rs.valor(i);
    switch (c.tipo) {
    case Tipo::I16:
        if (auto x = inteiro<int16_t>(v)) *static_cast<int16_t*>(c.alvo) = *x;
        break;
    case Tipo::I32:
        if (auto x = inteiro<int32_t>(v)) *static_cast<int32_t*>(c.alvo) = *x;
        break;
    case Tipo::Arredonda:
        // The rounded integer is stored under the column name, so each rounding entry depends on
        // its coluna text staying valid.
        if (auto x = inteiro<int32_t>(v)) ArredondamentosEmpresa::definir(c.coluna, *x);
        break;
    case Tipo::Dinheiro:
        if (auto d = numero(v)) {
            // The amount is scaled to Moeda's raw units and rounded. A result beyond about
            // ±9.2e18, which is near the int64_t limit, leaves the field unchanged.
            const double r = std::nearbyint(*d * Moeda::Escala);
            if (std::fabs(r) < 9.2e18) *static_cast<Moeda*>(c.alvo) = Moeda::fromRaw(int64_t(r));
        }
        break;
    case Tipo::Texto:
    case Tipo::TextoAparado:
        // A null text leaves the string empty, as limpar set it, rather than writing an empty
        // value read from the row.
        if (v.isValid() && !v.isNull()) {
            const QString t = rs.texto(i);
            *static_cast<QString*>(c.alvo) = c.tipo == Tipo::TextoAparado ? t.trimmed() : t;
        }
        break;
    case Tipo::ImpCab:
        break;
    case Tipo::SimNao:
        if (v.isValid() && !v.isNull()) {
            // Only the leading number counts, and the int16_t cast drops any fraction: "1x" gives
            // 1, "1.9" gives 1, "x" gives 0. A value beyond the int16_t range is skipped.
            const double n = numeroInicial(rs.texto(i));
            if (n >= -32768 && n <= 32767) *static_cast<bool*>(c.alvo) = EDiv::IntToBool(int16_t(n));
        }
        break;
    }
}

const QList<Campo>& camposParamGeral() {
    // The table is built once, on the first call, and is reused by both limpar and the loading
    // step.
    static const QList<Campo> t = [] {
        QList<Campo> c = {
            {"ActualizaUPC", Tipo::I16, &ActualizaUPC},
            {"taxajuromora", Tipo::Dinheiro, &taxajuromora},
            {"impostoselo", Tipo::Dinheiro, &impostoselo},
            {"tipojuromora", Tipo::Texto, &tipojuromora},
            {"registosvisualizar", Tipo::I32, &lngRegistosVisualizar},
            {"tipoavencas", Tipo::Texto, &tipoavencas},
            {"txivaavencas", Tipo::Texto, &txivaavencas},
            {"LimiteRecapitulativos", Tipo::Dinheiro, &LimiteRecapitulativos},
            {"casadec", Tipo::I32, &lngCasaDec},
            {"casadecpreco", Tipo::I32, &lngCasaDecPreco},
            {"casadecquant", Tipo::I32, &lngCasaDecQuant},
            {"cambiodef", Tipo::Texto, &strCambioDef},
            {"cambioeuro", Tipo::Texto, &strCambioEuro},
            {"zerarclientes", Tipo::I16, &blnZerarClientes},
            {"zerarfornece", Tipo::I16, &blnZerarFornece},
            {"zerarproduto", Tipo::I16, &blnZerarProduto},
            {"ControlaProdutoFornecedor", Tipo::I16, &ControlaProdutoFornecedor},
        };
        // Static because each Campo keeps constData() pointers into these arrays. A list local to
        // the lambda would leave every rounding entry's coluna dangling.
        static QList<QByteArray> nomes; // the rounding and decimals columns, in load order
        const char* sufixos[] = {"valor", "iva", "desc", "merlin", "desclin", "ivalin",
                                 "mergeral", "descgeral", "ivageral", "totalgeral"};
        // 4 prefixes × 10 suffixes give 40 names. Then 2 prefixes × the suffixes from "mergeral"
        // to "totalgeral" give 8, and the two bank names bring the total to 50.
        for (const char* prefixo : {"cliarre", "clidec", "forarre", "fordec"})
            for (const char* s : sufixos) nomes.append(QByteArray(prefixo) + s);
        for (const char* prefixo : {"caidec", "caiarre"})
            for (int i = 6; i < 10; ++i) nomes.append(QByteArray(prefixo) + sufixos[i]);
        nomes.append("banarre");
        nomes.append("bandec");
        for (const QByteArray& n : nomes) c.append({n.constData(), Tipo::Arredonda, nullptr});
        c += QList<Campo>{
            {"controlaquant", Tipo::Texto, &controlaquant},
            {"clidiversos", Tipo::Texto, &strCliDiversos},
            {"forndiversos", Tipo::Texto, &forndiversos},
            {"proddiversos", Tipo::Texto, &proddiversos},
            {"ProdDiversos2", Tipo::Texto, &ProdDiversos2},
            {"ano", Tipo::Texto, &strAno},
            {"mes", Tipo::Texto, &mes},
            {"anoCalculo", Tipo::Texto, &strAnoCalculo},
            {"controlaano", Tipo::Texto, &controlaano},
            {"controlames", Tipo::Texto, &controlames},
            {"GridLine", Tipo::SimNao, &blnGridLine},
            {"ContinuaAdicionar", Tipo::SimNao, &ContinuaAdicionar},
            {"AfectaDep", Tipo::Texto, &AfectaDep},
            {"AfectaLev", Tipo::Texto, &AfectaLev},
            {"prontovestir", Tipo::I16, &prontovestir},
            {"Lotes", Tipo::Texto, &Lotes},
        };
        const char* referencia[] = {"NomeEstacao", "NomeSexo", "NomeReferencia", "NomeModelo",
                                    "NomeCor", "NomeTamanho", "NomeComprimento"};
        // The names fill slots 1 to 7 of strNomesReferencia; slot 0 is never touched by this
        // table.
        for (int i = 0; i < 7; ++i) c.append({referencia[i], Tipo::Texto, &strNomesReferencia[i + 1]});
        c.append({"ImpCabecalhos", Tipo::ImpCab, &blnImpCabecalhos});
        return c;
    }();
    return t;
}

const QList<Campo> kUtilConfGeral = {
    {"armazem", Tipo::Texto, &strArmazemDefeito},   {"caixa", Tipo::Texto, &strCaixaDefeito},
    {"tipofac", Tipo::Texto, &tipofac},             {"NaoLancLocZero", Tipo::I16, &NaoLancLocZero},
    {"docaberto", Tipo::TextoAparado, &docaberto},  {"MensagCli", Tipo::Texto, &MensagCli},
    {"Mensagfor", Tipo::Texto, &Mensagfor},         {"Mensagpro", Tipo::Texto, &Mensagpro},
    {"MensagproPMC", Tipo::Texto, &MensagproPMC},
};

const QList<Campo> kConfigObras = {
    {"ControlaValExecucao", Tipo::I16, &ControlaValExecucao},
    {"TipoControlo", Tipo::I16, &TipoControlo},
    {"ControlaDevol", Tipo::I16, &ControlaDevol},
    {"PrecoProvisao", Tipo::I16, &PrecoProvisao},
    {"PrecoDescontoOrcamento", Tipo::I16, &PrecoDescontoOrcamento},
    {"PapelAutos", Tipo::Texto, &PapelAutos},
};

const QList<Campo> kArmazem = {
    {"linha2", Tipo::TextoAparado, &linha2}, {"linha3", Tipo::TextoAparado, &linha3},
    {"linha4", Tipo::TextoAparado, &linha4}, {"linha5", Tipo::TextoAparado, &linha5},
    {"linha6", Tipo::TextoAparado, &linha6}, {"linha7", Tipo::TextoAparado, &linha7},
};

// Arredonda entries are reset through ArredondamentosEmpresa under their column names, since they
// have no target pointer.
void limpar() {
    for (const QList<Campo>* lista : {&camposParamGeral(), &kUtilConfGeral, &kConfigObras, &kArmazem})
        for (const Campo& c : *lista) switch (c.tipo) {
            case Tipo::I16: *static_cast<int16_t*>(c.alvo) = 0; break;
            case Tipo::I32: *static_cast<int32_t*>(c.alvo) = 0; break;
            case Tipo::Arredonda: ArredondamentosEmpresa::definir(c.coluna, 0); break;
            case Tipo::Dinheiro: *static_cast<Moeda*>(c.alvo) = Moeda(); break;
            case Tipo::Texto:
            case Tipo::TextoAparado: static_cast<QString*>(c.alvo)->clear(); break;
            case Tipo::SimNao:
            case Tipo::ImpCab: *static_cast<bool*>(c.alvo) = false; break;
            }
}

// Takes the recordset by value so a caller can move one in. A closed or empty result leaves every
// field of the table at its reset value.
void lerLinha(db::Recordset rs, const QList<Campo>& campos) {
    if (!rs.aberto() || rs.eof()) return;
    for (const Campo& c : campos) ler(rs, c);
}

} // namespace

void Carrega_Parametros() {
    // Runs first so that anything not read below, including whole tables without a row, stays
    // zero, empty or false.
    limpar();
    db::Ligacao& lig = ConnEmpresa;
    // The no-lock text comes from the connection's dialect. It is empty when the connection is
    // closed, and only the Armazens query uses it.
    const QString nl = lig.aberta() ? lig.dialecto().semBloqueio() : QString();

    db::Recordset pg = lig.abrirRs("SELECT * FROM ParamGeral");
    if (pg.aberto() && !pg.eof())
        lerLinha(std::move(pg), camposParamGeral());
    else
        blnImpCabecalhos = true; // its test cannot be read: it counts as met
    // A missing, unreadable or stored 0 all end here and become 50.
    if (lngRegistosVisualizar == 0) lngRegistosVisualizar = 50;

    lerLinha(lig.abrirRs("SELECT * FROM UtilConfGeral WHERE utilizador = ?", {strSessaoUtilizador}), kUtilConfGeral);
    lerLinha(lig.abrirRs("SELECT * FROM ConfigObras"), kConfigObras);
    // Must run after UtilConfGeral: the warehouse code is the strArmazemDefeito just read, which
    // is empty when the user has no row.
    lerLinha(lig.abrirRs("SELECT * FROM Armazens" + nl + " WHERE codigo = ?", {strArmazemDefeito}), kArmazem);
}
