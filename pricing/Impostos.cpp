/*
 * Computes the extra taxes a product carries for a client or supplier. CalculaImposto writes one
 * ImpostosMovProduto row per tax of a stored document line, while CalculaImposto_Virtual only sums
 * the taxes of an unsaved line. Both read the entity's list of tax codes with lerLista and the
 * product's matching rules with lerRegras, then run calcular on each rule. Failures go through
 * falha, which stores a message on the connection. The singleton's constructor registers the grid
 * procedure, so instancia must run before the procedure can be called.
 */
#include "pricing/Impostos.h"

#include "core/EDivFormato.h"
#include "core/ProcedimentosEmbutidosComum.h"
#include "core/Sessao.h"
#include "core/TextoMoeda.h"
#include "core/ValorMoeda.h"
#include "pricing/ContaExacta.h"
#include "pricing/Decimal96.h"
#include "pricing/ImpostosComum.h"
#include "pricing/LigacaoPrecos.h"

#include <QVector>

using namespace ImpostosDetalhe;

namespace ImpostosDetalhe {

// Always false, so a bool function can return falha(...), and an optional one can pair it with
// std::nullopt through the comma operator.
bool falha(db::Ligacao& lig, const QString& mensagem) {
    lig.definirErro(db::erroDe(db::TipoErro::Outro, 0, mensagem));
    return false;
}

// A closed recordset counts as failed without copying any error, so the connection keeps whatever
// error it already holds.
bool falhou(db::Recordset& rs, db::Ligacao& lig) {
    if (rs.aberto() && rs.erro().ok()) return false;
    if (rs.aberto()) lig.definirErro(rs.erro());
    return true;
}

int inteiro(const QVariant& v) {
    return v.isNull() ? 0 : v.toInt();
}

// Factors are read twice: as Moeda for the quantity formula, and as double for the percentage
// chain, where factorReal keeps precision beyond four decimals. The flags stay QVariant so NULL
// remains distinct from 0.
RegraImposto lerRegra(const db::Recordset& rs) {
    RegraImposto r;
    r.codigo = rs.texto("Codigo");
    r.valorUnitario = valorMoeda(rs.valor("ValorUnitario"));
    for (int i = 0; i < 3; ++i) {
        const QVariant f = rs.valor(QString("Factor%1").arg(i + 1));
        r.factor[i] = valorMoeda(f);
        if (!f.isNull()) r.factorReal[i] = f.toDouble();
    }
    for (int i = 0; i < 7; ++i)
        r.convertePV[i] = valorMoeda(rs.valor(QString("ConvertePV%1").arg(i + 1)));
    r.incidIliquido = rs.valor("Incid_Iliquido");
    r.incidDesconto = rs.valor("Incid_Desconto");
    r.calculaPrecoZero = rs.valor("CalculaPrecoZero");
    r.sujeitoIva = inteiro(rs.valor("ValorResulSujeitoIVA"));
    return r;
}

namespace {

// um and zero both reject NULL, so a rule with NULL incidence flags fits no formula of calcular
// and yields an empty calculation.
bool um(const QVariant& v) {
    return !v.isNull() && v.toInt() == 1;
}
bool zero(const QVariant& v) {
    return !v.isNull() && v.toInt() == 0;
}
bool positivo(const std::optional<double>& f) {
    return f && *f > 0;
}
bool positivo(const std::optional<Moeda>& m) {
    return m && *m > Moeda();
}

// An amount a formula needs.
bool exigir(const std::optional<Moeda>& v, const char* nome, const QString& codigo, Moeda& saida,
            db::Ligacao& lig) {
    if (!v)
        return falha(lig, QString("O imposto %1 precisa do valor %2, que está vazio.")
                              .arg(codigo, QString::fromLatin1(nome)));
    saida = *v;
    return true;
}

bool dentro(const std::optional<Moeda>& v, Moeda& saida, const QString& codigo, db::Ligacao& lig) {
    if (!v) return falha(lig, QString("O valor do imposto %1 excede o limite de um montante.").arg(codigo));
    saida = *v;
    return true;
}

// factor % of valor: the factor as the decimal of its 15 significant
// digits, the product exact, then to four decimals half to even.
std::optional<Moeda> percentagemDe(double factor, Moeda valor) {
    // The factor 2.5 gives "2.5", one decimal, mantissa 25 and escala 1000, so 80 becomes 25 ×
    // raw(80) / 1000, which is raw(2).
    const auto d = Decimal96::deDouble(factor);
    if (!d) return std::nullopt;
    QString t = d->toString();
    const bool negativo = t.startsWith(u'-');
    if (negativo) t.remove(0, 1);
    const qsizetype ponto = t.indexOf(u'.');
    const int casas = ponto < 0 ? 0 : int(t.size() - ponto - 1);
    t.remove(u'.');
    __int128 mantissa = 0, escala = 100;
    for (QChar c : t)
        mantissa = mantissa * 10 + (c.unicode() - u'0');
    // The bound keeps mantissa times a 64-bit raw value within 128 bits; a larger factor gives no
    // result.
    if (mantissa > __int128(1'000'000'000'000'000'000)) return std::nullopt;
    for (int i = 0; i < casas; ++i)
        escala *= 10;
    return ContaExacta::razao((negativo ? -mantissa : mantissa) * valor.raw(), escala);
}

} // namespace

// The formulas are tried in order: a positive ValorUnitario gives unit value × quantity; else a 1
// in either incidence flag gives a percentage chain; else both flags at 0 give quantity × three
// factors. Only the chain sets incidencia.
std::optional<CalculoImposto> calcular(const RegraImposto& r, const std::optional<Moeda>& quantidade,
                                       const std::optional<Moeda>& valorIliq,
                                       const std::optional<Moeda>& totalDesconto, db::Ligacao& lig) {
    CalculoImposto c;
    Moeda q;
    if (positivo(r.valorUnitario)) {
        if (!exigir(quantidade, "da quantidade", r.codigo, q, lig) ||
            !dentro(ContaExacta::produto(*r.valorUnitario, q), c.imposto, r.codigo, lig))
            return std::nullopt;
        return c;
    }
    // Net 100, discount 10, factors 5 and 20 give incidence 90, tax 4.5, then 20 % of that, 0.9:
    // later factors apply to the tax. A non-positive first factor leaves the tax zero but keeps
    // the incidence.
    if (um(r.incidIliquido) || um(r.incidDesconto)) {
        Moeda v;
        // With only Incid_Desconto at 1, the incidence starts from zero and becomes the negated
        // discount.
        if (um(r.incidIliquido) && !exigir(valorIliq, "ilíquido da linha", r.codigo, c.incidencia, lig))
            return std::nullopt;
        if (um(r.incidDesconto) &&
            (!exigir(totalDesconto, "do desconto da linha", r.codigo, v, lig) ||
             !dentro(ContaExacta::diferenca(c.incidencia, v), c.incidencia, r.codigo, lig)))
            return std::nullopt;
        if (!positivo(r.factorReal[0])) return c;
        if (!dentro(percentagemDe(*r.factorReal[0], c.incidencia), c.imposto, r.codigo, lig))
            return std::nullopt;
        for (int i = 1; i < 3; ++i)
            if (positivo(r.factorReal[i]) &&
                !dentro(percentagemDe(*r.factorReal[i], c.imposto), c.imposto, r.codigo, lig))
                return std::nullopt;
        return c;
    }
    if (zero(r.incidIliquido) && zero(r.incidDesconto)) {
        // With no positive factor there is no tax; otherwise all three factors must be present and
        // a zero one counts as 1, so quantity 10 with factors 2, 0 and 3 gives 60.
        if (!positivo(r.factor[0]) && !positivo(r.factor[1]) && !positivo(r.factor[2])) return c;
        if (!exigir(quantidade, "da quantidade", r.codigo, c.imposto, lig)) return std::nullopt;
        for (int i = 0; i < 3; ++i) {
            if (!exigir(r.factor[i],
                        i == 0   ? "Factor1"
                        : i == 1 ? "Factor2"
                                 : "Factor3",
                        r.codigo, c.factor[i], lig))
                return std::nullopt;
            if (c.factor[i] == Moeda()) c.factor[i] = Moeda::fromRaw(Moeda::Escala);
            if (!dentro(ContaExacta::produto(c.imposto, c.factor[i]), c.imposto, r.codigo, lig))
                return std::nullopt;
        }
    }
    return c;
}

// All seven price conversions must be present, though only the n-th is used; an n outside 1 to 7
// skips the conversion. Without a positive ValorUnitario, the value is the product of the factors
// with zeros taken as 1, or zero when all three are zero.
std::optional<Moeda> impostoUnitario(const RegraImposto& r, int n, db::Ligacao& lig) {
    Moeda f[3], v;
    for (int i = 0; i < 7; ++i)
        if (!exigir(r.convertePV[i], QString("ConvertePV%1").arg(i + 1).toLatin1().constData(), r.codigo, v,
                    lig))
            return std::nullopt;
    if (positivo(r.valorUnitario)) {
        v = *r.valorUnitario;
    } else {
        for (int i = 0; i < 3; ++i)
            if (!exigir(r.factor[i],
                        i == 0   ? "Factor1"
                        : i == 1 ? "Factor2"
                                 : "Factor3",
                        r.codigo, f[i], lig))
                return std::nullopt;
        v = Moeda();
        if (f[0] != Moeda() || f[1] != Moeda() || f[2] != Moeda()) {
            v = Moeda::fromRaw(Moeda::Escala);
            for (Moeda x : f)
                if (!dentro(ContaExacta::produto(v, x == Moeda() ? Moeda::fromRaw(Moeda::Escala) : x), v,
                            r.codigo, lig))
                    return std::nullopt;
        }
    }
    if (n >= 1 && n <= 7 && !dentro(ContaExacta::produto(v, *r.convertePV[n - 1]), v, r.codigo, lig))
        return std::nullopt;
    return v;
}

} // namespace ImpostosDetalhe

