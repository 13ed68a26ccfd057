#include "partner/frmFtpClientDirect.h"

#include "core/Sessao.h"
#include "platform/Prompt.h"
#include "ui/EDivFormularios.h"
#include "ui/listas/ListView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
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

    m_sessao.aoMudar = [this] { actualizar(); };
    m_sessao.aoTomar = [this](const QString& nome, int64_t tamanho, const QString& data) {
        ModeloLista& m = lvwFiles->modelo();
        const int linha = m.adicionarLinha(nome);
        m.setTexto(linha, 1, QString::number(tamanho));
        m.setTexto(linha, 2, data);
        m.setTexto(linha, 3, QString());
    };
    m_sessao.perguntarCancelar = [this](const QString& t) {
        return !m_semPerguntas && perguntaSimNao(t, "critico");
    };
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cancelar(); });
}

void frmFtpClientDirect::actualizar() {
    // Repaints at most every 50 ms, so that progress shows and the cancel button answers.
    const qint64 agora = QDateTime::currentMSecsSinceEpoch();
    if (agora - m_ultimaPintura < 50 && m_sessao.Ftp.Status() == Tmn::ClienteFtp::Transferindo) return;
    m_ultimaPintura = agora;
    QString log = m_sessao.log;
    txtStatus->setPlainText(log.replace("\r\n", "\n"));
    txtStatus->moveCursor(QTextCursor::End);
    const qint64 escala = m_sessao.maximoBarra > 2000000000 ? 1024 : 1;
    pgBar1->setMaximum(int(m_sessao.maximoBarra / escala));
    pgBar1->setValue(int(std::min(m_sessao.valorBarra, m_sessao.maximoBarra) / escala));
    pnlFaltam->setText(m_sessao.faltam);
    if (m_sessao.Ftp.Status() == Tmn::ClienteFtp::Transferindo)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
    QCoreApplication::processEvents();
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
    if (m_sessao.Ftp.Status() != Tmn::ClienteFtp::Transferindo) return;
    if (m_semPerguntas || perguntaSimNao("Transferencia em curso!\rPretende cancelar?", "exclamacao"))
        m_sessao.Cancelar();
}

void frmFtpClientDirect::closeEvent(QCloseEvent* e) {
    // Closing during a transfer stops it; the session then ends by itself.
    if (m_emCurso) m_sessao.Cancelar();
    QDialog::closeEvent(e);
}

bool frmFtpClientDirect::correr(const std::function<Tmn::ResultadoFtp()>& sessao,
                                const QString& pastaRemota) {
    pnlPasta->setText(pastaRemota);
    EDiv::CenterForm(this);
    const auto executar = [&] {
        m_emCurso = true;
        setCursor(Qt::WaitCursor);
        m_resultado = sessao();
        unsetCursor();
        m_emCurso = false;
        hide();
    };
    if (m_semPerguntas) {
        show();
        QCoreApplication::processEvents();
        executar();
    } else {
        QTimer::singleShot(0, this, [&] {
            executar();
            done(0);
        });
        exec();
    }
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
    Configura_lvwFicheiros(*lvwFiles, {{"Nome", 1800, 0}, {"Tamanho", 900, 1}, {"Data", 1500, 0}, {"t", 0, 0}});
    return correr(
        [&] { return m_sessao.Download(Host, Login, Password, RemotePath, RemoteFiles, LocalPath); },
        RemotePath);
}
