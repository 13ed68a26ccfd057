// Files written whole or not at all: on a full disk the cause is named and
// the file keeps what it had; a link at the name is replaced, never followed.
#include "platform/Ficheiros.h"
#include "platform/Zip.h"
#include "support/DiscoLimitado.h"
#include "support/Ficheiros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using namespace teste;

// A few bytes stay in the file's buffer until the commit: the disk is full
// by then, and the file must not take its name short. Many bytes fill the
// disk in the middle of a write.
TEST(Ficheiros, DiscoCheioNomeiaACausaEOFicheiroFicaComoEstava) {
    struct Caso {
        const char* nome;
        qsizetype bytes;
        bool cheio; // no room at all before the write
    } casos[] = {{"poucos bytes num disco cheio", 10, true},
                 {"mais bytes do que o disco leva", 300 * 1024, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DiscoLimitado disco(256 * 1024);
        if (!disco.tmpfs()) GTEST_SKIP() << "Sem tmpfs: o teste do disco cheio é ignorado.";
        const QString caminho = QDir(disco.pasta()).filePath("dados.txt");
        escrever(caminho, "anterior");
        if (c.cheio) disco.encher();
        QString causa;
        EXPECT_FALSE(Ficheiros::gravar(caminho, QByteArray(c.bytes, 'n'), &causa));
        EXPECT_EQ(causa, "não há espaço livre no disco de " + disco.pasta() + ".");
        EXPECT_EQ(lerTudo(caminho), "anterior");
        QStringList esperados{"dados.txt"};
        if (c.cheio) esperados << "enche";
        EXPECT_EQ(QDir(disco.pasta()).entryList(QDir::Files | QDir::Hidden, QDir::Name), esperados);
    }
}

TEST(Ficheiros, ExtrairParaUmDiscoCheioNomeiaACausa) {
    QTemporaryDir origem;
    const QString fonte = origem.filePath("a.txt"), arquivo = origem.filePath("a.zip");
    escrever(fonte, QByteArray(1000, 'a'));
    ASSERT_TRUE(Zip::comprimir(arquivo, {{"a.txt", fonte}}));
    DiscoLimitado disco(256 * 1024);
    if (!disco.tmpfs()) GTEST_SKIP() << "Sem tmpfs: o teste do disco cheio é ignorado.";
    disco.encher();
    QString erro;
    EXPECT_FALSE(Zip::extrair(arquivo, disco.pasta(), nullptr, &erro));
    EXPECT_TRUE(erro.endsWith("não há espaço livre no disco de " + disco.pasta() + "."))
        << erro.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(disco.pasta()).filePath("a.txt")));
}

TEST(Ficheiros, LigacaoSimbolicaSubstituidaNuncaSeguida) {
    QTemporaryDir pasta;
    const QString alvo = pasta.filePath("alvo.txt"), caminho = pasta.filePath("dados.txt");
    escrever(alvo, "alvo");
    ASSERT_TRUE(QFile::link(alvo, caminho));
    QString causa;
    ASSERT_TRUE(Ficheiros::gravar(caminho, std::vector<QByteArray>{"no", "vo"}, &causa))
        << causa.toStdString();
    EXPECT_FALSE(QFileInfo(caminho).isSymLink());
    EXPECT_EQ(lerTudo(caminho), "novo");
    EXPECT_EQ(lerTudo(alvo), "alvo");
}

// A write that never ends whole leaves the link in its place, still pointing
// where it pointed, and nothing beside it.
TEST(Ficheiros, LigacaoFicaQuandoAEscritaNaoAcaba) {
    QTemporaryDir pasta;
    const QString alvo = pasta.filePath("alvo.txt"), caminho = pasta.filePath("dados.txt");
    escrever(alvo, "alvo");
    ASSERT_TRUE(QFile::link(alvo, caminho));
    {
        Ficheiros::Gravacao g(caminho);
        ASSERT_TRUE(g.abrir()) << g.causa().toStdString();
        ASSERT_TRUE(g.escrever("meio"));
    } // gone before concluir()
    EXPECT_EQ(QFileInfo(caminho).symLinkTarget(), alvo);
    EXPECT_EQ(lerTudo(alvo), "alvo");
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList({"alvo.txt", "dados.txt"}));
}

TEST(Ficheiros, CausaDeUmaPastaQueNaoExiste) {
    QTemporaryDir pasta;
    const QString falta = pasta.filePath("nao/existe");
    QString causa;
    EXPECT_FALSE(Ficheiros::gravar(falta + "/dados.txt", QByteArray("x"), &causa));
    EXPECT_EQ(causa, "a pasta " + falta + " não existe.");
}

} // namespace
