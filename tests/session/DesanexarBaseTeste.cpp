/*
 * Tests the Manutencao commands that detach (mnuDESACTIVAR_Click), reattach (mnuREABRIR_Click) and
 * import (mnuIMPORTAR_Click) a company database on the embedded test server, along with its file
 * helpers. The fixture fills a Manutencao::Ambiente with callbacks that record status texts,
 * reloads, the folder offered and company choices. A marker table lets each test check that the
 * data survived. Before each command, the confirmation is answered through RespostasGravadas:
 * answer 2 goes ahead, 1 and 0 decline. The terminate hook only counts, so a test can check that
 * the program would not have been ended.
 */
#include "core/Sessao.h"
#include "crypto/clsEncripta.h"
#include "platform/Definicoes.h"
#include "platform/Prompt.h"
#include "session/DesanexarBase.h"
#include "session/Versoes.h"
#include "support/BaseTeste.h"
#include "support/Ficheiros.h"

#include <QDir>
#include <QFileInfo>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Enciphers a password with the server-list key, the same form a company row holds.
QString cifrarSenha(const QString& p) {
    clsEncripta porta;
    return porta.Encripta(0, clsEncripta::ChaveServidores(), p);
}

class Manutencao_ : public ::testing::Test {
protected:
    void SetUp() override {
        Programa::definirNome("WVeldorin");
        // Counts terminate requests instead of ending the test process; TearDown removes the hook
        // again.
        Programa::instalarTerminar([this] { ++fins; });
        // A marker row that must still be readable after detach, reattach or a failed attempt.
        ASSERT_TRUE(srv.lig().executar("CREATE TABLE Marca (Texto varchar(20))"));
        ASSERT_TRUE(srv.lig().executar("INSERT INTO Marca VALUES ('ainda aqui')"));
        // Closes the fixture's own connection so that it does not keep the database in use during
        // detach.
        srv.lig().fechar();
        // Records each status text. aoEstado lets a test act when a given attempt is announced.
        amb.estado = [this](const QString& s) {
            estados << s;
            if (aoEstado) aoEstado(s);
        };
        amb.recarregar = [this] { ++recargas; };
        // Skips the pause between attempts so that retry loops run at once.
        amb.esperar = [](int) {};
        // Records the folder offered and replaces it with the test's choice. Returning false
        // stands for a cancelled dialog.
        amb.pedirPasta = [this](QString& c) {
            pastaMostrada = c;
            c = pastaEscolhida;
            return !pastaCancelada;
        };
        // Stands in for manual company selection: counts calls and returns the chosen base and
        // server with the fixture's credentials.
        amb.SeleccionarEmpresa_MANUAL = [this](QString& b, QString& t, QString& s, QString& l, QString& p) {
            ++escolhas;
            b = baseEscolhida;
            t = "SQL";
            s = servidorEscolhido;
            l = srv.login();
            p = srv.password();
        };
        servidorEscolhido = srv.servidor();
        baseEscolhida = srv.base();
    }
    void TearDown() override {
        Programa::instalarTerminar({});
        Programa::definirNome("WTarvoTmn");
    }
    LinhaEmpresa linha() const {
        LinhaEmpresa l;
        l.codigo = srv.empresa();
        l.servidor = srv.servidor();
        l.login = srv.login();
        l.passwordCifrada = cifrarSenha(srv.password());
        l.tipo = "Win"; // detach always connects with SQL Server authentication
        return l;
    }
    QString noServidor(const QString& nome) const { return QDir(srv.servidor()).filePath(nome); }
    // Only non-Escolha prompts, meaning the messages shown, not the yes/no confirmations.
    QStringList textos() const {
        QStringList t;
        for (const auto& p : respostas.pedidos())
            if (p.tipo != Prompt::Tipo::Escolha) t << p.texto;
        return t;
    }
    // Hidden files starting with ".Quorvant", where a leftover temporary copy would show up.
    QStringList temporarios(const QString& pasta) const {
        return QDir(pasta).entryList({".Quorvant*"}, QDir::Files | QDir::Hidden);
    }
    // Reads the marker over a new connection to the named base. If the base does not open or has
    // no row, it returns a bracketed note instead.
    QString marca(const QString& base) {
        db::ParamLigacao p = srv.params();
        p.baseDados = base;
        db::Ligacao l;
        if (!l.abrir(p)) return "<não abre: " + l.lastError().mensagem + ">";
        auto v = l.escalar("SELECT Texto FROM Marca");
        return v ? v->toString() : "<sem linha>";
    }

