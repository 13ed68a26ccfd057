#pragma once
// The two small windows that the import and reopen commands of company
// selection ask: the folder the company's files come from (text box
// txtCaminho) and the manual company chooser (a server of the list and a
// company code, for databases that are not attached and so not listed).
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class frmCaminho : public QDialog {
    Q_OBJECT
public:
    explicit frmCaminho(QWidget* pai = nullptr);
    QLineEdit* txtCaminho;
    QPushButton* cmdProcurar;
    QPushButton* cmdOk;
    QPushButton* cmdCancelar;
};

class frmEmpresaManual : public QDialog {
    Q_OBJECT
public:
    explicit frmEmpresaManual(QWidget* pai = nullptr);
    // Shows the window; on OK with a server and a code, fills the database
    // name ("Quorvant" + code), the authentication type, the server, the
    // login and the plain password of that server's entry. Otherwise the
    // five texts stay empty.
    void SeleccionarEmpresa_MANUAL(QString& base, QString& tipo, QString& servidor, QString& login,
                                   QString& password);
    // The same from the window's current choice, without showing it.
    bool escolha(QString& base, QString& tipo, QString& servidor, QString& login, QString& password) const;

    QComboBox* cboServidor;
    QLineEdit* txtEmpresa;
    QPushButton* cmdOk;
    QPushButton* cmdCancelar;
};
