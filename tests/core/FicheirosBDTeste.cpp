/*
 * Tests EDiv members that move file contents into and out of database columns, plus two filename
 * helpers. BaseDocs provides a Docs table with a binary column, a text column and an integer
 * column, along with a temporary folder for files. BlobToFile writes the current row's column of a
 * Recordset to a file. FileToBlob writes a file into the row with a given key. AddImagemToTable
 * and GetImagemFromTable do the same for pictures chosen by a caller's condition and its
 * parameters. Failures return false or nullopt and leave stored data unchanged; the picture
 * members also show a message prompt when storing fails.
 */
#include "support/Ficheiros.h"
#include "core/FicheirosBD.h"
#include "platform/Prompt.h"
#include "support/BaseTeste.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {
using teste::escrever;
using teste::lerTudo;

// A table with one column of each kind that the file members meet.
class BaseDocs {
public:
    // The column types cover the cases the file members must tell apart: long binary, long text
    // and a plain int.
    BaseDocs() {
        EXPECT_TRUE(lig().executar("CREATE TABLE Docs (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, Nome "
                                   "varchar(50), Doc text, Imagem image, Num int)"));
    }
    db::Ligacao& lig() { return m_s.lig(); }
    // Answers -1 when the insert gives no key.
    qint64 inserir(const QVariantMap& valores) { return lig().inserirLinha("Docs", valores).value_or(-1); }
    QVariant valor(qint64 id, const QString& coluna) {
        db::Recordset rs = lig().abrirRs("SELECT " + coluna + " FROM Docs WHERE NumRegisto=?", {id});
        // An invalid QVariant means no such row. A NULL column comes back as whatever
        // Recordset::valor returns for NULL.
        return rs.eof() ? QVariant() : rs.valor(0);
    }
    QString caminho(const QString& nome) const { return m_dir.filePath(nome); }

private:
    teste::ServidorTeste m_s{{"Utilizador"}};
    QTemporaryDir m_dir;
};

QByteArray png(int largura, int altura) {
    QImage img(largura, altura, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray dados;
    QBuffer b(&dados);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return dados;
}

// The byte at position i is (i × 7 + 3) cut to 8 bits. Because 7 is odd, any 256 consecutive
// positions hold all 256 byte values, zero included.
QByteArray bytesDe(int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char(i * 7 + 3);
    return b;
}
} // namespace

TEST(BlobToFile, EscreveOConteudoDaColuna) {
    BaseDocs b;
    struct Caso {
        const char* nome;
        const char* coluna;
        QVariant valor;
        QByteArray esperado;
    };
    const Caso casos[] = {
        {"binario de 32768 bytes", "Imagem", bytesDe(32768), bytesDe(32768)},
        {"texto em ANSI", "Doc", QString("Olá €"), QByteArray("Ol\xE1 \x80")},
        {"coluna inteira", "Num", 42, QByteArray()},
        {"valor NULL", "Imagem", QVariant(), QByteArray()},
    };
    for (const Caso& c : casos) {
        qint64 id = b.inserir({{c.coluna, c.valor}});
        db::Recordset rs =
            b.lig().abrirRs(QString("SELECT %1 FROM Docs WHERE NumRegisto=?").arg(c.coluna), {id});
        QString f = b.caminho(QString("blob%1.bin").arg(id));
        ASSERT_TRUE(EDiv::BlobToFile(rs, c.coluna, f)) << c.nome;
        EXPECT_EQ(lerTudo(f), c.esperado) << c.nome;
    }
}

TEST(BlobToFile, SubstituiFicheiroSoDeLeitura) {
    BaseDocs b;
    QString f = b.caminho("existente.bin");
    escrever(f, "conteudo antigo e mais comprido");
    // The existing file is longer and read-only. It must be replaced entirely, not partly
    // overwritten or refused.
    QFile::setPermissions(f, QFileDevice::ReadOwner);
    qint64 id = b.inserir({{"Imagem", QByteArray("novo")}});
    db::Recordset rs = b.lig().abrirRs("SELECT Imagem FROM Docs WHERE NumRegisto=?", {id});
    ASSERT_TRUE(EDiv::BlobToFile(rs, "Imagem", f));
    EXPECT_EQ(lerTudo(f), "novo");
}