    teste::DefinicoesTeste definicoes;
    // Server with a ParamGeral table.
    teste::ServidorTeste srv{{"ParamGeral"}};
    Prompt::RespostasGravadas respostas;
    Manutencao::Ambiente amb;
    QStringList estados;
    std::function<void(const QString&)> aoEstado;
    int recargas = 0, fins = 0, escolhas = 0;
    QString pastaMostrada, pastaEscolhida, servidorEscolhido, baseEscolhida;
    bool pastaCancelada = false;
};

TEST_F(Manutencao_, DesactivarQuandoLibertaEReabrir) {
    ConnEmpresa = srv.ligar(); // the program's own connections are closed by the command
    db::Ligacao outra = srv.ligar();
    aoEstado = [&](const QString& s) {
        if (s == QString::fromUtf8("3ª Tentativa")) outra.fechar();
    };
    respostas.responder(2);
    const LinhaEmpresa l = linha();
    // Detach retries while the base is in use. The outside connection is closed when the third
    // attempt is announced, so that attempt succeeds and the status is then cleared with "".
    Manutencao::mnuDESACTIVAR_Click(amb, &l);
    EXPECT_EQ(estados, QStringList({QString::fromUtf8("1ª Tentativa"), QString::fromUtf8("2ª Tentativa"),
                                    QString::fromUtf8("3ª Tentativa"), ""}));
    // This message is what a successful detach shows.
    EXPECT_EQ(textos(), QStringList({QString::fromUtf8("A empresa já está Desactivada")}));
    EXPECT_EQ(recargas, 1);
    EXPECT_FALSE(ConnEmpresa.aberta());
    EXPECT_EQ(strSessaoEmpresa, srv.empresa());
    // Detaching leaves the data as a .mdf in the server folder, with no .db and no write-ahead log
    // file.
    EXPECT_FALSE(QFileInfo::exists(noServidor(srv.base() + ".db")));
    EXPECT_TRUE(QFileInfo::exists(noServidor(srv.base() + ".mdf")));
    EXPECT_FALSE(QFileInfo::exists(noServidor(srv.base() + ".db-wal")));

    respostas.limpar();
    estados.clear();
    respostas.responder(2);
    // Reattach turns the .mdf back into an attached .db. It announces four of its five steps, then
    // clears the status.
    Manutencao::mnuREABRIR_Click(amb);
    EXPECT_EQ(estados, QStringList({"Passo 1/5", "Passo 2/5", "Passo 3/5", "Passo 4/5", ""}));
    EXPECT_EQ(textos(),
              QStringList({QString::fromUtf8("Em condições normais, a empresa já está Operacional\n")}));
    EXPECT_EQ(recargas, 2);
    EXPECT_EQ(marca(srv.base()), "ainda aqui");
    EXPECT_FALSE(QFileInfo::exists(noServidor(srv.base() + ".mdf")));
    EXPECT_EQ(fins, 0);
}

// With an outside connection held throughout, detach gives up after 20 attempts: 20 status texts
// plus the clearing "" make 21. It shows one critical message and leaves the .db in place.
TEST_F(Manutencao_, DesactivarSempreEmUsoParaNaVigesimaTentativa) {
    db::Ligacao outra = srv.ligar();
    respostas.responder(2);
    const LinhaEmpresa l = linha();
    Manutencao::mnuDESACTIVAR_Click(amb, &l);
    ASSERT_EQ(estados.size(), 21);
    EXPECT_EQ(estados[19], QString::fromUtf8("20ª Tentativa"));
    EXPECT_EQ(estados.last(), "");
    ASSERT_EQ(textos().size(), 1);
    EXPECT_TRUE(
        textos()[0].startsWith(QString::fromUtf8("Não foi possível Desactivar a empresa\nTente Novamente\n")))
        << textos()[0].toStdString();
    EXPECT_EQ(respostas.pedidos().back().extra.value("icone").toString(), "critico");
    EXPECT_EQ(recargas, 0);
    EXPECT_TRUE(QFileInfo::exists(noServidor(srv.base() + ".db")));
    outra.fechar();
    EXPECT_EQ(marca(srv.base()), "ainda aqui");
}

TEST_F(Manutencao_, RecusarAConfirmacaoNadaFaz) {
    const LinhaEmpresa l = linha();
    // Answers 1 and 0 both decline, so each command returns before any status, folder prompt or
    // company choice.
    for (int resposta : {1, 0}) {
        respostas.responder(resposta);
        Manutencao::mnuDESACTIVAR_Click(amb, &l);
        respostas.responder(resposta);
        Manutencao::mnuIMPORTAR_Click(amb);
        respostas.responder(resposta);
        Manutencao::mnuREABRIR_Click(amb);
    }
    EXPECT_TRUE(estados.isEmpty());
    EXPECT_TRUE(textos().isEmpty());
    EXPECT_EQ(escolhas, 0);
    EXPECT_TRUE(pastaMostrada.isNull());
    ASSERT_FALSE(respostas.pedidos().empty());
    EXPECT_EQ(respostas.pedidos()[0].opcoes, QStringList({QString::fromUtf8("Não"), "Sim"}));
    EXPECT_TRUE(QFileInfo::exists(noServidor(srv.base() + ".db")));
}

