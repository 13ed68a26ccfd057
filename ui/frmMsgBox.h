#pragma once
// The question window: a message, two answer buttons with the caller's
// captions, an optional cancel button and an optional link line that opens
// another form. Answers the number of the button chosen: 1 or 2, 0 for the
// cancel button, the default button's number when closed by the close box.
#include "platform/Prompt.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;

class frmMsgBox : public QDialog {
    Q_OBJECT
public:
    explicit frmMsgBox(QWidget* parent = nullptr);

    // Asks the question and returns the answer. Goes through the prompt
    // service, whose responder shows this window.
    static int16_t Mensagem_int(const QString& strMensagem, int16_t intBotao_Default,
                                const QString& strCaption_Botao1, const QString& strCaption_Botao2,
                                bool blnApareceBotCancelar, const QString& strFormCaption,
                                const QString& strLink_Texto, QWidget* Link_Form_,
                                int16_t intLink_TipoShowForm_);
    // Shows a request of the prompt service in a new window. Button 1 and 2
    // take the first two captions; the cancel button shows when the request
    // has one (botaoCancelar > 0); botaoDefeito is the default button's number.
    static int responder(const Prompt::Pedido& p);

    // Lays the window out for a question, without showing it.
    void preparar(const QString& strMensagem, int16_t intBotao_Default, const QString& strCaption_Botao1,
                  const QString& strCaption_Botao2, bool blnApareceBotCancelar, const QString& strFormCaption,
                  const QString& strLink_Texto, QWidget* Link_Form_, int16_t intLink_TipoShowForm_);
    // Shows the prepared window modally and returns the answer.
    int16_t mostrar();

    // The layout computed by preparar, in twips.
    struct Geometria {
        double alturaLabel = 0;
        double alturaBotoes = 0, topBotoes = 0, leftBotao2 = 0;
        double altura = 0;
        double linhaY = 0, linhaX2 = 0, topLink = 0, larguraLink = 0;
    };
    const Geometria& geometria() const { return m_geo; }
    int16_t resposta() const { return m_resposta; }

    QLabel* lblMensagem;
    std::array<QPushButton*, 3> cmdOpcao; // by index: 0 cancel, 1 and 2 the answers
    QFrame* LnLinha;
    QLabel* lblLink;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void showEvent(QShowEvent* ev) override;

private:
    void cmdOpcao_Click(int Index);
    void lblLink_Click();

    Geometria m_geo;
    int16_t m_resposta = 0;
    QPointer<QWidget> Link_Form_;
    int16_t intLink_TipoShowForm_ = 0;
};
