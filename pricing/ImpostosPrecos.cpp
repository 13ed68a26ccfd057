// Sale prices with the other taxes, a unit's taxes, the codes of a product's
// taxes, and the taxes of a stored line.
#include "core/KilmoConsultas.h"
#include "core/Sessao.h"
#include "core/ValorMoeda.h"
#include "pricing/ContaExacta.h"
#include "pricing/Impostos.h"
#include "pricing/ImpostosComum.h"
#include "pricing/KilmoIva.h"
#include "pricing/LigacaoPrecos.h"

#include <QVector>

using namespace ImpostosDetalhe;

namespace {

// The product's sale figures.
struct Produto {
    // Set only when the product row is found. A missing product is not an error, and callers then
    // return an empty amount.
    bool existe = false;
    // preco is filled only when lerProduto was asked for a price column. taxaIva stays empty when
    // its column is NULL, which comIva later rejects.
    std::optional<Moeda> preco, taxaIva;
    QString tabIva, codigo;
};

// A failed query yields nullopt. An unknown code yields a Produto with existe false.
std::optional<Produto> lerProduto(const QString& coluna, const QString& produto, db::Ligacao& lig) {
    db::Recordset rs = lig.abrirRs("Select " + (coluna.isEmpty() ? QString() : coluna + ",") +
                                       "IvaTabVenda,IvaTaxaVenda,Codigo from produtos" +
                                       lig.dialecto().semBloqueio() + " where codigo=?",
                                   {produto});
    if (falhou(rs, lig)) return std::nullopt;
    Produto p;
    if (rs.eof()) return p;
    // With an empty coluna the price column is left out of the select, so the VAT table, rate and
    // code move from positions 1..3 to 0..2. k carries that offset.
    const int k = coluna.isEmpty() ? 0 : 1;
    p.existe = true;
    if (k) p.preco = valorMoeda(rs.valor(0));
    p.tabIva = rs.texto(k);
    p.taxaIva = valorMoeda(rs.valor(k + 1));
    p.codigo = rs.texto(k + 2);
    return p;
}

// Reads the product's tax rules in NumRegisto order. The state is checked again after the loop
// because a read error can surface while moving through the rows. Any error gives nullopt, never a
// partial list.
std::optional<QVector<RegraImposto>> regrasDoProduto(const QString& produto, db::Ligacao& lig) {
    db::Recordset rs = lig.abrirRs("Select * from ProdutosImpostos" + lig.dialecto().semBloqueio() +
                                       " where Produto=? Order By NumRegisto",
                                   {produto});
    if (falhou(rs, lig)) return std::nullopt;
    QVector<RegraImposto> r;
    for (; !rs.eof(); rs.moveNext())
        r.push_back(lerRegra(rs));
    if (falhou(rs, lig)) return std::nullopt;
    return r;
}

// Adds VAT at taxa to valor in place. On failure valor is left untouched, and false comes back
// with the reason recorded on lig.
bool comIva(Moeda& valor, const std::optional<Moeda>& taxa, db::Ligacao& lig) {
    if (!taxa) return falha(lig, "A taxa de IVA de venda do produto está vazia.");
    const auto v = ContaExacta::comTaxa(valor, *taxa);
    if (!v) return falha(lig, "O preço com IVA excede o limite de um montante.");
    valor = *v;
    return true;
}

// Adds valor to total with an overflow check. On overflow total keeps its old value.
bool acrescentar(Moeda& total, Moeda valor, db::Ligacao& lig) {
    const auto s = ContaExacta::soma(total, valor);
    if (!s) return falha(lig, "O preço com impostos excede o limite de um montante.");
    total = *s;
    return true;
}

// For example, 3 gives "PrecoVenda3".
QString colunaPreco(int32_t n) {
    return QString("PrecoVenda%1").arg(n);
}

// The unit taxes of the product for price list n, each with VAT when
// `comIvaSe` says so for it.
template <class ComIva>
std::optional<Moeda> somaUnitarios(const QString& produto, int n, const std::optional<Moeda>& taxa,
                                   ComIva comIvaSe, db::Ligacao& lig) {
    // The first failing rule ends the sum with nullopt, and a product with no rules gives a
    // default Moeda. Each amount comes from impostoUnitario for list n and gets VAT at the product
    // rate when comIvaSe holds for the rule.
    const auto regras = regrasDoProduto(produto, lig);
    if (!regras) return std::nullopt;
    Moeda total;
    for (const RegraImposto& r : *regras) {
        auto v = impostoUnitario(r, n, lig);
        if (!v) return std::nullopt;
        if (comIvaSe(r) && !comIva(*v, taxa, lig)) return std::nullopt;
        if (!acrescentar(total, *v, lig)) return std::nullopt;
    }
    return total;
}

} // namespace

