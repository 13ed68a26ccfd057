// The program's start and end as a user meets them: the road from company
// selection back out ends cleanly, a failure at start is shown in a window,
// a damaged settings file leaves the user's server where it is, and the
// windows carry the program's icon.
#include "app/Demonstracao.h"
#include "app/Programa.h"
#include "core/KilmoServidor.h"
#include "core/Sessao.h"
#include "lookups/PesquisaTabelas.h"
#include "platform/Definicoes.h"
#include "platform/Prompt.h"
#include "session/Arranque.h"
#include "session/Empresas.h"
#include "session/Fluxo.h"
#include "session/Login.h"
#include "session/SelEmpresa.h"
#include "session/Versoes.h"
#include "session/WMenu.h"
#include "session/frmLogin.h"
#include "support/BaseTeste.h"
#include "support/Capturar.h"
#include "ui/listas/ListView.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Drives the windows as the user does: Enter on the company list, Escape on
// the login, Escape on company selection.
class Condutor : public QObject {
public:
    Condutor() {
        connect(&m_relogio, &QTimer::timeout, this, [this] { passo(); });
        m_relogio.start(20);
    }
    int passos() const { return m_passo; }

private:
    void passo() {
        frmSelEmpresa* sel = Fluxo::selecao();
        frmLogin* login = Fluxo::login();
        if (m_passo == 0 && sel && sel->isVisible() && !sel->listagem().emCurso() &&
            sel->lvwEmpresas->modelo().numLinhas() > 0) {
            if (sel->lvwEmpresas->modelo().atual() < 1) sel->lvwEmpresas->modelo().setAtual(1);
            m_passo = 1;
            QTest::keyClick(sel->lvwEmpresas, Qt::Key_Return);
        } else if (m_passo == 1 && login && login->isVisible()) {
            m_passo = 2;
            QTest::keyClick(login, Qt::Key_Escape);
        } else if (m_passo == 2 && sel && sel->isVisible() && (!login || !login->isVisible())) {
            m_passo = 3;
            QTest::keyClick(sel, Qt::Key_Escape);
        }
    }
    QTimer m_relogio;
    int m_passo = 0;
};

// A private place for the settings, the servers and the single-copy lock.
struct Ambiente {
    QTemporaryDir pasta;
    QString demo = pasta.filePath("demo");
    Ambiente() {
        Definicoes::setPasta(pasta.filePath("config"));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(pasta.path()));
        db::Embutido::setHashRapido(true);
        Programa::definirNome("WTarvoTmn");
        Programa::instalarTerminar([] {});
    }
};

// The whole start, the road, and the end of the process as main ends it.
[[noreturn]] void percorrerESair() {
    Ambiente a;
    a.pasta.setAutoRemove(false);
    Programa::ligarServicos();
    Prompt::RespostasGravadas respostas;
    QTimer::singleShot(120000, [] { std::_Exit(3); });
    Condutor condutor;
    int estado = Programa::principal(*qApp, {"WTarvoTmn", "--demo", a.demo});
    for (const auto& p : respostas.pedidos()) std::fprintf(stderr, "mensagem: %s\n", qPrintable(p.texto));
    if (condutor.passos() != 3) estado = 4;
    QDir(a.pasta.path()).removeRecursively();
    std::exit(estado);
}

TEST(Programa, EscolherEmpresaFecharLoginESelecaoTerminaSemErro) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(percorrerESair(), ::testing::ExitedWithCode(0), "");
}

// A start that cannot go on says why in a window and ends with a status
// other than 0, before any window of the session opens.
TEST(Programa, FalhaNoArranqueMostradaEmJanela) {
    Ambiente a;
    QFile ficheiro(a.demo);
    ASSERT_TRUE(ficheiro.open(QIODevice::WriteOnly));
    ficheiro.write("x\n");
    ficheiro.close();
    struct Caso {
        QStringList argumentos;
        QStringList textos;  // what the window says
    };
    const Caso casos[] = {
        {{"--demo", a.demo}, {a.demo, "não é uma pasta"}},
        {{"--demo"}, {"linha de comando", "demo"}},
        {{"<@>ACT_CHK<@>srv<@>x"}, {"\"x\"", "número"}},
    };
    Programa::ligarServicos();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        Prompt::RespostasGravadas respostas;
        EXPECT_NE(Programa::principal(*qApp, QStringList{"WTarvoTmn"} + c.argumentos), 0);
        ASSERT_EQ(respostas.pedidos().size(), 1u);
        for (const QString& t : c.textos)
            EXPECT_TRUE(respostas.pedidos()[0].texto.contains(t)) << respostas.pedidos()[0].texto.toStdString();
        EXPECT_FALSE(Fluxo::selecao());
    }
}

