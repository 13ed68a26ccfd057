/*
 * Tests the binary backup and its restore. It covers the data file layout that EscritorDados
 * writes and LeitorDados reads, the date and decimal conversions, the zip helpers, the exclusion
 * rule and the property limits, then full exports and imports against the fixture's company
 * database. Helpers in the anonymous namespace list an archive's members, rewrite them through a
 * callback to damage or drop them, and read a table's data file back with each field's ADO type.
 * Most database tests take a snapshot, back up, change the database, restore or try to, and
 * compare snapshots; a damaged archive, a refused login or a refused row must leave the snapshot
 * unchanged.
 */
#include "CopiaFixture.h"

#include "backup/ArquivoCopia.h"
#include "backup/FicheiroDados.h"
#include "core/Rowset.h"
#include "support/Ficheiros.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <atomic>
#include <cmath>
#include <iterator>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <zip.h>

using namespace teste;
using namespace Copias;

namespace {

// A failed check fails the test but still returns an empty list, so the caller goes on without
// dereferencing an empty optional.
QList<Membro> membros(const QString& zip) {
    QString erro;
    auto m = Arquivo::verificar(zip, erro);
    EXPECT_TRUE(m.has_value()) << erro.toStdString();
    return m.value_or(QList<Membro>());
}

// Sorted, so a comparison does not depend on the order the archive stores its members in.
QStringList nomes(const QList<Membro>& m) {
    QStringList r;
    for (const Membro& x : m) r << x.nome;
    r.sort();
    return r;
}

// Rewrites an archive with each member's bytes passed through `mudar` (name, bytes).
void reescrever(const QString& zip, const std::function<void(QString&, QByteArray&)>& mudar) {
    // Extracts every member to a temporary folder, then recreates the zip from nothing with
    // ZIP_TRUNCATE and adds each member back after mudar. A member whose name mudar clears is left
    // out.
    QTemporaryDir d;
    QString erro;
    auto m = Arquivo::verificar(zip, erro);
    ASSERT_TRUE(m) << erro.toStdString();
    QStringList todos;
    for (const Membro& x : *m) todos << x.nome;
    ASSERT_TRUE(Arquivo::extrair(zip, todos, d.path(), erro)) << erro.toStdString();
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_TRUNCATE | ZIP_CREATE, &codigo);
    ASSERT_TRUE(z);
    // zip_source_buffer with a zero last argument uses the bytes in place, and they are only read
    // at zip_close, so each buffer must outlive the loop. reserve keeps the vector from
    // reallocating while pointers into its elements are held.
    std::vector<QByteArray> guardados;
    guardados.reserve(todos.size());
    for (QString n : todos) {
        QByteArray b = lerTudo(QDir(d.path()).filePath(n));
        mudar(n, b);
        if (n.isEmpty()) continue;
        guardados.push_back(b);
        zip_source_t* s = zip_source_buffer(z, guardados.back().constData(), zip_uint64_t(guardados.back().size()), 0);
        ASSERT_GE(zip_file_add(z, n.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// The column records and rows of a table's data file in the archive, with
// each field's ADO type.
struct DadosArquivo {
    QList<Coluna> colunas;
    QList<QList<Valor>> linhas;
    QList<QList<int16_t>> ados;
};
// Extracts only the table's data member, named by the prefix, the table and .dat. It reads the
// column records, then rows until the reader stops returning Linha; stopping on anything but Fim
// fails the test with the reader's error.
void lerDados(const QString& zip, const QString& tabela, DadosArquivo& dados) {
    QTemporaryDir d;
    QString erro;
    const QString membro = "Quorvant" + tabela + ".dat";
    ASSERT_TRUE(Arquivo::extrair(zip, {membro}, d.path(), erro)) << erro.toStdString();
    LeitorDados r;
    ASSERT_TRUE(r.abrir(d.filePath(membro)));
    ASSERT_TRUE(r.cabecalho(dados.colunas));
    QList<Valor> linha;
    QList<int16_t> ados;
    LeitorDados::Estado e;
    while ((e = r.linha(linha, &ados)) == LeitorDados::Estado::Linha) {
        dados.linhas << linha;
        dados.ados << ados;
    }
    ASSERT_EQ(e, LeitorDados::Estado::Fim) << r.erro().toStdString();
}

} // namespace

// ---- The data file's own layout -------------------------------------------

TEST(FicheiroDados, DatasAutomacao) {
    // Each text must give its number and the number must give back the same text, so both
    // directions are checked. Negative values keep the time as a positive fraction: 1899-12-29 is
    // day -1, and 06:00 adds a quarter, written -1.25, where a plain count would give -0.75.
    struct Caso {
        const char* texto;
        double valor;
    } casos[] = {
        {"1899-12-30", 0.0},       {"1899-12-29 06:00:00", -1.25}, {"1900-01-01", 2.0},
        {"1899-12-31 12:00:00", 1.5}, {"2024-02-29 18:00:00", 45351.75}, {"1753-01-01", -53688.0},
    };
    for (const Caso& c : casos) {
        auto v = DataAuto::deTexto(c.texto);
        ASSERT_TRUE(v) << c.texto;
        EXPECT_DOUBLE_EQ(*v, c.valor) << c.texto;
        EXPECT_EQ(DataAuto::texto(c.valor), QString(c.texto));
    }
    // Milliseconds survive to the year 9999.
    for (const char* t : {"9999-12-31 23:59:59.997", "1753-01-01 00:00:00.001", "1899-12-29 23:59:59.999"})
        EXPECT_EQ(DataAuto::texto(*DataAuto::deTexto(t)), QString(t));
    // Refused in turn: 29 February in a common year, month 13, letters, hour 25, and text after a
    // valid date.
    for (const char* t : {"2023-02-29", "2024-13-01", "abcd-ef-gh", "2024-01-01 25:00:00", "2024-01-01x"})
        EXPECT_FALSE(DataAuto::deTexto(t)) << t;
}

TEST(FicheiroDados, DecimalExato) {
    // Each double must become a decimal that converts back to exactly the same double; 0.1 has no
    // exact decimal form, so this checks the nearest decimal that round-trips.
    for (double d : {0.1, -1234.5678, 1e-20, 123456789012.25, 0.0, 5e27}) {
        auto x = Decimal::deDouble(d);
        ASSERT_TRUE(x) << d;
        EXPECT_EQ(x->valor().toDouble(), d) << x->texto().toStdString();
    }
    EXPECT_EQ(Decimal::deDouble(-1234.5678)->texto(), "-1234.5678");
    EXPECT_FALSE(Decimal::deDouble(1e300));  // beyond 96 bits
    EXPECT_FALSE(Decimal::deDouble(1e-300)); // beyond 28 decimals
    // INT64_MIN has no positive counterpart in 64 bits, and the decimal must still write all 19
    // digits with the sign.
    EXPECT_EQ(Decimal::deInteiro(INT64_MIN).texto(), "-9223372036854775808");
}

// Writes a header of two columns and one row, a text with a byte above 127 and a NULL. It compares
// the file with a fixed byte sequence, then reads it back through LeitorDados.
TEST(FicheiroDados, LayoutByteAByte) {
    QTemporaryDir d;
    const QString f = d.filePath("t.dat");
    EscritorDados w;
    ASSERT_TRUE(w.abrir(f));
    // Each column record is a name, a type name and a precision, which the reader returns as tipo
    // and precisao.
    ASSERT_TRUE(w.cabecalho({{"Nome", "varchar", 20}, {"Qt", "int", 10}}));
    Valor t;
    t.tag = TagTexto;
    // The byte 0xC9 lies above ASCII, so reading it back as É below goes through Ansi::toUnicode.
    t.bytes = "\xC9x";
    w.campo("Nome", t, AdoVarChar);
    Valor n;
    n.tag = TagNulo;
    w.campo("Qt", n, AdoInteger);
    ASSERT_TRUE(w.fechar());
    const QByteArray esperado = QByteArray::fromHex(QByteArray("0200"
                                                               "04004e6f6d65 070076617263686172 14000000"
                                                               "02005174 0300696e74 0a000000"
                                                               "04004e6f6d65 0800 0200c978 c800"
                                                               "02005174 0100 0300")
                                                        .replace(" ", ""));
    // Both sides are compared as hex, so a mismatch prints readable bytes.
    EXPECT_EQ(lerTudo(f).toHex(), esperado.toHex());

    LeitorDados r;
    QList<Coluna> cols;
    ASSERT_TRUE(r.abrir(f));
    ASSERT_TRUE(r.cabecalho(cols));
    ASSERT_EQ(cols.size(), 2);
    EXPECT_EQ(cols[0].tipo, "varchar");
    EXPECT_EQ(cols[1].precisao, 10);
    QList<Valor> v;
    ASSERT_EQ(r.linha(v), LeitorDados::Estado::Linha);
    EXPECT_EQ(Ansi::toUnicode(v[0].bytes), QString("Éx"));
    EXPECT_EQ(v[1].tag, TagNulo);
    // After the only row, the reader must report Fim rather than another Linha.
    EXPECT_EQ(r.linha(v), LeitorDados::Estado::Fim);
}

TEST(FicheiroDados, TextoForaDoCodigoOuLongoDemais) {
    // The whole code page passes and a character outside it fails; 65,535 characters is the last
    // length that passes.
    EXPECT_TRUE(textoAnsi(todosAnsi()));
    EXPECT_FALSE(textoAnsi(QString("Ωmega")));
    EXPECT_FALSE(textoAnsi(QString(65536, 'a')));
    EXPECT_TRUE(textoAnsi(QString(65535, 'a')));
}

TEST(Arquivo, BlocosComprimidosEmParaleloFazemUmSoMembro) {
    QTemporaryDir d;
    // Several blocks of varied bytes, an empty file and a name with an accent.
    QByteArray grande;
    // 3.5 million bytes of mostly 'a' to 'e', with other bytes where the hash falls on a multiple
    // of 7; the member must come back byte for byte after parallel compression.
    for (int i = 0; i < 3'500'000; ++i) grande.append(char((i * 2654435761u >> 13) % 7 == 0 ? i % 251 : 'a' + i % 5));
    escrever(d.filePath("grande.dat"), grande);
    escrever(d.filePath("vazio.dat"), "");
    escrever(d.filePath("Ação.xml"), "<x/>");
    QString erro;
    const QString zip = d.filePath("a.zip");
    ASSERT_TRUE(Arquivo::comprimir(zip, {d.filePath("grande.dat"), d.filePath("vazio.dat"), d.filePath("Ação.xml")}, 7, erro))
        << erro.toStdString();
    auto m = Arquivo::verificar(zip, erro);
    ASSERT_TRUE(m) << erro.toStdString();
    // Names come back as given, accent included, along with the empty member.
    EXPECT_EQ(nomes(*m), (QStringList{"Ação.xml", "grande.dat", "vazio.dat"}));
    QTemporaryDir fora;
    ASSERT_TRUE(Arquivo::extrair(zip, {"grande.dat", "vazio.dat", "Ação.xml"}, fora.path(), erro)) << erro.toStdString();
    EXPECT_TRUE(lerTudo(fora.filePath("grande.dat")) == grande);
    EXPECT_EQ(lerTudo(fora.filePath("vazio.dat")), "");
    EXPECT_EQ(lerTudo(fora.filePath("Ação.xml")), "<x/>");
}

TEST(Exclusao, UmaSoRegraParaTodas) {
    // The restore's list keeps an empty entry from its trailing comma, and the cases show that
    // entry excludes nothing extra. Matching ignores case. LOCKS and Transaccoes are out though
    // neither list names them, while Blocks and dtproperties2 stay in.
    const QStringList backup = dividirLista("lock,dtproperties", ",");
    const QStringList reposicao = dividirLista("Lock,dtproperties,", ",");
    EXPECT_EQ(reposicao, (QStringList{"Lock", "dtproperties", ""}));
    struct Caso {
        const char* nome;
        bool fora;
    } casos[] = {{"lock", true},   {"LOCKS", true},  {"Transaccoes", true}, {"dtProperties", true},
                 {"Clientes", false}, {"Blocks", false}, {"dtproperties2", false}};
    for (const Caso& c : casos) {
        EXPECT_EQ(tabelaExcluida(c.nome, backup), c.fora) << c.nome;
        EXPECT_EQ(tabelaExcluida(c.nome, reposicao), c.fora) << c.nome;
    }
    // A single-entry list in lower case still matches a name with a capital.
    EXPECT_TRUE(tabelaExcluida("Extra", {"extra"}));
}

// The compression level is clamped to 0..9: 12 gives 9 and -3 gives 0. The event interval is at
// least 1, which is also its default.
TEST(Propriedades, LimitesDaCompressaoEDosEventos) {
    CImportExportXML x;
    EXPECT_EQ(x.EventRespondOcur(), 1);
    x.setZipCompressionFactor(12);
    EXPECT_EQ(x.ZipCompressionFactor(), 9);
    x.setZipCompressionFactor(-3);
    EXPECT_EQ(x.ZipCompressionFactor(), 0);
    x.setEventRespondOcur(0);
    EXPECT_EQ(x.EventRespondOcur(), 1);
}

// ---- Backup and restore over a real company database -----------------------

using Copia = BaseCopia;

// A file with the same prefix, left in TEMP by another run, must survive the export untouched.
TEST_F(Copia, ArquivoTemOsFicheirosDasTabelasEOsEventos) {
    // Files of another run or program are left alone.
    escrever(QDir(temp()).filePath("QuorvantOutro.dat"), "alheio");
    CImportExportXML x;
    configurar(x);
    x.StripExcludeTables = "lock,dtproperties";
    QStringList eventos;
    QObject::connect(&x, &CImportExportXML::AccaoActual,
                     [&](const QString& m, const QString& t) { eventos << m + "|" + t; });
    ASSERT_TRUE(x.ExportDataBin(false)) << x.ultimoErro().toStdString();
    // Only keyed tables appear, each as a .dat and a .chv pair. lock and TransaccoesX are
    // excluded; SemChave has no key and is reported through tabelasSemChave instead.
    EXPECT_EQ(nomes(membros(arquivo())),
              (QStringList{"QuorvantFilhos.chv", "QuorvantFilhos.dat", "QuorvantLog_DB.chv", "QuorvantLog_DB.dat",
                           "QuorvantSoChave.chv", "QuorvantSoChave.dat", "QuorvantTipos.chv", "QuorvantTipos.dat"}));
    EXPECT_EQ(x.tabelasSemChave(), QStringList{"SemChave"});
    EXPECT_EQ(lerTudo(QDir(temp()).filePath("QuorvantOutro.dat")), "alheio");
    // Progress events carry the current row count and the table. Tipos holds five rows and Log_DB
    // none, so those counts must appear; the first and last events have an empty table.
    EXPECT_TRUE(eventos.contains("Copiando Tabela (Log_DB) registo 0|Log_DB"));
    EXPECT_TRUE(eventos.contains("Copiando Tabela (Tipos) registo 5|Tipos"));
    EXPECT_EQ(eventos.first(), "Abrindo Conecção com o Servidor!|");
    EXPECT_EQ(eventos.last(), "Exportação Terminada !|");
    // No private folder is left behind.
    EXPECT_EQ(QDir(temp()).entryList({"TARVOEX-*"}, QDir::Dirs).size(), 0);
}

// Deleted, changed, added and emptied rows must all revert, and keys with gaps must come back as
// they were, since the snapshot shows every value in rowid order.
TEST_F(Copia, ReposicaoDevolveTudoComoEstava) {
    const QStringList antes = instantaneo();
    ASSERT_TRUE(copiar());
    ASSERT_TRUE(lig().executarScript("DELETE FROM Tipos WHERE NumRegisto=7; UPDATE Tipos SET T='mudado';"
                                     "INSERT INTO Tipos (T) VALUES ('novo'); DELETE FROM SoChave;"
                                     "UPDATE Filhos SET Pai=0; UPDATE SemChave SET Nome='b';"));
    QString erro;
    ASSERT_TRUE(repor(&erro)) << erro.toStdString();
    QStringList depois = instantaneo();
    // The table without a key is not in the archive: it keeps what it has now.
    depois.replaceInStrings("SemChave|text:'A'|text:'b'", "SemChave|text:'A'|text:'a'");
    EXPECT_EQ(depois, antes);
}

// Many rows: the data file is read and checked across several buffer fills
// while it is still being extracted, the key values come in several blocks,
// and the rows go in many full groups and one shorter last group.
TEST_F(Copia, MuitasLinhasVoltamIguais) {
    // 40,007 rows with keys 103, 106 and on, three apart. Every seventh Pai is NULL, and Nome
    // cycles through NULL, an empty text and a text with non-ASCII characters, so many kinds of
    // value go through every batch.
    ASSERT_TRUE(lig().executarScript(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 40007) "
        "INSERT INTO Filhos (NumRegisto, Pai, Nome) SELECT 100 + i * 3, CASE WHEN i % 7 = 0 THEN NULL ELSE i END, "
        "CASE WHEN i % 5 = 0 THEN NULL WHEN i % 5 = 1 THEN '' ELSE printf('ção%d€', i) END FROM n"))
        << lig().lastError().mensagem.toStdString();
    const QStringList antes = instantaneo();
    ASSERT_TRUE(copiar());
    // Half the rows are deleted and the rest renamed, so the restore must put back every row.
    ASSERT_TRUE(lig().executarScript("DELETE FROM Filhos WHERE NumRegisto % 2 = 0; UPDATE Filhos SET Nome='x';"));
    QString erro;
    ASSERT_TRUE(repor(&erro)) << erro.toStdString();
    EXPECT_EQ(instantaneo(), antes);
}

// Filhos is rebuilt without Nome and with Extra. The restore matches columns by name: Nome, kept
// only in the archive, comes back with its text, while Extra, absent from the archive, stays NULL.
TEST_F(Copia, ColunasNovasDosDoisLados) {
    ASSERT_TRUE(copiar());
    // A column added to the database since the backup, and one the backup has that the database lost.
    ASSERT_TRUE(lig().executarScript("ALTER TABLE Filhos ADD Extra varchar(3); UPDATE Filhos SET Extra='x';"
                                     "CREATE TABLE Filhos2 AS SELECT NumRegisto, Pai FROM Filhos;"));
    ASSERT_TRUE(lig().executarScript("DROP TABLE Filhos; CREATE TABLE Filhos (NumRegisto INTEGER PRIMARY KEY "
                                     "AUTOINCREMENT, Pai int, Extra varchar(3));"));
    QString erro;
    CImportExportXML x;
    configurar(x);
    ASSERT_TRUE(x.ImportDataBin(false)) << x.ultimoErro().toStdString();
    // Filhos2 exists only in the database, so the import lists it as missing from the archive.
    EXPECT_TRUE(x.tabelasEmFalta().contains("Filhos2"));
    db::Recordset rs = lig().abrirRs("SELECT NumRegisto, Pai, Nome, Extra FROM Filhos ORDER BY NumRegisto");
    ASSERT_FALSE(rs.eof()) << lig().lastError().mensagem.toStdString();
    EXPECT_EQ(rs.valor(0).toLongLong(), 2);
    EXPECT_EQ(rs.texto(2), "filho de 7");
    EXPECT_TRUE(rs.nulo(3));
}

// With a wrong password the export fails before writing anything. errC and errD are set, the true
// argument lets one prompt show the connection error, and the earlier archive keeps its bytes.
TEST_F(Copia, FalhaNaLigacaoNaoTocaNoArquivoAnterior) {
    escrever(arquivo(), "arquivo anterior");
    CImportExportXML x;
    configurar(x);
    x.setSQLPwd("errada");
    EXPECT_FALSE(x.ExportDataBin(true));
    EXPECT_NE(x.errC, 0);
    EXPECT_FALSE(x.errD.isEmpty());
    ASSERT_EQ(m_respostas.pedidos().size(), 1u);
    EXPECT_TRUE(m_respostas.pedidos()[0].texto.startsWith("Erro ao tentar Conectar com o Servidor\r"));
    EXPECT_EQ(lerTudo(arquivo()), "arquivo anterior");
}

// Ω is outside the code page. The export stops and names the table, the row's position (2 in
// Filhos), its key 4 and the column, and the earlier archive stays as it was.
TEST_F(Copia, TextoForaDoWindows1252ParaACopia) {
    escrever(arquivo(), "arquivo anterior");
    ASSERT_TRUE(lig().executar("UPDATE Filhos SET Nome=? WHERE NumRegisto=4", {QString("Ωmega")}));
    CImportExportXML x;
    configurar(x);
    EXPECT_FALSE(x.ExportDataBin(false));
    EXPECT_TRUE(x.ultimoErro().contains("tabela Filhos, registo 2 (NumRegisto = 4), coluna Nome"))
        << x.ultimoErro().toStdString();
    EXPECT_EQ(lerTudo(arquivo()), "arquivo anterior");
}

// Each damage to the archive stops the restore before the database changes.
TEST_F(Copia, ArquivoDanificadoNaoMudaABase) {
    ASSERT_TRUE(copiar());
    // The sound archive is kept so each case can start from it. The database is changed
    // afterwards, so a restore that went ahead would show in the snapshot.
    const QByteArray bom = lerTudo(arquivo());
    ASSERT_TRUE(lig().executarScript("UPDATE Tipos SET T='depois da copia'; DELETE FROM SoChave WHERE NumRegisto=3;"));
    const QStringList antes = instantaneo();

    struct Caso {
        const char* nome;
        std::function<void()> estragar;
        const char* motivo;
    };
    // Builds a damage step that rewrites the archive, changing only the member named alvo: its
    // bytes through f and, when given, its name.
    auto membro = [&](const char* alvo, std::function<void(QByteArray&)> f, const char* novoNome = nullptr) {
        return [=, this] {
            reescrever(arquivo(), [&](QString& n, QByteArray& b) {
                if (n == alvo) {
                    f(b);
                    if (novoNome) n = novoNome;
                }
            });
        };
    };
    // Each case pairs a damage with a word the error must contain, ignoring case. The damages are
    // a cut-off zip, a truncated data file, a path leaving the folder, two names that differ only
    // in case, an unknown field tag, an unknown type name, too few keys and a text length that
    // runs past the end.
    const Caso casos[] = {
        {"zip corrompido", [&] { escrever(arquivo(), bom.left(bom.size() / 2) + QByteArray(100, 'x')); }, "zip"},
        {"ficheiro truncado", membro("QuorvantTipos.dat", [](QByteArray& b) { b.chop(5); }), "danificado"},
        {"membro ../x", membro("QuorvantFilhos.chv", [](QByteArray&) {}, "../x"), "nome não permitido"},
        {"membro repetido noutra caixa", membro("QuorvantFilhos.chv", [](QByteArray&) {}, "QUORVANTfilhos.dat"),
         "mais de uma vez"},
        {"etiqueta desconhecida",
         membro("QuorvantFilhos.dat",
                [](QByteArray& b) {
                    // The first field record's tag follows the header and the field name "Pai".
                    int p = b.indexOf(QByteArray("\x03\x00Pai", 5), 20) + 5;
                    // p points just past the length and the name, where the existing comment
                    // places the tag; 99 is written over it.
                    qToLittleEndian<uint16_t>(99, b.data() + p);
                }),
         "danificado"},
        {"tipo desconhecido", membro("QuorvantFilhos.dat", [](QByteArray& b) { b.replace("int", "qqq"); }),
         "tipo desconhecido"},
        {"chaves a menos", membro("QuorvantFilhos.chv", [](QByteArray& b) { b.chop(8); }), "chave"},
        {"texto para lá do fim",
         membro("QuorvantFilhos.dat",
                [](QByteArray& b) {
                    // Skips the last Nome field name and the two bytes after it, then writes 60000
                    // there; the case name says this length runs past the end of the file.
                    int p = b.lastIndexOf(QByteArray("\x04\x00Nome", 6)) + 6 + 2;
                    qToLittleEndian<uint16_t>(60000, b.data() + p);
                }),
         "danificado"},
    };
    // Each case rewrites the sound archive first, so damages never add up, and the snapshot must
    // match the one taken before any case.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        escrever(arquivo(), bom);
        c.estragar();
        QString erro;
        EXPECT_FALSE(repor(&erro));
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.motivo), Qt::CaseInsensitive)) << erro.toStdString();
        EXPECT_EQ(instantaneo(), antes);
    }
}

