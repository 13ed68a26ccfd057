// FTP sessions against a real server on 127.0.0.1, started by the test.
#include "ServidorFtp.h"
#include "partner/SessaoFtp.h"
#include "partner/frmFtpClientDirect.h"
#include "platform/Prompt.h"
#include "support/Ficheiros.h"
#include "ui/listas/ListView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace teste;

namespace {

// The files in the server's folder "entrada", hidden ones too.
QStringList remotos(const ServidorFtp& srv) {
    return QDir(srv.raiz.path() + "/entrada").entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class FtpTeste : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GT(srv.porta, 0) << "o servidor FTP de teste não arrancou"; }
    Tmn::ResultadoFtp enviar(Tmn::SessaoFtp& s, const QString& password = "Chave#9",
                             const QString& pasta = "/entrada", const QString& host = {}) {
        return s.Upload(host.isEmpty() ? srv.host() : host, "tmn", password, pasta, lista, local.path());
    }
    QString remoto(const QString& nome) const { return srv.raiz.path() + "/entrada/" + nome; }

    ServidorFtp srv;
    QTemporaryDir local;
    QString lista = "XNET_A_M_1.TXT;XNET_A_V_1.TXT;XNET_A_I_1.TXT";
};

TEST_F(FtpTeste, EnviaOsFicheirosQueExistemPorOrdemDoNome) {
    escrever(local.filePath("XNET_A_M_1.TXT"), "|M|\r\n");
    escrever(local.filePath("XNET_A_I_1.TXT"), QByteArray(300000, 'i'));
    escrever(local.filePath("OUTRO.TXT"), "nao vai");
    Tmn::SessaoFtp s;
    Tmn::ResultadoFtp r = enviar(s);
    EXPECT_TRUE(r.resultado);
    EXPECT_TRUE(r.completo) << r.mensagem.toStdString();
    EXPECT_EQ(r.enviados, QStringList({"XNET_A_I_1.TXT", "XNET_A_M_1.TXT"}));
    EXPECT_EQ(lerTudo(remoto("XNET_A_M_1.TXT")), "|M|\r\n");
    EXPECT_EQ(lerTudo(remoto("XNET_A_I_1.TXT")).size(), 300000);
    EXPECT_EQ(remotos(srv), r.enviados); // under their own names, nothing else left
    EXPECT_TRUE(s.log.startsWith("Efectuando Ligação com " + srv.host() + "\r\n220 - "))
        << s.log.toStdString();
    EXPECT_FALSE(s.log.contains("Chave#9"));
    // After the loop the bar runs 0 to 100 and nothing is left to say.
    EXPECT_EQ(s.maximoBarra, 100);
    EXPECT_EQ(s.valorBarra, 0);
    EXPECT_TRUE(s.faltam.isEmpty());
}

TEST_F(FtpTeste, SemFicheirosLigaENaoEnvia) {
    Tmn::SessaoFtp s;
    Tmn::ResultadoFtp r = enviar(s);
    EXPECT_TRUE(r.resultado);
    EXPECT_TRUE(r.completo);
    EXPECT_TRUE(r.enviados.isEmpty());
}

// A port of 127.0.0.1 where nothing listens: one the system had free.
QString hostSemServidor() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), n);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    return "127.0.0.1:" + QString::number(ntohs(a.sin_port));
}