namespace {

// One entry of a client's or supplier's list of tax codes.
struct Entrada {
    // actUpc and processa are one-letter flags; client entries get the fixed values N and S.
    QString codigo, actUpc, processa;
};

// The entity's list and its line VAT rounding; no entries when the entity
// is unknown or its list is empty.
struct ListaEntidade {
    QVector<Entrada> entradas;
    int32_t decimais = 0, modo = 0;
};

std::optional<ListaEntidade> lerLista(const QString& strCliFor, const QString& strTerceiro,
                                      db::Ligacao& lig) {
    // The whole text is compared here, so only "C" or "F", in either case, passes.
    const QString tipo = strCliFor.toUpper();
    if (tipo != "C" && tipo != "F")
        return falha(
                   lig,
                   QString("O tipo de entidade \"%1\" não é C (cliente) nem F (fornecedor).").arg(strCliFor)),
               std::nullopt;
    const QString tabela = tipo == "C" ? "Clientes" : "Fornece";
    // Entities with an empty Impostos list are filtered out in SQL, so they read as having no
    // entries and their rounding columns are not checked.
    db::Recordset rs = lig.abrirRs("select ArreIvaLin,DecIvaLin,Impostos from " + tabela +
                                       lig.dialecto().semBloqueio() + " where Impostos<>'' and codigo=?",
                                   {strTerceiro});
    if (falhou(rs, lig)) return std::nullopt;
    ListaEntidade l;
    if (rs.eof()) return l;
    if (rs.nulo(0) || rs.nulo(1))
        return falha(lig,
                     QString("O arredondamento do IVA das linhas de %1 não está definido.").arg(strTerceiro)),
               std::nullopt;
    l.modo = rs.valor(0).toInt();
    l.decimais = rs.valor(1).toInt();
    QVariantList pecas;
    EDiv::StripString(rs.texto(2), "§", pecas);
    // The first piece is skipped. A supplier piece ends in a one-character gap followed by two
    // flags: "AB_SN" gives code "AB", actUpc "S" and processa "N".
    for (qsizetype i = 1; i < pecas.size(); ++i) {
        const QString p = pecas[i].toString();
        if (p.isEmpty()) continue;
        if (tipo == "C") {
            l.entradas.push_back({p, "N", "S"});
            continue;
        }
        if (p.size() < 3)
            return falha(lig,
                         QString("A entrada \"%1\" da lista de impostos de %2 não tem os dois indicadores.")
                             .arg(p, strTerceiro)),
                   std::nullopt;
        l.entradas.push_back({p.left(p.size() - 3), p.mid(p.size() - 2, 1), p.right(1)});
    }
    return l;
}

// " and Codigo IN (?,...)" with its values.
QString filtroCodigos(const QStringList& codigos) {
    // One placeholder per code keeps the codes bound; both callers stop earlier on an empty list.
    return " and Codigo IN (" + QStringList(codigos.size(), "?").join(',') + ")";
}

QVariantList comoParametros(const QStringList& l) {
    QVariantList r;
    for (const QString& s : l)
        r << s;
    return r;
}

// The product's tax rules among the codes, in the order they were entered.
std::optional<QVector<RegraImposto>> lerRegras(const QString& produto, const QStringList& codigos,
                                               db::Ligacao& lig) {
    db::Recordset rs = lig.abrirRs("Select * from ProdutosImpostos" + lig.dialecto().semBloqueio() +
                                       " where Produto=?" + filtroCodigos(codigos) + " Order By NumRegisto",
                                   QVariantList{produto} + comoParametros(codigos));
    if (falhou(rs, lig)) return std::nullopt;
    QVector<RegraImposto> regras;
    for (; !rs.eof(); rs.moveNext())
        regras.push_back(lerRegra(rs));
    // Checked again after the loop, so an error raised while moving through the rows is reported
    // too.
    if (falhou(rs, lig)) return std::nullopt;
    return regras;
}

bool grelha(db::Ligacao& lig, QList<db::ParamProc>& params, db::Recordset*, db::Erro& erro);

} // namespace

