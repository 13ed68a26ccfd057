#pragma once
// The document exchange: messages of fixed-width records by transaction type,
// built from the company's documents and notices and stored, enciphered, in
// the outbound queue FicheirosEnviar of the exchange database TarvoComNet;
// the reader of one field of a message; and the small services around the
// exchange's tables.
#include "exchange/ExibicaoTarvoComNet.h"
#include "exchange/FormatoMensagem.h"
#include "platform/Moeda.h"

#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;

namespace db {
class Ligacao;
class Recordset;
} // namespace db

class TarvoComNet {
public:
    TarvoComNet();
    ~TarvoComNet();
    // The one instance of the program.
    static TarvoComNet& instancia();

    // One field of a message text: 0 to 36 the header record (the first
    // record), 37 to 78 a line record and 79 to 102 the totals record (the
    // first record of strConteudo: a caller passes the one record it wants).
    // Texts, numbers (double) and amounts (Moeda) as each field is; a field
    // the record is too short for gives the empty text, or 0 for a number.
    // A text shorter than the common start, records split by a bare CR or
    // LF, a line record longer than 685 characters or a field number outside
    // 0 to 102 are reported (unless silenced) and give the same empty value.
    QVariant Campo_var(const QString& strConteudo, int32_t strNomeCampo, int16_t intLinha = 0,
                       bool blnInibirMensagemERRO = false) const;

    // The company's own product code for the code a client uses in its files;
    // empty when none is known.
    QString ProdutoFicheiro_to_ProdutoGestao_str(const QString& strCodigoCliente, const QString& strProdutoFicheiro);

    // Builds the message of the transaction type and stores it in the
    // outbound queue; true when the row was stored. Progress goes to the
    // display (the export window, or a recorder). The emitter, the receiver
    // and strNumeroDOC are written back as the message carries them.
    bool Gera_Ficheiro_bln(const QString& strTipoTrans, const QString& strTipoDOC, QString& strNumeroDOC,
                           const QString& strDataDoc, const QString& strAnoDoc, const QString& strTexto,
                           const QString& strCodigoEntidade = QString(), const QString& strCliFor = QString(),
                           bool blnModuloVendedores = false, const QString& strAnexo1 = QString(),
                           const QString& strNomeFicheiro1 = QString(), const QString& strAnexo2 = QString(),
                           const QString& strNomeFicheiro2 = QString(),
                           const QString& strCodigoEntidade_TCN = QString());

    // Fills the combo box with "<Codigo> - <description column>" of every
    // transaction type; strWhere_Completo is program text ("where ...").
    QVariant Tipos_Transaccoes_str(QComboBox& cmbComboBoxx, const QString& strWhere_Completo = QString(),
                                   const QString& strCampoDescticao = QStringLiteral("DescricaoEnvia"));

    // The own company's row in the exchange's member table ClientesTCN,
    // created once and its tax number refreshed.
    QVariant Actualiza_ClienteTCN_DB();
    // Processada of a received message; empty when there is none. Nothing
    // when it cannot be told: the exchange database does not open, the read
    // fails or the message has no Processada (each reported).
    std::optional<QString> VerSituacao_Ficheiro_str(int32_t lngNumRegisto);
    // False when the client refuses the document type (or it cannot be read).
    bool VerCliente_Tipo_bln(const QString& strCliente, const QString& strTipoMov);
    // The identity equivalence of a new product, when the company asks for it.
    QVariant CriaProdutoEquivalencia(const QString& strProduto);

    // Sends the queued rows of one table ("Produtos", "Clientes",
    // "TabBonusPatamares", "TarvoComNetTabPortes", any case) to a client as an
    // XML file (products: their stock refreshed first, and their pictures in
    // a second file); true once a file is queued.
    bool Enviar_Tabela_Para_TARVO_bln(QString& strTabelaPrincipal, QString& strEntidadeDestino,
                                      bool& blnPedidoAutomatico);
    // Prepares the tables of the salesman of a hand-held terminal's client
    // (through the server's job), writes the file of the transaction type
    // ("5014", "5016", "5025") and queues it; true once it is queued.
    bool Enviar_Tabela_Para_TARVO_PDA_bln(QString& strEntidadeDestino, QString& strTransaccaoDestino,
                                          bool& blnPedidoAutomatico);
    // Whether the code is the exchange code of a client, supplier or
    // delegate, or, with exactly ten characters, a client's or supplier's code.
    bool Ver_Se_Existe_Entidade_bln(const QString& strCodigoTCN);
    // Shows the communication alert while the exchange has error rows, with
    // the first error's text, and closes it when there are none. Never modal.
    void Actividade();
    // Whether the hand-held terminal of the client that stands for a salesman
    // still has receipts waiting, here or as unprocessed 5015 messages. False
    // for an empty client, salesman or exchange code, and when a read fails
    // (which is reported).
    bool VerRecibosPendentes(const QString& strClienteVendedor);
    // The same for the user's veterinary documents and 5026 messages.
    bool VerVetPendentes(const QString& strClienteVendedor, const QString& strUtilizador);