// The failures are told with their cause, in Portuguese, with libcurl's number.
TEST_F(FtpTeste, FalhasSaoDitas) {
    escrever(local.filePath("XNET_A_M_1.TXT"), "|M|\r\n");
    struct Caso {
        const char* nome;
        QString password, pasta, host;
        bool resultado;
        QString trecho;
    } casos[] = {{"password errada",
                  "errada",
                  "/entrada",
                  {},
                  false,
                  "Não foi possível ligar ao servidor FTP \"" + srv.host() +
                      "\": 67 - O servidor recusou o utilizador ou a password.\n"},
                 {"ninguém à escuta", "Chave#9", "/entrada", hostSemServidor(), false,
                  ": 7 - Não foi possível ligar ao servidor: a ligação foi recusada ou o servidor não está "
                  "acessível.\n"},
                 {"pasta remota inexistente", "Chave#9", "/nao_existe", {}, true, "não existe no servidor"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Tmn::SessaoFtp s;
        int perguntas = 0;
        s.perguntarCancelar = [&](const QString&) { return ++perguntas, false; };
        Tmn::ResultadoFtp r = enviar(s, c.password, c.pasta, c.host);
        EXPECT_EQ(r.resultado, c.resultado);
        EXPECT_FALSE(r.completo);
        EXPECT_TRUE(r.enviados.isEmpty());
        EXPECT_TRUE(r.mensagem.contains(c.trecho)) << r.mensagem.toStdString();
        EXPECT_EQ(s.Ftp.Status(), Tmn::ClienteFtp::SemSessao);
    }
    // A code without a text of its own keeps its number.
    EXPECT_EQ(Tmn::ClienteFtp::textoErro(9999), "9999 - Falha na comunicação com o servidor FTP.");
}

TEST_F(FtpTeste, CancelarAMeioDoSegundoFicheiroNaoComecaOTerceiro) {
    escrever(local.filePath("XNET_A_I_1.TXT"), "pequeno");
    escrever(local.filePath("XNET_A_M_1.TXT"), QByteArray(20 * 1024 * 1024, 'm'));
    escrever(local.filePath("XNET_A_V_1.TXT"), "terceiro");
    Tmn::SessaoFtp s;
    s.aoMudar = [&] {
        // The cancel button, pressed while the second file is on its way.
        if (s.Ftp.Status() == Tmn::ClienteFtp::Transferindo && s.bytesFeitos > 0 && !s.cancelado())
            s.Cancelar();
    };
    Tmn::ResultadoFtp r = enviar(s);
    EXPECT_FALSE(r.resultado);
    EXPECT_FALSE(r.completo);
    EXPECT_EQ(r.enviados, QStringList({"XNET_A_I_1.TXT"}));
    EXPECT_FALSE(QFile::exists(remoto("XNET_A_V_1.TXT")));
    EXPECT_EQ(r.mensagem, "O envio foi cancelado.\nEnviados: XNET_A_I_1.TXT.\n"
                          "Não enviados: XNET_A_M_1.TXT, XNET_A_V_1.TXT.");
}

TEST_F(FtpTeste, CancelarQuandoOFicheiroChegouInteiroContaO) {
    escrever(local.filePath("XNET_A_I_1.TXT"), QByteArray(100000, 'i'));
    escrever(local.filePath("XNET_A_M_1.TXT"), "segundo");
    Tmn::SessaoFtp s;
    // The cancel button, pressed as the server confirms the first file.
    s.aoMudar = [&] {
        if (s.log.contains("226 - ") && !s.cancelado()) s.Cancelar();
    };
    Tmn::ResultadoFtp r = enviar(s);
    EXPECT_FALSE(r.resultado);
    EXPECT_EQ(r.enviados, QStringList({"XNET_A_I_1.TXT"}));
    EXPECT_EQ(lerTudo(remoto("XNET_A_I_1.TXT")).size(), 100000);
    EXPECT_FALSE(QFile::exists(remoto("XNET_A_M_1.TXT")));
    EXPECT_EQ(r.mensagem, "O envio foi cancelado.\nEnviados: XNET_A_I_1.TXT.\nNão enviados: XNET_A_M_1.TXT.");
}

TEST_F(FtpTeste, NomesSaoFicheirosNuncaPadroes) {
    for (const char* n : {"XNET_AG[1]_M_1.TXT", "XNET_AG1_M_1.TXT", "OUTRO.TXT"})
        escrever(local.filePath(n), n);
    struct Caso {
        QString lista;
        QStringList enviados;
    } casos[] = {{"XNET_AG[1]_M_1.TXT", {"XNET_AG[1]_M_1.TXT"}},
                 {"*", {}},
                 {"XNET_AG?_M_1.TXT;*.TXT", {}},
                 {"OUTRO.TXT;OUTRO.TXT", {"OUTRO.TXT"}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lista.toStdString());
        lista = c.lista;
        Tmn::SessaoFtp s;
        Tmn::ResultadoFtp r = enviar(s);
        EXPECT_TRUE(r.completo) << r.mensagem.toStdString();
        EXPECT_EQ(r.enviados, c.enviados);
        for (const QString& n : c.enviados)
            EXPECT_EQ(lerTudo(remoto(n)), n.toUtf8());
    }
    EXPECT_FALSE(QFile::exists(remoto("XNET_AG1_M_1.TXT")));
    // A path is no file name of the folder: refused and told.
    lista = "../OUTRO.TXT";
    Tmn::SessaoFtp s;
    Tmn::ResultadoFtp r = enviar(s);
    EXPECT_FALSE(r.completo);
    EXPECT_TRUE(r.enviados.isEmpty());
    EXPECT_TRUE(r.mensagem.contains("não é o nome de um ficheiro")) << r.mensagem.toStdString();
}

// The window against a server that takes the connection and never answers,
// and against one that takes an upload slowly: the window keeps processing
// events and showing what it knows (the log; the bytes still to go),
// "Cancelar" works at once, and the outcome names the files not sent. The
// server keeps the files sent whole, under their names, and nothing of the
// one cancelled on its way.
TEST(FtpServidorLentoOuMudo, JanelaFicaVivaECancela) {
    const QByteArray pequeno = "|I|\r\n";
    struct Caso {
        const char* modo;
        std::function<bool(frmFtpClientDirect&)> mostra;
        QStringList enviados;
    } casos[] = {{"mudo",
                  [](frmFtpClientDirect& w) {
                      return w.txtStatus->toPlainText().startsWith("Efectuando Ligação com");
                  },
                  {}},
                 {"lento",
                  [&](frmFtpClientDirect& w) {
                      // Past the small first file: the large one is on its way.
                      return w.pgBar1->value() > pequeno.size() && w.pnlFaltam->text().startsWith("Faltam ");
                  },
                  {"XNET_A_I_1.TXT"}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modo);
        ServidorFtp srv(c.modo);
        ASSERT_GT(srv.porta, 0);
        QTemporaryDir local;
        escrever(local.filePath("XNET_A_I_1.TXT"), pequeno);
        escrever(local.filePath("XNET_A_M_1.TXT"), QByteArray(4 * 1024 * 1024, 'm')); // 40 s at that speed
        escrever(local.filePath("XNET_A_V_1.TXT"), "|V|\r\n");
        Prompt::RespostasGravadas respostas;
        respostas.responder(1); // "&Sim": cancel
        frmFtpClientDirect w;
        int voltas = 0;
        QTimer utilizador;
        QObject::connect(&utilizador, &QTimer::timeout, [&] {
            // A few turns of the event loop with the window showing the session, then the click.
            if (c.mostra(w) && ++voltas == 5) QTest::mouseClick(w.cmdCancelar, Qt::LeftButton);
        });
        utilizador.start(10);
        QElapsedTimer relogio;
        relogio.start();
        EXPECT_FALSE(w.ShowUpLoad(srv.host(), "tmn", "Chave#9", "/entrada",
                                  "XNET_A_I_1.TXT;XNET_A_M_1.TXT;XNET_A_V_1.TXT", local.path()));
        EXPECT_GE(voltas, 5);
        EXPECT_LT(relogio.elapsed(), 15000) << "cancelled long before the time-out or the end of the file";
        ASSERT_EQ(respostas.pedidos().size(), 1u);
        EXPECT_EQ(respostas.pedidos()[0].texto, "Transferencia em curso!\rPretende cancelar?");
        QStringList naoEnviados = {"XNET_A_I_1.TXT", "XNET_A_M_1.TXT", "XNET_A_V_1.TXT"};
        for (const QString& n : c.enviados)
            naoEnviados.removeAll(n);
        EXPECT_EQ(w.resultado().mensagem, "O envio foi cancelado.\nEnviados: " +
                                              (c.enviados.isEmpty() ? "nenhum" : c.enviados.join(", ")) +
                                              ".\nNão enviados: " + naoEnviados.join(", ") + ".");
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(remotos(srv), c.enviados);
        for (const QString& n : c.enviados)
            EXPECT_EQ(lerTudo(srv.raiz.path() + "/entrada/" + n), pequeno);
    }
}

// Cancel against a server that takes an upload slowly, one that never
// answers, one that stops reading and answering the upload's connections
// (new sessions still served) and one that stops altogether; with a file the
// socket buffers hold whole, so that only its confirmation is awaited, and
// with a large one still on its way. The window tells the cancel within a
// second of the click; the partial file is then gone wherever a new session
// can remove it, and where none can, the outcome names it. The removal, on
// a session of its own, ends in its own time.
TEST(FtpCancelar, JanelaDizCanceladoEmMenosDeUmSegundo) {
    const qint64 pequeno = 1400 * 1024, grande = 6 * 1024 * 1024;
    struct Caso {
        const char* modo;
        qint64 tamanho;
        bool ficaNoServidor;
    } casos[] = {{"lento", pequeno, false},  {"lento", grande, false}, {"parado", pequeno, false},
                 {"parado", grande, false},  {"mudo", pequeno, false}, {"mudo", grande, false},
                 {"suspenso", pequeno, true}};
    const QString parte = "XNET_A_M_1.TXT.part";
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.modo) + ", " + std::to_string(c.tamanho) + " bytes");
        ServidorFtp srv(c.modo);
        ASSERT_GT(srv.porta, 0);
        QTemporaryDir local;
        escrever(local.filePath("XNET_A_M_1.TXT"), QByteArray(c.tamanho, 'm'));
        frmFtpClientDirect w;
        w.setSemPerguntas(true);
        // The click: against the mute server while it connects; otherwise once
        // the small file was handed over whole, or the large one is on its way.
        const bool mudo = qstrcmp(c.modo, "mudo") == 0;
        const qint64 entregues = std::min<qint64>(c.tamanho, 1024 * 1024);
        QElapsedTimer desdeCancelar;
        QTimer utilizador;
        QObject::connect(&utilizador, &QTimer::timeout, [&] {
            const bool agora = mudo ? w.txtStatus->toPlainText().startsWith("Efectuando Ligação")
                                    : w.pgBar1->value() >= entregues;
            if (!agora || desdeCancelar.isValid()) return;
            desdeCancelar.start();
            QTest::mouseClick(w.cmdCancelar, Qt::LeftButton);
        });
        utilizador.start(5);
        EXPECT_FALSE(w.ShowUpLoad(srv.host(), "tmn", "Chave#9", "/entrada", "XNET_A_M_1.TXT", local.path()));
        ASSERT_TRUE(desdeCancelar.isValid());
        EXPECT_LT(desdeCancelar.elapsed(), 1000);
        const QString& m = w.resultado().mensagem;
        EXPECT_TRUE(m.endsWith("O envio foi cancelado.\nEnviados: nenhum.\nNão enviados: XNET_A_M_1.TXT."))
            << m.toStdString();
        EXPECT_EQ(m.contains("\"/entrada/" + parte + "\" pode ter ficado incompleto"), c.ficaNoServidor)
            << m.toStdString();
        EXPECT_TRUE(Tmn::ClienteFtp::esperarTrabalhosAParte(30000));
        EXPECT_EQ(remotos(srv), c.ficaNoServidor ? QStringList{parte} : QStringList());
    }
}

