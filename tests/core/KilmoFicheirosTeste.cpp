/*
 * Tests the path-splitting, folder and file helpers, and the copying of files between disk and a
 * database column. EmpresaFicheiros opens a private company on ConnEmpresa with a Docs table and a
 * temporary folder for the files the tests write. Prompts are caught by RespostasGravadas so
 * failures can be checked by title and text. The opener used by AbrirFicheiro is swapped for a
 * recorder, so no program is launched, and the old one is put back at the end.
 */
#include "core/KilmoFicheiros.h"
#include "core/Sessao.h"
#include "core/ZipBD.h"
#include "platform/Ansi.h"
#include "platform/Prompt.h"
#include "LigacaoTesteComum.h"
#include "support/BaseTeste.h"
#include "support/Ficheiros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// EmpresaAberta makes ConnEmpresa the private company's connection while the fixture lives. Docs
// adds an image column (Ficheiro) for the raw-file helpers and a text column (Zip) for
// cImportExportFilesDB.
struct EmpresaFicheiros : teste::EmpresaAberta {
    QTemporaryDir pasta;
    EmpresaFicheiros() : EmpresaAberta({"Clientes"}) {
        EXPECT_TRUE(ConnEmpresa.executarScript(
            "CREATE TABLE Docs (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, Nome varchar(50), "
            "Ficheiro image, Zip text)"));
    }
    // Writes the content under the temporary folder and returns the full path, so each test's
    // files vanish with the fixture.
    QString escrever(const QString& nome, const QByteArray& conteudo) {
        QString f = pasta.filePath(nome);
        teste::escrever(f, conteudo);
        return f;
    }
    static QByteArray ler(const QString& f) { return teste::lerTudo(f); }
};

TEST(Caminhos, PartesDoCaminho) {
    struct Caso {
        const char* caminho;
        const char* sep;
        const char* actual;
        const char* completo;
    };
    // Directorio_Actual keeps what follows the last separator, and Directorio_Completo keeps
    // everything up to and including it. With "\\" a forward slash splits too, as the /home row
    // shows. An empty or two-character separator leaves the whole text as the current part. A
    // blank path gives two empty parts.
    const Caso casos[] = {
        {"C:\\Dados\\Doc.pdf", "\\", "Doc.pdf", "C:\\Dados\\"},
        {"C:\\Dados\\", "\\", "", "C:\\Dados\\"},
        {"Doc.pdf", "\\", "Doc.pdf", ""},
        {"/home/ana/Doc.pdf", "\\", "Doc.pdf", "/home/ana/"},
        {"Produtos.Codigo", ".", "Codigo", "Produtos."},
        {"a.b", "", "a.b", ""},
        {"a.b", "..", "a.b", ""},
        {"   ", "\\", "", ""},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Kilmo::Directorio_Actual(c.caminho, c.sep), c.actual) << c.caminho;
        EXPECT_EQ(Kilmo::Directorio_Completo(c.caminho, c.sep), c.completo) << c.caminho;
    }
    // With a Windows path, Nome_do_Ficheiro_str gives the same result as Directorio_Actual with a
    // backslash.
    EXPECT_EQ(Kilmo::Nome_do_Ficheiro_str("C:\\Dados\\Doc.pdf"), "Doc.pdf");
    EXPECT_EQ(Kilmo::Nome_do_Ficheiro_str("C:\\Dados\\"), "");
    EXPECT_EQ(Kilmo::Nome_do_Ficheiro_str(" "), "");
}

