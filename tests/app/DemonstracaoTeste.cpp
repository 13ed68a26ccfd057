// The road a user takes on the demo server: company selection lists DEMO,
// the login with the printed password opens the main window with its menus,
// and the log-off brings the login window back.
#include "app/Demonstracao.h"
#include "app/Programa.h"
#include "backup/Segurancas.h"
#include "backup/frmSegurancas.h"
#include "partner/Listagem.h"
#include "partner/frmTmn_Exportacao.h"
#include "core/Sessao.h"
#include "platform/Definicoes.h"
#include "platform/Prompt.h"
#include "session/Empresas.h"
#include "session/Arranque.h"
#include "session/Fluxo.h"
#include "session/SelEmpresa.h"
#include "session/Versoes.h"
#include "session/WMenu.h"
#include "session/frmLogin.h"
#include "support/BaseTeste.h"
#include "support/Capturar.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include "ui/listas/ListView.h"

namespace {

// Closes the backup window that the schedule opens, and remembers it did.
struct VigiaSegurancas {
    // Polling from a timer is what reaches the backup window, since a modal window runs its own
    // event loop, which keeps firing timers while the code that opened it waits.
    QTimer relogio;
    // Set only when a frmSegurancas was the active modal widget at some tick; the tests read it
    // after the close that should offer the backup.
    bool oferecida = false;
    VigiaSegurancas() {
        QObject::connect(&relogio, &QTimer::timeout, [this] {
            // qobject_cast gives null for any other modal window, or when none is open, so other
            // dialogs are left alone.
            if (auto* s = qobject_cast<frmSegurancas*>(QApplication::activeModalWidget())) {
                oferecida = true;
                // Clicking the window's own close button ends its modal loop, so the code that
                // opened it can carry on.
                s->cmdFechar->click();
            }
        });
        relogio.start(20);
    }
};


TEST(Demonstracao, DaSelecaoDeEmpresaAoMenuPrincipal) {
    teste::DefinicoesTeste definicoes;
    QTemporaryDir pasta;
    db::Embutido::setHashRapido(true);
    Programa::definirNome("WTarvoTmn");
    // fins counts calls to the installed end-of-program hook; the last check expects zero, so
    // closing login and selection after a log-off must not reach it.
    int fins = 0;
    Programa::instalarTerminar([&] { ++fins; });
    Arranque::valoresIniciais();
    // Collects the messages asked for while it lives, so the wrong-password notice and any
    // unexpected message can be checked.
    Prompt::RespostasGravadas respostas;

    const auto r = Demonstracao::preparar(pasta.path() + "/demo");
    // A fresh temporary folder must both succeed and get a newly made demo, whose r.password is
    // the login used further down.
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    ASSERT_TRUE(r.criado);

    frmSelEmpresa* sel = Fluxo::mostrarSelecao();
    // esperar waits up to 20000 ms for the company listing to end; the assertion fails if it has
    // not.
    ASSERT_TRUE(sel->listagem().esperar(20000));
    ModeloLista& empresas = sel->lvwEmpresas->modelo();
    // Rows are numbered from 1, so row 1 is the demo's only company, while columns are numbered
    // from 0.
    ASSERT_EQ(empresas.numLinhas(), 1);
    EXPECT_EQ(empresas.texto(1, 0), "DEMO");
    EXPECT_EQ(empresas.texto(1, 1), QString::fromUtf8("Empresa de Demonstração, Lda"));
    EXPECT_EQ(empresas.texto(1, 7), "1.000");
    capturar(sel, "frmSelEmpresa");

    // cmdOk acts on the current row, which must be chosen first; strSessaoEmpresa then holds that
    // row's code.
    empresas.setAtual(1);
    QTest::mouseClick(sel->cmdOk, Qt::LeftButton);
    frmLogin* login = Fluxo::login();
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(strSessaoEmpresa, "DEMO");

    login->txtLogin->setText("admin");
    login->txtPassword->setText("errada");
    capturar(login, "frmLogin");
    QTest::mouseClick(login->cmdOk, Qt::LeftButton);
    // A wrong password must open no main window and must tell the user; limpar then empties the
    // record so the later check sees only the second attempt.
    EXPECT_FALSE(Fluxo::menu());
    ASSERT_FALSE(respostas.pedidos().empty()) << "a wrong password is told";
    respostas.limpar();

    login->txtPassword->setText(r.password);
    QTest::mouseClick(login->cmdOk, Qt::LeftButton);
    WMenu* menu = Fluxo::menu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    for (const auto& p : respostas.pedidos()) ADD_FAILURE() << "mensagem inesperada: " << p.texto.toStdString();
    QStringList menus;
    // The menu bar's top-level texts in order, the ampersand of the log-off mnemonic included.
    for (QAction* a : menu->menuBar()->actions()) menus.append(a->text());
    EXPECT_EQ(menus, QStringList({QString::fromUtf8("Definição de Equivalências"),
                                  QString::fromUtf8("Listagens de Equivalências"), QString::fromUtf8("Exportação"),
                                  QString::fromUtf8("Utilitários"), "Info...", "Log &Off"}));
    EXPECT_EQ(strSessaoUtilizador, "01");
    // UsoTarvoTmn for user 01 is 1 while the session is in; after log-off it is expected back at
    // 0.
    EXPECT_EQ(ConnEmpresa.escalar("SELECT UsoTarvoTmn FROM Utilizador WHERE Codigo = '01'")->toInt(), 1);
    EXPECT_TRUE(ConnEmpresa.existeColuna("Tmn_Equivalencias", "Inventario"));
    EXPECT_TRUE(ConnEmpresa.existeTabela("Tmn_Config"));
    // Calling the timer handler directly fills the status panels now rather than after the timer's
    // interval.
    menu->Timer1_Timer();
    EXPECT_EQ(menu->painel[3]->text(), "Arm.-> 001");
    capturar(menu, "WMenu");

    // A separate connection, opened while the session is still in, so the flag can be read after
    // log-off without relying on ConnEmpresa.
    db::Ligacao vigia;
    db::ParamLigacao p{pasta.path() + "/demo", "QuorvantDEMO", "admin", r.password};
    ASSERT_TRUE(vigia.abrir(p));
    menu->LogOff->trigger();
    // Lets the log-off's queued work run before the checks.
    QApplication::processEvents();
    EXPECT_EQ(vigia.escalar("SELECT UsoTarvoTmn FROM Utilizador WHERE Codigo = '01'")->toInt(), 0);
    ASSERT_TRUE(Fluxo::login());
    EXPECT_TRUE(Fluxo::login()->aposLogOff());
    EXPECT_EQ(Fluxo::login()->txtLogin->text(), "admin");
    // Made before the login closes because closing it may open the backup window modally, which
    // would otherwise block the test.
    VigiaSegurancas vigiaSaida;
    Fluxo::login()->close();
    if (Fluxo::selecao()) Fluxo::selecao()->close();
    QApplication::processEvents();
    EXPECT_EQ(fins, 0);
}

} // namespace

