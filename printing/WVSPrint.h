#pragma once
// WVSPrint: the preview window of one document. It holds the print-and-
// preview control VP on which the printing service builds the document, and
// offers page browsing, four zoom modes, printing with or without the
// printer dialog, find, and export to PDF and to a spreadsheet.
#include "printing/VsPrinter.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;
class QScrollArea;
class QToolBar;
class QAction;

class WVSPrint : public QDialog {
    Q_OBJECT
public:
    WVSPrint();
    ~WVSPrint() override;

    QToolBar* ToolBar;
    QGroupBox* fraButPag;
    QPushButton *cmdFirst, *cmdPrev, *cmdNext, *cmdLast;
    QGroupBox* fraZoom;
    QComboBox* cmbZoom;
    QScrollArea* areaVP;
    impressao::VsPrinter* VP;

    void setFileNameExcel(const QString& f) { m_fileNameExcel = f; }
    QString fileNameExcel() const { return m_fileNameExcel; }
    void ActLabelPag();
    void ExportExcel();
    // Tool-bar button n (2 close, 4 print with dialog, 6 print, 8 find,
    // 10 PDF, 12 spreadsheet).
    void botao(int n);
    QAction* acao(int n) const;

    static int entradaDoModo(int32_t modo);
    static int32_t modoDaEntrada(int entrada);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void irPara(int pagina);
    void sincronizarZoom();
    QString m_fileNameExcel;
    bool m_ativado = false;
    bool m_atualizandoZoom = false;
    QList<QAction*> m_acoes;
};
