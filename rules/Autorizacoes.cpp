/*
 * Files and reports authorisation requests kept in the AutorizaMov table. AutorizaMov_Registo
 * first reads the movement type's Autorizacao flag outside any transaction. Then, inside a
 * Regras::Transaccao, it looks for a pending row of the type and third party, and inserts one only
 * when none is found. AutorizaMov_Controlo opens a local connection of its own, reads the newest
 * pending row of the pair and shows its state in a message box. Both functions use kPendente,
 * whose two placeholders bind the type and then the third party, in that order.
 */
#include "rules/Autorizacoes.h"

#include "core/CaixaMensagem.h"
#include "core/ConversaoTexto.h"
#include "core/KilmoConsultas.h"
#include "core/KilmoLigacao.h"
#include "core/KilmoServidorData.h"
#include "core/Sessao.h"
#include "rules/AuxiliaresRegras.h"
#include "rules/ControloLeitura.h"

namespace Kilmo {

namespace {
using Regras::kCaptionFuncoes;
// Appended after a table name, so the caller's parameter list must give the type first and the
// third party second. Rows it selects may carry Autorizado "N" or "S".
const QString kPendente = QStringLiteral(" WHERE Estado = 'P' AND Tipo = ? AND Terceiro = ?");
} // namespace

std::optional<bool> AutorizaMov_Registo(db::Ligacao& Conn, const QString& strTipo, const QString& strTerceiro,
                                        QString& strMensagem) {
    const QString operacao = QStringLiteral("Pedido de Autorização");
    // Every failure path reports through Regras::reportar and returns nullopt. Callers must tell
    // that apart from false, which means no authorisation is needed.
    const auto falhou = [&](const db::Erro& e) -> std::optional<bool> {
        Regras::reportar(kCaptionFuncoes, operacao, e);
        return std::nullopt;
    };
    {
        // Only the type's first configuration row by NumRegisto counts. A missing row, or an
        // Autorizacao whose leading number is not 1, returns false: "1" goes on, while "" or "0"
        // stop here.
        Regras::Leitura l(Conn,
                          Conn.dialecto().limitar(QStringLiteral("SELECT Autorizacao FROM TabTipoMov%1 WHERE Codigo = ? "
                                                                 "ORDER BY NumRegisto")
                                                      .arg(Conn.dialecto().semBloqueio()),
                                                  1),
                          {strTipo});
        if (l.falhou()) return falhou(l.erro());
        if (!l.temLinha() || Regras::valor(l.texto(QStringLiteral("Autorizacao"))) != 1) return false;
    }
    // The look for a pending request and the filing stand together, so that
    // two workstations never file two.
    Regras::Transaccao t(Conn, "AutorizaMov");
    // Inside a caller's open transaction this is a savepoint named AutorizaMov, so a failure
    // undoes only this function's writes.
    if (!t.iniciar()) return falhou(Conn.lastError());
    {
        Regras::Leitura l(Conn, QStringLiteral("SELECT NumRegisto FROM AutorizaMov") + kPendente, {strTipo, strTerceiro});
        if (l.falhou()) {
            // The error is copied before anular, because the rollback runs statements of its own
            // on the same connection.
            const db::Erro e = l.erro();
            t.anular();
            return falhou(e);
        }
        // A pending request already on file means the document still waits for authorisation. The
        // transaction, which has only read, is committed and true returned without filing a second
        // request.
        if (l.temLinha()) {
            if (!t.confirmar()) return falhou(Conn.lastError());
            return true;
        }
    }
    // The caller's blank message is replaced, so the caller sees the text that is stored.
    if (ConversaoTexto::emBranco(strMensagem)) strMensagem = QStringLiteral("Pedido de Autorização");
    // The server's clock stamps DataSys. When it cannot be read, that counts as a failed insert
    // and the transaction is rolled back.
    const std::optional<QDateTime> agora = Get_DataSysServer(Conn);
    if (!agora || !Conn.inserirLinha(QStringLiteral("AutorizaMov"), {{QStringLiteral("Estado"), QStringLiteral("P")},
                                                                      {QStringLiteral("Tipo"), strTipo},
                                                                      {QStringLiteral("Terceiro"), strTerceiro},
                                                                      {QStringLiteral("Autorizado"), QStringLiteral("N")},
                                                                      {QStringLiteral("Mensagem"), strMensagem},
                                                                      {QStringLiteral("Utilizador"), strSessaoUtilizador},
                                                                      {QStringLiteral("DataSys"), *agora}})) {
        const db::Erro e = Conn.lastError();
        t.anular();
        return falhou(e);
    }
    // True here means a new request is now pending and the document must wait.
    if (!t.confirmar()) return falhou(Conn.lastError());
    return true;
}

// Works on its own local connection and closes it before any message box opens, so the dialog
// never holds the connection.
QString AutorizaMov_Controlo(const QString& strTipo, const QString& strUtilizador, const QString& strTerceiro) {
    db::Ligacao conn;
    if (!Abre_Connexao_Local(conn, 120, 60, false, false)) return {};
    QString resultado, texto, mensagem;
    {
        // Descending NumRegisto with a limit of one picks the newest pending request of the pair.
        Regras::Leitura l(conn,
                          conn.dialecto().limitar(QStringLiteral("SELECT Autorizado, Mensagem, Utilizador, DataSys FROM "
                                                                 "AutorizaMov%1")
                                                          .arg(conn.dialecto().semBloqueio()) +
                                                      kPendente + QStringLiteral(" ORDER BY NumRegisto DESC"),
                                                  1),
                          {strTipo, strTerceiro});
        if (l.falhou()) {
            Regras::reportar(kCaptionFuncoes, QStringLiteral("Controlo de Autorizações"), l.erro());
        } else if (l.temLinha()) {
            // A date-time value is shown as dd-MM-yyyy HH:mm:ss; any other type is shown as the
            // driver's text.
            const QVariant v = l.rs().valor(QStringLiteral("DataSys"));
            const QString dataSys = v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString("dd-MM-yyyy HH:mm:ss")
                                                                       : v.toString();
            const QString autorizado = l.texto(QStringLiteral("Autorizado"));
            mensagem = l.texto(QStringLiteral("Mensagem"));
            // Only "N" and "S" set a result. Any other Autorizado value leaves it empty, so no
            // message is shown and "" is returned.
            if (autorizado == QLatin1String("N")) {
                resultado = autorizado;
                texto = QStringLiteral("Documento em análise  (") + dataSys + QStringLiteral(")");
            } else if (autorizado == QLatin1String("S")) {
                resultado = autorizado;
                // The stored Utilizador code is looked up with Procura_Campo to show a login in
                // the message.
                const QString login = Procura_Campo(QStringLiteral("Utilizador"), QStringLiteral("Login"),
                                                    QStringLiteral("Codigo"), l.texto(QStringLiteral("Utilizador")));
                texto = QStringLiteral("Autorização efectuada por ") + login + QStringLiteral("  (") + dataSys +
                        QStringLiteral(")");
            }
        }
    }
    Fecha_Conneccao(conn);
    if (!resultado.isEmpty()) {
        // The stored message is added under the status line only when it is not blank.
        if (!ConversaoTexto::emBranco(mensagem)) texto += QStringLiteral("\r\n\r\nMENSAGEM: ") + mensagem;
        CaixaMensagem::mostrarComTitulo(QStringLiteral("CONTROLO DE AUTORIZAÇÕES DE DOCUMENTOS"), texto,
                                        QStringLiteral("informacao"));
    }
    return resultado;
}

} // namespace Kilmo
