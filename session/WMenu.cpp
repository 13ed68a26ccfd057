/*
 * The program's main MDI window. Menu entries map through fixed tables to form names, and
 * `abrirJanela` builds each form through a registered factory, gated by the user's access rights.
 * `carregar` must run after the session holds the company: it checks the connection and
 * ParamGeral, marks the user in use, creates the program's tables and starts two timers. One timer
 * refreshes the status-bar panels every second; the other checks the database version every ten
 * seconds and ends the program when the database is newer. The first show creates the backdrop,
 * and the first close unmarks the user and closes every connection.
 */
#include "session/WMenu.h"

#include "core/CaixaMensagem.h"
#include "core/ErroAdo.h"
#include "core/KilmoLigacao.h"
#include "core/KilmoProgresso.h"
#include "core/ParametrosEmpresa.h"
#include "core/Sessao.h"
#include "platform/Relogio.h"
#include "session/Acessos.h"
#include "session/Configuracao.h"
#include "session/Ganchos.h"
#include "session/Parametros.h"
#include "session/Versoes.h"
#include "ui/dialogos/frmAbout.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <algorithm>
#include <QTimer>

namespace {
// `accao` becomes the QAction's object name, and `form` is both the name looked up in Ganchos and
// the object name of the opened widget.
struct ComandoJanela {
    const char* accao;
    const char* form;
};
// The eleven window commands, by menu entry (captions of the gate: the forms' own).
const ComandoJanela kEquivalencias[] = {{"mnuTabTipoMov", "frmTmn_TabTipoMov"},
                                        {"mnuClientes", "frmTmn_Clientes"},
                                        {"mnuFornecedores", "frmTmn_Fornecedores"},
                                        {"mnuProdutos", "frmTmn_Produtos"},
                                        {"mnuArmazens", "frmTmn_Armazens"}};
const ComandoJanela kListagens[] = {{"mnuImpTabTipoMov", "frmImpTmn_TabTipoMov"},
                                    {"mnuImpClientes", "frmImpTmn_Clientes"},
                                    {"mnuImpFornecedores", "frmImpTmn_Fornecedores"},
                                    {"mnuImpProdutos", "frmImpTmn_Produtos"},
                                    {"mnuImpArmazens", "frmImpTmn_Armazens"}};
// Shared by index by both menus. The loops use the literal 5, so kEquivalencias, kListagens and
// this array must keep five entries in the same order.
const char* kEntradas[] = {"Tipos de Movimento", "Clientes", "Fornecedores", "Produtos", "Armazéns"};

// Returns an empty caption when the form is not among the program's forms.
QString captionDoForm(const QString& nome) {
    for (const Acessos::DescricaoForm& f : Acessos::formsDoPrograma())
        if (f.nome == nome) return f.caption;
    return {};
}

// A status-bar panel: as wide as its design width when there is room, never
// narrower than its text, so a narrow window shortens the others' blank
// space before it cuts a text.
class PainelEstado : public QLabel {
public:
    PainelEstado(int largura, QWidget* pai) : QLabel(pai), m_largura(largura) {}
    // With a design width of 188, a text 120 wide gives 188 and a text 250 wide gives 250.
    QSize sizeHint() const override {
        const QSize t = QLabel::sizeHint();
        return {std::max(m_largura, t.width()), t.height()};
    }
    // The minimum is the text width alone, so the layout may take away the blank space but never
    // cut the text.
    QSize minimumSizeHint() const override { return QLabel::sizeHint(); }

private:
    int m_largura;
};

// The frame of a child window wide enough for its title, its icon and its
// three buttons, as far as the MDI area allows.
void larguraParaTitulo(QMdiSubWindow* s, QMdiArea* area) {
    QStyleOptionTitleBar o;
    o.initFrom(s);
    o.titleBarFlags = s->windowFlags();
    o.text = s->windowTitle();
    o.icon = s->windowIcon();
    // The rectangle is made far wider than any title so the label's rectangle is measured with
    // room. `resto` is then what the icon, buttons and margins take.
    o.rect = QRect(0, 0, 2000, s->style()->pixelMetric(QStyle::PM_TitleBarHeight, &o, s));
    const QRect texto = s->style()->subControlRect(QStyle::CC_TitleBar, &o, QStyle::SC_TitleBarLabel, s);
    const int resto = o.rect.width() - texto.width();
    // For example, a title 150 wide with `resto` 90 needs 150+90+16 = 256, capped by the viewport
    // width.
    const int necessaria = QFontMetrics(s->font()).horizontalAdvance(s->windowTitle()) + resto + 16;
    const int largura = std::min(necessaria, area->viewport()->width());
    // The frame is only ever widened, never narrowed.
    if (s->width() < largura) s->resize(largura, s->height());
}

void acessoNegado() { CaixaMensagem::mostrar("Acesso Negado !", "critico"); }

// A modal window of another folder, when one is registered under that name.
bool abrirDialogo(const QString& nome) {
    // Returns true whenever a factory exists. A widget that is not a QDialog is deleted without
    // ever being shown.
    const Ganchos::FabricaJanela f = Ganchos::janela(nome);
    if (!f) return false;
    QWidget* w = f(nullptr);
    if (auto* d = qobject_cast<QDialog*>(w)) d->exec();
    delete w;
    return true;
}
} // namespace