// A file received and cancelled on its way leaves nothing in the local
// folder, under its name or any other; the file received whole before it is
// there, whole.
TEST(FtpServidorLento, RecepcaoCanceladaNaoDeixaFicheiro) {
    ServidorFtp srv("lento");
    ASSERT_GT(srv.porta, 0);
    escrever(srv.raiz.path() + "/entrada/A.TXT", "a");
    escrever(srv.raiz.path() + "/entrada/B.TXT", QByteArray(4 * 1024 * 1024, 'b')); // 40 s at that speed
    QTemporaryDir local;
    Prompt::RespostasGravadas respostas;
    respostas.responder(1); // "&Sim": cancel
    frmFtpClientDirect w;
    w.setSemPerguntas(true);
    bool clicado = false;
    QTimer utilizador;
    QObject::connect(&utilizador, &QTimer::timeout, [&] {
        // Part of the large file is in.
        if (!clicado && w.pgBar1->value() > 1) clicado = true, QTest::mouseClick(w.cmdCancelar, Qt::LeftButton);
    });
    utilizador.start(10);
    EXPECT_FALSE(w.ShowDownLoad(srv.host(), "tmn", "Chave#9", "/entrada", "A.TXT;B.TXT", local.path()));
    EXPECT_TRUE(clicado);
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList({"A.TXT"}));
    EXPECT_EQ(lerTudo(local.filePath("A.TXT")), "a");
}

