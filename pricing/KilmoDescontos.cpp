/*
 * Fills a line's three discounts from the source that the session user's UtilConfGeral row
 * chooses, and finds an entity's prompt-payment discount. For clients, product or client columns
 * are mapped onto the line discounts by the user's choices, or the tabled or tier discounts are
 * used. For suppliers, the product's or supplier's discounts are read in column order, and then
 * tiers may apply. The settings are read again on each call.
 */
#include "pricing/KilmoDescontos.h"

#include "core/KilmoConsultas.h"
#include "core/KilmoLigacao.h"
#include "core/Sessao.h"
#include "core/TextoMoeda.h"
#include "core/ValorMoeda.h"
#include "pricing/LeituraPrecos.h"
#include "pricing/LigacaoPrecos.h"
#include "pricing/TabelaDescontos.h"

namespace Kilmo {

namespace {

// The session user's discount settings.
struct ConfigDescontos {
    QString descontos;
    QString mapa[3]; // which source discount goes into each line discount
    // Compared with 1 through LeituraPrecos::valorNumerico: 1 reads the product's purchase
    // discounts, and anything else reads the supplier's.
    QString descFFpro;
};

// Only the first row by NumRegisto counts. No row leaves every setting blank, so no client mode
// matches and client discounts stay 0.
ConfigDescontos lerConfig(db::Ligacao& lig) {
    ConfigDescontos c;
    db::Recordset rs = lig.abrirRs(
        "Select Descontos,Desconto1,Desconto2,Desconto3,DescFFpro from UtilConfGeral" + lig.dialecto().semBloqueio() +
            " where Utilizador=? order by NumRegisto",
        {strSessaoUtilizador});
    if (rs.eof()) return c;
    c.descontos = rs.texto(0);
    for (int k = 0; k < 3; ++k) c.mapa[k] = rs.texto(1 + k);
    c.descFFpro = rs.texto(4);
    return c;
}

// The discount in the column `prefixo` + the user's choice, for each line
// discount whose choice is not blank. A column the row lacks leaves it at 0.
void mapear(const db::Recordset& rs, const QString& prefixo, const ConfigDescontos& c, Moeda* destino[3]) {
    // E.g. choices {"3", "", "1"} with prefix DescontoVenda put DescontoVenda3 into the first
    // discount, leave the second at 0 and put DescontoVenda1 into the third. A value valorMoeda
    // cannot read also leaves its discount as it was.
    for (int k = 0; k < 3; ++k) {
        if (c.mapa[k].trimmed().isEmpty()) continue;
        const int i = rs.indice(prefixo + c.mapa[k]);
        if (i < 0) continue;
        if (const auto v = valorMoeda(rs.valor(i))) *destino[k] = *v;
    }
}

// Takes the first three columns of the row in order, with no mapping. Unreadable values are
// skipped.
void emOrdem(const db::Recordset& rs, Moeda* destino[3]) {
    for (int k = 0; k < 3; ++k)
        if (const auto v = valorMoeda(rs.valor(k))) *destino[k] = *v;
}

} // namespace

void GET_DescontosProdutos(const QString& strCliFor, const QString& strEntidade, const QString& strProduto,
                           const QString& strTipo, const Moeda& curPrecoVenda, Moeda& curDesc1, Moeda& curDesc2,
                           Moeda& curDesc3, db::Ligacao& ConnLiga) {
    // Zeroed first, so every path that writes nothing, including an strCliFor other than "C" or
    // "F", gives three zeros.
    curDesc1 = curDesc2 = curDesc3 = Moeda();
    ligacaoOuPrincipal(ConnLiga);
    Moeda* destino[3] = {&curDesc1, &curDesc2, &curDesc3};
    const QString semBloqueio = ConnLiga.dialecto().semBloqueio();
    if (strCliFor == "C") {
        const ConfigDescontos c = lerConfig(ConnLiga);
        // Modes P and C must match in upper case, while T and Z are matched ignoring case.
        if (c.descontos == "P") {
            db::Recordset rs = ConnLiga.abrirRs("select DescontoVenda1,DescontoVenda2,DescontoVenda3 from Produtos" +
                                                    semBloqueio + " where codigo=?",
                                                {strProduto});
            if (!rs.eof()) mapear(rs, "DescontoVenda", c, destino);
        } else if (c.descontos == "C") {
            db::Recordset rs = ConnLiga.abrirRs("select desconto1,desconto2,desconto3 from Clientes" + semBloqueio +
                                                    " where codigo=?",
                                                {strEntidade});
            if (!rs.eof()) mapear(rs, "Desconto", c, destino);
        } else if (c.descontos.toUpper() == "T") {
            TabelaDescontos::Descontos_Tabelados(strEntidade, strProduto, curDesc1, curDesc2, curDesc3);
        } else if (c.descontos.toUpper() == "Z") {
            TabelaDescontos::Descontos_Patamares(strCliFor, strEntidade, strProduto, curPrecoVenda, strTipo, curDesc1,
                                                 curDesc2, curDesc3);
        }
    } else if (strCliFor == "F") {
        const ConfigDescontos c = lerConfig(ConnLiga);
        {
            db::Recordset rs =
                LeituraPrecos::valorNumerico(c.descFFpro) == 1
                    ? ConnLiga.abrirRs("select DescontoCompra1,DescontoCompra2,DescontoCompra3 from Produtos" +
                                           semBloqueio + " where codigo=?",
                                       {strProduto})
                    : ConnLiga.abrirRs("select desconto1,desconto2,desconto3 from fornece" + semBloqueio +
                                           " where codigo=?",
                                       {strEntidade});
            if (!rs.eof()) emOrdem(rs, destino);
        }
        // The tiers are asked for after the product or supplier discounts are read, on the same
        // three outputs, with no price and no type.
        if (c.descontos.toUpper() == "Z")
            TabelaDescontos::Descontos_Patamares(strCliFor, strEntidade, strProduto, Moeda(), QString(), curDesc1,
                                                 curDesc2, curDesc3);
    }
}

QVariant DescontoPP_Percentagem_cur(const QString& strCliFor, const QString& strCodigoEntidade,
                                    const Moeda& curIncidencia, const QString& strTipoMov, db::Ligacao& ConnLanca) {
    const QVariant nada = QVariant::fromValue(int16_t(0));
    // A zero or negative incidence, or a connection that is closed and cannot be opened, gives the
    // short 0 without any lookup.
    if (curIncidencia.raw() <= 0) return nada;
    if (!ConnLanca.aberta() && !Abre_Connexao_Local(ConnLanca)) return nada;
    const QString tipo = strCliFor.toUpper();
    QString tabela, afecta, sinal;
    if (tipo == "C") {
        tabela = "Clientes";
        afecta = "AfectaCli";
        sinal = "D+";
    } else if (tipo == "F") {
        tabela = "Fornece";
        afecta = "AfectaFor";
        sinal = "C+";
    } else {
        return nada;
    }
    // Applies only when the movement type's AfectaCli reads exactly "D+" for clients, or its
    // AfectaFor reads "C+" for suppliers. Any other value gives 0.
    if (Procura_Campo("TabTipoMov", afecta, "Codigo", strTipoMov, QString(), ConnLanca) != sinal) return nada;
    // The entity's DescontoPP text is turned into an amount by Texto_Para_Moeda with "," and ".".
    return QVariant::fromValue(Texto_Para_Moeda(
        Procura_Campo(tabela, "DescontoPP", "Codigo", strCodigoEntidade, QString(), ConnLanca), ",", "."));
}

} // namespace Kilmo
