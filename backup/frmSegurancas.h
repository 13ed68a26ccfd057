#pragma once
// frmSegurancas: the backup and restore window. Saves the open company's
// database into "ExportTARVOEX" + company + ".zip" in a chosen folder,
// restores it from there, edits the backup schedule and shows the history.
//
// The login calls Abrir("AUTO", "Entrada") after every login and
// Abrir("AUTO", "Saida") at the exit after a log-off: the window shows (and
// Abrir waits for it) only when the user's schedule holds an entry due.
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdint>

class CImportExportXML;
class ListView;
class cPrinter;

class frmSegurancas : public QDialog {
    Q_OBJECT
public:
    explicit frmSegurancas(QWidget* parent = nullptr);
    ~frmSegurancas() override;

    // The window's entry point. Any mode but "AUTO" opens it with all its commands.
    static void Abrir(const QString& strModo_, const QString& strOpcao);
    // The window of the current opening, if any.
    static frmSegurancas* instancia();

    // Page header of the history listing, through the listing's printing service.
    void Cab();
    // Refreshes the table count, the size and the history list.
    void ActualizaDados();

    CImportExportXML* XML = nullptr;

    // Commands, public so that the login flow and the tests can drive them.
    void cmdSeguranca_Click();
    void cmdReposicao_Click();
    void cmdFechar_Click();
    void cmdPath_Files_Click();
    void cmdAgenda_Click();
    void cmdGravar_Click();
    void cmdVoltar_Click();
    void cmdImprimir_Click();
    // The pages of the history listing on a started printing service:
    // header, the listed rows (40 a page) and the footers. False when cancelled.
    bool imprimirHistorico(cPrinter& impressora);
    void optSeguranca_Click();
    void optReposicao_Click();
    void tmrTmer_Timer();
    void txtDias_LostFocus();
    void txtHora_LostFocus();
    void XML_AccaoActual(const QString& strMsg, const QString& strTabela);

    // Form state.
    QString strModo;
    bool blnOperacaoEfectuada = false;
    QString strTabelaActual;
    int16_t intContadorTabelas = 0;
    int16_t intTotalTabelas = 0;
    int16_t intPisca = 0;

    // Controls.
    QFrame* fraGeral;
    QLabel* lblEmpresa;
    QLineEdit* txtPath_Files;
    QPushButton* cmdPath_Files;
    QRadioButton* optSeguranca;
    QRadioButton* optReposicao;
    QPushButton* cmdSeguranca;
    QPushButton* cmdReposicao;
    QPushButton* cmdAgenda;
    QPushButton* cmdImprimir;
    QPushButton* cmdFechar;
    QFrame* fraModoReposicao;
    QLabel* lblStatus;
    QProgressBar* prgSatus;
    QLabel* lblSegura_Info;
    QLabel* Label1;
    QLineEdit* txtDias;
    ListView* lvwHistorico;
    QFrame* fraAgenda;
    QLineEdit* txtHora;
    QCheckBox* chkDias[7]; // chkSegunda ... chkDomingo
    QRadioButton* optEntradaPrograma;
    QRadioButton* optSaidaPrograma;
    ListView* lvwUtilizadores; // a check box on each row
    QPushButton* cmdGravar;
    QPushButton* cmdVoltar;
    QTimer* tmrTmer;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void closeEvent(QCloseEvent* ev) override;

private:
    void Form_Load();
    void Form_QueryUnload();
    QString Cria_Ficheiro_Seguranca_str(QString& strErro);
    // A new table export and import object for the open company, its progress shown here.
    void novoXML(const QString& zip, const QString& exclusoes);
    void terminar(bool mostrarEstado);
    // A backup that did not finish: the window usable again, saying so.
    void segurancaNaoEfectuada();
    bool m_descarregado = false;
    QString m_pastaArquivo; // private folder of the archive being built
    cPrinter* m_impressora = nullptr; // the listing's printing service while it runs
};