// A restore whose login is refused says so, for a sound archive; a damaged
// archive is told first. The company stays as it was either way.
TEST_F(Copia, LoginRecusadoNaReposicaoDitoDepoisDaVerificacao) {
    ASSERT_TRUE(copiar());
    const QByteArray bom = lerTudo(arquivo());
    const QStringList antes = instantaneo();
    const struct {
        QByteArray arquivo;
        const char* motivo;
    } casos[] = {{bom, "Erro ao tentar Abrir a B.Dados Destino"}, {bom.left(bom.size() / 2), "arquivo zip válido"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.motivo);
        escrever(arquivo(), c.arquivo);
        CImportExportXML x;
        configurar(x);
        x.setSQLPwd("errada");
        EXPECT_FALSE(x.ImportDataBin(false));
        EXPECT_TRUE(x.ultimoErro().contains(QString::fromUtf8(c.motivo))) << x.ultimoErro().toStdString();
        EXPECT_EQ(x.ultimoErro().contains("B.Dados Destino"), c.arquivo == bom);
        EXPECT_EQ(instantaneo(), antes);
    }
}

TEST_F(Copia, TamanhoDeclaradoEnorme) {
    ASSERT_TRUE(copiar());
    QByteArray z = teste::lerTudo(arquivo());
    // The central directory's uncompressed size of the first member.
    int cd = z.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(cd, 0);
    // Offset 24 of a zip central directory record is the uncompressed size. A claim near 4 GiB
    // must make the restore fail with a message and leave the database unchanged.
    qToLittleEndian<uint32_t>(0xFFFFFF00u, z.data() + cd + 24);
    escrever(arquivo(), z);
    const QStringList antes = instantaneo();
    QString erro;
    EXPECT_FALSE(repor(&erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(instantaneo(), antes);
}

TEST_F(Copia, InsercaoRecusadaDesfazTudo) {
    ASSERT_TRUE(copiar());
    // Filhos is restored after Log_DB and SoChave; its Nome is now refused.
    ASSERT_TRUE(lig().executarScript("DELETE FROM SoChave; DROP TABLE Filhos; CREATE TABLE Filhos (NumRegisto INTEGER "
                                     "PRIMARY KEY AUTOINCREMENT, Pai int, Nome varchar(10) CHECK (Nome <> 'de 9'));"
                                     "DELETE FROM Tipos WHERE NumRegisto > 9;"));
    const QStringList antes = instantaneo();
    QString erro;
    EXPECT_FALSE(repor(&erro));
    // The error names the table and ends with the abort text.
    EXPECT_TRUE(erro.contains("Tabela (Filhos)")) << erro.toStdString();
    EXPECT_TRUE(erro.endsWith("Transferência Abortada!"));
    EXPECT_EQ(instantaneo(), antes);
}

// The movements come back with the versions they were archived with: the
// trigger that raises them at each write does not run for the restored rows,
// and is there afterwards, as it was, running on the next write. A restore
// that fails while the rows go in leaves it as it was too.
TEST_F(Copia, VersaoDosMovimentosComoArquivada) {
    struct Caso {
        const char* quando;  // the write that runs the trigger
        const char* escrita; // a later write of that kind, to row 5
    };
    // Runs once with the trigger firing on INSERT and once on UPDATE; each round rebuilds the
    // table from nothing.
    for (const Caso& c :
         {Caso{"INSERT", "DELETE FROM movcliente WHERE NumRegisto=5; "
                         "INSERT INTO movcliente (NumRegisto, Versao, Nome) VALUES (5, 7, 'c')"},
          Caso{"UPDATE", "UPDATE movcliente SET Nome='d' WHERE NumRegisto=5"}}) {
        SCOPED_TRACE(c.quando);
        // Rows 1, 2 and 5 hold versions 1, 2 and 7, and the trigger adds 1 to a row after each
        // write of its kind.
        ASSERT_TRUE(lig().executarScript(
            QString("DROP TABLE IF EXISTS movcliente;"
                    "CREATE TABLE movcliente (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, Versao int, "
                    "Nome varchar(5));"
                    "CREATE INDEX IX_movcliente_Nome ON movcliente (Nome);"
                    "INSERT INTO movcliente (NumRegisto, Versao, Nome) "
                    "VALUES (1, 1, 'a'), (2, 2, 'b'), (5, 7, 'c');"
                    "CREATE TRIGGER Trg_Versao_MovCliente AFTER %1 ON movcliente BEGIN "
                    "UPDATE movcliente SET Versao = Versao + 1 WHERE NumRegisto = NEW.NumRegisto; END;")
                .arg(c.quando)))
            << lig().lastError().mensagem.toStdString();
        // The table, index and trigger definitions from sqlite_master, which show the restore
        // leaves them as it found them.
        auto esquema = [&] {
            QStringList r;
            for (db::Recordset rs =
                     lig().abrirRs("SELECT type || ' ' || name || ': ' || sql FROM sqlite_master "
                                   "WHERE tbl_name='movcliente' ORDER BY name");
                 !rs.eof(); rs.moveNext())
                r << rs.texto(0);
            return r;
        };
        auto versoes = [&] {
            return lig()
                .escalar("SELECT GROUP_CONCAT(Versao, ',') FROM "
                         "(SELECT Versao FROM movcliente ORDER BY NumRegisto)")
                ->toString();
        };
        const QStringList antes = esquema();
        // Three entries: the table, its index and the trigger.
        ASSERT_EQ(antes.size(), 3);
        ASSERT_TRUE(copiar());
        // Every version becomes 40 and row 2 goes, so the restore must write back 1, 2 and 7
        // rather than values the trigger raised.
        ASSERT_TRUE(lig().executarScript(
            "UPDATE movcliente SET Versao = 40; DELETE FROM movcliente WHERE NumRegisto=2;"));

        // Refused in the middle of the rows: everything stays as it was.
        ASSERT_TRUE(
            lig().executarScript("CREATE TRIGGER recusa BEFORE INSERT ON movcliente WHEN NEW.Nome='b' BEGIN "
                                 "SELECT RAISE(ABORT, 'recusado'); END;"));
        // The refusing trigger is part of this schema snapshot, so the failed restore must leave
        // it too, alongside the version trigger.
        const QStringList linhas = instantaneo(), comRecusa = esquema();
        QString erro;
        EXPECT_FALSE(repor(&erro));
        EXPECT_TRUE(erro.contains("recusado")) << erro.toStdString();
        EXPECT_EQ(instantaneo(), linhas);
        EXPECT_EQ(esquema(), comRecusa);

        ASSERT_TRUE(lig().executarScript("DROP TRIGGER recusa;"));
        ASSERT_TRUE(repor(&erro)) << erro.toStdString();
        // 1,2,7 shows the trigger did not run while the rows went in.
        EXPECT_EQ(versoes(), "1,2,7");
        EXPECT_EQ(esquema(), antes);
        ASSERT_TRUE(lig().executarScript(c.escrita));
        // The later write to row 5 runs the trigger once, so 7 becomes 8. In the INSERT round the
        // row is deleted and inserted again at 7 first.
        EXPECT_EQ(versoes(), "1,2,8");
    }
}

TEST_F(Copia, TabelaEmFaltaNoArquivoFicaComasLinhas) {
    ASSERT_TRUE(copiar());
    // Dropping both SoChave members leaves no trace of that table in the archive.
    reescrever(arquivo(), [](QString& n, QByteArray&) {
        if (n.startsWith("QuorvantSoChave")) n.clear();
    });
    ASSERT_TRUE(lig().executarScript("INSERT INTO SoChave (NumRegisto) VALUES (99);"));
    CImportExportXML x;
    configurar(x);
    x.StripExcludeTables = "Lock,dtproperties,";
    ASSERT_TRUE(x.ImportDataBin(true)) << x.ultimoErro().toStdString();
    EXPECT_EQ(x.tabelasEmFalta(), (QStringList{"SemChave", "SoChave"}));
    // With SoChave missing from the archive, its rows stay: the three from SetUp plus 99 make
    // four.
    EXPECT_EQ(lig().escalar("SELECT COUNT(*) FROM SoChave")->toInt(), 4);
    ASSERT_FALSE(m_respostas.pedidos().empty());
    // SemChave is missing too, since keyless tables never go into the binary archive. Both go into
    // one prompt, sorted, each line starting with a carriage return.
    EXPECT_EQ(m_respostas.pedidos().back().texto,
              "\rNos dados importados não consta a tabela SemChave\rNos dados importados não consta a tabela SoChave");
}

TEST_F(Copia, ArquivoSemValoresDaChaveRepoeComChavesNovas) {
    // Archives written without the key files (by older programs) still restore, numbering the rows anew.
    ASSERT_TRUE(copiar());
    // Every .chv member is dropped, so no table has its key values.
    reescrever(arquivo(), [](QString& n, QByteArray&) {
        if (n.endsWith(".chv")) n.clear();
    });
    QString erro;
    ASSERT_TRUE(repor(&erro)) << erro.toStdString();
    db::Recordset rs = lig().abrirRs("SELECT Nome FROM Filhos ORDER BY NumRegisto");
    QStringList nomes;
    for (; !rs.eof(); rs.moveNext()) nomes << rs.texto(0);
    // Filhos rows come back in the archive's order under new keys.
    EXPECT_EQ(nomes, (QStringList{"filho de 7", "de 9"}));
    EXPECT_EQ(lig().escalar("SELECT COUNT(*) FROM Tipos")->toInt(), 5);
    // All five Tipos rows return, but none under its old key.
    EXPECT_EQ(lig().escalar("SELECT COUNT(*) FROM Tipos WHERE NumRegisto IN (7, 9, 12, 13, 20)")->toInt(), 0);
    EXPECT_EQ(lig().escalar("SELECT COUNT(*) FROM SoChave")->toInt(), 0); // nothing says how many rows it had
}

// ---- Type codes, one moment, the disk, what a restore declares ----------------

// Every field record carries the ADO type of its column, a NULL too, and each
// column record the precision the server reports for its type.
TEST_F(Copia, CodigosDeTipoPorColuna) {
    struct Caso {
        const char* declarado;
        const char* tipo;
        int32_t precisao;
        int16_t ado;
        QVariant valor;
    } casos[] = {
        {"char(3)", "char", 3, 129, "abc"},
        {"varchar(10)", "varchar", 10, 200, "x"},
        {"text", "text", 2147483647, 201, "longo"},
        {"nchar(4)", "nchar", 4, 130, "n"},
        {"nvarchar(5)", "nvarchar", 5, 202, "nv"},
        {"ntext", "ntext", 1073741823, 203, "nt"},
        {"uniqueidentifier", "uniqueidentifier", 36, 72, "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
        {"binary(4)", "binary", 4, 128, QByteArray("\x01\x02\x03\x04", 4)},
        {"varbinary(6)", "varbinary", 6, 204, QByteArray("ab")},
        {"image", "image", 2147483647, 205, QByteArray("img")},
        {"smallint", "smallint", 5, 2, 5},
        {"int", "int", 10, 3, 6},
        {"bigint", "bigint", 19, 20, 7},
        {"real", "real", 7, 4, 0.5},
        {"float", "float", 15, 5, 0.25},
        {"money", "money", 19, 6, QVariant::fromValue(Moeda::fromRaw(15000))},
        {"smallmoney", "smallmoney", 10, 6, QVariant::fromValue(Moeda::fromRaw(25000))},
        {"datetime", "datetime", 23, 135, "2024-01-02 03:04:05"},
        {"smalldatetime", "smalldatetime", 16, 135, "2024-01-02 03:04:00"},
        {"bit", "bit", 1, 11, true},
        {"numeric(9,2)", "numeric", 9, 131, 1.25},
        {"decimal(10,3)", "decimal", 10, 131, 2.5},
        {"tinyint", "tinyint", 3, 17, 8},
    };
    QStringList defs, cols, marcas;
    QVariantList valores;
    // Column C<i> gets case i's type. Row 1 is inserted empty first, so the archive's first row
    // has NULL everywhere and its second holds the values.
    for (size_t i = 0; i < std::size(casos); ++i) {
        defs << QString("C%1 %2").arg(i).arg(casos[i].declarado);
        cols << QString("C%1").arg(i);
        marcas << "?";
        valores << casos[i].valor;
    }
    ASSERT_TRUE(lig().executarScript("CREATE TABLE Colunas (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, " +
                                     defs.join(", ") + "); INSERT INTO Colunas (NumRegisto) VALUES (1);"));
    ASSERT_TRUE(lig().executar("INSERT INTO Colunas (" + cols.join(',') + ") VALUES (" + marcas.join(',') + ")", valores))
        << lig().lastError().mensagem.toStdString();
    ASSERT_TRUE(copiar());
    DadosArquivo dados;
    ASSERT_NO_FATAL_FAILURE(lerDados(arquivo(), "Colunas", dados));
    ASSERT_EQ(size_t(dados.colunas.size()), std::size(casos));
    ASSERT_EQ(dados.linhas.size(), 2); // the first with NULL everywhere
    for (size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(casos[i].declarado);
        EXPECT_EQ(dados.colunas[i].tipo, casos[i].tipo);
        EXPECT_EQ(dados.colunas[i].precisao, casos[i].precisao);
        // The NULL row must carry the same ADO type as the filled one.
        EXPECT_EQ(dados.ados[0][i], casos[i].ado) << "NULL";
        EXPECT_EQ(dados.ados[1][i], casos[i].ado);
        EXPECT_NE(dados.linhas[1][i].tag, TagNulo);
    }
}

// The engine keeps any value in any column: each goes into the data file
// with the tag and ADO type that carry it, plain ASCII texts as their bytes
// and the others through the code page.
TEST_F(Copia, ValoresComoOMotorOsGuarda) {
    struct Caso {
        const char* declarado;
        const char* valorSql;
        uint16_t tag;
        int16_t ado;
        QVariant valor; // as the file gives it back
    } casos[] = {
        {"varchar(10)", "'abc'", TagTexto, AdoVarChar, "abc"},
        {"varchar(10)", "''", TagTexto, AdoVarChar, ""},
        {"varchar(10)", "'Ação €'", TagTexto, AdoVarChar, "Ação €"},
        {"varchar(10)", "X'41420043'", TagTexto, AdoVarChar,
         QString::fromLatin1("AB\0C", 4)}, // bytes, with a NUL
        {"varchar(10)", "NULL", TagNulo, AdoVarChar, {}},
        {"int", "12", TagInt32, AdoInteger, 12},
        {"int", "'doze'", TagTexto, AdoVarChar, "doze"},
        {"int", "5000000000", TagDecimal, AdoNumeric, qint64(5000000000)},
        {"smallint", "40000", TagDecimal, AdoNumeric, 40000},
        {"tinyint", "-1", TagDecimal, AdoNumeric, -1},
        {"bigint", "-7", TagDecimal, AdoBigInt, -7},
        {"int", "NULL", TagNulo, AdoInteger, {}},
        {"float", "3", TagDouble, AdoDouble, 3.0},
        {"float", "'x'", TagTexto, AdoVarChar, "x"},
        {"real", "0.1", TagDouble, AdoDouble, 0.1},
        {"numeric(9,2)", "7", TagDecimal, AdoNumeric, 7},
        {"numeric(9,2)", "1e300", TagDouble, AdoDouble, 1e300},
        {"numeric(9,2)", "NULL", TagNulo, AdoNumeric, {}},
    };
    // The values go in as SQL literals, so the engine applies each column's affinity itself. For
    // example, 5000000000 overflows int and is written as a decimal, 'doze' in an int column stays
    // text and goes as varchar, and 1e300 in numeric(9,2) goes as a double.
    QStringList defs, cols, valores;
    for (size_t i = 0; i < std::size(casos); ++i) {
        defs << QString("C%1 %2").arg(i).arg(casos[i].declarado);
        cols << QString("C%1").arg(i);
        valores << casos[i].valorSql;
    }
    ASSERT_TRUE(lig().executarScript("CREATE TABLE Valores (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, " +
                                     defs.join(", ") + "); INSERT INTO Valores (" + cols.join(',') +
                                     ") VALUES (" + valores.join(',') + ");"))
        << lig().lastError().mensagem.toStdString();
    ASSERT_TRUE(copiar());
    DadosArquivo dados;
    ASSERT_NO_FATAL_FAILURE(lerDados(arquivo(), "Valores", dados));
    ASSERT_EQ(dados.linhas.size(), 1);
    const QList<Valor>& linha = dados.linhas[0];
    ASSERT_EQ(size_t(linha.size()), std::size(casos));
    for (size_t i = 0; i < std::size(casos); ++i) {
        const Caso& c = casos[i];
        SCOPED_TRACE(std::string(c.declarado) + " " + c.valorSql);
        EXPECT_EQ(linha[i].tag, c.tag);
        EXPECT_EQ(dados.ados[0][i], c.ado);
        // Each tag is checked in the field that carries it; the NULL cases check only the tag and
        // the type.
        switch (c.tag) {
        case TagTexto:
            EXPECT_EQ(Ansi::toUnicode(linha[i].bytes), c.valor.toString());
            break;
        case TagInt32:
            EXPECT_EQ(linha[i].inteiro, c.valor.toLongLong());
            break;
        case TagDouble:
            EXPECT_EQ(linha[i].real, c.valor.toDouble());
            break;
        case TagDecimal:
            EXPECT_EQ(linha[i].decimal.valor().toLongLong(), c.valor.toLongLong());
            break;
        }
    }
}

// A text fits the file up to 65,535 characters, however many bytes they
// take in UTF-8; one longer stops the backup.
TEST_F(Copia, TextoNoLimiteDoComprimento) {
    struct Caso {
        QString texto;
        bool cabe;
    } casos[] = {
        {QString(65535, 'a'), true},
        {QString(65536, 'a'), false},
        {QString(65535, u'ã'), true},
        {QString(65536, u'ã'), false},
    };
    // Each length that fits is also restored after Nome is overwritten, and must come back whole.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.left(1).toStdString() + " " + std::to_string(c.texto.size()));
        ASSERT_TRUE(lig().executar("UPDATE Filhos SET Nome=? WHERE NumRegisto=4", {c.texto}));
        CImportExportXML x;
        configurar(x);
        // Only the failing lengths are checked for the message naming table, row, key and column.
        ASSERT_EQ(x.ExportDataBin(false), c.cabe) << x.ultimoErro().toStdString();
        if (!c.cabe) {
            EXPECT_TRUE(x.ultimoErro().contains("tabela Filhos, registo 2 (NumRegisto = 4), coluna Nome"))
                << x.ultimoErro().toStdString();
            continue;
        }
        ASSERT_TRUE(lig().executar("UPDATE Filhos SET Nome='x'"));
        QString erro;
        ASSERT_TRUE(repor(&erro)) << erro.toStdString();
        EXPECT_EQ(lig().escalar("SELECT Nome FROM Filhos WHERE NumRegisto=4").value_or(QVariant()).toString(),
                  c.texto);
    }
}

// A writer that goes on writing rows in pairs, one into each of two tables,
// while the backup runs: the archive holds both tables at one moment.
TEST_F(Copia, CopiaDeUmSoMomento) {
    // 20,000 extra Filhos rows make the backup spend longer on that table.
    ASSERT_TRUE(lig().executarScript(
        "CREATE TABLE APar (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, N int);"
        "CREATE TABLE ZPar (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, N int);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 20000) "
        "INSERT INTO Filhos (NumRegisto, Pai, Nome) SELECT 100 + i, i, 'linha' FROM n;"));
    std::atomic<bool> parar{false};
    std::atomic<int> pares{0};
    std::atomic<bool> falhou{false};
    // The writer commits one row into each table per transaction, so any committed state has equal
    // counts in both. On a failure it rolls back, sets falhou and stops.
    std::thread escritor([&] {
        db::Ligacao l = m_srv->ligar();
        while (!parar) {
            const bool ok = l.iniciarTransacao() && l.executar("INSERT INTO APar (N) VALUES (1)") &&
                            l.executar("INSERT INTO ZPar (N) VALUES (1)") && l.confirmarTransacao();
            if (!ok) {
                falhou = true;
                static_cast<void>(l.anularTransacao());
                return;
            }
            ++pares;
        }
    });
    CImportExportXML x;
    configurar(x);
    // Between the two tables (Filhos lies between them) the writer commits more pairs.
    int antes = -1;
    bool esperou = false;
    // Notes the pair count at the first APar event, then at the first Filhos event holds the
    // export until three more pairs are committed. It gives up when the writer fails or after 30
    // seconds.
    QObject::connect(&x, &CImportExportXML::AccaoActual, [&](const QString&, const QString& tabela) {
        if (tabela == "APar" && antes < 0) antes = pares;
        // std::exchange sets esperou on the first Filhos event, so the wait happens only once.
        if (tabela != "Filhos" || std::exchange(esperou, true)) return;
        QElapsedTimer t;
        t.start();
        while (pares < antes + 3 && !falhou && t.elapsed() < 30000) std::this_thread::yield();
    });
    const bool ok = x.ExportDataBin(false);
    parar = true;
    escritor.join();
    ASSERT_TRUE(ok) << x.ultimoErro().toStdString();
    EXPECT_FALSE(falhou) << "the backup kept the writer out";
    EXPECT_GT(pares, 3);
    // Equal counts in the archive show both tables were read at one moment, despite the pairs
    // committed while Filhos was being read.
    EXPECT_EQ(x.registos().value("APar"), x.registos().value("ZPar"));
}

// The archive's data reach the disk before it takes the old one's place,
// and the rename before the backup answers.
TEST_F(Copia, ArquivoNoDiscoAntesDeOcuparOLugar) {
    QStringList passos;
    // Records each disk step the backup reports, such as "sincronizar <path>" and "renomear
    // <archive>".
    g_observarDisco = [&](const QString& p) { passos << p; };
    const bool ok = copiar();
    g_observarDisco = nullptr;
    ASSERT_TRUE(ok);
    const QString nome = QFileInfo(arquivo()).fileName();
    const qsizetype renomeado = passos.indexOf("renomear " + arquivo());
    // The step before the rename must sync a file named like the archive, and the step after must
    // sync the archive's folder.
    ASSERT_GE(renomeado, 1) << passos.join("\n").toStdString();
    EXPECT_TRUE(passos[renomeado - 1].startsWith("sincronizar ") && passos[renomeado - 1].endsWith("/" + nome))
        << passos.join("\n").toStdString();
    EXPECT_EQ(passos.value(renomeado + 1), "sincronizar " + QFileInfo(arquivo()).absolutePath());
}

// The private folders of runs that ended half-way go at the next backup or
// restore; those of runs still alive stay.
TEST_F(Copia, PastasPrivadasAbandonadasRemovidas) {
    // A child that exits at once leaves a process id known to be dead; getppid names a process
    // alive throughout the test.
    const pid_t morto = fork();
    if (morto == 0) _exit(0);
    ASSERT_GT(morto, 0);
    ASSERT_EQ(waitpid(morto, nullptr, 0), morto);
    ASSERT_TRUE(copiar());
    for (bool reposicao : {false, true}) {
        SCOPED_TRACE(reposicao ? "reposição" : "cópia");
        const QString abandonada = QString("TARVOEX-%1-abcdef").arg(morto);
        const QString viva = QString("TARVOEX-%1-ghijkl").arg(getppid());
        for (const QString& p : {abandonada, viva}) {
            // Each folder follows the private folder's name pattern with one of the two ids and
            // holds a nested data file.
            ASSERT_TRUE(QDir(temp()).mkpath(p + "/sub"));
            escrever(QDir(temp()).filePath(p + "/sub/QuorvantTipos.dat"), "dados");
        }
        if (reposicao) {
            QString erro;
            ASSERT_TRUE(repor(&erro)) << erro.toStdString();
        } else {
            ASSERT_TRUE(copiar());
        }
        EXPECT_FALSE(QFileInfo::exists(QDir(temp()).filePath(abandonada)));
        EXPECT_TRUE(QFileInfo::exists(QDir(temp()).filePath(viva + "/sub/QuorvantTipos.dat")));
        // The live folder is removed by hand, so the next round starts from the same state.
        QDir(QDir(temp()).filePath(viva)).removeRecursively();
    }
}

// The archive's text columns wider than the company's are declared as wide
// there; a column that the restore adds compares texts as every other one.
TEST_F(Copia, ReposicaoAlargaEAcrescentaColunasDeTexto) {
    ASSERT_TRUE(lig().executarScript("UPDATE Filhos SET Nome='ção ' || NumRegisto; UPDATE Tipos SET T='Ação' WHERE NumRegisto=9;"));
    ASSERT_TRUE(copiar());
    // Filhos is rebuilt with a Nome narrower than the archive's, a char column whose default holds
    // a comma, an index, a trigger, and a sequence pushed to 50 by an insert and a delete; Tipos
    // loses T.
    ASSERT_TRUE(lig().executarScript(
        "DROP TABLE Filhos; CREATE TABLE Filhos (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, Pai int, "
        "Nome varchar(4) COLLATE CI_AS, Outro char(2) DEFAULT 'x,y');"
        "CREATE INDEX IX_Filhos_Nome ON Filhos (Nome);"
        "CREATE TRIGGER TR_Filhos AFTER UPDATE ON Filhos BEGIN UPDATE Filhos SET Outro='t' WHERE NumRegisto=NEW.NumRegisto; END;"
        "INSERT INTO Filhos (NumRegisto) VALUES (50); DELETE FROM Filhos;"
        "ALTER TABLE Tipos DROP COLUMN T;"));
    QString erro;
    ASSERT_TRUE(repor(&erro)) << erro.toStdString();
    auto tamanho = [&](const QString& tabela, const QString& coluna) {
        for (const db::InfoCampo& c : lig().colunas(tabela))
            if (c.nome == coluna) return c.tamanho;
        return -1;
    };
    // Nome widens to the archive's 10, Outro keeps its 2, and T comes back at 300.
    EXPECT_EQ(tamanho("Filhos", "Nome"), 10);
    EXPECT_EQ(tamanho("Filhos", "Outro"), 2);
    EXPECT_EQ(tamanho("Tipos", "T"), 300);
    EXPECT_EQ(lig().escalar("SELECT GROUP_CONCAT(Nome, '|') FROM (SELECT Nome FROM Filhos ORDER BY NumRegisto)")->toString(),
              "ção 2|ção 4");
    EXPECT_EQ(lig().escalar("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('IX_Filhos_Nome', 'TR_Filhos')")->toInt(), 2);
    // The sequence stays at 50, since the restored keys 2 and 4 are lower.
    EXPECT_EQ(lig().escalar("SELECT seq FROM sqlite_sequence WHERE name='Filhos'")->toInt(), 50);
    // Compared as the suite's server compares: capitals, accents and all.
    EXPECT_EQ(lig().escalar("SELECT COUNT(*) FROM Filhos WHERE Nome = 'ÇÃO 2'")->toInt(), 1);
    EXPECT_EQ(lig().escalar("SELECT COUNT(*) FROM Tipos WHERE T = 'AÇÃO'")->toInt(), 1);
}

// ---- Control file ------------------------------------------------------------

TEST(Controlo, NomeComApostrofoEEComercial) {
    QTemporaryDir d;
    QString erro;
    const QString f = d.filePath("TARVOEXInfo.xml");
    // A name with an apostrophe, an ampersand and angle brackets must survive writing and reading
    // the control file unchanged.
    ASSERT_TRUE(escreverControlo(f, "0001", "D'Arte & <Filhos>", "2026", erro)) << erro.toStdString();
    auto c = lerControlo(f, erro);
    ASSERT_TRUE(c) << erro.toStdString();
    ASSERT_EQ(c->size(), 1);
    EXPECT_EQ((*c)[0].nome, "D'Arte & <Filhos>");
    EXPECT_EQ((*c)[0].codigo, "0001");
    EXPECT_EQ((*c)[0].ano, "2026");
    // The written file must declare the rowset namespace.
    EXPECT_TRUE(lerTudo(f).contains("xmlns:rs=\"urn:schemas-microsoft-com:rowset\""));
}

// ---- The XML variant ---------------------------------------------------------

TEST_F(Copia, VarianteXmlIdaEVolta) {
    // XML cannot carry control characters: such a text stops the export, naming it.
    const QString zip = QDir(temp()).filePath("xml.zip");
    {
        CImportExportXML x;
        configurar(x, zip);
        // The fixture's row 7 holds every code page byte, control characters included, so the
        // first export fails naming Tipos row 1.
        EXPECT_FALSE(x.ExportDataXML(false));
        EXPECT_TRUE(x.ultimoErro().contains("tabela Tipos, registo 1, coluna T")) << x.ultimoErro().toStdString();
    }
    // mid(31) drops the characters for bytes 1 to 31, leaving text the XML export accepts.
    ASSERT_TRUE(lig().executar("UPDATE Tipos SET T=? WHERE NumRegisto=7", {todosAnsi().mid(31)}));
    const QStringList antes = instantaneo();
    CImportExportXML x;
    configurar(x, zip);
    x.StripExcludeTables = "lock,dtproperties";
    ASSERT_TRUE(x.ExportDataXML(false)) << x.ultimoErro().toStdString();
    // Unlike the binary archive, the XML one holds SemChave, so deleting its row is undone too.
    EXPECT_TRUE(nomes(membros(zip)).contains("QuorvantSemChave.xml")); // no key needed here
    ASSERT_TRUE(lig().executarScript("DELETE FROM Tipos; DELETE FROM SemChave; UPDATE Filhos SET Pai=1;"));
    CImportExportXML y;
    configurar(y, zip);
    y.StripExcludeTables = "lock,dtproperties";
    ASSERT_TRUE(y.ImportDataXML(false)) << y.ultimoErro().toStdString();
    EXPECT_EQ(instantaneo(), antes);

    // A file naming a column the table lacks stops everything.
    reescrever(zip, [](QString& n, QByteArray& b) {
        // Renames column N to Nao both in the schema and in each row attribute of the Tipos file.
        if (n == "QuorvantTipos.xml") b.replace("name=\"N\"", "name=\"Nao\"").replace(" N=\"", " Nao=\"");
    });
    ASSERT_TRUE(lig().executarScript("UPDATE Filhos SET Pai=5;"));
    const QStringList meio = instantaneo();
    CImportExportXML w;
    configurar(w, zip);
    EXPECT_FALSE(w.ImportDataXML(false));
    EXPECT_TRUE(w.ultimoErro().contains("Nao")) << w.ultimoErro().toStdString();
    // The import fails naming Nao, and the change to Pai made just before stays, showing nothing
    // was written.
    EXPECT_EQ(instantaneo(), meio);
}
