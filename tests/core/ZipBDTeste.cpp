/*
 * Tests cImportExportFilesDB, which stores a file in a table column as the Base64 text of a zip
 * archive and writes it back into a folder. The fixture creates Docs with two named rows. It
 * points TMPDIR at a private folder in SetUp and restores it in TearDown, so a test can check that
 * the calls leave no temporary files. m_dados holds inputs, m_saida receives exports, and
 * arquivoComNomes builds archives with chosen entry names to probe how export handles paths.
 */
#include "support/Ficheiros.h"
#include "core/ZipBD.h"
#include "platform/Base64.h"
#include "platform/Prompt.h"
#include "platform/Zip.h"
#include "support/BaseTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
using teste::escrever;
using teste::lerTudo;

// A company database with a table of documents, and TMPDIR pointed at a
// private folder so that leftovers of the calls can be seen.
class ZipBD : public ::testing::Test {
protected:
    void SetUp() override {
        m_tmpAnterior = qgetenv("TMPDIR");
        // Set before any call under test, so temporary files land in m_tmp and can be counted.
        qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
        ASSERT_TRUE(lig().executar(
            "CREATE TABLE Docs (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, Nome varchar(50), Doc text)"));
        ASSERT_TRUE(lig().executar("INSERT INTO Docs (Nome) VALUES ('outro'), ('contrato')"));
    }
    void TearDown() override { qputenv("TMPDIR", m_tmpAnterior); }
    db::Ligacao& lig() { return m_s.lig(); }
    QString doc(const QString& nome) {
        auto v = lig().escalar("SELECT Doc FROM Docs WHERE Nome=?", {nome});
        // A missing row gives an empty string.
        return v ? v->toString() : QString();
    }
    // An archive with the given entries, as Base64 text.
    QString arquivoComNomes(const QStringList& nomes) {
        // Every entry carries the same content file, so the archives differ only in entry names.
        escrever(m_dados.filePath("conteudo"), "malicioso");
        QList<Zip::Entrada> entradas;
        for (const QString& n : nomes)
            entradas << Zip::Entrada{n, m_dados.filePath("conteudo")};
        QString zip = m_dados.filePath("feito.zip");
        EXPECT_TRUE(Zip::comprimir(zip, entradas));
        return Base64::codificar(lerTudo(zip));
    }

    teste::ServidorTeste m_s{{"Utilizador"}};
    QTemporaryDir m_tmp, m_dados, m_saida;
    QByteArray m_tmpAnterior;
    cImportExportFilesDB m_f;
};
} // namespace