std::optional<Moeda>
Impostos::PrecoVenda_ComImposto_cur(const QString& strProduto, int32_t intPrecario, bool blnComIVA,
                                    const QString&, bool blnPrecoFicha,
                                    bool blnApenaspParaPesquisaProdutosAcordoTabelaAlternativaKTV) {
    // A blank product code gives an empty price, not a failure.
    if (strProduto.trimmed().isEmpty()) return Moeda();
    db::Ligacao& lig = ConnEmpresa;
    // Only price lists 1 to 7 map to PrecoVenda columns; any other list fails with a message.
    if (intPrecario < 1 || intPrecario > 7)
        return falha(lig, QString("O produto não tem a tabela de preços %1 (de 1 a 7).").arg(intPrecario)),
               std::nullopt;
    const auto p = lerProduto(colunaPreco(intPrecario), strProduto, lig);
    if (!p) return std::nullopt;
    if (!p->existe) return Moeda();
    if (!p->preco) return falha(lig, "O preço de venda do produto está vazio."), std::nullopt;
    // With blnPrecoFicha the stored price is used as it is, and no VAT is added later. Otherwise
    // the base comes from Kilmo::Preco_Sem_IVA_cur for the product's VAT table and code.
    Moeda base = blnPrecoFicha ? *p->preco : Kilmo::Preco_Sem_IVA_cur(p->tabIva, *p->preco, p->codigo);
    if (blnComIVA && !blnPrecoFicha && !comIva(base, p->taxaIva, lig)) return std::nullopt;
    // A base equal to the default amount returns at once, so that product's unit taxes are never
    // added.
    if (base == Moeda()) return Moeda();
    // In the product search, a tax that bears VAT under a code whose prices
    // include VAT gets it once.
    const bool ivaDaTabela = blnComIVA && !blnPrecoFicha;
    // Procura_Campo reads TabIva.Incluido for the product's VAT code. Only the text "1" counts,
    // and only when the search flag is set.
    const bool pesquisa = blnApenaspParaPesquisaProdutosAcordoTabelaAlternativaKTV &&
                          Procura_Campo("TabIva", "Incluido", "Codigo", p->tabIva) == "1";
    // A rule gets VAT only when sujeitoIva is 1 and either the price itself got VAT or the search
    // case holds. For example, blnComIVA false, the search flag true and Incluido "1" still give
    // such a rule VAT.
    const auto impostos = somaUnitarios(
        strProduto, intPrecario, p->taxaIva,
        [&](const RegraImposto& r) { return r.sujeitoIva == 1 && (ivaDaTabela || pesquisa); }, lig);
    if (!impostos || !acrescentar(base, *impostos, lig)) return std::nullopt;
    return base;
}

std::optional<Moeda>
Impostos::PrecoVenda_ComImposto_Apenas_Para_Etiquetas_cur(const QString& strProduto, int32_t intPrecario,
                                                          bool blnComIVA, const QString&,
                                                          const Moeda& curPrecoVendaFIXO) {
    if (strProduto.trimmed().isEmpty()) return Moeda();
    // A non-default curPrecoVendaFIXO replaces the list price and lets a list outside 1..7 go on.
    const bool fixo = curPrecoVendaFIXO != Moeda();
    if ((intPrecario < 1 || intPrecario > 7) && !fixo) return Moeda();
    db::Ligacao& lig = ConnEmpresa;
    // Outside 1..7 a fixed price is always set, so PrecoVenda1 is read only to reach the row, and
    // its value is not used.
    const auto p =
        lerProduto(colunaPreco(intPrecario >= 1 && intPrecario <= 7 ? intPrecario : 1), strProduto, lig);
    if (!p) return std::nullopt;
    if (!p->existe) return Moeda();
    if (!fixo && !p->preco) return falha(lig, "O preço de venda do produto está vazio."), std::nullopt;
    // Unlike the sale price above, the price always goes through Preco_Sem_IVA_cur here, even a
    // fixed one. VAT is added whenever blnComIVA is set, and a zero base has no shortcut.
    Moeda base = Kilmo::Preco_Sem_IVA_cur(p->tabIva, fixo ? curPrecoVendaFIXO : *p->preco, p->codigo);
    if (blnComIVA && !comIva(base, p->taxaIva, lig)) return std::nullopt;
    const auto impostos = somaUnitarios(
        strProduto, intPrecario, p->taxaIva,
        [&](const RegraImposto& r) { return r.sujeitoIva == 1 && blnComIVA; }, lig);
    if (!impostos || !acrescentar(base, *impostos, lig)) return std::nullopt;
    return base;
}

// Gives only the sum of the unit taxes for price list intPreco, and the amount argument is not
// used. The product row is read only to learn it exists and to get its VAT rate.
std::optional<Moeda> Impostos::Produto_Valor_Imposto_cur(const QString& strProduto, const Moeda&,
                                                         int16_t intPreco, bool blnComIVA) {
    if (strProduto.trimmed().isEmpty()) return Moeda();
    db::Ligacao& lig = ConnEmpresa;
    const auto p = lerProduto(QString(), strProduto, lig);
    if (!p) return std::nullopt;
    if (!p->existe) return Moeda();
    return somaUnitarios(
        strProduto, intPreco, p->taxaIva,
        [&](const RegraImposto& r) { return r.sujeitoIva == 1 && blnComIVA; }, lig);
}