TEST(BlobToFile, SemLinhaNaoEscreve) {
    BaseDocs b;
    db::Recordset rs = b.lig().abrirRs("SELECT Imagem FROM Docs");
    // With no current row, nothing is written and no file is created.
    EXPECT_FALSE(EDiv::BlobToFile(rs, "Imagem", b.caminho("x.bin")));
    EXPECT_FALSE(QFile::exists(b.caminho("x.bin")));
}

TEST(FileToBlob, GuardaOFicheiroNaLinhaDaChave) {
    BaseDocs b;
    qint64 outro = b.inserir({{"Nome", "outro"}});
    qint64 id = b.inserir({{"Nome", "alvo"}});
    struct Caso {
        const char* coluna;
        QByteArray conteudo;
        QVariant guardado;
    };
    const Caso casos[] = {
        {"Imagem", "abc", QByteArray("abc")},
        {"Imagem", bytesDe(2 * 1024 * 1024), bytesDe(2 * 1024 * 1024)},
        {"Doc", "Ol\xE1", QString("Olá")},
    };
    for (const Caso& c : casos) {
        escrever(b.caminho("origem"), c.conteudo);
        ASSERT_TRUE(EDiv::FileToBlob(b.caminho("origem"), b.lig(), "Docs", c.coluna, id)) << c.coluna;
        EXPECT_EQ(b.valor(id, c.coluna), c.guardado) << c.coluna;
        // Only the row with the given key changes; the other row stays NULL.
        EXPECT_FALSE(b.valor(outro, c.coluna).isValid());
    }
}

TEST(FileToBlob, FicheiroInexistenteNaoEsvaziaAColuna) {
    BaseDocs b;
    qint64 id = b.inserir({{"Imagem", QByteArray("guardado")}, {"Num", 5}});
    QString falta = b.caminho("nao-existe.bin");
    EXPECT_FALSE(EDiv::FileToBlob(falta, b.lig(), "Docs", "Imagem", id));
    // A missing source file is not created, and the stored value is kept rather than cleared.
    EXPECT_FALSE(QFile::exists(falta));
    EXPECT_EQ(b.valor(id, "Imagem").toByteArray(), "guardado");

    escrever(b.caminho("f"), "7");
    // Refused for a column that is not long text or binary, for a key with no row, and when the
    // optional last argument names a column that does not exist.
    EXPECT_FALSE(EDiv::FileToBlob(b.caminho("f"), b.lig(), "Docs", "Num", id)); // not a long column
    EXPECT_EQ(b.valor(id, "Num").toInt(), 5);
    EXPECT_FALSE(EDiv::FileToBlob(b.caminho("f"), b.lig(), "Docs", "Imagem", 999)); // no such row
    EXPECT_FALSE(EDiv::FileToBlob(b.caminho("f"), b.lig(), "Docs", "Imagem", id, "ColunaQueNaoExiste"));
}

