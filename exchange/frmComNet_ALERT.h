#pragma once
// The communication alert: a small borderless window near the bottom-right
// corner of the main window whose warning line blinks twice a second. One
// instance at a time, discarded when it closes.
#include <QLabel>
#include <QTimer>
#include <QWidget>

class frmComNet_ALERT : public QWidget {
    Q_OBJECT
public:
    explicit frmComNet_ALERT(QWidget* parent = nullptr);
    // The open alert, or null.
    static frmComNet_ALERT* aberta();
    // The open alert, created (placed, not shown) when there is none.
    static frmComNet_ALERT* instancia();

    QLabel* Label1;
    QLabel* lblAlerta;
    QLabel* lblMensagem;
    QTimer* tmrIntermitente;

    // Places the window above the main window's bottom-right corner, the
    // given margins (twips) from it.
    void colocar(int margemAltura, int margemLargura);

private:
    void tmrIntermitente_Timer();
};