std::optional<QString> Impostos::Produto_Descricoes_Impostos_str(const QString& strProduto) {
    if (strProduto.trimmed().isEmpty()) return QString();
    db::Ligacao& lig = ConnEmpresa;
    const auto p = lerProduto(QString(), strProduto, lig);
    if (!p) return std::nullopt;
    if (!p->existe) return QString();
    const auto regras = regrasDoProduto(strProduto, lig);
    if (!regras) return std::nullopt;
    QStringList codigos;
    for (const RegraImposto& r : *regras) {
        // Counted when its amounts add up to more than 0 (none of them empty).
        if (!r.valorUnitario || !r.factor[0] || !r.factor[1] || !r.factor[2]) continue;
        // The four raw values are summed in 128 bits so large amounts cannot overflow. A rule
        // whose amounts net to 0 or less is left out.
        const __int128 soma =
            __int128(r.valorUnitario->raw()) + r.factor[0]->raw() + r.factor[1]->raw() + r.factor[2]->raw();
        if (soma > 0) codigos << r.codigo;
    }
    // The codes keep the rules' NumRegisto order and any repeats: rules A and B give "A/B", and no
    // counted rule gives an empty string.
    return codigos.join('/');
}

bool Impostos::Ver_Se_Tem_Impostos_Lancados(const QString& strProduto, const QString& strIdentifica,
                                            const QString& strCliFor, const QString& strTerceiro,
                                            const QString& strTipo, const QString& strNumero,
                                            const QString& strAno, const QString& strSQL_Extra,
                                            db::Ligacao& ConnLanc, const QVariantList& parametrosExtra) {
    db::Ligacao& lig = ligacaoOuPrincipal(ConnLanc);
    // Each optional condition adds its placeholder and its value together, so params stays in the
    // order of the ?s.
    QString sql = "Select COUNT(NumRegisto) AS MContador from ImpostosMovProduto" +
                  lig.dialecto().semBloqueio() + " where Tipo=? and Numero=? and Ano=?";
    QVariantList params{strTipo, strNumero, strAno};
    if (!strIdentifica.trimmed().isEmpty()) {
        sql += " and Identifica=?";
        params << strIdentifica;
    }
    sql += " and CliFor=? and Terceiro=? ";
    params << strCliFor << strTerceiro;
    // For suppliers, only rows with Processa='S' are counted.
    if (strCliFor == "F") sql += " and Processa='S'";
    if (!strProduto.trimmed().isEmpty()) {
        sql += " and Produto=?";
        params << strProduto;
    }
    // strSQL_Extra comes last, so its placeholders are matched by parametrosExtra, which is
    // appended after all the others.
    const auto n = lig.escalar(sql + strSQL_Extra, params + parametrosExtra);
    // Rows that cannot be counted may be there.
    return !n || !n->isValid() || n->toLongLong() > 0;
}

void Impostos::OutrosImpostosMovPro_GetValoresGrelha(const QString& Identifica, Moeda& ByRefImpostosComIva,
                                                     Moeda& ByRefValorIva, Moeda& ByRefImpostosSemIva,
                                                     db::Ligacao& Conn) {
    // The outputs are reset first, so a failed call leaves all three at the default amount.
    ByRefImpostosComIva = ByRefValorIva = ByRefImpostosSemIva = Moeda();
    // Conn is used only when it is open; otherwise the main company connection is used.
    db::Ligacao lig = Conn.aberta() ? Conn : ConnEmpresa;
    const auto saida = [](const char* nome) {
        return db::ParamProc{QString::fromLatin1(nome), QVariant(), db::Direcao::Saida, db::TipoCampo::Moeda,
                             0};
    };
    // The outputs are read back at indices 2, 3 and 4, so a new parameter must go after them or
    // those indices must change.
    QList<db::ParamProc> params{
        {"@RETURN_VALUE", QVariant(), db::Direcao::Retorno, db::TipoCampo::Inteiro, 0},
        {"@Identifica", Identifica, db::Direcao::Entrada, db::TipoCampo::Texto, 50},
        saida("@OutrosImpostos_ComIva"),
        saida("@OutrosImpostos_ValIva"),
        saida("@OutrosImpostos_SemIva"),
    };
    if (!lig.chamarProcedimento("GetOutrosImpostosMovPro_Grelha", params)) return;
    // A NULL output reads as the default amount.
    ByRefImpostosComIva = valorMoeda(params[2].valor).value_or(Moeda());
    ByRefValorIva = valorMoeda(params[3].valor).value_or(Moeda());
    ByRefImpostosSemIva = valorMoeda(params[4].valor).value_or(Moeda());
}
