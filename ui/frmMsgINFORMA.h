#pragma once
// The information window: one message, an OK button, sized to the text and
// placed over the middle of the main window.
#include "platform/Prompt.h"

#include <QDialog>
#include <cstdint>

class QLabel;
class QPushButton;

class frmMsgINFORMA : public QDialog {
    Q_OBJECT
public:
    explicit frmMsgINFORMA(QWidget* parent = nullptr);

    // Shows the message and returns when the user has closed the window.
    // Goes through the prompt service, whose responder shows this window.
    static void Informacao(const QString& strMensagem, const QString& strAlinhamentoTexto_E_C_D,
                           const QString& strCaptionForm, const QString& strFonte, bool blnCursorNo_cmdFocus,
                           int16_t intTamanhoFonte, bool blnFonteBold);
    // Shows a request of the prompt service in a new window; answers 1.
    static int responder(const Prompt::Pedido& p);

    // Lays the window out for a message, without showing it.
    void preparar(const QString& strMensagem, const QString& strAlinhamentoTexto_E_C_D,
                  const QString& strCaptionForm, const QString& strFonte, bool blnCursorNo_cmdFocus,
                  int16_t intTamanhoFonte, bool blnFonteBold);
    // Shows the prepared window modally with the default arrow pointer.
    void mostrar();

    // The layout computed by preparar, in twips.
    struct Geometria {
        double larguraLabel = 0, alturaLabel = 0;
        double largura = 0, altura = 0;
        double leftOk = 0, topOk = 0;
        double left = 0, top = 0;
    };
    const Geometria& geometria() const { return m_geo; }

    QLabel* lblMensagem;
    QPushButton* cmdOk;
    QPushButton* cmdFocus;

private:
    void cmdOk_Click();
    Geometria m_geo;
};