namespace {
// A server that the list no longer names is kept with its companies and
// listed again; only where no server is does a new demo appear.
TEST(Demonstracao, ServidorForaDaListaFicaEVoltaALista) {
    teste::DefinicoesTeste definicoes;
    QTemporaryDir pasta;
    db::Embutido::setHashRapido(true);
    const QString demo = pasta.path() + "/demo";
    ASSERT_TRUE(Demonstracao::preparar(demo).criado);
    // An empty settings file, and one whose only server entry names another path: in both the demo
    // server is missing from the list.
    for (const QByteArray& lista : {QByteArray(), QByteArray("[Autentica%U00E7%U00E3o]\nServidor1=/outr")}) {
        QFile f(Definicoes::ficheiro("WQuorvant"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lista);
        f.close();
        // The folder already holds the demo, so preparar must succeed without making one, warn
        // naming the folder, leave only "demo" beside it and list the server again.
        const auto r = Demonstracao::preparar(demo);
        EXPECT_TRUE(r.ok) << r.erro.toStdString();
        EXPECT_FALSE(r.criado);
        EXPECT_TRUE(r.aviso.contains(demo)) << r.aviso.toStdString();
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"demo"});
        EXPECT_TRUE(QFileInfo::exists(demo + "/QuorvantDEMO.db"));
        bool listado = false;
        // ler(20) reads the first 20 entries, as company selection does.
        for (const EntradaServidor& e : ListaServidores::ler(20)) listado = listado || e.servidor == demo;
        EXPECT_TRUE(listado);
        // A further call finds the server listed, so it has nothing to warn about.
        EXPECT_TRUE(Demonstracao::preparar(demo).aviso.isEmpty()) << "listed: nothing more to say";
    }
}

