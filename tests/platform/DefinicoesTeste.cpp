// The settings files: a damaged file is kept and named, never written over;
// writes replace the file atomically and never follow a link.
#include "platform/Definicoes.h"
#include "platform/Prompt.h"
#include "support/BaseTeste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Returns the whole file, or an empty array when it cannot be opened (a missing file or a folder),
// so comparing with the written bytes still works in those cases.
QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fatal assertions here end only this helper, so a failed write shows up as a test failure but the
// calling test carries on.
void gravar(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(dados), dados.size());
}

// Builds a UTF-16 file: the FF FE byte-order mark followed by the string's raw 16-bit code units
// in host byte order, size() * 2 bytes in all.
QByteArray utf16(const QString& texto) {
    QByteArray b("\xFF\xFE");
    b.append(reinterpret_cast<const char*>(texto.utf16()), texto.size() * 2);
    return b;
}

// Starts with a valid section and key, then appends lines until the size is past the limit. The
// loop runs while size <= kTamanhoMaximo, so the result is at least kTamanhoMaximo + 1 bytes. Each
// key carries the current size, so no two keys repeat.
QByteArray grande() {
    QByteArray b("[Autentica%U00E7%U00E3o]\nServidor1=/srv\n[Lixo]\n");
    while (b.size() <= Definicoes::kTamanhoMaximo) b += "Chave" + QByteArray::number(b.size()) + "=valor\n";
    return b;
}

// One damaged settings file: what is written in the file's place, and what the error message must
// say.
struct Danificado {
    const char* nome;
    QByteArray dados;  // empty: a folder in the file's place
    // Words that must appear in both problema() and the SaveSetting error.
    const char* causa;
    bool legivel;      // what the INI reader makes of it still reads
};

// Each case gets a fresh settings folder. The case plants the damage, then checks five things:
// reads fall back or still work, writes and deletes are refused naming the file and cause, the
// bytes stay the same, no spare file is left, and a second application is unaffected.
TEST(Definicoes, FicheiroDanificadoFicaComoEstavaEDizPorque) {
    const Danificado casos[] = {
        {"binario", QByteArray("[Autentica%U00E7%U00E3o]\nServidor1=/srv\n\0\x01\x02\xFF", 45), "binários",
         false},
        {"utf16", utf16("[Autentica%U00E7%U00E3o]\r\nServidor1=/srv\r\n"), "UTF-16", false},
        {"utf8", "[Autentica%U00E7%U00E3o]\nServidor1=/srv\xC3\x28\n", "UTF-8", false},
        {"grande", grande(), "limite", false},
        {"pasta", QByteArray(), "pasta", false},
        {"cortado", "[Autentica%U00E7%U00E3o]\nServidor1=/srv\n[Autentica", "linhas", true},
        {"texto", "[Autentica%U00E7%U00E3o]\nServidor1=/srv\nisto não é uma definição\n", "linhas", true},
    };
    // The explicit length on the binario literal keeps the embedded NUL and the bytes after it. A
    // plain C-string constructor would stop at the NUL.
    for (const Danificado& c : casos) {
        SCOPED_TRACE(c.nome);
        teste::DefinicoesTeste d;
        const QString ini = Definicoes::ficheiro("WQuorvant");
        // An empty dados means a directory is created at the very path of the .ini file.
        if (c.dados.isEmpty())
            ASSERT_TRUE(QDir().mkpath(ini));
        else
            gravar(ini, c.dados);

        const QString problema = Definicoes::problema("WQuorvant");
        EXPECT_TRUE(problema.contains(ini)) << problema.toStdString();
        EXPECT_TRUE(problema.contains(c.causa)) << problema.toStdString();
        // The cortado and texto cases still give the key's value. Every other case must return the
        // default "nenhum", so nothing is read from a file that is refused.
        EXPECT_EQ(Definicoes::GetSetting("WQuorvant", "Autenticação", "Servidor1", "nenhum"),
                  c.legivel ? "/srv" : "nenhum");
        QString erro;
        // The save must fail and fill erro with both the file path and the cause, like problema().
        EXPECT_FALSE(Definicoes::SaveSetting("WQuorvant", "Autenticação", "Servidor2", "/outro", &erro));
        EXPECT_TRUE(erro.contains(ini) && erro.contains(c.causa)) << erro.toStdString();
        EXPECT_FALSE(Definicoes::DeleteSetting("WQuorvant", "Autenticação"));
        if (c.dados.isEmpty())
            EXPECT_TRUE(QFileInfo(ini).isDir());
        else
            EXPECT_EQ(ler(ini), c.dados) << "kept byte for byte";
        // The Files filter leaves out the directory of the pasta case, so 0 is expected there and
        // 1 (the damaged file itself) otherwise. Any backup or temporary copy would raise the
        // count.
        EXPECT_EQ(QDir(d.pasta()).entryList(QDir::Files | QDir::Hidden).size(), c.dados.isEmpty() ? 0 : 1)
            << "no copy left behind";
        // The other application's file is not affected.
        EXPECT_TRUE(Definicoes::SaveSetting("WTarvoTmn", "S", "K", "v"));
        // A damaged WQuorvant file must not make WTarvoTmn report a problem.
        EXPECT_TRUE(Definicoes::problema("WTarvoTmn").isEmpty());
    }
}

