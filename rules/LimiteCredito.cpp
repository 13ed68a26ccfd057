/*
 * Decides whether a client may be given a new document when that would take them past their credit
 * limit. LimiteDebito_Cliente_bln reads the user's setting, the client's group in SubClientes, the
 * client card and the balance from Saldo_Cliente. Over the limit, the document type's AfectaCli
 * and GuiaTransp decide whether to refuse, and guides are counted through NumGuiasPendentes.
 * Refusals show a critical warning, and for types with Autorizacao, ofereceAprovacao can send the
 * document for approval. Failed reads go through falhaLimite and refuse.
 */
#include "rules/LimiteCredito.h"

#include "core/Calculos.h"
#include "core/Sessao.h"
#include "core/ValorMoeda.h"
#include "rules/Autorizacoes.h"
#include "rules/ControloLeitura.h"
#include "rules/Guias.h"
#include "ui/frmMsgBox.h"

namespace {

const QString kCaptionLimite = QStringLiteral("Limite de Crédito");
const QString kUltrapassou = QStringLiteral("Cliente já ultrapassou o seu Limite de Crédito.");

// Refuses after a failed read: reported, never let through.
bool falhaLimite(const QString& opcao, const db::Erro& erro) {
    Regras::reportar(kCaptionLimite, opcao, erro);
    return false;
}

// Offers to send the refused document for approval, when its type allows it.
void ofereceAprovacao(bool autorizacao, const QString& strTipo, const QString& strCliente) {
    // Types without Autorizacao 1 never get the offer. Otherwise only the first button (1)
    // registers the request, on ConnEmpresa, with a fixed reason.
    if (!autorizacao) return;
    if (frmMsgBox::Mensagem_int(QStringLiteral("Enviar para Aprovação"), 1, QStringLiteral("&Sim"),
                                QStringLiteral("&Não"), false, QString(), QString(), nullptr, 0) != 1)
        return;
    QString motivo = QStringLiteral("Atingiu o Limite de Crédito");
    Kilmo::AutorizaMov_Registo(ConnEmpresa, strTipo, strCliente, motivo);
}

} // namespace

