/*
 * Checks quantities on document lines against their unit, and detects whether the customer module
 * is in use. ControlaUnidades takes the given unit, or else the product's purchase or sales unit,
 * and then reads that unit's ApenasUnidade. Only a value of 1 combined with a fractional quantity
 * refuses. ModuloCorvela sets the shared blnModuloCorvela from counts over the company connection.
 */
#include "rules/Unidades.h"

#include "core/CaixaMensagem.h"
#include "core/ConversaoTexto.h"
#include "core/KilmoConsultas.h"
#include "core/Sessao.h"
#include "rules/AuxiliaresRegras.h"
#include "rules/ControloLeitura.h"

using ConversaoTexto::emBranco;

namespace Kilmo {

bool ControlaUnidades(db::Ligacao& Conn, const QString& strUnidade, Moeda curQuantidade, const QString& strProduto,
                      QString& strCompraVenda, const QString& strAfectaStk, bool blnMostraMSG) {
    const QString operacao = QStringLiteral("Controlo de Unidades");
    // The first row's field, or nothing after reporting a failed read.
    const auto campo = [&](const QString& sql, const QString& chave) -> std::optional<QString> {
        // The %1 left in each query receives the dialect's no-lock hint, and the query is limited
        // to one row. A missing row gives an empty string, which is distinct from the nullopt of a
        // failed read.
        Regras::Leitura l(Conn, Conn.dialecto().limitar(sql.arg(Conn.dialecto().semBloqueio()), 1), {chave});
        if (l.falhou()) {
            Regras::reportar(QStringLiteral("FUNC"), operacao, l.erro());
            return std::nullopt;
        }
        return l.temLinha() ? l.rs().texto(0) : QString();
    };
    QString unidade = strUnidade;
    // The product's unit is looked up only when no unit was given and a product is named.
    // Otherwise the given unit, even a blank one, is checked as it is.
    if (emBranco(unidade) && !emBranco(strProduto)) {
        if (emBranco(strCompraVenda) && !emBranco(strAfectaStk)) {
            // Only the first character of the trimmed effect counts: "Entrada" makes a purchase
            // ("C"), "Saida" a sale ("V"). Any other letter leaves the code blank, so the default
            // below applies.
            const QChar efeito = ConversaoTexto::apara(strAfectaStk).at(0).toUpper();
            if (efeito == QLatin1Char('E')) strCompraVenda = QStringLiteral("C");
            else if (efeito == QLatin1Char('S')) strCompraVenda = QStringLiteral("V");
        }
        if (emBranco(strCompraVenda)) strCompraVenda = QStringLiteral("V");
        // Upper-casing lets "c" and "v" match. Any other code leaves coluna empty, and the given
        // unit is kept.
        strCompraVenda = strCompraVenda.toUpper();
        QString coluna;
        if (strCompraVenda == QLatin1String("C")) coluna = QStringLiteral("UnidadeCompra");
        else if (strCompraVenda == QLatin1String("V")) coluna = QStringLiteral("UnidadeVenda");
        if (!coluna.isEmpty()) {
            // %1 is passed back in as an argument so that the lambda's own arg can place the
            // no-lock hint there. ORDER BY NumRegisto makes the earliest record win when codes
            // repeat.
            const auto u = campo(QStringLiteral("SELECT %1 FROM Produtos%2 WHERE Codigo = ? ORDER BY NumRegisto")
                                     .arg(coluna, QStringLiteral("%1")),
                                 strProduto);
            if (!u) return false;
            unidade = *u;
        }
    }
    const auto apenas = campo(QStringLiteral("SELECT ApenasUnidade FROM TabUnidades%1 WHERE Codigo = ? ORDER BY NumRegisto"),
                              unidade);
    if (!apenas) return false;
    // Any value other than 1 accepts every quantity.
    if (Regras::valor(*apenas) != 1) return true;
    // Moeda holds a scaled integer, so a whole quantity leaves no remainder modulo Moeda::Escala.
    // For example, with a scale of 100, 3 is 300 and passes, while 2.5 is 250, leaves 50 and is
    // refused.
    if (curQuantidade.raw() % Moeda::Escala == 0) return true;
    if (blnMostraMSG)
        CaixaMensagem::mostrar(QStringLiteral("A T E N Ç Ã O !\rEsta Unidade apenas permite a movimentação de "
                                              "quantidades unitárias."),
                               QStringLiteral("critico"));
    return false;
}

void ModuloCorvela() {
    // The flag is cleared first, so each call recomputes it from the current company data.
    blnModuloCorvela = false;
    QString contador;
    if (ContaRegistos_lng(QStringLiteral("TabTipoMov"), contador,
                          QStringLiteral(" and (COALESCE(CRV_PedeDepartamento,0)=1 or COALESCE(CRV_PedePrograma,0)=1 or "
                                         "COALESCE(CRV_PedeMeio,0)=1 or COALESCE(CRV_ObrigDepartamento,0)=1 or "
                                         "COALESCE(CRV_ObrigPrograma,0)=1 or COALESCE(CRV_ObrigMeio,0)=1)"),
                          &ConnEmpresa) > 0)
        blnModuloCorvela = true;
    QString contadorMeios;
    // The table of means is counted only when no movement type has already turned the module on.
    if (!blnModuloCorvela && ContaRegistos_lng(QStringLiteral("CRV_TabMeios"), contadorMeios, QString(), &ConnEmpresa) > 0)
        blnModuloCorvela = true;
}

} // namespace Kilmo