// WA_DeleteOnClose: the window deletes itself after being closed, and closeEvent does the cleanup
// before that.
WMenu::WMenu(QWidget* pai) : QMainWindow(pai) {
    setObjectName("WMenu");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kCaption);
    if (!picIconePrograma.isNull()) setWindowIcon(picIconePrograma);
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName("mdiArea");
    mdiArea->setBackground(Qt::black);
    setCentralWidget(mdiArea);

    // Object names are set so actions can be found by name, for example by the access-rights code.
    auto adicionar = [this](QMenu* m, const QString& texto, const char* nome) {
        QAction* a = m->addAction(texto);
        a->setObjectName(nome);
        return a;
    };
    mnuEquivalencias = menuBar()->addMenu(QString::fromUtf8("Definição de Equivalências"));
    mnuEquivalencias->setObjectName("mnuEquivalencias");
    for (int i = 0; i < 5; ++i) {
        const QString form = kEquivalencias[i].form;
        connect(adicionar(mnuEquivalencias, QString::fromUtf8(kEntradas[i]), kEquivalencias[i].accao),
                &QAction::triggered, this, [this, form] { abrirJanela(form, captionDoForm(form)); });
    }
    mnuListagens = menuBar()->addMenu(QString::fromUtf8("Listagens de Equivalências"));
    mnuListagens->setObjectName("mnuListagens");
    for (int i = 0; i < 5; ++i) {
        const QString form = kListagens[i].form;
        connect(adicionar(mnuListagens, QString::fromUtf8(kEntradas[i]), kListagens[i].accao), &QAction::triggered,
                this, [this, form] { abrirJanela(form, captionDoForm(form)); });
    }
    mnuExportacao = menuBar()->addAction(QString::fromUtf8("Exportação"));
    mnuExportacao->setObjectName("mnuExportacao");
    connect(mnuExportacao, &QAction::triggered, this,
            [this] { abrirJanela("frmTmn_Exportacao", captionDoForm("frmTmn_Exportacao")); });
    mnuUtilitarios = menuBar()->addMenu(QString::fromUtf8("Utilitários"));
    mnuUtilitarios->setObjectName("mnuUtilitarios");
    mnuDefImpressorass = adicionar(mnuUtilitarios, "Definir Impressoras", "mnuDefImpressorass");
    mnuDefImpressorass->setShortcut(QKeySequence("Ctrl+I"));
    connect(mnuDefImpressorass, &QAction::triggered, this, [this] {
        if (!abrirDialogo("frmPrintDlg"))
            CaixaMensagem::mostrar("A escolha de impressoras ainda não está disponível neste programa.", "informacao");
    });
    Informa = menuBar()->addAction("Info...");
    Informa->setObjectName("Informa");
    connect(Informa, &QAction::triggered, this, [this] {
        frmAbout sobre(this);
        sobre.exec();
    });
    LogOff = menuBar()->addAction("Log &Off");
    LogOff->setObjectName("LogOff");
    // Log Off only closes the window, which runs closeEvent's cleanup.
    connect(LogOff, &QAction::triggered, this, &QWidget::close);

    // The popup of list views; never in the menu bar.
    ListView_Inverte = new QMenu("ListView_Inverte", this);
    ListView_Inverte->setObjectName("ListView_Inverte");
    // These actions only set global flags; the list views that show this popup read and act on
    // them.
    connect(adicionar(ListView_Inverte, "Inverte Selecção", "Inverte_Select"), &QAction::triggered, this,
            [] { blnLvwInverte = true; });
    connect(adicionar(ListView_Inverte, "Ligar Todos", "Inverte_Select_Liga"), &QAction::triggered, this,
            [] { blnLvwLiga = true; });
    connect(adicionar(ListView_Inverte, "Desligar Todos", "Inverte_Select_Desliga"), &QAction::triggered, this,
            [] { blnLvwDesliga = true; });

    StatusBar1 = statusBar();
    StatusBar1->setObjectName("StatusBar1");
    // Each width is divided by 15 with integer division: 2822/15 = 188, 3528/15 = 235, 1587/15 =
    // 105 and 1235/15 = 82. Panel1 has width 0 and stretch 1, so it takes whatever is left.
    const int larguras[5] = {0, 2822, 3528, 1587, 1235};
    for (int i = 0; i < 5; ++i) {
        painel[i] = new PainelEstado(larguras[i] / 15, this);
        painel[i]->setObjectName(QString("Panel%1").arg(i + 1));
        painel[i]->setFrameShape(QFrame::Panel);
        painel[i]->setFrameShadow(QFrame::Sunken);
        if (i == 0)
            StatusBar1->addWidget(painel[i], 1);
        else
            StatusBar1->addPermanentWidget(painel[i]);
    }
    prgMenu = new QProgressBar(this);
    prgMenu->setObjectName("prgMenu");
    prgMenu->setRange(0, 100);
    prgMenu->setMaximumHeight(13);
    prgMenu->setTextVisible(false);
    prgMenu->hide();
    // Placed before Panel1 and hidden. It is handed to Kilmo here and taken back with null in
    // closeEvent.
    StatusBar1->insertWidget(0, prgMenu, 0);
    Kilmo::instalarBarraMenu(prgMenu);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &WMenu::Timer1_Timer);
    tmrVersao = new QTimer(this);
    tmrVersao->setObjectName("tmrVersao");
    tmrVersao->setInterval(10000);
    connect(tmrVersao, &QTimer::timeout, this, &WMenu::tmrVersao_Timer);

    // 10000/15 = 666 by 7000/15 = 466 as the minimum; 11865/15 = 791 by 7545/15 = 503 as the start
    // size.
    setMinimumSize(10000 / 15, 7000 / 15);
    resize(11865 / 15, 7545 / 15);
}

