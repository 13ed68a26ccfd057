/*
 * Works out the unit price of a product for a client, a supplier or a works order, and the
 * salesman of a line, by reading single fields through Procura_Campo and the shared LeituraPrecos
 * reads. Each function that takes a connection first swaps a closed one for the main connection,
 * and the caller's variable keeps it. A works price is built in steps: the column the works type
 * names, an optional cost percentage, then the client's surcharge from TaxaAgravamento_cur. When
 * the works settings' budget flag is 1, the budget line's price replaces that result.
 * TaxaAgravamento_cur always reads through the main connection.
 */
#include "pricing/KilmoPrecoProduto.h"

#include "core/KilmoConsultas.h"
#include "core/Sessao.h"
#include "core/TextoMoeda.h"
#include "core/ValorMoeda.h"
#include "pricing/ContaExacta.h"
#include "pricing/LeituraPrecos.h"
#include "pricing/LigacaoPrecos.h"

#include <cmath>

using namespace LeituraPrecos;

namespace Kilmo {

Moeda GET_PrecosProdutos_cur(const QString& strCliFor, const QString& strEntidade, const QString& strProduto,
                             int16_t& intRetPrecario, db::Ligacao& ConnLiga) {
    ligacaoOuPrincipal(ConnLiga);
    if (strCliFor == "F") return precoProduto("UltPrecoCompra", strProduto, ConnLiga);
    if (strCliFor != "C") return Moeda();
    const QString precario = configUtilizador("Precario", ConnLiga);
    if (precario == "P") {
        // The user's own list number is the PVP setting read as a number and rounded. When it
        // falls outside the int16 range, intRetPrecario keeps the caller's value, and that value
        // still names the column. For example, PVP "3" reads PrecoVenda3.
        const double pvp = std::nearbyint(valorNumerico(configUtilizador("PVP", ConnLiga)));
        if (pvp >= INT16_MIN && pvp <= INT16_MAX) intRetPrecario = int16_t(pvp);
        return precoProduto("PrecoVenda" + QString::number(intRetPrecario), strProduto, ConnLiga);
    }
    if (precario == "C") {
        // A client with a blank code reads list 1.
        if (strEntidade.trimmed().isEmpty()) {
            intRetPrecario = 1;
            return precoProduto("PrecoVenda1", strProduto, ConnLiga);
        }
        // The client's PrecoStock text is appended to the column name as it stands. intRetPrecario
        // changes only when that text is a whole number in range, so a blank or non-numeric value
        // leaves the caller's number in place.
        const QString lista = Procura_Campo("Clientes", "PrecoStock", "Codigo", strEntidade, QString(), ConnLiga);
        if (const auto n = LeituraPrecos::inteiro(lista)) intRetPrecario = *n;
        return precoProduto("PrecoVenda" + lista, strProduto, ConnLiga);
    }
    // Any other Precario setting gives list 0 and a price of 0.
    intRetPrecario = 0;
    return Moeda();
}

std::optional<Moeda> TaxaAgravamento_cur(const QString& strCliente, const Moeda& curPreco) {
    const QVariant v = Select_Retorna_Campo_var("Select COALESCE(TaxaAgravamento,0) AS MTaxa from Clientes" +
                                                    ConnEmpresa.dialecto().semBloqueio() + " where Codigo=?",
                                                "MTaxa", ConnEmpresa, true, {strCliente});
    // An unreadable rate counts as 0, so the price is only rounded.
    const Moeda taxa = valorMoeda(v).value_or(Moeda());
    Moeda preco = curPreco;
    if (taxa.raw() != 0) {
        const auto p = ContaExacta::comTaxa(curPreco, taxa);
        // When the raised price cannot be computed, the whole result is empty and the price is not
        // rounded either.
        if (!p) return std::nullopt;
        preco = *p;
    }
    return Arredonda_Moeda(preco, lngCasaDecPreco, 1);
}

Moeda GET_PrecosProdutos_OBRAS_cur(const QString& strNumObra, const QString& strProduto,
                                   bool blnAdicionaPercentagemREQ, QString& strPrecarioAplicado,
                                   db::Ligacao& ConnLiga) {
    ligacaoOuPrincipal(ConnLiga);
    const QString semBloqueio = ConnLiga.dialecto().semBloqueio();
    // The works settings: their first row.
    QString precarioConfig;
    Moeda percentagem;
    // The default of 0 means that, without a settings row, the budget price is never used.
    double descontoOrcamento = 0;
    {
        db::Recordset rs = ConnLiga.abrirRs("Select Precario,Percentagem,PrecoDescontoOrcamento from ConfigObras" +
                                            semBloqueio + " order by NumRegisto");
        if (!rs.eof()) {
            precarioConfig = rs.texto(0);
            percentagem = valorMoeda(rs.valor(1)).value_or(Moeda());
            descontoOrcamento = valorNumerico(rs.texto(2));
        }
    }
    Moeda resultado;
    db::Recordset obra = ConnLiga.abrirRs("Select Cliente,TipoObra,NumeroDocOrcamento,AnoDocOrcamento from Obras" +
                                              semBloqueio + " where NumObra=?",
                                          {strNumObra});
    // An unknown works order gives 0 and leaves strPrecarioAplicado as the caller passed it.
    if (obra.eof()) return resultado;
    const QString cliente = obra.texto(0);
    QString precarioTipo = Procura_Campo("TabTipoObra", "Precario", "Codigo", obra.texto(1), QString(), ConnLiga);
    // "PrecoStock" means the client's own list: a client with list "2" reads PrecoVenda2.
    if (precarioTipo == "PrecoStock")
        precarioTipo = "PrecoVenda" + Procura_Campo("Clientes", "PrecoStock", "Codigo", cliente, QString(), ConnLiga);
    // A blank type price list falls back to the works settings' Precario.
    strPrecarioAplicado = precarioTipo.trimmed().isEmpty() ? precarioConfig : precarioTipo;
    resultado = precoProduto(strPrecarioAplicado, strProduto, ConnLiga);
    const QString coluna = strPrecarioAplicado.toUpper();
    // The column name is compared in upper case, so its case does not matter. The percentage
    // applies only to the two cost columns, and when the raise fails the unraised price stays.
    if (blnAdicionaPercentagemREQ && (coluna == "PRECOMEDIOCUSTO" || coluna == "ULTPRECOCUSTO"))
        if (const auto p = ContaExacta::comTaxa(resultado, percentagem))
            resultado = Arredonda_Moeda(*p, lngCasaDecPreco, 1);
    // The surcharge comes after the percentage; when it fails, the price from the previous step
    // stays.
    if (const auto p = TaxaAgravamento_cur(cliente, resultado)) resultado = *p;

    // The budget price is used only when PrecoDescontoOrcamento reads as exactly 1.
    if (descontoOrcamento != 1) return resultado;
    db::Recordset linha = ConnLiga.abrirRs("Select Preco from MovOrcamentoProdutos" + semBloqueio +
                                               " where NumeroDoc=? and AnoDoc=? and Produto=?",
                                           {obra.texto(2), obra.texto(3), strProduto});
    // A product that is not on the works' budget keeps the list-based price.
    if (linha.eof()) return resultado;
    const Moeda preco = valorMoeda(linha.valor(0)).value_or(Moeda());
    const QString codigoIva = Procura_Campo("Produtos", "IvaTabVenda", "Codigo", strProduto, QString(), ConnLiga);
    const Moeda taxa = Texto_Para_Moeda(
        Procura_Campo("Produtos", "IvaTaxaVenda", "Codigo", strProduto, QString(), ConnLiga), ",", ".");
    // When the product's sale VAT code is marked Incluido 1, the budget price is raised by the
    // product's sale VAT rate; otherwise it is taken as it stands. Either way it replaces the list
    // price, percentage and surcharge. If the raise fails, the list-based result stays.
    if (valorNumerico(Procura_Campo("TabIva", "Incluido", "Codigo", codigoIva, QString(), ConnLiga)) == 1) {
        if (const auto p = ContaExacta::comTaxa(preco, taxa)) resultado = *p;
    } else {
        resultado = preco;
    }
    return resultado;
}

QString GET_Vendedor_str(const QString& strCliente, const QString& strProduto, db::Ligacao& ConnLiga) {
    ligacaoOuPrincipal(ConnLiga);
    const QString origem = configUtilizador("VendDef", ConnLiga);
    QString vendedor;
    if (origem == "P")
        vendedor = Procura_Campo("Produtos", "VendedorHabitual", "Codigo", strProduto, QString(), ConnLiga);
    else if (origem == "C")
        vendedor = Procura_Campo("Clientes", "Vendedor", "Codigo", strCliente, QString(), ConnLiga);
    else if (origem == "U")
        vendedor = configUtilizador("VendedorUtil", ConnLiga);
    // A blank salesman, including one from an unrecognised VendDef setting, falls back to the
    // client's salesman when a client is given.
    if (vendedor.trimmed().isEmpty() && !strCliente.trimmed().isEmpty())
        vendedor = Procura_Campo("Clientes", "Vendedor", "Codigo", strCliente, QString(), ConnLiga);
    return vendedor;
}

} // namespace Kilmo