// Each case prepares the server folder, runs reattach and expects one refusal naming the reason,
// with the files left as they were. The .db is moved aside when the case needs no attached base,
// and it is put back afterwards.
TEST_F(Manutencao_, ReabrirRecusaSemTocarNosFicheiros) {
    struct Caso {
        const char* nome;
        QByteArray mdf; // "" for none
        bool comBase;   // the database is attached as well
        const char* motivo;
    };
    const QByteArray estranho = "isto não é uma base de dados de empresa";
    for (const Caso& c : {Caso{"sem ficheiro", "", false, "não existe"},
                          Caso{"base já anexada", "qualquer", true, "já existe"},
                          Caso{"ficheiro estranho", estranho, false, "não é uma base de dados"}}) {
        const QString db = noServidor(srv.base() + ".db"), mdf = noServidor(srv.base() + ".mdf");
        // Removing the .mdf first means every case starts without one.
        QFile::remove(mdf);
        if (!c.comBase) { ASSERT_TRUE(QFile::rename(db, noServidor("guardada"))); }
        if (!c.mdf.isEmpty()) teste::escrever(mdf, c.mdf);
        respostas.limpar();
        respostas.responder(2);
        Manutencao::mnuREABRIR_Click(amb);
        ASSERT_EQ(textos().size(), 1) << c.nome;
        EXPECT_TRUE(textos()[0].startsWith(QString::fromUtf8("Não foi possivel reabrir a empresa\n")))
            << c.nome;
        EXPECT_TRUE(textos()[0].contains(QString::fromUtf8(c.motivo)))
            << c.nome << ": " << textos()[0].toStdString();
        EXPECT_EQ(QFileInfo::exists(db), c.comBase) << c.nome;
        if (!c.mdf.isEmpty()) { EXPECT_EQ(teste::lerTudo(mdf), c.mdf) << c.nome; }
        if (!c.comBase) { ASSERT_TRUE(QFile::rename(noServidor("guardada"), db)); }
    }
    EXPECT_EQ(recargas, 0);
    EXPECT_EQ(marca(srv.base()), "ainda aqui");
}

// Builds a second server whose company 0002 has its own marker and copies that database into
// origem as Quorvant0002.mdf. It then selects that base and stores "/ultima/" as the last folder
// used.
class Importar : public Manutencao_ {
protected:
    void SetUp() override {
        Manutencao_::SetUp();
        ASSERT_TRUE(origem.isValid());
        // Company 0002 of another server, taken off it as a file.
        teste::ServidorTeste outro({"ParamGeral"}, "0002");
        ASSERT_TRUE(outro.lig().executar("CREATE TABLE Marca (Texto varchar(20))"));
        ASSERT_TRUE(outro.lig().executar("INSERT INTO Marca VALUES ('importada')"));
        ASSERT_TRUE(outro.lig().copiarBase(origem.filePath("Quorvant0002.mdf")));
        baseEscolhida = "Quorvant0002";
        // Without a trailing separator, so the test can check that one is added when the folder is
        // saved.
        pastaEscolhida = origem.path(); // without a final separator
        Definicoes::SaveSetting("WVeldorin", "PathVendedores", "Campo1", "/ultima/");
    }
    QTemporaryDir origem;
};

TEST_F(Importar, CopiaAnexaEGuardaAPasta) {
    respostas.responder(2);
    Manutencao::mnuIMPORTAR_Click(amb);
    // The folder offered is the one stored as last used.
    EXPECT_EQ(pastaMostrada, "/ultima/");
    EXPECT_EQ(textos(), QStringList({QString::fromUtf8("Importação efectuada")}))
        << estados.join("|").toStdString();
    EXPECT_EQ(estados, QStringList({"Copiando Quorvant0002.mdf", "Efectuando Attach da Quorvant0002",
                                    QString::fromUtf8("Crianto Estatísticas"),
                                    QString::fromUtf8("Actualizando Estatísticas"), "Actualizando TCN", ""}));
    EXPECT_EQ(marca("Quorvant0002"), "importada");
    // The source stays in place, the copy ends up attached as a .db rather than a .mdf, and no
    // temporary file is left.
    EXPECT_TRUE(QFileInfo::exists(origem.filePath("Quorvant0002.mdf"))) << "copied, not moved";
    EXPECT_FALSE(QFileInfo::exists(noServidor("Quorvant0002.mdf")));
    EXPECT_TRUE(temporarios(srv.servidor()).isEmpty());
    // The chosen folder is saved with "/" appended.
    EXPECT_EQ(Definicoes::GetSetting("WVeldorin", "PathVendedores", "Campo1"), origem.path() + "/");
    EXPECT_EQ(recargas, 1);
    EXPECT_EQ(fins, 0);
}