TEST_F(ZipBD, ImportaEExportaOFicheiro) {
    Prompt::RespostasGravadas respostas;
    QByteArray conteudo = QByteArray("Contrato de fornecimento\r\n").repeated(500);
    QString origem = m_dados.filePath("Contrato 2014.txt");
    escrever(origem, conteudo);
    ASSERT_TRUE(m_f.ImportFile(lig(), "Docs", "Doc", "Nome=?", origem, {QString("contrato")}));
    // The condition's parameter picks only 'contrato'; the other row keeps a null Doc.
    EXPECT_TRUE(doc("outro").isEmpty());

    // The column holds the Base64 text of a zip archive holding the one file.
    auto zip = Base64::descodificar(doc("contrato"));
    ASSERT_TRUE(zip.has_value());
    EXPECT_TRUE(zip->startsWith("PK"));

    QString destino = m_saida.filePath("Contrato 2014.txt");
    escrever(destino, "versao antiga");
    // The old file is left read-only for its owner, yet the export below replaces it with the
    // stored content.
    QFile::setPermissions(destino, QFileDevice::ReadOwner);
    ASSERT_TRUE(m_f.ExportFile(lig(), "Docs", "Doc", "Nome=?", m_saida.path(), {QString("contrato")}))
        << m_f.ultimoErro().toStdString();
    EXPECT_EQ(lerTudo(destino), conteudo);
    EXPECT_TRUE(respostas.pedidos().empty());
    // Import and export must leave TMPDIR empty, hidden files included.
    EXPECT_TRUE(QDir(m_tmp.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(ZipBD, CondicaoSemLinhaAcrescentaALinha) {
    QString origem = m_dados.filePath("novo.txt");
    escrever(origem, "abc");
    // No row matches 'nenhum', so the import appends a new row holding the document instead of
    // failing.
    ASSERT_TRUE(m_f.ImportFile(lig(), "Docs", "Doc", "Nome=?", origem, {QString("nenhum")}));
    EXPECT_EQ(lig().escalar("SELECT COUNT(*) FROM Docs")->toInt(), 3);
    EXPECT_EQ(lig().escalar("SELECT COUNT(*) FROM Docs WHERE Doc IS NOT NULL")->toInt(), 1);
}

TEST_F(ZipBD, TextoEntreAspasEComFimDeLinha) {
    QString origem = m_dados.filePath("a.txt");
    escrever(origem, "conteudo");
    ASSERT_TRUE(m_f.ImportFile(lig(), "Docs", "Doc", "Nome='contrato'", origem));
    // Wrapping quotes and a trailing CRLF are tolerated around the stored text on export.
    ASSERT_TRUE(
        lig().executar("UPDATE Docs SET Doc=? WHERE Nome='contrato'", {"\"" + doc("contrato") + "\"\r\n"}));
    ASSERT_TRUE(m_f.ExportFile(lig(), "Docs", "Doc", "Nome='contrato'", m_saida.path()));
    EXPECT_EQ(lerTudo(m_saida.filePath("a.txt")), "conteudo");
}

TEST_F(ZipBD, AvisosDeFicheiroEPastaInexistentes) {
    Prompt::RespostasGravadas respostas;
    EXPECT_FALSE(m_f.ImportFile(lig(), "Docs", "Doc", "Nome='contrato'", m_dados.filePath("falta.txt")));
    EXPECT_FALSE(
        m_f.ExportFile(lig(), "Docs", "Doc", "Nome='contrato'", m_dados.filePath("pasta-que-falta")));
    // One message each, in call order, both under the same title.
    ASSERT_EQ(respostas.pedidos().size(), 2u);
    EXPECT_EQ(respostas.pedidos()[0].texto, "Ficheiro Inválido ou Não Encontrado!");
    EXPECT_EQ(respostas.pedidos()[1].texto, "Directório Não Encontrado!");
    for (const Prompt::Pedido& p : respostas.pedidos())
        EXPECT_EQ(p.titulo, "Atenção:");
}

TEST_F(ZipBD, ImportacaoRecusadaNaoGrava) {
    QString origem = m_dados.filePath("a.txt");
    escrever(origem, "conteudo");
    struct Caso {
        const char* nome;
        QString tabela, campo, condicao;
    };
    // Each refusal must raise exactly one message and write nothing: no Doc filled in and no row
    // added.
    const Caso casos[] = {
        {"condicao vazia", "Docs", "Doc", " "},
        {"tabela inexistente", "Nada", "Doc", "Nome='x'"},
        {"coluna inexistente", "Docs", "Nada", "Nome='x'"},
        {"nome de coluna com SQL", "Docs", "Doc=NULL; DELETE FROM Docs; --", "Nome='x'"},
    };
    for (const Caso& c : casos) {
        Prompt::RespostasGravadas respostas;
        EXPECT_FALSE(m_f.ImportFile(lig(), c.tabela, c.campo, c.condicao, origem)) << c.nome;
        EXPECT_EQ(respostas.pedidos().size(), 1u) << c.nome;
        EXPECT_EQ(lig().escalar("SELECT COUNT(*) FROM Docs WHERE Doc IS NOT NULL")->toInt(), 0) << c.nome;
        EXPECT_EQ(lig().escalar("SELECT COUNT(*) FROM Docs")->toInt(), 2) << c.nome;
    }
}

TEST_F(ZipBD, ExportacaoRecusaNomesForaDaPastaESemArquivo) {
    struct Caso {
        const char* nome;
        QString texto; // the column's content
    };
    // The archives are built while the array is initialised, so each Base64 text is taken before
    // the next call overwrites feito.zip.
    const Caso casos[] = {
        {"subida de pasta", arquivoComNomes({"bom.txt", "../fora.txt"})},
        {"caminho absoluto", arquivoComNomes({m_dados.filePath("absoluto.txt")})},
        {"letra de unidade", arquivoComNomes({"C:/Windows/x.txt"})},
        {"texto que nao e Base64", "isto nao é base64!"},
        {"Base64 que nao e zip", Base64::codificar("nao sou um zip")},
        {"coluna vazia", ""},
    };
    for (const Caso& c : casos) {
        // The same row is overwritten on each pass, so each case exports only its own content.
        ASSERT_TRUE(lig().executar("UPDATE Docs SET Doc=? WHERE Nome='contrato'", {c.texto}));
        EXPECT_FALSE(m_f.ExportFile(lig(), "Docs", "Doc", "Nome='contrato'", m_saida.path())) << c.nome;
        EXPECT_FALSE(m_f.ultimoErro().isEmpty()) << c.nome;
        // Nothing is written at all, not even bom.txt from the archive that also names a file
        // outside the folder.
        EXPECT_TRUE(QDir(m_saida.path()).isEmpty()) << c.nome;
        EXPECT_FALSE(QFile::exists(QDir(m_saida.path()).filePath("../fora.txt")));
        EXPECT_FALSE(QFile::exists(m_dados.filePath("absoluto.txt")));
    }
    EXPECT_FALSE(m_f.ExportFile(lig(), "Docs", "Doc", "Nome='nenhum'", m_saida.path()));
    // A blank condition picks no row, not the table's first one.
    ASSERT_TRUE(m_f.ImportFile(lig(), "Docs", "Doc", "Nome='outro'", m_dados.filePath("conteudo")));
    // Only 'outro' now holds a document, so this would succeed if a blank condition fell back to
    // the table's first row.
    EXPECT_FALSE(m_f.ExportFile(lig(), "Docs", "Doc", " ", m_saida.path()));
    EXPECT_TRUE(QDir(m_saida.path()).isEmpty());
}
