#pragma once
// The FTP transfer window ("Tarvo FTP"): runs one FTP session while the user
// watches the server's replies and the bytes still to go, and may cancel it
// at any moment. Shows itself modally, unless told to run unattended, when
// it asks nothing and waits on nobody.
//
// The session runs on a thread of its own, so that the window (and the
// program) stays live while the server is slow or silent; what the session
// reports reaches the window through queued calls.
#include "partner/SessaoFtp.h"

#include <QDialog>
#include <QList>
#include <atomic>
#include <tuple>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class ListView;

class frmFtpClientDirect : public QDialog {
    Q_OBJECT
public:
    explicit frmFtpClientDirect(QWidget* parent = nullptr);

    // Sends the files of LocalPath that match the ";"-separated names of
    // LocalFiles to RemotePath. False when the connection failed or the user
    // cancelled; resultado() tells also of failed and partial files.
    bool ShowUpLoad(const QString& Host, const QString& Login, const QString& Password,
                    const QString& RemotePath, const QString& LocalFiles, const QString& LocalPath);
    // Fetches the ";"-separated RemoteFiles (or "*": all) into LocalPath.
    bool ShowDownLoad(const QString& Host, const QString& Login, const QString& Password,
                      const QString& RemotePath, const QString& RemoteFiles, const QString& LocalPath);

    // Unattended: no question; a failed file does not stop the others.
    void setSemPerguntas(bool sim) { m_semPerguntas = sim; }
    bool emCurso() const { return m_emCurso; }
    const Tmn::ResultadoFtp& resultado() const { return m_resultado; }
    Tmn::SessaoFtp& sessao() { return m_sessao; }

    QPlainTextEdit* txtStatus;
    QPushButton* cmdCancelar;
    QStatusBar* StatusBar1;
    QProgressBar* pgBar1;
    QLabel* pnlFaltam;
    QLabel* pnlPasta;
    // The remote files a download takes (kept out of sight, as the design has it).
    ListView* lvwFiles;

    // Escape while the session runs is the cancel button.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool correr(const std::function<Tmn::ResultadoFtp()>& sessao, const QString& pastaRemota);
    void actualizar();
    void cancelar();
    // Runs `f` on the window's thread: at once from there, else queued, and
    // waiting for it when `esperar`.
    void naJanela(const std::function<void()>& f, bool esperar);
    // Empties the download list and gives it its columns: (caption, width in
    // twips, alignment 0 left / 1 right) for each column; no sorting.
    void Configura_lvwFicheiros(ListView& lista, const QList<std::tuple<QString, int, int>>& colunas);

    Tmn::SessaoFtp m_sessao;
    Tmn::ResultadoFtp m_resultado;
    bool m_semPerguntas = false;
    bool m_emCurso = false;
    std::atomic<bool> m_pinturaPedida{false};
};