Impostos& Impostos::instancia() {
    static Impostos i;
    return i;
}

Impostos::Impostos() {
    db::registarProcedimento("GetOutrosImpostosMovPro_Grelha", grelha);
}

bool Impostos::CalculaImposto(const QString& strCliFor, const QString& strTerceiro, const QString& strProduto,
                              const QString& strTabela_Origem_Para_Calculo,
                              qint64 lngNumRegisto_Origem_Para_Calculo,
                              const QString& strIdentifica_Origem_Para_Calculo, const QString& strTipo,
                              const QString& strNumero, const QString& strAno, db::Ligacao& ConnLiga) {
    db::Ligacao& lig = ligacaoOuPrincipal(ConnLiga);
    const auto lista = lerLista(strCliFor, strTerceiro, lig);
    if (!lista) return false;
    QStringList codigos;
    for (const Entrada& e : lista->entradas)
        if (e.actUpc == "S" || e.processa == "S") codigos << e.codigo;
    if (codigos.isEmpty()) return true;
    // The origin table name is resolved through nomeTabela before it goes into the SQL, and an
    // unknown name fails.
    const auto tabela = lig.nomeTabela(strTabela_Origem_Para_Calculo);
    if (!tabela) return falha(lig, QString("A tabela \"%1\" não existe.").arg(strTabela_Origem_Para_Calculo));
    const auto regras = lerRegras(strProduto, codigos, lig);
    if (!regras) return false;
    if (regras->isEmpty()) return true;

    // The line, read once for all its taxes.
    QString filtro = " Where Tipo=? and Numero=? and Ano=?";
    QVariantList params{strTipo, strNumero, strAno};
    // The line is narrowed by NumRegisto when given, else by Identifica, else only by document and
    // product; in that last case the first row by NumRegisto is used.
    if (lngNumRegisto_Origem_Para_Calculo != 0) {
        filtro += " And NumRegisto=?";
        params << lngNumRegisto_Origem_Para_Calculo;
    } else if (!strIdentifica_Origem_Para_Calculo.trimmed().isEmpty()) {
        filtro += " And Identifica=?";
        params << strIdentifica_Origem_Para_Calculo;
    }
    filtro += " and Codigo=? Order By NumRegisto";
    params << strProduto;
    db::Recordset rs = lig.abrirRs("Select Tipo,Numero,Ano,Codigo,TotalDesconto,QuantNormal,Preco,ValorIliQ,"
                                   "Identifica,IvaTabela,IvaTaxa,Terceiro from " +
                                       *tabela + lig.dialecto().semBloqueio() + filtro,
                                   params);
    if (falhou(rs, lig)) return false;
    if (rs.eof()) return true;
    // The document key, the line's Terceiro, the product and Identifica are kept for every
    // inserted row, because the recordset is closed next.
    const QVariantList chave{rs.valor(0), rs.valor(1), rs.valor(2), rs.valor(11), rs.valor(3), rs.texto(8)};
    const auto totalDesconto = valorMoeda(rs.valor(4)), quant = valorMoeda(rs.valor(5)),
               preco = valorMoeda(rs.valor(6)), valorIliq = valorMoeda(rs.valor(7)),
               taxaIva = valorMoeda(rs.valor(10));
    const QString tabIva = rs.texto(9);
    rs.fechar();
    // Only the price is required here; calcular checks the quantity, net value and discount only
    // when a rule's formula needs them.
    if (!preco) return falha(lig, "O preço da linha está vazio.");

    const QString insere =
        "INSERT INTO ImpostosMovProduto (Tipo,Numero,Ano,CliFor,Terceiro,Produto,Identifica,CodigoImposto,"
        "ValorUnitario,Factor1,Factor2,Factor3,Incidencia,Imposto,ValorIVA,TaxaIVA,TabIVA,Processa,Act_UPC,"
        "Utilizador,DataSys) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?," +
        lig.dialecto().agora() + ")";
    for (const RegraImposto& r : *regras) {
        const auto c = calcular(r, quant, valorIliq, totalDesconto, lig);
        if (!c) return false;
        // A rule with CalculaPrecoZero 0 is skipped on a zero price, and a rule with neither
        // incidence nor tax writes nothing.
        if (zero(r.calculaPrecoZero) && *preco == Moeda()) continue;
        if (c->incidencia == Moeda() && c->imposto == Moeda()) continue;
        Moeda iva;
        // VAT on the tax is charged only for rules subject to it, at the line's rate, rounded by
        // the entity's line VAT rounding; the tax itself is rounded the same way only when stored,
        // after its VAT was worked out on the unrounded value.
        if (r.sujeitoIva == 1 && c->imposto != Moeda()) {
            Moeda taxa;
            if (!exigir(taxaIva, "da taxa de IVA da linha", r.codigo, taxa, lig) ||
                !dentro(ContaExacta::percentagem(taxa, c->imposto), iva, r.codigo, lig))
                return false;
            iva = Arredonda_Moeda(iva, lista->decimais, lista->modo);
        }
        QString processa, actUpc;
        // A lowercase "c" or "f" passes lerLista but matches neither branch here, leaving both
        // flags empty; for a supplier, the last entry matching without regard to case wins.
        if (strCliFor == "C") {
            processa = "S";
            actUpc = "N";
        } else if (strCliFor == "F") {
            for (const Entrada& e : lista->entradas)
                if (e.codigo.compare(r.codigo, Qt::CaseInsensitive) == 0) {
                    processa = e.processa;
                    actUpc = e.actUpc;
                }
        }
        const bool sujeito = r.sujeitoIva == 1;
        QVariantList v{chave[0],  chave[1], chave[2],
                       strCliFor, chave[3], chave[4],
                       chave[5],  r.codigo, r.valorUnitario.value_or(Moeda()).toDouble()};
        for (const Moeda& f : c->factor)
            v << f.toDouble();
        // The values follow the column order of the INSERT, with DataSys supplied by the dialect's
        // own expression.
        v << c->incidencia.toDouble() << Arredonda_Moeda(c->imposto, lista->decimais, lista->modo).toDouble()
          << iva.toDouble() << (sujeito ? taxaIva.value_or(Moeda()).toDouble() : 0.0)
          << (sujeito ? tabIva : QString("")) << processa << actUpc << strSessaoUtilizador;
        if (!lig.executar(insere, v)) return false;
    }
    return true;
}

