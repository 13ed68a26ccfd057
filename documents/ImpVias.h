#pragma once
// frmImpVias: "Definições de Impressão", shown before a commercial document
// prints. For one movement type it proposes the copies and the layout stored
// with that type, lets the user change copies, layout and exchange code, and
// pick the printer; a picked printer (or the one remembered for the layout,
// with the document-and-printer control on) becomes the program's printer for
// this user at once. The system's default printer never changes.
//
// One instance at a time (Instancia). The caller runs Carregar, reads the
// fields, then Descarregar saves the settings and releases the instance. The
// window's close box is a cancel: "0" copies, the settings saved.
#include "platform/Definicoes.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ListView;

class frmImpVias : public QDialog {
    Q_OBJECT
public:
    explicit frmImpVias(QWidget* pai = nullptr);
    ~frmImpVias() override;

    // The dialog in use, created and loaded on first use (again after Descarregar).
    static frmImpVias& Instancia();
    // Saves the settings and releases the dialog in use, if any.
    static void Descarregar();

    void Carregar(QString& strTipoMov, bool& blnEcran, QString& strMainTable, QString& strDocumento,
                  bool& blnMostraFORM);

    QLabel* Label1;
    QLineEdit* txtVias;
    QLabel* Label7;
    QLineEdit* txtPapel;
    QPushButton* cmdPapel;
    QLabel* lblPapel;
    QLabel* Label6;
    QLineEdit* txtCambio;
    QPushButton* cmdCambio;
    QLabel* lblDescCambio;
    ListView* lvwImpressora;
    QPushButton* cmdFechar;
    QPushButton* cmdCancelar;
    QCheckBox* chkSelecPrinterNovaAPI;
    QCheckBox* chkActivaControloDocImpressora;
    QLineEdit* txtUltimaImpressora;

    // The handlers, reachable by the tests.
    void txtPapel_LostFocus();
    void txtCambio_LostFocus();
    void txtVias_LostFocus();
    void lvwImpressora_ItemClick();
    void cmdFechar_Click();
    void cmdCancelar_Click();
    void cmdPapel_Click();
    void cmdCambio_Click();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void closeEvent(QCloseEvent* ev) override;
    void reject() override;
    void changeEvent(QEvent* ev) override;
    void showEvent(QShowEvent* ev) override;

private:
    void Form_Load();
    void Form_Unload();
    // "0" copies, kept until the dialog is shown or loaded again.
    void cancelar();
    void reconstruirCondicao();
    QString impressoraSelecionada() const;
    void selecionarImpressora(int linha);
    QString seccaoEmpresa() const;

    QString m_mainTable;
    QString m_condicao;
    bool m_descarregado = false;
    bool m_aTratar = false;
    bool m_cancelado = false;
    // What the window keeps for the next time: a failure is told once.
    Definicoes::Lote m_definicoes{QStringLiteral("Definições de Impressão")};
};
