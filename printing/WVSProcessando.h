#pragma once
// WVSProcessando: the small modeless window that shows which page of a
// document is being produced, with a button to stop it. One shared instance,
// created on first use and released when closed.
#include <QDialog>

class QLabel;
class QPushButton;

class WVSProcessando : public QDialog {
    Q_OBJECT
public:
    QLabel* lblTitulo;
    QLabel* lblInfo;
    QPushButton* cmdCancelar;

    // Shows the window with the title and the information line; false once
    // the user has pressed Cancelar (reported by the call after the click).
    static bool ActInfo(const QString& strInfoPags, const QString& Titulo);
    static WVSProcessando* instancia(); // the loaded window, or null
    static void fechar();

protected:
    void showEvent(QShowEvent* e) override;

private:
    WVSProcessando();
    bool m_continuar = true;
    bool m_esconder = false;
};
