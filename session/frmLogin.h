#pragma once
// The login window frmLogin: login and password for the chosen company, the
// compulsory password change, the users picker and the rights reload.
#include "platform/db/Db.h"

#include <QWidget>
#include <cstdint>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public QWidget {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* pai = nullptr);

    // blnPrimeiraEntrada: right after company selection (yes) or after a log-off (no).
    void Abrir(bool blnPrimeiraEntrada);
    bool aposLogOff() const { return m_blnAposLogOff; }

    QLineEdit* txtCodigo;
    QLabel* lblLabels0;
    QLineEdit* txtLogin;
    QPushButton* cmdLogin;
    QPushButton* cmdRecarregarAcessos;
    QLabel* lblLabels1;
    QLineEdit* txtPassword;
    QCheckBox* chkUsaTeclado;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    QFrame* fraMudaPass;
    QLineEdit* txtNovaPassword;
    QLineEdit* txtNovaPasswordConfirmacao;
    QPushButton* cmdConfirmar;
    QPushButton* cmdCancelar;

    void cmdOk_Click();
    void cmdConfirmar_Click();

signals:
    void aceite();           // the user is in: the main window opens
    void voltarSelecao();    // back to company selection

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The company's database opened with the typed login and password.
    bool ligarComoUtilizador(db::Ligacao& lig, int16_t tempoLigacao);
    void cmdLogin_Click();
    void cmdRecarregarAcessos_Click();
    void modoMudarPassword(bool ligar);
    bool m_blnAposLogOff = false;
    bool m_aceite = false;
};