TEST(FtpServidorQueCai, EnvioParcialEDito) {
    ServidorFtp srv("cai");
    ASSERT_GT(srv.porta, 0);
    QTemporaryDir local;
    escrever(local.filePath("XNET_A_M_1.TXT"), QByteArray(4 * 1024 * 1024, 'm'));
    Tmn::SessaoFtp s;
    QStringList perguntas;
    s.perguntarCancelar = [&](const QString& t) { return perguntas << t, false; };
    Tmn::ResultadoFtp r = s.Upload(srv.host(), "tmn", "Chave#9", "/entrada", "XNET_A_M_1.TXT", local.path());
    EXPECT_TRUE(r.resultado); // the user chose to go on
    EXPECT_FALSE(r.completo);
    EXPECT_TRUE(r.enviados.isEmpty());
    EXPECT_TRUE(r.mensagem.contains("não foi enviado por inteiro")) << r.mensagem.toStdString();
    ASSERT_FALSE(perguntas.isEmpty());
    EXPECT_TRUE(
        perguntas.first().startsWith("Ocorreu um Erro durante a transferência!\rPretende cancelar?\r"));
    // The cause as libcurl numbers it, told in Portuguese: the connection broke sending or receiving.
    const QStringList causas = {"55 - Falha ao enviar dados para o servidor: a ligação foi interrompida.",
                                "56 - Falha ao receber dados do servidor: a ligação foi interrompida."};
    EXPECT_TRUE(causas.contains(perguntas.first().section(u'\r', -1))) << perguntas.first().toStdString();
    // What arrived of the file is not left on the server, under any name.
    EXPECT_EQ(remotos(srv), QStringList());
}