namespace Kilmo {

bool LimiteDebito_Cliente_bln(QString& strCliente, const QString& strTipo, Moeda curValorLancamento) {
    db::Ligacao& lig = ConnEmpresa;
    const QString nl = lig.dialecto().semBloqueio();

    {
        // Checks apply only when the current user's UtilConfGeral row has BloqueiaCliente 1; no
        // row or any other value lets every document through.
        Regras::Leitura l(lig, "SELECT BloqueiaCliente FROM UtilConfGeral" + nl + " WHERE Utilizador = ?",
                          {strSessaoUtilizador});
        if (l.falhou()) return falhaLimite(QStringLiteral("Configuração do Utilizador"), l.erro());
        if (!l.temLinha() || l.inteiro(QStringLiteral("BloqueiaCliente")) != 1) return true;
    }

    // The client's group: the first row, by its key, where it is the head or a sub-client.
    std::optional<Moeda> limiteGrupo;
    {
        Regras::Leitura l(lig,
                          lig.dialecto().limitar("SELECT Cliente, CtrlLimiteCredito, LimiteCredito FROM SubClientes" +
                                                     nl + " WHERE (Cliente = ? OR SubCliente = ?) ORDER BY NumRegisto",
                                                 1),
                          {strCliente, strCliente});
        if (l.falhou()) return falhaLimite(QStringLiteral("Grupo do Cliente"), l.erro());
        if (l.temLinha()) {
            const QString cabeca = l.texto(QStringLiteral("Cliente"));
            const QString controlo = l.texto(QStringLiteral("CtrlLimiteCredito"));
            // With control "CP", a sub-client is replaced by its group head in the caller's
            // variable, so the card and the balance below are the head's.
            if (cabeca != strCliente && controlo == QLatin1String("CP")) strCliente = cabeca;
            // With "TB", the group's limit (0 without a value) overrides the card's limit; other
            // control values keep the card's limit.
            if (controlo == QLatin1String("TB"))
                limiteGrupo = valorMoeda(l.rs().valor(QStringLiteral("LimiteCredito"))).value_or(Moeda());
        }
    }

    Moeda limite;
    bool permiteGuias = false;
    int maxGuias = 0;
    {
        Regras::Leitura l(lig,
                          "SELECT LimiteCredito, LimiteCredito_PermiteGuias, LimiteCredito_NumMaxGuias FROM Clientes" +
                              nl + " WHERE Codigo = ?",
                          {strCliente});
        if (l.falhou()) return falhaLimite(QStringLiteral("Ficha do Cliente"), l.erro());
        // An unknown client is not blocked, and a card with no limit value counts as limit 0.
        if (!l.temLinha()) return true;
        limite = valorMoeda(l.rs().valor(QStringLiteral("LimiteCredito"))).value_or(Moeda());
        permiteGuias = l.inteiro(QStringLiteral("LimiteCredito_PermiteGuias")) == 1;
        maxGuias = l.inteiro(QStringLiteral("LimiteCredito_NumMaxGuias"));
    }
    if (limiteGrupo) limite = *limiteGrupo;

    bool movimentos = false;
    Moeda debito, credito;
    QString campo = QStringLiteral("TotalDoc");
    // Saldo_Cliente signals failure only through a connection's last error, so lig's error is
    // cleared first and conn's is checked right after the call.
    db::Ligacao conn = lig;
    lig.limparErro();
    const Moeda saldo = Saldo_Cliente(strCliente, QString(), movimentos, debito, credito, conn, campo);
    if (!conn.lastError().ok()) return falhaLimite(QStringLiteral("Saldo do Cliente"), conn.lastError());

    // At or under the limit passes. Example: limit 1000 and balance 900 with a document of 100
    // gives 1000 and passes; a document of 101 is over.
    if (saldo + curValorLancamento <= limite) return true;

    // Without a document type there is nothing more to judge, so being over the limit alone
    // refuses.
    if (strTipo.trimmed().isEmpty()) {
        Regras::avisoCritico(kUltrapassou + QStringLiteral("\rNão Deve Movimentar"));
        return false;
    }

    QString afectaCli;
    bool guia = false, autorizacao = false;
    {
        Regras::Leitura l(lig, "SELECT AfectaCli, GuiaTransp, Autorizacao FROM TabTipoMov" + nl + " WHERE Codigo = ?",
                          {strTipo});
        if (l.falhou()) return falhaLimite(QStringLiteral("Tipo de Movimento"), l.erro());
        // An unknown type is let through even over the limit.
        if (!l.temLinha()) return true;
        afectaCli = l.texto(QStringLiteral("AfectaCli"));
        guia = l.inteiro(QStringLiteral("GuiaTransp")) == 1;
        autorizacao = l.inteiro(QStringLiteral("Autorizacao")) == 1;
    }

    bool resposta = true;
    const QString naoPode = kUltrapassou + QStringLiteral("\rNão pode Movimentar");
    // A type with AfectaCli "D+" is refused and may be sent for approval.
    if (afectaCli == QLatin1String("D+")) {
        resposta = false;
        Regras::avisoCritico(naoPode);
        ofereceAprovacao(autorizacao, strTipo, strCliente);
    }
    // A guide type is refused unless the client allows guides and has fewer pending than
    // LimiteCredito_NumMaxGuias. Example: a maximum of 3 with 3 pending refuses and 2 passes; a
    // maximum of 0 refuses every guide.
    if (guia) {
        if (permiteGuias) {
            const std::optional<int32_t> pendentes = NumGuiasPendentes(QStringLiteral("C"), strCliente, lig);
            if (!pendentes) return falhaLimite(QStringLiteral("Guias Pendentes"), lig.lastError());
            if (*pendentes >= maxGuias) {
                resposta = false;
                Regras::avisoCritico(kUltrapassou + QStringLiteral("\r\nNão pode Movimentar\r\n( Limite de Guias "
                                                                   "Pendentes -> %1 )")
                                                        .arg(maxGuias));
                ofereceAprovacao(autorizacao, strTipo, strCliente);
            }
        } else {
            resposta = false;
            Regras::avisoCritico(naoPode);
            ofereceAprovacao(autorizacao, strTipo, strCliente);
        }
    }
    // Types that are neither "D+" nor guides pass even over the limit, and a "D+" guide type can
    // warn twice.
    return resposta;
}

} // namespace Kilmo