// Each case first restores the source file and folder, then makes one thing go wrong. It expects
// exactly one message with the reason and unchanged target files. There must be no temporaries and
// the status must be cleared. There must be no terminate, reload or saved folder.
TEST_F(Importar, FalhasNaoSubstituemNemTerminamOPrograma) {
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        const char* motivo;
    };
    const QString alvoDb = noServidor("Quorvant0002.db"), alvoMdf = noServidor("Quorvant0002.mdf");
    const Caso casos[] = {
        {"pasta vazia", [&] { pastaEscolhida = "  "; }, ""},
        {"sem ficheiro na pasta", [&] { QFile::remove(origem.filePath("Quorvant0002.mdf")); }, "não existe"},
        {"base já existe", [&] { teste::escrever(alvoDb, "existente"); }, "já existe"},
        {"desactivada com o mesmo nome", [&] { teste::escrever(alvoMdf, "existente"); }, "já existe"},
        {"ficheiro estranho", [&] { teste::escrever(origem.filePath("Quorvant0002.mdf"), "lixo"); },
         "não é uma base de dados"},
    };
    const QByteArray original = teste::lerTudo(origem.filePath("Quorvant0002.mdf"));
    for (const Caso& c : casos) {
        pastaEscolhida = origem.path();
        // A previous case may have replaced or removed the source, so its original bytes are
        // written back.
        teste::escrever(origem.filePath("Quorvant0002.mdf"), original);
        c.preparar();
        const QByteArray antesDb = teste::lerTudo(alvoDb), antesMdf = teste::lerTudo(alvoMdf);
        respostas.limpar();
        respostas.responder(2);
        Manutencao::mnuIMPORTAR_Click(amb);
        ASSERT_EQ(textos().size(), 1) << c.nome;
        EXPECT_TRUE(textos()[0].startsWith(QString::fromUtf8("Não foi possivel reabrir a empresa\n")))
            << c.nome;
        EXPECT_TRUE(textos()[0].contains(QString::fromUtf8(c.motivo)))
            << c.nome << ": " << textos()[0].toStdString();
        EXPECT_EQ(teste::lerTudo(alvoDb), antesDb) << c.nome;
        EXPECT_EQ(teste::lerTudo(alvoMdf), antesMdf) << c.nome;
        EXPECT_TRUE(temporarios(srv.servidor()).isEmpty()) << c.nome;
        EXPECT_EQ(estados.last(), "") << c.nome;
        // Deletes the targets so that the next case starts without them.
        QFile::remove(alvoDb);
        QFile::remove(alvoMdf);
    }
    EXPECT_EQ(fins, 0);
    EXPECT_EQ(recargas, 0);
    EXPECT_EQ(Definicoes::GetSetting("WVeldorin", "PathVendedores", "Campo1"), "/ultima/");
}

// A cancelled folder prompt stops before the company choice. A blank server from the choice stops
// both import and reattach silently, with no message or status.
TEST_F(Importar, PastaCanceladaOuNenhumaEmpresaEscolhidaTerminaCalado) {
    pastaCancelada = true;
    respostas.responder(2);
    Manutencao::mnuIMPORTAR_Click(amb);
    EXPECT_EQ(escolhas, 0);
    pastaCancelada = false;
    servidorEscolhido = "  ";
    respostas.responder(2);
    Manutencao::mnuIMPORTAR_Click(amb);
    respostas.responder(2);
    Manutencao::mnuREABRIR_Click(amb);
    EXPECT_EQ(escolhas, 2);
    EXPECT_TRUE(textos().isEmpty());
    EXPECT_TRUE(estados.isEmpty());
}