// A server that will not rename the whole file to its name, nor perhaps
// delete it: the file counts as not sent, and a file left behind is named.
TEST(FtpServidorQueRecusa, FicheiroQueFicaENomeado) {
    struct Caso {
        const char* modo;
        QStringList ficam;
        QStringList trechos;
    } casos[] = {
        {"recusa-f", {}, {"não deu ao ficheiro \"XNET_A_M_1.TXT.part\" o seu nome final"}},
        {"recusa-fd",
         {"XNET_A_M_1.TXT.part"},
         {"não deu ao ficheiro \"XNET_A_M_1.TXT.part\" o seu nome final",
          "O ficheiro remoto \"/entrada/XNET_A_M_1.TXT.part\" pode ter ficado incompleto e o servidor não o "
          "apagou"}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modo);
        ServidorFtp srv(c.modo);
        ASSERT_GT(srv.porta, 0);
        QTemporaryDir local;
        escrever(local.filePath("XNET_A_M_1.TXT"), "|M|\r\n");
        Tmn::SessaoFtp s;
        int perguntas = 0;
        s.perguntarCancelar = [&](const QString&) { return ++perguntas, false; };
        Tmn::ResultadoFtp r =
            s.Upload(srv.host(), "tmn", "Chave#9", "/entrada", "XNET_A_M_1.TXT", local.path());
        EXPECT_TRUE(r.resultado);
        EXPECT_FALSE(r.completo);
        EXPECT_TRUE(r.enviados.isEmpty());
        for (const QString& t : c.trechos)
            EXPECT_TRUE(r.mensagem.contains(t)) << r.mensagem.toStdString();
        EXPECT_EQ(perguntas, 1); // the refused rename
        EXPECT_EQ(remotos(srv), c.ficam);
    }
}

