/*
 * Shows a transfer dialog while a SessaoFtp runs on a worker thread, and turns the session's
 * callbacks into work on the window's thread. correr starts the thread and holds the window until
 * the thread's finished signal, then waits for and deletes the thread. The window is modal, or
 * shown with a local loop when m_semPerguntas is set. m_emCurso is true from start to finish. It
 * makes Esc, close and the cancel button stop the session instead of closing the window.
 */
#include "partner/frmFtpClientDirect.h"

#include "core/Sessao.h"
#include "platform/Prompt.h"
#include "ui/EDivFormularios.h"
#include "ui/listas/ListView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {
bool perguntaSimNao(const QString& texto, const QString& icone) {
    Prompt::Pedido p;
    p.tipo = Prompt::Tipo::Mensagem;
    p.titulo = QCoreApplication::applicationName();
    p.texto = texto;
    p.botoes = {"&Sim", "&Não"};
    p.botaoDefeito = 2;
    p.extra.insert("icone", icone);
    // True only for the first button, "&Sim"; the default is "&Não".
    return Prompt::perguntar(p) == 1;
}
} // namespace

frmFtpClientDirect::frmFtpClientDirect(QWidget* parent) : QDialog(parent) {
    setObjectName("frmFtpClientDirect");
    setWindowTitle("Tarvo FTP");
    setWindowIcon(picIconePrograma);
    txtStatus = new QPlainTextEdit(this);
    txtStatus->setObjectName("txtStatus");
    txtStatus->setReadOnly(true);
    QFont f("Small Fonts");
    f.setPointSizeF(6.75);
    f.setBold(true);
    txtStatus->setFont(f);
    cmdCancelar = new QPushButton("&Cancelar", this);
    cmdCancelar->setObjectName("cmdCancelar");
    cmdCancelar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    cmdCancelar->setCursor(Qt::ArrowCursor); // pressable while the window waits
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    pgBar1 = new QProgressBar(StatusBar1);
    pgBar1->setObjectName("pgBar1");
    pgBar1->setTextVisible(false);
    pgBar1->setFixedWidth(EDiv::pixels(1500));
    pnlFaltam = new QLabel(StatusBar1);
    pnlFaltam->setMinimumWidth(EDiv::pixels(1500));
    pnlPasta = new QLabel(StatusBar1);
    StatusBar1->addWidget(pgBar1);
    StatusBar1->addWidget(pnlFaltam);
    StatusBar1->addWidget(pnlPasta, 1);
    lvwFiles = new ListView(this);
    lvwFiles->setObjectName("lvwFiles");
    lvwFiles->hide();
    auto* h = new QHBoxLayout;
    h->addWidget(txtStatus, 1);
    h->addWidget(cmdCancelar);
    auto* v = new QVBoxLayout(this);
    v->addLayout(h, 1);
    v->addWidget(StatusBar1);
    resize(EDiv::pixels(6540), EDiv::pixels(3570));

    // The session's reports come from its own thread: the window repaints
    // from one queued call at a time, however fast they come.
    m_sessao.aoMudar = [this] {
        // Only the first report since the last repaint queues a call. The flag is lowered before
        // actualizar, so a report arriving during the repaint queues the next one.
        if (m_pinturaPedida.exchange(true)) return;
        naJanela(
            [this] {
                m_pinturaPedida = false;
                actualizar();
            },
            false);
    };
    m_sessao.aoTomar = [this](const QString& nome, int64_t tamanho, const QString& data) {
        naJanela(
            [this, nome, tamanho, data] {
                ModeloLista& m = lvwFiles->modelo();
                const int linha = m.adicionarLinha(nome);
                m.setTexto(linha, 1, QString::number(tamanho));
                m.setTexto(linha, 2, data);
                m.setTexto(linha, 3, QString());
            },
            false);
    };
    m_sessao.perguntarCancelar = [this](const QString& t) {
        if (m_semPerguntas) return false;
        bool sim = false;
        // This call blocks, so the session thread waits for the answer and sim, captured by
        // reference, is still alive when written.
        naJanela([&] { sim = perguntaSimNao(t, "critico"); }, true);
        return sim;
    };
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cancelar(); });
}