WMenu::~WMenu() = default;

bool WMenu::carregar() {
    // When loading is inhibited it reports success without checking anything or starting the
    // timers.
    if (blnInibeFormLoad) return true;
    if (!picIconePrograma.isNull()) setWindowIcon(picIconePrograma);
    setWindowTitle(kCaption + "    ( Versão: " + Versao::pontuada() + " )");
    painel[0]->setText(strSessaoNomeEmpresa);
    painel[2]->setText(strSessaoUtilizador + " - " + strSessaoLoginUtilizador);
    // May end the program when the connection does not answer. The check on the next line covers a
    // `terminar` hook that returns.
    Verifica_Ligacao_BD(ConnEmpresa);
    if (!ConnEmpresa.aberta()) return false;
    Carrega_Parametros();
    db::Recordset pg = ConnEmpresa.abrirRs("SELECT * FROM ParamGeral");
    // ParamGeral must open without error and have at least one row; otherwise the program ends.
    if (!pg.aberto() || !pg.erro().ok() || pg.eof()) {
        CaixaMensagem::mostrar("Empresa não está devidamente configurada!", "critico");
        Programa::terminar();
        return false;
    }
    pg.fechar();
    Verifica_Configuracao();
    // A failed mark is reported but loading continues.
    if (!ConnEmpresa.executar("UPDATE Utilizador SET UsoTarvoTmn = 1 WHERE Codigo = ?", {strSessaoUtilizador}))
        reportarErroDb(ConnEmpresa.lastError(), windowTitle(), "Marcar o Utilizador em Uso");
    QStringList falhas;
    // Missing tables only warn; the window still loads and the timers start.
    if (!Ganchos::criarTabelas(ConnEmpresa, falhas))
        CaixaMensagem::mostrar("Não foi possível criar as tabelas do programa na base de dados:\n" + falhas.join("\n") +
                                   "\nAs janelas de equivalências e de exportação podem não funcionar.",
                               "exclamacao");
    Timer1->start();
    tmrVersao->start();
    return true;
}