TEST(FtpLista, SeparaLista) {
    EXPECT_EQ(Tmn::Separa_Lista_str(" a.txt ", ";"), QStringList({"a.txt"}));
    EXPECT_EQ(Tmn::Separa_Lista_str("a.txt; B.TXT;", ";"), QStringList({"a.txt", "B.TXT", ""}));
    EXPECT_EQ(Tmn::Separa_Lista_str("", ";"), QStringList({""}));
}

} // namespace

namespace {

TEST_F(FtpTeste, RecebeOsNomesPedidosSemDistinguirMaiusculas) {
    QDir(srv.raiz.path() + "/entrada").mkdir("SUBPASTA");
    escrever(remoto("A.TXT"), "a");
    escrever(remoto("b.txt"), "bb");
    escrever(remoto("c.txt"), "ccc");
    struct Caso {
        QString pedidos;
        QStringList esperados;
    } casos[] = {
        {"a.txt; B.TXT;falta.txt", {"A.TXT", "b.txt"}}, {" * ", {"A.TXT", "b.txt", "c.txt"}}, {"", {}}};
    for (const Caso& c : casos) {
        QTemporaryDir destino;
        Tmn::SessaoFtp s;
        Tmn::ResultadoFtp r = s.Download(srv.host(), "tmn", "Chave#9", "/entrada", c.pedidos, destino.path());
        EXPECT_TRUE(r.resultado) << c.pedidos.toStdString();
        QStringList recebidos = r.enviados;
        recebidos.sort();
        EXPECT_EQ(recebidos, c.esperados) << c.pedidos.toStdString();
        for (const QString& n : c.esperados)
            EXPECT_EQ(lerTudo(destino.filePath(n)), lerTudo(remoto(n)));
    }
}

} // namespace

namespace {

TEST_F(FtpTeste, JanelaListaOsFicheirosQueRecebe) {
    escrever(remoto("A.TXT"), "a");
    escrever(remoto("b.txt"), "bb");
    QTemporaryDir destino;
    frmFtpClientDirect w;
    w.setSemPerguntas(true);
    EXPECT_TRUE(w.ShowDownLoad(srv.host(), "tmn", "Chave#9", "/entrada", "b.txt;a.txt", destino.path()));
    const ModeloLista& m = w.lvwFiles->modelo();
    ASSERT_EQ(m.numColunas(), 4);
    EXPECT_EQ(m.coluna(2).texto, "Tamanho");
    EXPECT_EQ(m.coluna(2).alinhamento, 1);
    EXPECT_EQ(m.coluna(4).largura, 0);
    EXPECT_FALSE(m.sorted());
    QStringList linhas;
    for (int i = 1; i <= m.numLinhas(); ++i) {
        linhas << m.texto(i, 0) + "|" + m.texto(i, 1) + "|" + m.texto(i, 3);
        EXPECT_FALSE(m.texto(i, 2).isEmpty()); // the date as listed
    }
    linhas.sort();
    EXPECT_EQ(linhas, QStringList({"A.TXT|1|", "b.txt|2|"}));
    EXPECT_TRUE(w.lvwFiles->isHidden());
}

} // namespace