TEST(Caminhos, PastasEFicheiros) {
    QTemporaryDir t;
    // Cria_Directorio fails when the folder already exists or when its parent is missing, so the
    // second and third calls return false.
    EXPECT_TRUE(Kilmo::Cria_Directorio(t.filePath("nova")));
    EXPECT_FALSE(Kilmo::Cria_Directorio(t.filePath("nova")));
    EXPECT_FALSE(Kilmo::Cria_Directorio(t.filePath("falta/pai")));
    // EliminarFicheiro returns false when nothing matches or the name is blank.
    EXPECT_FALSE(Kilmo::EliminarFicheiro(t.filePath("nada.txt")));
    EXPECT_FALSE(Kilmo::EliminarFicheiro("  "));
    for (const char* n : {"a1.tmp", "a2.tmp", ".a3.tmp", "b.txt"}) QFile(t.filePath(n)).open(QIODevice::WriteOnly);
    EXPECT_TRUE(Kilmo::EliminarFicheiro(t.filePath("b.txt")));
    // The * and ? wildcards also match the hidden ".a3.tmp", which is why the listing below
    // includes hidden files.
    EXPECT_TRUE(Kilmo::EliminarFicheiro(t.filePath("*a?.tmp")));
    EXPECT_TRUE(QDir(t.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    Prompt::RespostasGravadas r;
    // The text is written in the Ansi code page with its CRLF kept, so the bytes equal
    // Ansi::fromUnicode of the same string.
    EXPECT_TRUE(Kilmo::TXT_GravarFicheiro(t.path(), "x.txt", "Ação|€\r\n"));
    EXPECT_EQ(EmpresaFicheiros::ler(t.filePath("x.txt")), Ansi::fromUnicode("Ação|€\r\n"));
    // A missing target folder returns false and raises exactly one prompt naming that folder.
    EXPECT_FALSE(Kilmo::TXT_GravarFicheiro(t.filePath("falta"), "x.txt", "a"));
    ASSERT_EQ(r.pedidos().size(), 1u);
    EXPECT_TRUE(r.pedidos()[0].titulo.startsWith("Gravar Ficheiro TXT"));
    EXPECT_TRUE(r.pedidos()[0].texto.contains("a pasta " + t.filePath("falta") + " não existe."))
        << r.pedidos()[0].texto.toStdString();
}

TEST(FicheirosColuna, IdaEVolta) {
    EmpresaFicheiros e;
    ASSERT_TRUE(ConnEmpresa.inserirLinha("Docs", {{"Nome", "um"}}));
    ASSERT_TRUE(ConnEmpresa.inserirLinha("Docs", {{"Nome", "dois"}}));
    // The explicit size stops the array at the embedded zero byte instead of at the first zero.
    QByteArray binario("\x00\x01\xff cert", 9);
    QString origem = e.escrever("cert.p12", binario);
    EXPECT_TRUE(Kilmo::FicheiroDiskToSql("", origem, "Docs", "Ficheiro", 2));
    // A blank source path and a key with no row (99) both fail.
    EXPECT_FALSE(Kilmo::FicheiroDiskToSql("", "  ", "Docs", "Ficheiro", 2));
    EXPECT_FALSE(Kilmo::FicheiroDiskToSql("", origem, "Docs", "Ficheiro", 99));
    // A missing file never empties the column.
    EXPECT_FALSE(Kilmo::FicheiroDiskToSql("", e.pasta.filePath("falta"), "Docs", "Ficheiro", 2));
    QString destino = e.pasta.filePath("saida.p12");
    EXPECT_TRUE(Kilmo::FicheiroSqlToDisk("", destino, "Docs", "Ficheiro", 2));
    EXPECT_EQ(EmpresaFicheiros::ler(destino), binario);
    // Key 0: the first row of the table.
    EXPECT_TRUE(Kilmo::FicheiroDiskToSql("", origem, "Docs", "Ficheiro", 0));
    QString primeiro = e.pasta.filePath("primeiro.p12");
    EXPECT_TRUE(Kilmo::FicheiroSqlToDisk("", primeiro, "Docs", "Ficheiro", 0));
    EXPECT_EQ(EmpresaFicheiros::ler(primeiro), binario);
    EXPECT_FALSE(Kilmo::FicheiroSqlToDisk("", e.pasta.filePath("nada"), "Docs", "Ficheiro", 99));
    // A table name carrying a second statement is refused, and the check that follows proves Docs
    // still exists.
    EXPECT_FALSE(Kilmo::FicheiroSqlToDisk("", e.pasta.filePath("nada"), "Docs; DROP TABLE Docs", "Ficheiro", 1));
    EXPECT_TRUE(ConnEmpresa.existeTabela("Docs"));
}

TEST(FicheirosColuna, AbrirFicheiro) {
    EmpresaFicheiros e;
    Prompt::RespostasGravadas r;
    QStringList abertos;
    auto antigo = Kilmo::instalarAbridor([&](const QString& c) {
        abertos << c;
        return true;
    });
    bool daBase = true;
    QString disco = e.escrever("Doc.pdf", "%PDF-1.4");
    // Given a disk path, the file is opened where it is, and daBase is cleared to false.
    Kilmo::AbrirFicheiro(nullptr, daBase, "", disco, "", "", 0);
    EXPECT_FALSE(daBase);
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos[0], disco);

    cImportExportFilesDB guarda;
    ASSERT_TRUE(ConnEmpresa.inserirLinha("Docs", {{"Nome", "Doc.pdf"}}));
    // ImportFile stores the file in the Zip column of the row picked by the bound condition
    // NumRegisto = 1.
    ASSERT_TRUE(guarda.ImportFile(ConnEmpresa, "Docs", "Zip", "NumRegisto = ?", disco, {1}));
    // Given a table, column and key, the stored file is extracted to another path, and daBase
    // comes back true.
    Kilmo::AbrirFicheiro(nullptr, daBase, "Doc.pdf", "", "Docs", "Zip", 1);
    EXPECT_TRUE(daBase);
    ASSERT_EQ(abertos.size(), 2);
    EXPECT_NE(abertos[1], disco);
    EXPECT_EQ(EmpresaFicheiros::ler(abertos[1]), QByteArray("%PDF-1.4"));
    // The extracted copy has no owner-write permission.
    EXPECT_FALSE(QFile::permissions(abertos[1]) & QFileDevice::WriteOwner);
    // Opening it again replaces the read-only copy.
    Kilmo::AbrirFicheiro(nullptr, daBase, "Doc.pdf", "", "Docs", "Zip", 1);
    EXPECT_EQ(abertos.size(), 3);

    // A program kept in the database is never opened.
    QString script = e.escrever("instala.sh", "#!/bin/sh\necho\n");
    ASSERT_TRUE(ConnEmpresa.inserirLinha("Docs", {{"Nome", "instala.sh"}}));
    ASSERT_TRUE(guarda.ImportFile(ConnEmpresa, "Docs", "Zip", "NumRegisto = ?", script, {2}));
    Kilmo::AbrirFicheiro(nullptr, daBase, "instala.sh", "", "Docs", "Zip", 2);
    // The recorder still holds three paths, so the stored script was not passed to the opener.
    EXPECT_EQ(abertos.size(), 3);
    Kilmo::instalarAbridor(antigo);
}

} // namespace