// A write that cannot be made says at once why, naming the place at fault:
// a lock that cannot be taken is not blamed on another program.
TEST(Definicoes, GravacaoQueFalhaDizPorque) {
    // Holds a regular file that the cases use as a wrong settings folder, and a config path that
    // the third case fills in.
    QTemporaryDir base;
    const QString ficheiro = base.filePath("ficheiro");
    gravar(ficheiro, "x\n");
    const QString config = base.filePath("config");
    const struct {
        const char* nome;
        QString pasta; // the settings folder
        // Runs after setPasta, inside the loop. A failing ASSERT in it ends only the lambda.
        std::function<void()> preparar;
        // The exact path the error must blame: the file itself when the folder is a file or lies
        // under one, or the lock path when a folder sits there.
        QString lugar; // what the message names
        const char* causa;
    } casos[] = {
        {"pasta que é um ficheiro", ficheiro, [] {}, ficheiro, "é um ficheiro"},
        {"pasta dentro de um ficheiro", ficheiro + "/Quorvant", [] {}, ficheiro, "é um ficheiro"},
        {"pasta no lugar do trinco", config,
         [&] { ASSERT_TRUE(QDir().mkpath(config + "/WQuorvant.ini.lock")); }, config + "/WQuorvant.ini.lock",
         "pasta"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        teste::DefinicoesTeste d;
        // Set after the fixture object is made, so this case's folder replaces the one the fixture
        // gave.
        Definicoes::setPasta(c.pasta);
        c.preparar();
        // Times both the save and the delete. Both together must finish under 5 s, so the code
        // cannot have waited for a lock that no one holds.
        QElapsedTimer relogio;
        relogio.start();
        QString erro;
        EXPECT_FALSE(Definicoes::SaveSetting("WQuorvant", "Autenticação", "Servidor1", "/srv", &erro));
        EXPECT_TRUE(erro.contains(c.lugar) && erro.contains(c.causa)) << erro.toStdString();
        EXPECT_FALSE(erro.contains("outro programa")) << erro.toStdString();
        QString erroApagar;
        EXPECT_FALSE(Definicoes::DeleteSetting("WQuorvant", "Autenticação", {}, &erroApagar));
        // Delete must fail with the very same message as the save.
        EXPECT_EQ(erroApagar, erro);
        EXPECT_LT(relogio.elapsed(), 5000) << "no wait for a lock nobody holds";
        // The failed save must not have created the settings file anywhere.
        EXPECT_FALSE(QFileInfo::exists(Definicoes::ficheiro("WQuorvant")));
    }
}

TEST(Definicoes, PastaSoDeLeituraDizPorque) {
    // Permission bits do not stop root, so the save would succeed and the test would mean nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes in a folder without write permission";
    teste::DefinicoesTeste d;
    // Owner keeps read and execute but loses write, so no file can be created in the folder.
    ASSERT_TRUE(QFile::setPermissions(d.pasta(), QFile::ReadOwner | QFile::ExeOwner));
    QString erro;
    EXPECT_FALSE(Definicoes::SaveSetting("WQuorvant", "Autenticação", "Servidor1", "/srv", &erro));
    // Write permission comes back right after the call and before any check, so later steps can
    // write in the folder again.
    QFile::setPermissions(d.pasta(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(erro.contains(d.pasta()) && erro.contains("não permite")) << erro.toStdString();
    EXPECT_FALSE(erro.contains("outro programa")) << erro.toStdString();
}

// Lines that are not settings, which the INI reader flags only once it has
// read the file.
const QByteArray kNaoDefinicoes("[S]\nA=antigo\nisto não é uma definição\n");

// What one window saves is kept together, or the window is told once why it
// was not kept, naming the file and the cause; the file stays as it was.
TEST(Definicoes, LoteQueNaoPodeSerGuardadoDizUmaVezPorque) {
    // The link target lives outside the settings folder, so a write that followed the link would
    // show up in alvo.
    QTemporaryDir fora;
    const QString alvo = fora.filePath("alvo.ini");
    gravar(alvo, kNaoDefinicoes);
    const struct {
        const char* nome;
        std::function<void(const QString& pasta)> preparar;
        const char* causa;
        // Expected only when the other file can be written: the two parsing cases allow it, the
        // read-only folder does not.
        bool outroFicheiroGravado; // the batch's other file, which nothing is wrong with
    } casos[] = {
        {"linhas que não são definições",
         [](const QString&) { gravar(Definicoes::ficheiro("WTarvoTmn"), kNaoDefinicoes); },
         "linhas que não são definições", true},
        {"ligação a um ficheiro assim",
         [&](const QString&) { ASSERT_TRUE(QFile::link(alvo, Definicoes::ficheiro("WTarvoTmn"))); },
         "linhas que não são definições", true},
        {"pasta só de leitura",
         [](const QString& pasta) {
             // A valid file, so the only cause left is the folder's missing write permission.
             gravar(Definicoes::ficheiro("WTarvoTmn"), "[S]\nA=antigo\n");
             ASSERT_TRUE(QFile::setPermissions(pasta, QFile::ReadOwner | QFile::ExeOwner));
         },
         "não permite", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // GTEST_SKIP would end the whole test and skip the other cases too, so only this case is
        // passed over, with a note on stderr.
        if (std::string(c.nome) == "pasta só de leitura" && ::geteuid() == 0) {
            std::fprintf(stderr, "caso \"%s\" não corre como root (root escreve em qualquer pasta)\n",
                         c.nome);
            continue;
        }
        teste::DefinicoesTeste d;
        c.preparar(d.pasta());
        const QString ini = Definicoes::ficheiro("WTarvoTmn");
        const QByteArray antes = ler(ini);
        // Records each prompt request made while it exists. pedidos() is checked below.
        Prompt::RespostasGravadas respostas;
        // The batch title must be the title of its single message.
        Definicoes::Lote lote("Exportação");
        lote.guardar("WTarvoTmn", "S", "A", "novo")
            .apagar("WTarvoTmn", "S", "B")
            .guardar("WQuorvant", "S", "C", "3");
        // WTarvoTmn cannot be written, so the batch as a whole reports failure.
        EXPECT_FALSE(lote.gravar());
        // The window saves again through the same batch: it is not told twice.
        EXPECT_FALSE(lote.guardar("WTarvoTmn", "S", "A", "outro").gravar());
        // Restores write permission before the checks, which both the read-only case and the
        // folder's cleanup need.
        QFile::setPermissions(d.pasta(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        ASSERT_EQ(respostas.pedidos().size(), 1u);
        const Prompt::Pedido& p = respostas.pedidos()[0];
        EXPECT_EQ(p.tipo, Prompt::Tipo::Mensagem);
        EXPECT_EQ(p.titulo, "Exportação");
        EXPECT_TRUE(p.texto.contains(ini) && p.texto.contains(c.causa)) << p.texto.toStdString();
        EXPECT_FALSE(p.texto.contains("cópia temporária")) << p.texto.toStdString();
        // In the link case ler follows the link, so this compares the target's content as seen
        // through the link.
        EXPECT_EQ(ler(ini), antes) << "kept byte for byte";
        EXPECT_EQ(ler(alvo), kNaoDefinicoes) << "the link's target is untouched";
        // The link is still a link only in the link case. A failed batch must not have replaced
        // it.
        EXPECT_EQ(QFileInfo(ini).isSymLink(), std::string(c.nome) == "ligação a um ficheiro assim");
        EXPECT_EQ(Definicoes::GetSetting("WQuorvant", "S", "C"), c.outroFicheiroGravado ? "3" : "");
        // Matches hidden names such as a dotted temporary copy of an .ini file. None may remain
        // after the failure.
        EXPECT_TRUE(QDir(d.pasta()).entryList({".*.ini.*"}, QDir::Files | QDir::Hidden).isEmpty())
            << "no copy left behind";
    }
}

// Seeds S/B and a whole Velha section. One batch then mixes sets, a key delete, a group delete
// (apagar with no key) and two apps, and saves A twice.
TEST(Definicoes, LoteGravaOsFicheirosDeUmaVez) {
    teste::DefinicoesTeste d;
    ASSERT_TRUE(Definicoes::SaveSetting("WTarvoTmn", "S", "B", "velho"));
    ASSERT_TRUE(Definicoes::SaveSetting("WTarvoTmn", "Velha", "X", "1"));
    Prompt::RespostasGravadas respostas;
    EXPECT_TRUE(Definicoes::Lote("Janela")
                    .guardar("WTarvoTmn", "S", "A", "1")
                    .apagar("WTarvoTmn", "S", "B")
                    .apagar("WTarvoTmn", "Velha")
                    .guardar("WQuorvant", "Impressoras", "Defeito", "Laser")
                    .guardar("WTarvoTmn", "S", "A", "2")
                    .gravar());
    // A batch that succeeds asks nothing.
    EXPECT_TRUE(respostas.pedidos().empty());
    // B is gone and A is the only key left in S. The Velha group and its X key are gone entirely.
    EXPECT_EQ(Definicoes::GetAllKeys("WTarvoTmn", "S"), QStringList{"A"});
    EXPECT_EQ(Definicoes::GetSetting("WTarvoTmn", "S", "A"), "2") << "the last value of a key holds";
    EXPECT_TRUE(Definicoes::GetAllKeys("WTarvoTmn", "Velha").isEmpty());
    EXPECT_EQ(Definicoes::GetSetting("WQuorvant", "Impressoras", "Defeito"), "Laser");
    // Exactly the two settings files remain, with no temporary copy beside them.
    EXPECT_EQ(QDir(d.pasta()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"WQuorvant.ini", "WTarvoTmn.ini"}));
}

// A zero-byte file is not treated as damaged: no problem is reported, and writing and reading
// work.
TEST(Definicoes, FicheiroVazioEUmFicheiroSemChaves) {
    teste::DefinicoesTeste d;
    gravar(Definicoes::ficheiro("WQuorvant"), QByteArray());
    EXPECT_TRUE(Definicoes::problema("WQuorvant").isEmpty());
    EXPECT_TRUE(Definicoes::SaveSetting("WQuorvant", "Autenticação", "Servidor1", "/srv"));
    EXPECT_EQ(Definicoes::GetSetting("WQuorvant", "Autenticação", "Servidor1"), "/srv");
}

// The settings file is a symbolic link to a file outside the folder. The save must replace the
// link itself, not write through it.
TEST(Definicoes, GravaPorCimaDaLigacaoSemASeguir) {
    teste::DefinicoesTeste d;
    QTemporaryDir fora;
    const QString alvo = fora.filePath("alvo");
    gravar(alvo, "[S]\nK=antigo\n");
    const QString ini = Definicoes::ficheiro("WTarvoTmn");
    ASSERT_TRUE(QFile::link(alvo, ini));
    ASSERT_TRUE(Definicoes::SaveSetting("WTarvoTmn", "S", "K", "novo"));
    EXPECT_EQ(ler(alvo), "[S]\nK=antigo\n") << "the link's target is untouched";
    EXPECT_FALSE(QFileInfo(ini).isSymLink());
    EXPECT_EQ(Definicoes::GetSetting("WTarvoTmn", "S", "K"), "novo");
    // The new file must give no read permission to group or others.
    EXPECT_EQ(QFile::permissions(ini) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

// Saves "0" and "1" in turn, 20 times. Each value has the same length, so each new file is as big
// as the last. Every read must still return the value just saved.
TEST(Definicoes, GravacoesSeguidasDoMesmoTamanhoLeemSeTodas) {
    teste::DefinicoesTeste d;
    for (int i = 0; i < 20; ++i) {
        const QString v = QString::number(i % 2);
        ASSERT_TRUE(Definicoes::SaveSetting("WTarvoTmn", "frmLogin", "chkUsaTeclado", v));
        ASSERT_EQ(Definicoes::GetSetting("WTarvoTmn", "frmLogin", "chkUsaTeclado"), v) << i;
    }
    // Repeated saves leave a single file behind.
    EXPECT_EQ(QDir(d.pasta()).entryList(QDir::Files | QDir::Hidden), QStringList{"WTarvoTmn.ini"});
}

} // namespace
