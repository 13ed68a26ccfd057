// The settings files: a damaged file is kept and named, never written over;
// writes replace the file atomically and never follow a link.
#include "platform/Definicoes.h"
#include "support/BaseTeste.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void gravar(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(dados), dados.size());
}

QByteArray utf16(const QString& texto) {
    QByteArray b("\xFF\xFE");
    b.append(reinterpret_cast<const char*>(texto.utf16()), texto.size() * 2);
    return b;
}

QByteArray grande() {
    QByteArray b("[Autentica%U00E7%U00E3o]\nServidor1=/srv\n[Lixo]\n");
    while (b.size() <= Definicoes::kTamanhoMaximo) b += "Chave" + QByteArray::number(b.size()) + "=valor\n";
    return b;
}

struct Danificado {
    const char* nome;
    QByteArray dados;  // empty: a folder in the file's place
    const char* causa;
    bool legivel;      // what the INI reader makes of it still reads
};

TEST(Definicoes, FicheiroDanificadoFicaComoEstavaEDizPorque) {
    const Danificado casos[] = {
        {"binario", QByteArray("[Autentica%U00E7%U00E3o]\nServidor1=/srv\n\0\x01\x02\xFF", 45), "binários", false},
        {"utf16", utf16("[Autentica%U00E7%U00E3o]\r\nServidor1=/srv\r\n"), "UTF-16", false},
        {"utf8", "[Autentica%U00E7%U00E3o]\nServidor1=/srv\xC3\x28\n", "UTF-8", false},
        {"grande", grande(), "limite", false},
        {"pasta", QByteArray(), "pasta", false},
        {"cortado", "[Autentica%U00E7%U00E3o]\nServidor1=/srv\n[Autentica", "linhas", true},
    };
    for (const Danificado& c : casos) {
        SCOPED_TRACE(c.nome);
        teste::DefinicoesTeste d;
        const QString ini = Definicoes::ficheiro("WQuorvant");
        if (c.dados.isEmpty())
            ASSERT_TRUE(QDir().mkpath(ini));
        else
            gravar(ini, c.dados);

        const QString problema = Definicoes::problema("WQuorvant");
        EXPECT_TRUE(problema.contains(ini)) << problema.toStdString();
        EXPECT_TRUE(problema.contains(c.causa)) << problema.toStdString();
        EXPECT_EQ(Definicoes::GetSetting("WQuorvant", "Autenticação", "Servidor1", "nenhum"),
                  c.legivel ? "/srv" : "nenhum");
        EXPECT_FALSE(Definicoes::SaveSetting("WQuorvant", "Autenticação", "Servidor2", "/outro"));
        EXPECT_FALSE(Definicoes::DeleteSetting("WQuorvant", "Autenticação"));
        if (c.dados.isEmpty())
            EXPECT_TRUE(QFileInfo(ini).isDir());
        else
            EXPECT_EQ(ler(ini), c.dados) << "kept byte for byte";
        EXPECT_EQ(QDir(d.pasta()).entryList(QDir::Files | QDir::Hidden).size(), c.dados.isEmpty() ? 0 : 1)
            << "no copy left behind";
        // The other application's file is not affected.
        EXPECT_TRUE(Definicoes::SaveSetting("WTarvoTmn", "S", "K", "v"));
        EXPECT_TRUE(Definicoes::problema("WTarvoTmn").isEmpty());
    }
}

// A write that cannot be made says at once why, naming the place at fault:
// a lock that cannot be taken is not blamed on another program.
TEST(Definicoes, GravacaoQueFalhaDizPorque) {
    QTemporaryDir base;
    const QString ficheiro = base.filePath("ficheiro");
    gravar(ficheiro, "x\n");
    const QString config = base.filePath("config");
    const struct {
        const char* nome;
        QString pasta; // the settings folder
        std::function<void()> preparar;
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
        Definicoes::setPasta(c.pasta);
        c.preparar();
        QElapsedTimer relogio;
        relogio.start();
        QString erro;
        EXPECT_FALSE(Definicoes::SaveSetting("WQuorvant", "Autenticação", "Servidor1", "/srv", &erro));
        EXPECT_TRUE(erro.contains(c.lugar) && erro.contains(c.causa)) << erro.toStdString();
        EXPECT_FALSE(erro.contains("outro programa")) << erro.toStdString();
        QString erroApagar;
        EXPECT_FALSE(Definicoes::DeleteSetting("WQuorvant", "Autenticação", {}, &erroApagar));
        EXPECT_EQ(erroApagar, erro);
        EXPECT_LT(relogio.elapsed(), 5000) << "no wait for a lock nobody holds";
        EXPECT_FALSE(QFileInfo::exists(Definicoes::ficheiro("WQuorvant")));
    }
}

TEST(Definicoes, PastaSoDeLeituraDizPorque) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes in a folder without write permission";
    teste::DefinicoesTeste d;
    ASSERT_TRUE(QFile::setPermissions(d.pasta(), QFile::ReadOwner | QFile::ExeOwner));
    QString erro;
    EXPECT_FALSE(Definicoes::SaveSetting("WQuorvant", "Autenticação", "Servidor1", "/srv", &erro));
    QFile::setPermissions(d.pasta(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(erro.contains(d.pasta()) && erro.contains("não permite")) << erro.toStdString();
    EXPECT_FALSE(erro.contains("outro programa")) << erro.toStdString();
}

TEST(Definicoes, FicheiroVazioEUmFicheiroSemChaves) {
    teste::DefinicoesTeste d;
    gravar(Definicoes::ficheiro("WQuorvant"), QByteArray());
    EXPECT_TRUE(Definicoes::problema("WQuorvant").isEmpty());
    EXPECT_TRUE(Definicoes::SaveSetting("WQuorvant", "Autenticação", "Servidor1", "/srv"));
    EXPECT_EQ(Definicoes::GetSetting("WQuorvant", "Autenticação", "Servidor1"), "/srv");
}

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
    EXPECT_EQ(QFile::permissions(ini) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

TEST(Definicoes, GravacoesSeguidasDoMesmoTamanhoLeemSeTodas) {
    teste::DefinicoesTeste d;
    for (int i = 0; i < 20; ++i) {
        const QString v = QString::number(i % 2);
        ASSERT_TRUE(Definicoes::SaveSetting("WTarvoTmn", "frmLogin", "chkUsaTeclado", v));
        ASSERT_EQ(Definicoes::GetSetting("WTarvoTmn", "frmLogin", "chkUsaTeclado"), v) << i;
    }
    EXPECT_EQ(QDir(d.pasta()).entryList(QDir::Files | QDir::Hidden), QStringList{"WTarvoTmn.ini"});
}

} // namespace
