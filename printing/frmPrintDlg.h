#pragma once
// frmPrintDlg: "Impressoras Disponíveis", the printers Qt and CUPS know; the
// one confirmed becomes the program's default printer for this user.
#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;

class frmPrintDlg : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintDlg(QWidget* pai = nullptr);
    ~frmPrintDlg() override;
    QListWidget* lstLista;
    QPushButton* cmdSelecionar;
    QPushButton* cmdCancelar;
    QCheckBox* chkApenasImpressorasUtilizador;
    QCheckBox* chkSelecPrinterNovaAPI;

    // Fills the list from the names and selects the current printer (case ignored; the last when absent).
    void carregar(const QStringList& nomes, const QString& atual);
    bool SelectPrinter(const QString& strNomeImpressoara);
    bool ShowPrinters();
    bool confirmado() const { return m_confirmado; }
    void done(int r) override;

private:
    bool m_confirmado = false;
    QString m_escolhida;
};