TEST(Imagens, GuardaELeImagens) {
    BaseDocs b;
    Prompt::RespostasGravadas respostas;
    qint64 id = b.inserir({{"Nome", "logo"}});
    QByteArray dados = png(30, 20);
    escrever(b.caminho("logo.png"), dados);

    QImage mostrada;
    // The file's bytes are stored unchanged. The caller's QImage is updated to show the picture.
    ASSERT_TRUE(EDiv::AddImagemToTable(b.caminho("logo.png"), mostrada, b.lig(), "Docs", "Imagem", "Nome=?",
                                       {QString("logo")}));
    EXPECT_EQ(mostrada.size(), QSize(30, 20));
    EXPECT_EQ(b.valor(id, "Imagem").toByteArray(), dados);

    auto lida = EDiv::GetImagemFromTable(b.lig(), "Docs", "Imagem", "Nome=?", {QString("logo")});
    ASSERT_TRUE(lida.has_value());
    EXPECT_EQ(lida->size(), QSize(30, 20));

    auto nenhuma = EDiv::GetImagemFromTable(b.lig(), "Docs", "Imagem", "Nome=?", {QString("outra")});
    // A condition that matches no row gives an empty image, not nullopt.
    ASSERT_TRUE(nenhuma.has_value()); // no row: the caller clears its picture
    EXPECT_TRUE(nenhuma->isNull());
    // A wait cursor, if one was set during the read, must not be left behind.
    EXPECT_FALSE(QGuiApplication::overrideCursor());

    // An empty path stores two zero bytes; those are no picture, so the caller keeps its own.
    ASSERT_TRUE(EDiv::AddImagemToTable("", mostrada, b.lig(), "Docs", "Imagem", "Nome=?", {QString("logo")}));
    EXPECT_EQ(b.valor(id, "Imagem").toByteArray(), QByteArray(2, '\0'));
    EXPECT_EQ(mostrada.size(), QSize(30, 20));
    EXPECT_FALSE(
        EDiv::GetImagemFromTable(b.lig(), "Docs", "Imagem", "Nome=?", {QString("logo")}).has_value());
    // A missing table also yields nullopt. None of these reads shows a prompt.
    EXPECT_FALSE(EDiv::GetImagemFromTable(b.lig(), "TabelaInexistente", "Imagem", "").has_value());
    EXPECT_TRUE(respostas.pedidos().empty());
}

TEST(Imagens, FalhasMostramMensagemENaoMexemNaColuna) {
    BaseDocs b;
    qint64 id = b.inserir({{"Nome", "logo"}, {"Imagem", QByteArray("antes")}});
    escrever(b.caminho("nao-imagem.png"), "isto nao e uma imagem");
    struct Caso {
        const char* nome;
        QString ficheiro;
        QString condicao;
    };
    const Caso casos[] = {
        {"ficheiro inexistente", b.caminho("falta.png"), "Nome='logo'"},
        {"ficheiro que nao e imagem", b.caminho("nao-imagem.png"), "Nome='logo'"},
        {"condicao vazia", "", "  "},
        {"condicao sem linha", "", "Nome='outro'"},
    };
    // Each failure shows one message prompt, leaves the caller's image null and leaves the
    // column's earlier bytes in place.
    for (const Caso& c : casos) {
        Prompt::RespostasGravadas respostas;
        QImage mostrada;
        EXPECT_FALSE(EDiv::AddImagemToTable(c.ficheiro, mostrada, b.lig(), "Docs", "Imagem", c.condicao))
            << c.nome;
        ASSERT_EQ(respostas.pedidos().size(), 1u) << c.nome;
        EXPECT_EQ(respostas.pedidos()[0].tipo, Prompt::Tipo::Mensagem);
        EXPECT_TRUE(mostrada.isNull());
        EXPECT_EQ(b.valor(id, "Imagem").toByteArray(), "antes") << c.nome;
    }
}

TEST(CheckFileName, TrocaCaracteresProibidosPorBrancos) {
    // Each forbidden character becomes one blank, so length is kept. Accented letters and ordinary
    // blanks stay as they are.
    EXPECT_EQ(EDiv::CheckFileName("a/b:c?.pdf"), "a b c .pdf");
    EXPECT_EQ(EDiv::CheckFileName("\\/:*?\"<>|"), "         ");
    EXPECT_EQ(EDiv::CheckFileName("Relatório 2014.pdf"), "Relatório 2014.pdf");
}

TEST(DeleteTempFile, ApagaMesmoSoDeLeitura) {
    QTemporaryDir d;
    QString f = d.filePath("t.tmp");
    escrever(f, "x");
    QFile::setPermissions(f, QFileDevice::ReadOwner);
    // The file is removed even though it is read-only.
    EDiv::DeleteTempFile(f);
    EXPECT_FALSE(QFile::exists(f));
    EDiv::DeleteTempFile(f); // nothing there: nothing happens
}