    // Sends the client's product table (its query, priced for the client)
    // to the order partner as one "5019" message; true once it is queued.
    bool Enviar_Tabela_Para_EncoTCN_bln(QString& strClienteDestino, QString& strTabelaEnviar);

    // The display the generator reports on. Without one, an internal recorder.
    void setExibicao(ExibicaoTarvoComNet* e) { m_exibicao = e; }
    // The display installed with setExibicao, or null.
    ExibicaoTarvoComNet* exibicaoInstalada() const { return m_exibicao; }
    ExibicaoTarvoComNet& exibicao();
    // Whether the generator shows its failures in a window (true) or only on
    // the display.
    void setMostrarErros(bool b) { m_mostrarErros = b; }
    // For its lifetime the generator shows no window of its own: the caller
    // reports a failure once itself, with ultimaFalha() and what it knows.
    class SemJanelas {
    public:
        explicit SemJanelas(TarvoComNet& t) : m_troca(t), m_antes(t.m_mostrarErros) {
            t.m_mostrarErros = false;
        }
        ~SemJanelas() { m_troca.m_mostrarErros = m_antes; }
        SemJanelas(const SemJanelas&) = delete;
        SemJanelas& operator=(const SemJanelas&) = delete;

    private:
        TarvoComNet& m_troca;
        bool m_antes;
    };
    // The reason of the last build that stored nothing, empty after a stored one.
    const QString& ultimaFalha() const { return m_ultimaFalha; }

    // The field formatter every builder writes through (see FormatoMensagem.h):
    // nothing when a right-aligned value is wider than its field.
    static std::optional<QString> Formata_Campo_str(QVariant& valor, int16_t& largura, QString& alinhamento) {
        return MensagemTCN::formataCampo(valor, largura, alinhamento);
    }

    // The line fields of the document builders, 1 to 39 at index 0 to 38.
    std::array<QString, 39> linha;
    // The 685-character record of the line fields, which it then empties.
    QString Linha_Documento_str();

    // What one build works from (Construcao.h).
    struct Pedido;

private:
    // Why the file the last build carried is not in the queue, for the
    // senders that report the refusal themselves.
    QString ficheiroForaDaFila(const QString& nomeFicheiro) const;

    using Construtor = QString (TarvoComNet::*)(Pedido&);
    static Construtor construtorDe(const QString& tipo);

    QString mensagemEntidade(Pedido& p);
    QString mensagemLista(Pedido& p);
    QString mensagemAviso(Pedido& p);
    QString mensagemSede(Pedido& p);
    QString mensagemListaSede(Pedido& p);
    QString mensagemFicheiro(Pedido& p);
    QString mensagemTextoCliente(Pedido& p);
    QString mensagemReservada(Pedido& p);
    QString mensagemIdentificacaoTMP(Pedido& p);
    QString mensagemIdentificacao(Pedido& p);
    QString mensagemEncomendaFornecedor(Pedido& p);
    QString mensagemRequisicao(Pedido& p);
    QString mensagemDocumentoCliente(Pedido& p);
    QString mensagemDocumentoFornecedor(Pedido& p);
    QString mensagemEncomendaInterna(Pedido& p);

    ExibicaoTarvoComNet* m_exibicao = nullptr;
    std::unique_ptr<RegistoExibicao> m_registo;
    bool m_mostrarErros = true;
    QString m_ultimaFalha;
    // Whether that reason is an error the generator reports (in its window
    // unless silenced), not a request it quietly left with nothing to send.
    bool m_falhaErro = false;
    QString m_codigoTMP; // the temporary code a 9000 message waits to keep
    QString m_tipoEmCurso; // the type being built, for the reasons of a failure
};
