#pragma once
// WVSExportPDF: the window in which the user sends the previewed document to
// a PDF file on disk or, as a PDF attachment, by e-mail.
#include "platform/Definicoes.h"
#include "printing/VsPrinter.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class WVSExportPDF : public QDialog {
    Q_OBJECT
public:
    explicit WVSExportPDF(QWidget* pai = nullptr);
    QRadioButton* optDisco;
    QCheckBox* chkEnviarTCN;
    QRadioButton* optMail;
    QLineEdit* txtMail;
    QPushButton* cmdExportar;
    QPushButton* cmdCancelar;
    QFrame* fraDisco;
    QPushButton* cmdPath;
    QLabel* lblPath;
    QFrame* fraMail;
    QPushButton* cmdPM;
    QPushButton* cmdMailQuorvant;
    impressao::VsPrinter* mvVsPrinter = nullptr;

    static void ShowExport(impressao::VsPrinter* VsPrinterCTL, QWidget* pai = nullptr);
    static WVSExportPDF* instancia();
    // Each of the nine characters \ / : * ? " < > | becomes a blank.
    static QString Limpa_Nome_Ficheiro(const QString& texto);
    void preparar(impressao::VsPrinter* VsPrinterCTL);
    // The export: false when the window stays open (a message said why).
    bool cmdExportar_Click();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QString legenda() const;
    void gravarPasta();
    QString m_pasta;
    // What the window keeps for the next time: a failure is told once.
    Definicoes::Lote m_definicoes{QString()};
};