QMdiSubWindow* WMenu::abrirJanela(const QString& nomeForm, const QString& strCaption) {
    for (QMdiSubWindow* s : mdiArea->subWindowList())
        if (s->widget() && s->widget()->objectName() == nomeForm) {
            mdiArea->setActiveSubWindow(s);
            return s;
        }
    const Ganchos::FabricaJanela fabrica = Ganchos::janela(nomeForm);
    if (!fabrica) {
        // The window is not part of this build: the rights still decide what the user is told.
        const bool admin = strSessaoUtilizador == "00" || strSessaoUtilizador == "01";
        const Acessos::Direito d = admin ? Acessos::Direito::Permitido
                                         : Acessos::direitoForm(strSessaoUtilizador, nomeForm, strCaption);
        // With no rights row for the form, GetBotoes runs for each matching form description, and
        // the user is still refused below.
        if (d == Acessos::Direito::SemLinha)
            for (const Acessos::DescricaoForm& f : Acessos::formsDoPrograma())
                if (f.nome == nomeForm) Acessos::GetBotoes(f, strSessaoUtilizador, 0);
        if (d != Acessos::Direito::Permitido) {
            acessoNegado();
            return nullptr;
        }
        CaixaMensagem::mostrar("A janela \"" + strCaption + "\" ainda não está disponível neste programa.",
                               "informacao");
        return nullptr;
    }
    QWidget* w = fabrica(mdiArea);
    if (!w) return nullptr;
    if (w->objectName().isEmpty()) w->setObjectName(nomeForm);
    if (w->windowTitle().isEmpty()) w->setWindowTitle(strCaption);
    // A refused widget is deleted before it is ever added to the MDI area.
    if (!Acessos::FormAcessos(*w, strSessaoUtilizador, strCaption, nomeForm, false)) {
        delete w;
        acessoNegado();
        return nullptr;
    }
    // The size the window gave itself (the frame would otherwise take only its size hint).
    const QSize pedido = w->testAttribute(Qt::WA_Resized) ? w->size() : QSize();
    // The partner windows are fixed dialogs: a close box, no minimise or maximise button.
    QMdiSubWindow* s = mdiArea->addSubWindow(w, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    s->setAttribute(Qt::WA_DeleteOnClose);
    if (!picIconePrograma.isNull()) s->setWindowIcon(picIconePrograma);
    // A window closed by its own button takes its frame with it; queued, so
    // that a frame already being destroyed is not reached.
    connect(w, &QObject::destroyed, s, &QMdiSubWindow::close, Qt::QueuedConnection);
    s->show();
    w->show();
    // A request of 400×300 inside a frame that adds 10×30 gives 410×330. The result is bounded by
    // the viewport and kept at least the frame's minimum size hint.
    if (pedido.isValid()) {
        const QSize moldura = s->size() - w->size();
        s->resize((pedido + moldura).boundedTo(mdiArea->viewport()->size()).expandedTo(s->minimumSizeHint()));
    }
    // The title width check comes after the resize, so it can only widen the final size.
    larguraParaTitulo(s, mdiArea);
    // Each opens at the top left corner of the main window's client area.
    s->move(0, 0);
    return s;
}

QString WMenu::dataHoraRegional(const QDateTime& t) {
    // The user's short date and long time; the long time without the time
    // zone, which the desktop's general date format does not show.
    const QLocale l = QLocale::system();
    QString hora = l.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zona(QStringLiteral("\\s*\\bt+\\b\\s*"));
    // "HH:mm:ss t" becomes "HH:mm:ss"; the "t" tokens and the spaces around them are removed.
    hora = hora.remove(zona).trimmed();
    return l.toString(t.date(), QLocale::ShortFormat) + u' ' + l.toString(t.time(), hora);
}

// Runs every second once `carregar` started it. The warehouse and cash-box texts are re-read each
// time, so changes to those globals show within a second.
void WMenu::Timer1_Timer() {
    painel[1]->setText(dataHoraRegional(Relogio::agora()));
    painel[3]->setText("Arm.-> " + strArmazemDefeito);
    painel[4]->setText("Cx.-> " + strCaixaDefeito);
}

void WMenu::tmrVersao_Timer() {
    // When the database cannot be opened, `codigo` stays 0 (SemVersao) and nothing happens.
    int16_t codigo = 0;
    Verifica_Versao(DestinoVersao::daSessao(), false, true, codigo);
    if (codigo != Versao::ProgramaAntigo) return;
    // Stopped before the modal message, so a tick during its event loop cannot start the same
    // steps again.
    tmrVersao->stop();
    if (isMinimized()) showMaximized();
    CaixaMensagem::mostrar("Atenção que a base de dados foi actualizada por uma versão do aplicativo superior à sua !",
                           "critico");
    Actualiza_Aplicativo(true);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    Programa::terminar();
}

void WMenu::closeEvent(QCloseEvent* e) {
    // `m_fechada` makes the cleanup run once even if close arrives twice; the event is always
    // accepted. The user is unmarked while ConnEmpresa is still open, and child windows close
    // before the connections do.
    if (!m_fechada) {
        m_fechada = true;
        Timer1->stop();
        tmrVersao->stop();
        if (ConnEmpresa.aberta() &&
            !ConnEmpresa.executar("UPDATE Utilizador SET UsoTarvoTmn = 0 WHERE Codigo = ?", {strSessaoUtilizador}))
            reportarErroDb(ConnEmpresa.lastError(), windowTitle(), "Desmarcar o Utilizador em Uso");
        mdiArea->closeAllSubWindows();
        Kilmo::Fecha_Conneccao(ConnEmpresa);
        Kilmo::Fecha_Conneccao(ConnContabilidade);
        Kilmo::Fecha_Conneccao(ConnEmpresa2);
        Kilmo::Fecha_Conneccao(ConnEmpresa3);
        Kilmo::instalarBarraMenu(nullptr);
        emit fechada();
    }
    e->accept();
}

void WMenu::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Created on the first show only, when the viewport has its size. The certificate check runs
    // once with it.
    if (!m_fundo) {
        m_fundo = new frmImagemNova(mdiArea);
        m_fundo->ResizeForm();
        Ganchos::verificarCertificados();
    }
}