// A damaged list of servers: the server folder and its companies stay where
// they are, a window names the file, company selection opens, and every
// window carries the program's icon.
TEST(Programa, DefinicoesDanificadasNaoTiramOServidorDoLugar) {
    Ambiente a;
    const auto r = Demonstracao::preparar(a.demo);
    ASSERT_TRUE(r.criado) << r.erro.toStdString();
    const QString ini = Definicoes::ficheiro("WQuorvant");
    const QByteArray danificado("\xFF\xFE[\0A\0u\0", 8);
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(danificado);
    }
    Programa::ligarServicos();
    Prompt::RespostasGravadas respostas;
    QTimer fechar;
    QObject::connect(&fechar, &QTimer::timeout, [&fechar] {
        frmSelEmpresa* sel = Fluxo::selecao();
        if (sel && sel->isVisible() && !sel->listagem().emCurso()) {
            fechar.stop();
            QTest::keyClick(sel, Qt::Key_Escape);
        }
    });
    fechar.start(20);
    QTimer::singleShot(60000, [] { QCoreApplication::exit(9); });
    EXPECT_EQ(Programa::principal(*qApp, {"WTarvoTmn", "--demo", a.demo}), 0);

    EXPECT_TRUE(QFileInfo::exists(a.demo + "/master.db"));
    EXPECT_TRUE(QFileInfo::exists(a.demo + "/QuorvantDEMO.db"));
    EXPECT_TRUE(QDir(a.pasta.path()).entryList({"demo.*"}, QDir::AllEntries).isEmpty());
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), danificado);
    bool nomeado = false;
    for (const auto& p : respostas.pedidos()) nomeado = nomeado || (p.texto.contains(ini) && p.texto.contains("UTF-16"));
    EXPECT_TRUE(nomeado) << "a window says what is wrong with which file";

    EXPECT_FALSE(Programa::icone().isNull());
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), Programa::icone().cacheKey());
    QFileDialog dialogo(nullptr, "Escolha o ficheiro", a.pasta.path());
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(dialogo.windowIcon().cacheKey(), Programa::icone().cacheKey()) << "Qt's own windows too";
    // Qt's own windows speak Portuguese where the machine has Qt's translations.
    capturar(&dialogo, "QFileDialog");
    QLineEdit caixa;
    const std::unique_ptr<QMenu> menu(caixa.createStandardContextMenu());
    capturar(menu.get(), "QLineEdit_menu");
}

// The direct entry: the program installs the login's checks, so it opens the
// main window for a user they let in.
TEST(Programa, EntradaDirectaAbreOMenu) {
    teste::DefinicoesTeste definicoes;
    QTemporaryDir pasta;
    db::Embutido::setHashRapido(true);
    Programa::definirNome("WTarvoTmn");
    Programa::instalarTerminar([] {});
    const QString demo = pasta.filePath("demo");
    Arranque::valoresIniciais();
    const auto r = Demonstracao::preparar(demo);
    ASSERT_TRUE(r.criado) << r.erro.toStdString();
    Programa::ligarServicos();
    // The address lookups browse through the address windows.
    EXPECT_TRUE(PesquisaTabelas::frmClientesMoradas_Carregar);
    EXPECT_TRUE(PesquisaTabelas::frmForneceMoradas_Carregar);
    Prompt::RespostasGravadas respostas;
    ASSERT_TRUE(Kilmo::EntradaDirectaMenu("[" + demo + "];[DEMO];[admin];[" + r.password + "];[SQL];"));
    for (const auto& p : respostas.pedidos()) ADD_FAILURE() << p.texto.toStdString();
    ASSERT_TRUE(Fluxo::menu());
    EXPECT_TRUE(Fluxo::menu()->isVisible());
    EXPECT_EQ(strSessaoUtilizador, "01");
    Fluxo::menu()->hide();
    Login::fecharLigacoes();
}

// Qt's own texts: qt_pt_PT and qtbase_pt_PT, or their Portuguese without the
// country, over Brazil's for what they lack.
TEST(Programa, TraducoesDoQtProcuramPortuguesDePortugalDepoisPortugues) {
    // The smallest catalogue Qt installs: its magic number and a messages block.
    const QByteArray qm("\x3c\xb8\x64\x18\xca\xef\x9c\x95\xcd\x21\x1c\xbf\x60\xa1\xbd\xdd"
                        "\x69\x00\x00\x00\x01\x01",
                        22);
    struct Caso {
        QStringList ficheiros, carregados;
    };
    const Caso casos[] = {
        {{}, {}},
        {{"qt_pt_PT", "qt_pt_BR"}, {"qt_pt_PT"}},
        {{"qt_pt", "qtbase_pt"}, {"qt_pt", "qtbase_pt"}},
        {{"qt_pt_PT", "qtbase_pt_PT", "qtbase_pt"}, {"qt_pt_PT", "qtbase_pt_PT"}},
        {{"qt_pt_PT", "qtbase_pt_BR"}, {"qtbase_pt_BR", "qt_pt_PT"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ficheiros.join(' ').toStdString());
        QTemporaryDir pasta;
        for (const QString& nome : c.ficheiros) {
            QFile f(pasta.filePath(nome + ".qm"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(qm);
        }
        EXPECT_EQ(Programa::carregarTraducoes(*qApp, pasta.path()), c.carregados);
    }
}

} // namespace
