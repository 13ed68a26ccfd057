/*
 * Proposes a stock location for a product's movement and stamps a time of day onto movement lines.
 * VerLocalizacao first looks at the product's fixed location and the movement type's stock effect.
 * Failing that, it uses the location of the latest movement or, when asked, the location with the
 * largest positive balance, which SaldoProduto_SP_cur works out for each location the product has
 * moved through. Actualiza_Hora_MovPro first fills a blank time from the DataSys of the client,
 * supplier or movement record, read over a separate local connection, and only then updates
 * MovProduto through the caller's connection.
 */
#include "rules/Localizacoes.h"

#include "core/ConversaoTexto.h"
#include "core/KilmoConsultas.h"
#include "core/KilmoLigacao.h"
#include "core/SaldoProduto_SP.h"
#include "core/Sessao.h"
#include "rules/ControloLeitura.h"

using ConversaoTexto::emBranco;

namespace Kilmo {

QString VerLocalizacao(const QString& strProduto, const QString& strArmazem, const QString& strTipo,
                       bool blnApenasComExistencia, bool blnApenasComExistencia_E_MaisRecenteSemExistencia,
                       db::Ligacao& ConnLiga, const QString& strLote) {
    // Assigning the main connection to the caller's reference also switches the caller's variable
    // for its later calls.
    if (!ConnLiga.aberta()) ConnLiga = ConnEmpresa;
    const db::Dialecto& d = ConnLiga.dialecto();
    // The lot filter is added only for a non-blank lot, so a blank lot matches movements of every
    // lot; both movement queries below share this condition and its parameters.
    const bool comLote = !emBranco(strLote);
    QString condicao = QStringLiteral(" WHERE Codigo = ? AND Armazem = ?");
    QVariantList p{strProduto, strArmazem};
    if (comLote) {
        condicao += QStringLiteral(" AND Lote = ?");
        p << strLote;
    }
    // The fixed location is the first ProdutosLocalizacoes row by NumRegisto. It is consulted only
    // when a type is given and returned only when the type's AfectaStk is "E+" or "TR"; otherwise
    // the movement-based search below still runs.
    if (!emBranco(strTipo)) {
        Regras::Leitura l(ConnLiga,
                          d.limitar(QStringLiteral("SELECT Localizacao FROM ProdutosLocalizacoes%1 WHERE Produto = ? AND "
                                                   "Armazem = ? ORDER BY NumRegisto")
                                        .arg(d.semBloqueio()),
                                    1),
                          {strProduto, strArmazem});
        if (l.temLinha()) {
            const QString fixa = l.texto(QStringLiteral("Localizacao"));
            const QString efeito = Procura_Campo(QStringLiteral("TabTipoMov"), QStringLiteral("AfectaStk"),
                                                 QStringLiteral("Codigo"), strTipo, QString(), ConnLiga);
            if (efeito == QLatin1String("E+") || efeito == QLatin1String("TR")) return fixa;
        }
    }
    // The latest movement by date, with NumRegisto breaking ties within a day; empty when no
    // movement matches the filter.
    const auto ultima = [&]() {
        Regras::Leitura l(ConnLiga,
                          d.limitar(QStringLiteral("SELECT Localizacao FROM MovProduto%1").arg(d.semBloqueio()) + condicao +
                                        QStringLiteral(" ORDER BY Data DESC, NumRegisto DESC"),
                                    1),
                          p);
        return l.temLinha() ? l.texto(QStringLiteral("Localizacao")) : QString();
    };
    QString resposta;
    if (!blnApenasComExistencia) {
        resposta = ultima();
    } else {
        QStringList locais;
        {
            // Locations come in descending order, and the loop below replaces the best only on a
            // strictly greater balance, so a tie keeps the greater code: balances B=5 and A=5,
            // read as B then A, keep B.
            Regras::Leitura l(ConnLiga,
                              QStringLiteral("SELECT DISTINCT Localizacao FROM MovProduto%1").arg(d.semBloqueio()) + condicao +
                                  QStringLiteral(" ORDER BY Localizacao DESC"),
                              p);
            for (; l.temLinha(); l.rs().moveNext()) locais << l.texto(QStringLiteral("Localizacao"));
        }
        Moeda maior;
        bool achou = false;
        for (const QString& local : locais) {
            const std::optional<Moeda> saldo =
                SaldoProduto_SP_cur(strProduto, strArmazem, local, comLote ? strLote : QString(), {}, {}, {}, {}, {},
                                    {}, {}, {}, {}, {}, ConnLiga, false);
            // A balance must be positive and strictly above the best so far; a location whose
            // balance comes back without a value is skipped.
            if (saldo && *saldo > Moeda() && *saldo > maior) {
                maior = *saldo;
                resposta = local;
                achou = true;
            }
        }
        // The latest movement's location serves only when no location holds stock and the second
        // flag asks for it; otherwise the answer stays empty.
        if (!achou && blnApenasComExistencia_E_MaisRecenteSemExistencia) resposta = ultima();
    }
    return emBranco(resposta) ? QStringLiteral("0") : resposta;
}

bool Actualiza_Hora_MovPro(db::Ligacao& Conn, const QString& strCliFor, int32_t lngNumRegisto,
                           const QString& strTipo, const QString& strNumero, const QString& strAno, QString& strHora) {
    // A positive lngNumRegisto targets that one line; zero or negative targets every line of the
    // document identified by type, number and year.
    const bool umaLinha = lngNumRegisto > 0;
    const QString linhas = umaLinha ? QStringLiteral("NumRegisto = ?") : QStringLiteral("Tipo = ? AND Numero = ? AND Ano = ?");
    const QVariantList chaveLinhas = umaLinha ? QVariantList{lngNumRegisto} : QVariantList{strTipo, strNumero, strAno};
    if (emBranco(strHora)) {
        QString tabela = QStringLiteral("MovProduto");
        QString condicao = QStringLiteral("NumRegisto = ?");
        QVariantList chave{lngNumRegisto};
        // "C" and "F" take the time from the document in MovCliente or MovFornece. An empty code
        // reads the movement line itself by NumRegisto. Any other code clears the key, so nothing
        // is read and the time stays blank.
        if (strCliFor == QLatin1String("C") || strCliFor == QLatin1String("F")) {
            tabela = strCliFor == QLatin1String("C") ? QStringLiteral("MovCliente") : QStringLiteral("MovFornece");
            condicao = QStringLiteral("Tipo = ? AND Numero = ? AND Ano = ?");
            chave = {strTipo, strNumero, strAno};
        } else if (!strCliFor.isEmpty()) {
            chave.clear();
        }
        if (!chave.isEmpty()) {
            db::Ligacao propria;
            // If the local connection cannot be opened, the call answers false without touching
            // the caller's time.
            if (!Abre_Connexao_Local(propria, 120, 60, false, false)) return false;
            bool ok = true;
            {
                Regras::Leitura l(propria,
                                  QStringLiteral("SELECT DataSys FROM %1%2 WHERE ").arg(tabela, propria.dialecto().semBloqueio()) +
                                      condicao,
                                  chave);
                // The inner block destroys the read before the connection is closed, so its
                // failure flag must be copied out here to be tested afterwards.
                ok = !l.falhou();
                if (l.temLinha()) {
                    const QVariant v = l.rs().valor(QStringLiteral("DataSys"));
                    // A date-time gives its "HH:mm:ss" and a plain date gives midnight; any other
                    // type, or no row, leaves the time blank.
                    if (v.typeId() == QMetaType::QDateTime) strHora = v.toDateTime().toString(QStringLiteral("HH:mm:ss"));
                    else if (v.typeId() == QMetaType::QDate) strHora = QStringLiteral("00:00:00");
                }
            }
            Fecha_Conneccao(propria);
            if (!ok) return false;
        }
    }
    // When no time was found, nothing is written and the call succeeds; clear() turns a
    // whitespace-only value into "" for the caller.
    if (emBranco(strHora)) {
        strHora.clear();
        return true;
    }
    // The time is the first parameter, followed by the key of the targeted lines in the order of
    // the WHERE clause.
    return Conn.executar(QStringLiteral("UPDATE MovProduto SET Hora = ? WHERE ") + linhas,
                         QVariantList{strHora} + chaveLinhas);
}

} // namespace Kilmo
