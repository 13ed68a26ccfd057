#pragma once
// The document sender window: hands one invoice or one transport document to
// the tax authority's service, shows what it is doing and the answer, lets
// the user send again or give up after a failure, and returns the outcome.
#include "platform/db/Db.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class WSFacturasAT;
class WSGuiasAT;

class frmEnviarDocSaft_WebService : public QDialog {
    Q_OBJECT
public:
    // Sends one document and returns 1 (accepted), 0 (not sent) or -1 (the
    // user gave up this and the following documents). The code of the last
    // reply (0 when none) and its text come back in the two out-parameters;
    // the code is the full 32-bit number, a component's error number included.
    static int16_t MandaDoc(db::Ligacao& ConnEnvio_, const QString& strEntidade_, const QString& strTipo_,
                            const QString& strNumero_, const QString& strPData_,
                            int32_t& intRET_Envio_Retorno_Cod, QString& strRET_Envio_Retorno_Desc,
                            bool blnMandaVariosDocs_, bool blnEnvioDiferido_, bool blnDocumentoTransporte_,
                            const QString& strCliFor_, bool blnDocAnulado_);

    void EnviarFacturas();
    // Our invoice sender (what EnviarFacturas runs when no other is in place).
    void enviarFactura();
    void EnviarGuias();
    // Our transport-document sender (what EnviarGuias runs when no other is in place).
    void enviarGuia();
    // Shows the text at once while the sending goes on.
    void Relatorio(const QString& texto);

    // The reply of the last attempt, kept in the two hidden labels.
    void resposta(int32_t codigo, const QString& descricao);
    // How a sender ends: an accepted document (or any document of a deferred
    // sending) shows the reply text for about a second and hides the window;
    // otherwise the window grows, shows the failure with the reply's code and
    // text, and offers its buttons.
    void terminarEnvio(bool aceite);
    // The same for a transport document, whose failure text gives the
    // refusal message (empty when it was sent) when there is no reply.
    void terminarEnvio(bool aceite, const QString& recusa);
    // Before the one resend: the component's clock set by the time server.
    // When the server gives no answer the report says so, then and in the
    // text of a failed ending, and the clock stays as it was.
    void acertarRelogio(WSFacturasAT& ws);
    // One row of DocTranspATRet for a reply to a transport document; a
    // failing insert is skipped silently.
    void Regista_DocTranspATRet(db::Ligacao& conn, int32_t codigo, const QString& mensagem,
                                const WSGuiasAT& ws);
    static QString SoDigitos_str(const QString& texto);
    // Writes the document's DadosTransporte row when it has none. True when
    // there was nothing to do or the row was written; an invalid value after
    // a failure, which has been reported.
    static QVariant CompletaDadosTransporte(db::Ligacao& connActiva, const QString& CliFor,
                                            const QString& Tipo, const QString& Numero, const QString& Ano,
                                            bool DocsTransportePoeData);

    // The window of the sending under way (null when none).
    static frmEnviarDocSaft_WebService* atual();
    // The senders; tests put recording ones in place (empty: ours).
    using Enviador = std::function<void(frmEnviarDocSaft_WebService&)>;
    static void instalarEnviadores(Enviador facturas, Enviador guias);
    // How long an ending reply stays on screen before the window hides.
    static void definirEsperaMs(int ms);

    db::Ligacao* ConnEnvio = nullptr;
    QString strTipo, strNumero, strPData, strAnoDoc, strEntidade, strCliFor;
    bool blnDocumentoTransporte = false;
    bool blnMandaVariosDocs = false;
    bool blnEnvioDiferido = false;
    bool blnDocAnulado = false;
    int16_t intResultado = 0;
    bool blnEnvioPendente = false;

    QLabel* Label1;
    QLabel* lblDocumento;
    QLabel* Label3;
    QLabel* lblNomeEntidade;
    QLabel* lblRelatorio;
    QPushButton* cmdEnviar;
    QPushButton* cmdCancelar;
    QPushButton* cmdCancelarTodos;
    QLabel* lblResposta_Cod;
    QLabel* lblResposta_Desc;
    QTimer* tmrEnviar;

private:
    explicit frmEnviarDocSaft_WebService(QWidget* pai = nullptr);
    ~frmEnviarDocSaft_WebService() override;
    void enviar();
    void terminar(bool aceite, QString textoAoEsconder, QString textoFalha, bool esperarPrimeiro);
    QString falhaComCodigo() const;
    QString m_notaRelogio; // why the clock was not set during this sending
    void alturaTwips(int twips);
    void esconder();
    void cmdEnviar_Click();
    void cmdCancelar_Click();
    void cmdCancelarTodos_Click();
    void tmrEnviar_Timer();
};
