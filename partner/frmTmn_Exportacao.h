#pragma once
// The export window ("Exportação de Dados para TMN"): the partner export's
// parameters and settings, the "&Exportar" button and the timer that starts
// the export by itself every day at the set hour and minute while the
// window is open.
#include "partner/ConfigExportacao.h"
#include "partner/Exportacao.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class EDatas;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;

class frmTmn_Exportacao : public QWidget {
    Q_OBJECT
public:
    explicit frmTmn_Exportacao(QWidget* parent = nullptr);
    ~frmTmn_Exportacao() override;

    // The run (button or timer). A run already under way is not started again.
    void cmdExportar_Click();
    // The timer's tick: starts the run when the automatic export is due.
    void tmrExporta_Timer();

    // Tests set the clock the timer and the file names read.
    void setRelogio(std::function<QDateTime()> r) { m_relogio = std::move(r); }
    bool emCurso() const { return m_emCurso; }
    // The outcome of the last run, as the progress frame shows it.
    QString ultimoResultado() const { return m_ultimoResultado; }

    bool blnExportacaoAutomatica = false;

    QTabWidget* SSTab1;
    QLineEdit* txtCodigoAgente;
    QCheckBox* chkMovimentosdeStock;
    QLineEdit* txtFicheiro_M;
    QLineEdit* txtExtensao_M;
    QCheckBox* chkVendas;
    QLineEdit* txtFicheiro_V;
    QLineEdit* txtExtensao_V;
    QCheckBox* chkStockInventario;
    QLineEdit* txtFicheiro_I;
    QLineEdit* txtExtensao_I;
    QLineEdit* txtLocalizacaoExporta;
    EDatas* edatData;
    QPushButton* cmdExportar;
    QPushButton* cmdFechar;
    QGroupBox* fraExportacaoAutomatica;
    QCheckBox* chkExportaAuto;
    QLineEdit* txtExportaHora;
    QGroupBox* fra1FTP;
    QCheckBox* chkEnviaFTP;
    QLineEdit* txtFTPServer;
    QLineEdit* txtFTPUser;
    QLineEdit* txtFTPPwd;
    QLineEdit* txtFTPPath;
    QGroupBox* fraExporta;
    QProgressBar* prg_M;
    QProgressBar* prg_V;
    QProgressBar* prg_I;
    QLabel* lblResultado;
    QTimer* tmrExporta;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void carregar();
    void gravar();
    void exportar();
    void resultado(const QString& texto, bool registar);
    // The progress frame, showing a run or its outcome, comes into view with
    // the room it needs; it goes when the user changes the export's values,
    // and the window gets back the size it had before.
    void mostrarQuadro();
    void esconderQuadro();
    QDateTime agora() const { return m_relogio ? m_relogio() : QDateTime::currentDateTime(); }

    std::function<QDateTime()> m_relogio;
    bool m_emCurso = false;
    bool m_gravado = false;
    std::optional<QDateTime> m_ultimaAutomatica;
    QString m_ultimoResultado;
    std::optional<QSize> m_tamanhoSemQuadro;
    QStringList m_avisos;
};