void WMenu::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // Nothing happens before the first show, since the backdrop does not exist yet.
    if (m_fundo) m_fundo->ResizeForm();
}

// ---- backdrop ----

frmImagemNova::frmImagemNova(QWidget* pai) : QWidget(pai) {
    setObjectName("frmImagemNova");
    // Never shown itself: the label only holds the pixmap that ResizeForm paints as the MDI
    // background.
    hide();
    imgImagem = new QLabel(this);
    imgImagem->setObjectName("imgImagem");
    imgImagem->setScaledContents(true);
    bool encontrada = false;
    // The code is the upper-cased program name; a name with no entry in the table shows the
    // message.
    imgImagem->setPixmap(imagemDoPrograma(Programa::nome().toUpper(), QSize(1200, 800), &encontrada));
    if (!encontrada) CaixaMensagem::mostrar("sem Imagem defenida -> " + Programa::nome(), "critico");
}

QPixmap frmImagemNova::imagemDoPrograma(const QString& codigo, const QSize& tamanho, bool* encontrada) {
    // Each program of the family has its own colours and title on the backdrop.
    struct Entrada {
        const char* codigo;
        QColor cima, baixo;
        const char* titulo;
    };
    static const Entrada tabela[] = {
        {"WTARVOTMN", QColor(18, 52, 86), QColor(4, 12, 24), "Exportação TMN"},
    };
    QColor cima(60, 60, 60), baixo(20, 20, 20);
    QString titulo;
    // An unknown code gives a grey gradient without a title and leaves `*encontrada` false; a null
    // pointer is accepted.
    if (encontrada) *encontrada = false;
    for (const Entrada& e : tabela)
        if (codigo == e.codigo) {
            cima = e.cima;
            baixo = e.baixo;
            titulo = QString::fromUtf8(e.titulo);
            if (encontrada) *encontrada = true;
        }
    QPixmap p(tamanho);
    QPainter pintor(&p);
    QLinearGradient g(0, 0, 0, tamanho.height());
    g.setColorAt(0, cima);
    g.setColorAt(1, baixo);
    pintor.fillRect(p.rect(), g);
    if (!titulo.isEmpty()) {
        pintor.setPen(QColor(255, 255, 255, 60));
        QFont f("Sans", 56, QFont::Bold);
        pintor.setFont(f);
        // White at alpha 60, kept 40 pixels from the right and bottom edges.
        pintor.drawText(p.rect().adjusted(0, 0, -40, -40), Qt::AlignRight | Qt::AlignBottom, titulo);
    }
    return p;
}

void frmImagemNova::ResizeForm() {
    // The backdrop is the MDI area's own background: always behind every
    // child window, whatever is activated or clicked.
    auto* mdi = qobject_cast<QMdiArea*>(parentWidget());
    if (!mdi) return;
    const QSize t = mdi->viewport()->size();
    // Skipped while the viewport is empty or there is no pixmap. The pixmap is stretched to the
    // viewport without keeping its aspect ratio.
    if (t.isEmpty() || imgImagem->pixmap().isNull()) return;
    mdi->setBackground(QBrush(imgImagem->pixmap().scaled(t, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}