bool Impostos::CalculaImposto_Virtual(const QString& strCliFor, const QString& strTerceiro,
                                      const QString& strProduto, const Moeda& curQuantidade,
                                      const Moeda& curValorIliq, const Moeda& curTotalDesconto,
                                      const Moeda& curTaxaIVA, Moeda& curValorImposto, Moeda& curValorIVA,
                                      Moeda& curValorImpostoNaoSujeitoIVA) {
    // The outputs are zeroed first, so a failure part way through leaves partial sums.
    curValorImposto = curValorIVA = curValorImpostoNaoSujeitoIVA = Moeda();
    db::Ligacao& lig = ConnEmpresa;
    const auto lista = lerLista(strCliFor, strTerceiro, lig);
    if (!lista) return false;
    QStringList codigos;
    // Every entry is taken here, whatever its flags; supplier entries flagged N in processa are
    // dropped per rule below.
    for (const Entrada& e : lista->entradas)
        codigos << e.codigo;
    if (codigos.isEmpty()) return true;
    const auto regras = lerRegras(strProduto, codigos, lig);
    if (!regras) return false;
    for (const RegraImposto& r : *regras) {
        const auto c = calcular(r, curQuantidade, curValorIliq, curTotalDesconto, lig);
        if (!c) return false;
        // A tax not computed on a zero value, or that the supplier does not
        // process, is left out; the others still count.
        if (zero(r.calculaPrecoZero) && curValorIliq == Moeda()) continue;
        bool excluido = false;
        if (strCliFor == "F")
            for (const Entrada& e : lista->entradas)
                if (e.codigo.compare(r.codigo, Qt::CaseInsensitive) == 0 && e.processa == "N")
                    excluido = true;
        if (excluido || c->imposto == Moeda()) continue;
        // Nothing is rounded here: the VAT is the exact percentage at curTaxaIVA.
        if (r.sujeitoIva == 1) {
            Moeda iva;
            if (!dentro(ContaExacta::percentagem(curTaxaIVA, c->imposto), iva, r.codigo, lig) ||
                !dentro(ContaExacta::soma(curValorImposto, c->imposto), curValorImposto, r.codigo, lig) ||
                !dentro(ContaExacta::soma(curValorIVA, iva), curValorIVA, r.codigo, lig))
                return false;
        } else if (!dentro(ContaExacta::soma(curValorImpostoNaoSujeitoIVA, c->imposto),
                           curValorImpostoNaoSujeitoIVA, r.codigo, lig)) {
            return false;
        }
    }
    return true;
}

