/*
 * Tests how ConfigAgrupadas::Carrega_Config_Ligacao_bln reads the five-line connection file from a
 * temporary folder and reports problems as recorded prompts, followed by a table test of
 * Texto_Ate_Caracter_str. Each read starts with all five outputs set to "antes", so a test can see
 * which outputs were written before a failure stopped the read. Only the text of the first prompt
 * is compared.
 */
#include "platform/Prompt.h"
#include "session/ConfigAgrupadas.h"
#include "support/BaseTeste.h"
#include "support/Ficheiros.h"

namespace {

class ConfigAgrupadasTeste : public ::testing::Test {
protected:
    struct Lido {
        bool ok;
        QStringList valores;
        QString mensagem;
    };
    // Before each read, all five outputs are set to "antes" and the recorded prompts are cleared,
    // so the values and message describe only this call. The message is the first prompt's text,
    // or a null string when no prompt was shown.
    Lido ler() {
        QString v[5] = {"antes", "antes", "antes", "antes", "antes"};
        respostas.limpar();
        const bool ok = ConfigAgrupadas::Carrega_Config_Ligacao_bln(v[0], v[1], v[2], v[3], v[4], dir.path());
        return {ok,
                {v[0], v[1], v[2], v[3], v[4]},
                respostas.pedidos().empty() ? QString() : respostas.pedidos()[0].texto};
    }
    QTemporaryDir dir;
    Prompt::RespostasGravadas respostas;
};

// The fresh folder holds no file, so the read fails, shows the missing-configuration message and
// leaves every output untouched.
TEST_F(ConfigAgrupadasTeste, FicheiroEmFaltaEDitoSemTerminar) {
    const Lido l = ler();
    EXPECT_FALSE(l.ok);
    EXPECT_TRUE(l.mensagem.startsWith(QString::fromUtf8("Aplicativo sem as configuração definidas!")))
        << l.mensagem.toStdString();
    EXPECT_EQ(l.valores, QStringList(5, "antes"));
}

TEST_F(ConfigAgrupadasTeste, ConteudosDoFicheiro) {
    const QString bemDefinidas = QString::fromUtf8("Não tem as configurações bem definidas!");
    const QString naoAbre = QString::fromUtf8("Não foi possível abrir as configuração definidas!");
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        bool ok;
        QString mensagem; // start of the message, empty for none
        QString servidor; // value of line 1 afterwards
        QString tipo;     // value of line 5 afterwards
    };
    // Three hundred characters, used to make a first line too long to be accepted.
    const QByteArray longa(300, 'x');
    const Caso casos[] = {
        {"cinco linhas", "  srv1 \r\nCentral\r\nsa\r\nse'gredo\r\nSQL", true, {}, "srv1", "SQL"},
        {"CRLF final e linhas a mais",
         "srv1\r\nCentral\r\nsa\r\npw\r\nWIN\r\n\r\nextra",
         true,
         {},
         "srv1",
         "WIN"},
        {"vazio", "", false, naoAbre, "antes", "antes"},
        {"so brancos", "     ", false, naoAbre, "antes", "antes"},
        {"so quebras de linha", "\r\n\r\n\r\n", false, bemDefinidas, "", "antes"},
        {"menos de cinco linhas", "srv1\r\nCentral\r\nsa", false, bemDefinidas, "srv1", "antes"},
        {"linha em branco", "srv1\r\n   \r\nsa\r\npw\r\nSQL", false, bemDefinidas, "srv1", "SQL"},
        {"so LF: uma peça", "srv1\nCentral\nsa\npw\nSQL", false, bemDefinidas, "srv1\nCentral\nsa\npw\nSQL",
         "antes"},
        {"linha demasiado longa", longa + "\r\nCentral\r\nsa\r\npw\r\nSQL", false, bemDefinidas, "antes",
         "SQL"},
        {"ficheiro enorme", QByteArray(70 * 1024, 'a'), false, naoAbre, "antes", "antes"},
        {"ANSI", "Servi\xe7o\r\nCentral\r\nsa\r\npw\r\nSQL", true, {}, QString::fromUtf8("Serviço"), "SQL"},
    };
    for (const Caso& c : casos) {
        // Every case overwrites the same file, and ler resets the outputs, so no case depends on
        // the one before it.
        teste::escrever(ConfigAgrupadas::ficheiro(dir.path()), c.conteudo);
        const Lido l = ler();
        EXPECT_EQ(l.ok, c.ok) << c.nome;
        if (c.mensagem.isEmpty())
            EXPECT_TRUE(l.mensagem.isEmpty()) << c.nome << ": " << l.mensagem.toStdString();
        else
            EXPECT_TRUE(l.mensagem.startsWith(c.mensagem)) << c.nome << ": " << l.mensagem.toStdString();
        EXPECT_EQ(l.valores[0], c.servidor) << c.nome;
        EXPECT_EQ(l.valores[4], c.tipo) << c.nome;
    }
}

// Returns the text before the first separator. A missing separator returns the whole text. An
// empty or multi-character separator also returns it unchanged. For example, "a/b/c" with "/"
// gives "a", while "a/b" with "/b" gives "a/b".
TEST(TextoAteCaracter, Casos) {
    struct Caso {
        const char *texto, *caracter, *esperado;
    };
    for (const Caso& c :
         {Caso{"Grupo/utilizador", "/", "Grupo"}, Caso{"semBarra", "/", "semBarra"}, Caso{"/inicio", "/", ""},
          Caso{"", "/", ""}, Caso{"a/b", "", "a/b"}, Caso{"a/b", "/b", "a/b"}, Caso{"a/b/c", "/", "a"}})
        EXPECT_EQ(Texto_Ate_Caracter_str(c.texto, c.caracter), QString(c.esperado))
            << c.texto << " " << c.caracter;
}

} // namespace