// When the server list cannot be written the demo server is never said to
// be listed: every start says it could not be listed, and why; a new demo
// server is made and the same is said of it.
TEST(Demonstracao, ListaQueNaoPodeSerGravadaDizPorque) {
    // The demo is made once under a settings scope that ends at the brace, so each case below
    // starts from its own settings while the server folder stays.
    QTemporaryDir pasta;
    db::Embutido::setHashRapido(true);
    const QString demo = pasta.filePath("demo");
    {
        teste::DefinicoesTeste definicoes;
        ASSERT_TRUE(Demonstracao::preparar(demo).criado);
    }
    // An empty ordinary file, used by the first case as a settings folder that cannot be one.
    const QString ficheiro = pasta.filePath("ficheiro");
    {
        QFile f(ficheiro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // causa is called only after the case's settings are in place, since Definicoes::ficheiro
    // depends on them.
    const struct {
        const char* nome;
        std::function<void()> preparar;
        std::function<QString()> causa; // what the warnings say
    } casos[] = {
        {"pasta das definições que é um ficheiro", [&] { Definicoes::setPasta(ficheiro); },
         [&] { return ficheiro + " é um ficheiro"; }},
        {"definições ligadas a uma pasta",
         [&] { ASSERT_TRUE(QFile::link(pasta.path(), Definicoes::ficheiro("WQuorvant"))); },
         [] { return Definicoes::ficheiro("WQuorvant"); }},
        {"definições com linhas que não o são",
         [] {
             QFile f(Definicoes::ficheiro("WQuorvant"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("isto não é uma definição\n");
         },
         [] { return Definicoes::ficheiro("WQuorvant"); }},
        {"lista cheia",
         [] {
             // Fills entries 1 to 20, as many as the list is read to, leaving no free entry for
             // the demo.
             for (int n = 1; n <= 20; ++n)
                 ListaServidores::gravar(n, "/srv" + QString::number(n), "sa", "", "SQL");
         },
         [] { return QString("20"); }},
    };
    int i = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new settings scope per case, made before preparar so each breakage applies to that
        // case's settings alone.
        teste::DefinicoesTeste definicoes;
        c.preparar();
        // Two starts per case: the warning must repeat on each, naming the cause, never saying the
        // server went back to the list nor mentioning a temporary copy.
        for (int inicio = 0; inicio < 2; ++inicio) {
            const auto r = Demonstracao::preparar(demo);
            EXPECT_TRUE(r.ok) << r.erro.toStdString();
            EXPECT_FALSE(r.criado);
            EXPECT_TRUE(r.aviso.contains(demo)) << r.aviso.toStdString();
            EXPECT_FALSE(r.aviso.contains(QString::fromUtf8("voltou à lista"))) << r.aviso.toStdString();
            EXPECT_TRUE(r.aviso.contains(c.causa())) << r.aviso.toStdString();
            EXPECT_FALSE(r.aviso.contains("cópia temporária")) << r.aviso.toStdString();
        }
        // After both starts the demo server must still be absent from the list.
        for (const EntradaServidor& e : ListaServidores::ler(20))
            EXPECT_NE(e.servidor, demo);
        // A never-used folder per case (novo1, novo2, ...), so preparar makes a fresh demo there
        // that gets a password and the same warning with the same cause.
        const QString novo = pasta.filePath("novo" + QString::number(++i));
        const auto r = Demonstracao::preparar(novo);
        EXPECT_TRUE(r.criado) << r.erro.toStdString();
        EXPECT_FALSE(r.password.isEmpty());
        EXPECT_TRUE(r.aviso.contains(novo) && r.aviso.contains(c.causa())) << r.aviso.toStdString();
        EXPECT_FALSE(r.aviso.contains("cópia temporária")) << r.aviso.toStdString();
    }
}

TEST(Demonstracao, PastaComOutrosFicheirosNaoEUsada) {
    teste::DefinicoesTeste definicoes;
    QTemporaryDir pasta;
    QFile outro(pasta.filePath("notas.txt"));
    ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
    outro.close();
    // A folder holding an unrelated file is refused: preparar fails, names the folder, and leaves
    // notas.txt as the folder's only file.
    const auto r = Demonstracao::preparar(pasta.path());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.erro.contains(pasta.path())) << r.erro.toStdString();
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{"notas.txt"});
}

// The demo offers the backup when its administrator leaves, every day.
TEST(Demonstracao, AgendaASegurancaNaSaida) {
    teste::DefinicoesTeste definicoes;
    QTemporaryDir pasta;
    db::Embutido::setHashRapido(true);
    const auto r = Demonstracao::preparar(pasta.filePath("demo"));
    ASSERT_TRUE(r.criado) << r.erro.toStdString();
    db::Ligacao lig;
    // Opens the demo's database as Demonstracao::kLogin with the password preparar returned, to
    // read its backup schedule.
    ASSERT_TRUE(lig.abrir({pasta.filePath("demo"), "QuorvantDEMO", Demonstracao::kLogin, r.password}));
    const auto agenda = Segurancas::lerAgenda(lig);
    ASSERT_TRUE(agenda);
    EXPECT_EQ(agenda->opcao, "Saida");
    EXPECT_EQ(agenda->utilizadores, QStringList{"01"});
    // Seven consecutive days cover every day of the week; on each the backup on leaving must be
    // due for user 01.
    for (int dia = 0; dia < 7; ++dia) {
        const QDateTime noite(QDate(2026, 1, 5).addDays(dia), QTime(23, 59));
        EXPECT_EQ(Segurancas::agendaDevida(lig, "01", "Saida", noite), true) << dia;
    }
    // The schedule has only the leaving option, so a backup on entry is not due.
    EXPECT_EQ(Segurancas::agendaDevida(lig, "01", "Entrada", QDateTime::currentDateTime()), false);
}
} // namespace