void frmFtpClientDirect::naJanela(const std::function<void()>& f, bool esperar) {
    // On the window's own thread the call runs directly, since a blocking queued call to the
    // calling thread would deadlock.
    if (QThread::currentThread() == thread())
        f();
    else
        QMetaObject::invokeMethod(this, f, esperar ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void frmFtpClientDirect::actualizar() {
    const Tmn::SessaoFtp::Vista v = m_sessao.vista();
    QString log = v.log;
    log.replace("\r\n", "\n");
    // The stored log ends lines with CR LF. The text is replaced only when it changed, so
    // progress-only updates leave the view alone.
    if (txtStatus->toPlainText() != log) {
        txtStatus->setPlainText(log);
        txtStatus->moveCursor(QTextCursor::End);
    }
    // QProgressBar takes int, so sizes above 2,000,000,000 bytes are shown divided by 1024:
    // 3,000,000,000 gives a maximum of 2,929,687.
    const qint64 escala = v.maximoBarra > 2000000000 ? 1024 : 1;
    pgBar1->setMaximum(int(v.maximoBarra / escala));
    pgBar1->setValue(int(std::min(v.valorBarra, v.maximoBarra) / escala));
    pnlFaltam->setText(v.faltam);
    if (v.transferindo)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void frmFtpClientDirect::Configura_lvwFicheiros(ListView& lista, const QList<std::tuple<QString, int, int>>& colunas) {
    ModeloLista& m = lista.modelo();
    m.limparLinhas();
    m.limparColunas();
    m.setSorted(false);
    lista.setFullRowSelect(true);
    lista.setLabelEditManual(true);
    for (const auto& [legenda, largura, alinhamento] : colunas) m.adicionarColuna({}, legenda, largura, alinhamento);
}

void frmFtpClientDirect::cancelar() {
    // Nothing happens without a running session or after a confirmed cancel.
    if (!m_emCurso || m_sessao.cancelado()) return;
    if (m_semPerguntas || perguntaSimNao("Transferencia em curso!\rPretende cancelar?", "exclamacao"))
        m_sessao.Cancelar();
}

// Esc while a session runs goes to the cancel question instead of closing.
void frmFtpClientDirect::reject() {
    if (m_emCurso)
        cancelar();
    else
        QDialog::reject();
}

void frmFtpClientDirect::closeEvent(QCloseEvent* e) {
    // Closing during a session stops it; the window goes when the session has ended.
    if (m_emCurso) {
        m_sessao.Cancelar();
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

bool frmFtpClientDirect::correr(const std::function<Tmn::ResultadoFtp()>& sessao,
                                const QString& pastaRemota) {
    pnlPasta->setText(pastaRemota);
    EDiv::CenterForm(this);
    m_sessao.Rearmar();
    m_emCurso = true;
    setCursor(Qt::WaitCursor);
    // sessao is captured by reference; it stays valid because correr waits for the thread before
    // returning.
    QThread* trabalho = QThread::create([this, &sessao] { m_resultado = sessao(); });
    QEventLoop espera;
    connect(trabalho, &QThread::finished, this, [this, &espera] {
        m_emCurso = false;
        unsetCursor();
        actualizar();
        hide();
        espera.quit();
        // This handler runs on the window's thread. done ends the modal exec; without questions,
        // the local loop is what returns.
        if (!m_semPerguntas) done(0);
    });
    if (m_semPerguntas) {
        show();
        trabalho->start();
        espera.exec();
    } else {
        // Starting from the dialog's own loop means finished, and so done(0), cannot arrive before
        // exec is running.
        QTimer::singleShot(0, this, [trabalho] { trabalho->start(); });
        exec();
        // The window can only be left before the session ended if someone
        // closed it from outside: the session is stopped and awaited.
        if (m_emCurso) {
            m_sessao.Cancelar();
            // If the window was left before the deferred start ran, the thread is started now so
            // that its finished signal can end espera.
            if (!trabalho->isRunning() && !trabalho->isFinished()) trabalho->start();
            espera.exec();
        }
    }
    trabalho->wait();
    delete trabalho;
    // True when connected and not cancelled, even if some files failed.
    return m_resultado.resultado;
}

bool frmFtpClientDirect::ShowUpLoad(const QString& Host, const QString& Login, const QString& Password,
                                    const QString& RemotePath, const QString& LocalFiles,
                                    const QString& LocalPath) {
    return correr([&] { return m_sessao.Upload(Host, Login, Password, RemotePath, LocalFiles, LocalPath); },
                  RemotePath);
}

bool frmFtpClientDirect::ShowDownLoad(const QString& Host, const QString& Login, const QString& Password,
                                      const QString& RemotePath, const QString& RemoteFiles,
                                      const QString& LocalPath) {
    // Four columns for the fetched entries: name, size, date and an empty last one.
    Configura_lvwFicheiros(*lvwFiles, {{"Nome", 1800, 0}, {"Tamanho", 900, 1}, {"Data", 1500, 0}, {"t", 0, 0}});
    return correr(
        [&] { return m_sessao.Download(Host, Login, Password, RemotePath, RemoteFiles, LocalPath); },
        RemotePath);
}