// A server folder on a small file system of its own.
class DiscoPequeno {
public:
    // Mounting needs root. Without it, or when the mount fails, motivo holds the reason and
    // montado stays false.
    DiscoPequeno() {
        if (::geteuid() != 0) {
            motivo = "é preciso ser root para montar um tmpfs";
            return;
        }
        // A 512 KiB tmpfs is mounted over the temporary folder.
        if (::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=512k") != 0) {
            motivo =
                QString("não foi possível montar um tmpfs (%1)").arg(QString::fromLocal8Bit(strerror(errno)));
            return;
        }
        montado = true;
    }
    ~DiscoPequeno() {
        // MNT_DETACH detaches even while files are still open. It runs in the destructor body,
        // before the QTemporaryDir member removes the folder.
        if (montado) ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
    QTemporaryDir dir;
    bool montado = false;
    QString motivo;
};

// The company is about 1 MiB (eight 128 KiB blobs), too large for the 512 KiB disk. Import must
// fail naming free space and leave only master.db behind.
TEST_F(Importar, DiscoCheioNaoDeixaNada) {
    DiscoPequeno disco;
    if (!disco.montado) GTEST_SKIP() << "Sem disco pequeno: " << disco.motivo.toStdString();
    const QString pasta = disco.dir.path() + "/srv";
    db::Erro e;
    ASSERT_TRUE(db::Embutido::criarServidor(pasta, &e)) << e.mensagem.toStdString();
    ASSERT_TRUE(db::Embutido::criarLogin(pasta, srv.login(), srv.password(), "SQL", &e))
        << e.mensagem.toStdString();
    {
        // A company larger than the disk's room.
        db::ParamLigacao p = srv.params();
        p.baseDados = "Quorvant0002";
        teste::ServidorTeste grande({"ParamGeral"}, "0002");
        ASSERT_TRUE(grande.lig().executar("CREATE TABLE Volume (Dados blob)"));
        for (int i = 0; i < 8; ++i)
            ASSERT_TRUE(grande.lig().executar("INSERT INTO Volume VALUES (randomblob(131072))"));
        // Removes the fixture's copy so that copiarBase can write the large one in its place.
        QFile::remove(origem.filePath("Quorvant0002.mdf"));
        ASSERT_TRUE(grande.lig().copiarBase(origem.filePath("Quorvant0002.mdf")));
    }
    servidorEscolhido = pasta;
    respostas.responder(2);
    Manutencao::mnuIMPORTAR_Click(amb);
    ASSERT_EQ(textos().size(), 1);
    EXPECT_TRUE(textos()[0].contains(QString::fromUtf8("espaço livre"))) << textos()[0].toStdString();
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden), QStringList({"master.db"}))
        << "neither the copy nor its temporary file is left";
    EXPECT_EQ(fins, 0);
    EXPECT_EQ(recargas, 0);
}

// Keeps the path up to and including the last separator, either backslash or slash. A bare file
// name gives "".
TEST(ManutencaoFicheiros, PastaDeDados) {
    EXPECT_EQ(Manutencao::pastaDe("C:\\Program Files\\MSSQL\\Data\\master.mdf"),
              "C:\\Program Files\\MSSQL\\Data\\");
    EXPECT_EQ(Manutencao::pastaDe("/var/opt/mssql/data/master.mdf"), "/var/opt/mssql/data/");
    EXPECT_EQ(Manutencao::pastaDe("master.mdf"), "");
}

} // namespace

namespace {
// copiarFicheiro refuses an existing target and names the missing folder in its error.
// renomearSemSubstituir reports ChaveDuplicada and leaves the source as it was. Only a free target
// gets written.
TEST(ManutencaoFicheiros, CopiaNuncaSubstituiEDizAPastaQueFalta) {
    QTemporaryDir d;
    teste::escrever(d.filePath("a"), "novo");
    teste::escrever(d.filePath("b"), "existente");
    db::Erro e;
    EXPECT_FALSE(Manutencao::copiarFicheiro(d.filePath("a"), d.filePath("b"), e));
    EXPECT_EQ(teste::lerTudo(d.filePath("b")), "existente");
    EXPECT_FALSE(Manutencao::copiarFicheiro(d.filePath("a"), d.filePath("nao/existe/c"), e));
    EXPECT_TRUE(e.mensagem.contains("pasta")) << e.mensagem.toStdString();
    EXPECT_FALSE(Manutencao::renomearSemSubstituir(d.filePath("a"), d.filePath("b"), e));
    EXPECT_EQ(e.tipo, db::TipoErro::ChaveDuplicada);
    EXPECT_EQ(teste::lerTudo(d.filePath("a")), "novo");
    ASSERT_TRUE(Manutencao::copiarFicheiro(d.filePath("a"), d.filePath("c"), e));
    EXPECT_EQ(teste::lerTudo(d.filePath("c")), "novo");
    EXPECT_EQ(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"a", "b", "c"}));
}
} // namespace