namespace {
// Lets closed windows be deleted and what their deletion queued run.
void assentar() {
    // processEvents does not carry out deleteLater requests, so DeferredDelete events are sent
    // explicitly; three rounds let a deletion that queues another settle.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// From the main menu to the export window: the demo's day goes into the
// demo's export folder, and the windows closed by their own buttons leave
// no empty frame behind in the main window.
TEST(Demonstracao, ExportacaoAbertaDoMenu) {
    teste::DefinicoesTeste definicoes;
    QTemporaryDir pasta;
    db::Embutido::setHashRapido(true);
    Programa::definirNome("WTarvoTmn");
    Programa::instalarTerminar([] {});
    Arranque::valoresIniciais();
    Programa::ligarServicos();
    EXPECT_NE(Tmn::novaImpressora(), nullptr) << "the listings have a printer to print on";
    Prompt::RespostasGravadas respostas;

    const auto r = Demonstracao::preparar(pasta.path() + "/demo");
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    frmSelEmpresa* sel = Fluxo::mostrarSelecao();
    ASSERT_TRUE(sel->listagem().esperar(20000));
    sel->lvwEmpresas->modelo().setAtual(1);
    QTest::mouseClick(sel->cmdOk, Qt::LeftButton);
    ASSERT_TRUE(Fluxo::login());
    Fluxo::login()->txtLogin->setText("admin");
    Fluxo::login()->txtPassword->setText(r.password);
    QTest::mouseClick(Fluxo::login()->cmdOk, Qt::LeftButton);
    WMenu* menu = Fluxo::menu();
    ASSERT_TRUE(menu);
    QMdiArea* area = menu->mdiArea;

    // Found by object name; the window it opens is closed by its own cmdFechar, after which the
    // area must hold no frame.
    menu->findChild<QAction*>("mnuClientes")->trigger();
    ASSERT_EQ(area->subWindowList().size(), 1);
    QTest::mouseClick(area->subWindowList()[0]->widget()->findChild<QPushButton*>("cmdFechar"), Qt::LeftButton);
    assentar();
    EXPECT_TRUE(area->subWindowList().isEmpty()) << "the closed window's frame went with it";

    menu->resize(730, 465); // the main window's first size on a small screen
    QApplication::processEvents();
    menu->mnuExportacao->trigger();
    ASSERT_EQ(area->subWindowList().size(), 1);
    QMdiSubWindow* moldura = area->subWindowList()[0];
    auto* w = qobject_cast<frmTmn_Exportacao*>(moldura->widget());
    ASSERT_TRUE(w);
    const QString destino = pasta.path() + "/demo/exportacao";
    // absolutePath normalises the field's text so that it compares equal to the demo's exportacao
    // folder.
    EXPECT_EQ(QDir(w->txtLocalizacaoExporta->text()).absolutePath(), destino);
    respostas.limpar();
    // Answers the confirmation; any message other than it fails the test.
    respostas.responder(1); // "Confirma a Exportação?"
    QTest::mouseClick(w->cmdExportar, Qt::LeftButton);
    for (const auto& p : respostas.pedidos())
        if (!p.texto.contains("Confirma")) ADD_FAILURE() << "mensagem inesperada: " << p.texto.toStdString();
    // Sorted by name; exactly three files must be written, each starting with "|" and ending with
    // "||" and a CR LF.
    const QStringList ficheiros = QDir(destino).entryList({"XNET_DEMO01_*.TXT"}, QDir::Files, QDir::Name);
    ASSERT_EQ(ficheiros.size(), 3) << ficheiros.join(' ').toStdString();
    for (const QString& f : ficheiros) {
        QFile ler(destino + "/" + f);
        ASSERT_TRUE(ler.open(QIODevice::ReadOnly));
        const QByteArray dados = ler.readAll();
        EXPECT_TRUE(dados.endsWith("||\r\n")) << f.toStdString();
        EXPECT_TRUE(dados.startsWith("|")) << f.toStdString();
    }
    // The unattended run leaves its progress frame open below the tabs.
    w->setRelogio([] { return QDateTime(QDate::currentDate(), QTime(10, 30, 5)); });
    // Automatic export at 10:30 with the clock fixed at 10:30:05, then the timer handler is called
    // directly so the run happens at once.
    w->chkExportaAuto->setChecked(true);
    w->txtExportaHora->setText("10:30");
    w->tmrExporta_Timer();
    EXPECT_TRUE(w->fraExporta->isVisibleTo(w));
    EXPECT_TRUE(w->lblResultado->text().startsWith("Ficheiros gravados")) << w->lblResultado->text().toStdString();
    QApplication::processEvents();
    // The height must reach both the minimum size hint and the height needed for the current
    // width.
    EXPECT_GE(w->height(), std::max(w->minimumSizeHint().height(), w->heightForWidth(w->width())))
        << "the progress frame and the outcome do not squeeze the fields";
    capturar(moldura, "frmTmn_Exportacao");

    QTest::mouseClick(w->cmdFechar, Qt::LeftButton);
    assentar();
    EXPECT_TRUE(area->subWindowList().isEmpty());

    menu->LogOff->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(Fluxo::login());
    // The demo's schedule offers the backup as its administrator leaves.
    VigiaSegurancas vigia;
    Fluxo::login()->close();
    // Closing the login after a log-off must bring up the backup window, since the demo's schedule
    // makes it due on leaving.
    EXPECT_TRUE(vigia.oferecida);
    // Selection is closed only if it exists, so no window outlives the test.
    if (Fluxo::selecao()) Fluxo::selecao()->close();
    QApplication::processEvents();
}
} // namespace