std::optional<Moeda> Impostos::CalculaImposto_IRS_Integracao(const QString&, const QString& strTerceiro,
                                                             const Moeda& curValorIncidencia) {
    // The first argument is not used; if the separate connection cannot open, the result is zero
    // rather than a failure.
    LigacaoPropria propria(true);
    if (!propria.aberta()) return Moeda();
    db::Ligacao& lig = propria.lig();
    db::Recordset rs =
        lig.abrirRs("Select FornecedorIRS,TaxaIRS_Integra from Fornece" + lig.dialecto().semBloqueio() +
                        " where Codigo=? and FornecedorIRS=1 and TaxaIRS_Integra>0",
                    {strTerceiro});
    if (falhou(rs, lig)) return std::nullopt;
    // A supplier that is not flagged for IRS, or has no positive rate, gives zero.
    if (rs.eof()) return Moeda();
    const auto taxa = valorMoeda(rs.valor(1));
    const auto v = taxa ? ContaExacta::percentagem(*taxa, curValorIncidencia) : std::nullopt;
    if (!v) return falha(lig, "A retenção excede o limite de um montante."), std::nullopt;
    return v;
}

namespace {

// Sums, for the line Identifica, the taxes that bear VAT, their VAT and the
// taxes that bear none.
bool grelha(db::Ligacao& lig, QList<db::ParamProc>& params, db::Recordset*, db::Erro& erro) {
    // Runs as the registered procedure: the first of the four named parameters is the line's
    // Identifica, and the other three receive the sums.
    QList<db::ParamProc*> ps;
    if (!ProcedimentosEmbutidos::detalhe::parametros(
            "GetOutrosImpostosMovPro_Grelha", params,
            {"@Identifica", "@OutrosImpostos_ComIva", "@OutrosImpostos_ValIva", "@OutrosImpostos_SemIva"}, ps,
            erro))
        return false;
    const db::Dialecto& d = lig.dialecto();
    // Rows are split by TabIVA: those with a VAT table count as bearing VAT, and COALESCE makes a
    // NULL table count as empty.
    db::Recordset rs = lig.abrirRs(
        "SELECT " + d.somaMoeda("CASE WHEN COALESCE(TabIVA,'')<>'' THEN Imposto END") + "," +
            d.somaMoeda("ValorIVA") + "," + d.somaMoeda("CASE WHEN COALESCE(TabIVA,'')='' THEN Imposto END") +
            " FROM ImpostosMovProduto WHERE Identifica=?",
        {ps[0]->valor.toString()});
    if (!rs.aberto() || !rs.erro().ok()) {
        erro = rs.aberto() ? rs.erro() : lig.lastError();
        return false;
    }
    // No row, or a NULL sum when nothing matches, gives zero.
    for (int i = 0; i < 3; ++i)
        ps[i + 1]->valor =
            QVariant::fromValue(rs.eof() ? Moeda() : valorMoeda(rs.valor(i)).value_or(Moeda()));
    return true;
}

} // namespace
