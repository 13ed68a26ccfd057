#pragma once
// The list-choice dialog behind EDiv::Alert.
#include "platform/Prompt.h"

#include <QDialog>
#include <QStringList>
#include <cstdint>

class QListWidget;
class QPushButton;

class WAlert1 : public QDialog {
    Q_OBJECT
public:
    explicit WAlert1(QWidget* parent = nullptr);

    // Shows a list-choice request of the prompt service in a new dialog and
    // answers the chosen line (1-based), 0 when cancelled or closed.
    static int responder(const Prompt::Pedido& p);

    // Fills and lays the dialog out, without showing it.
    void preparar(const QString& Titulo, const QStringList& linhas);
    // Shows the prepared dialog modally and returns intRespostaAlert.
    int16_t mostrar();

    // The layout computed by preparar, in twips.
    struct Geometria {
        double alturaLista = 0, topBotoes = 0, altura = 0;
    };
    const Geometria& geometria() const { return m_geo; }

    QListWidget* List1;
    QPushButton* GravarG;
    QPushButton* CancelarG;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    bool event(QEvent* ev) override;
    void showEvent(QShowEvent* ev) override;
    void closeEvent(QCloseEvent* ev) override;

private:
    void GravarG_Click();
    void CancelarG_Click();

    Geometria m_geo;
};
