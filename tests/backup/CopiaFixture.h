/*
 * Sets up each backup test with a private temporary folder set as TEMP, a test server whose
 * company database holds the tables described above, and a recorder of prompts. SetUp builds the
 * schema and rows. copiar and repor run an export or an import of the binary archive through a
 * CImportExportXML prepared by configurar, each with its own spelling of the exclusion list.
 * instantaneo renders every user table's rows with their storage classes, so a test can compare
 * the state before and after. TearDown puts TEMP back as SetUp found it.
 */
#pragma once
// A company database with a table of every column type, a table whose only
// column is its key, a table without a key, tables the backup leaves out and
// a column whose name holds quotes; and the helpers that back it up, restore
// it and compare it table by table.
#include "backup/CImportExportXML.h"
#include "platform/Ansi.h"
#include "platform/Moeda.h"
#include "platform/Prompt.h"
#include "support/BaseTeste.h"

#include <QDir>
#include <QTemporaryDir>

namespace teste {

// Builds one character per byte from 1 to 255 through Ansi::byteToChar, giving the whole code page
// except byte 0, control characters included.
inline QString todosAnsi() {
    QString s;
    for (int b = 1; b < 256; ++b) s += QChar(Ansi::byteToChar(static_cast<unsigned char>(b)));
    return s;
}

class BaseCopia : public ::testing::Test {
protected:
    void SetUp() override {
        m_temp = std::make_unique<QTemporaryDir>();
        // qgetenv gives a null array when TEMP is unset, which lets TearDown tell an unset TEMP
        // from an empty one.
        m_tempAnterior = qgetenv("TEMP");
        qputenv("TEMP", m_temp->path().toLocal8Bit());
        // The server also gets a Log_DB table, which the export tests then expect to find in the
        // archive.
        m_srv = std::make_unique<ServidorTeste>(QStringList{"Log_DB"});
        // Tipos takes one column per declared type, plus two columns whose names hold a single and
        // a double quote. Row 7 fills them at their limits: G holds 2^53+1, which no double can
        // hold exactly, so a value passed through a double would come back changed.
        ASSERT_TRUE(lig().executarScript(
            "CREATE TABLE Tipos (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, T varchar(300) COLLATE NOCASE,"
            " N int, S smallint, B tinyint, G bigint, R real, F float, M money, D datetime, L bit,"
            " X numeric(18,4), Z numeric(18,0), I image, V varbinary(100), \"Col'a\" varchar(5), \"Col\"\"b\" int);"
            "CREATE TABLE SoChave (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT);"
            "CREATE TABLE SemChave (Codigo varchar(5), Nome varchar(20));"
            "CREATE TABLE lock (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, A int);"
            "CREATE TABLE TransaccoesX (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, A int);"
            "CREATE TABLE Filhos (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, Pai int, Nome varchar(10));"))
            << lig().lastError().mensagem.toStdString();
        // Rows with gaps in the keys, so that kept keys show.
        inserir({{"NumRegisto", 7}, {"T", todosAnsi()}, {"N", -2147483647 - 1}, {"S", -32768}, {"B", 255},
                 {"G", qint64(9007199254740993)}, {"R", 0.5}, {"F", 0.1}, {"M", QVariant::fromValue(Moeda::fromRaw(-123456789))},
                 {"D", "1753-01-01"}, {"L", true}, {"X", 1234.5678}, {"Z", qint64(123456789012345678)},
                 {"I", QByteArray(70000, '\xAB')}, {"V", QByteArray("\x00\x01\x02", 3)}, {"Col'a", "O'Ne"}, {"Col\"b", 3}});
        // Row 9 covers other edges: the last millisecond of year 9999, the smallest money unit, an
        // empty text and empty blobs, with the remaining columns NULL.
        inserir({{"NumRegisto", 9}, {"T", ""}, {"F", 3.141592653589793}, {"R", 1e-30}, {"X", -0.0001},
                 {"D", "9999-12-31 23:59:59.997"}, {"M", QVariant::fromValue(Moeda::fromRaw(1))}, {"L", false},
                 {"I", QByteArray()}, {"V", QByteArray()}});
        // Row 12 falls before the date zero 1899-12-30 with a time part, the -1.25 case of
        // DatasAutomacao; row 13 falls on the zero itself.
        inserir({{"NumRegisto", 12}, {"D", "1899-12-29 06:00:00"}, {"F", 1e300}});
        inserir({{"NumRegisto", 13}, {"D", "1899-12-30"}, {"F", -2.5e-300}});
        inserir({{"NumRegisto", 20}}); // NULL in every type
        // SemChave has no key, so the binary archive leaves it out. lock is excluded by name, and
        // TransaccoesX by the rule that Exclusao.UmaSoRegraParaTodas shows. The two Filhos rows
        // point at Tipos rows 7 and 9.
        ASSERT_TRUE(lig().executarScript("INSERT INTO SoChave (NumRegisto) VALUES (3),(5),(8);"
                                         "INSERT INTO SemChave VALUES ('A','a');"
                                         "INSERT INTO lock (A) VALUES (1); INSERT INTO TransaccoesX (A) VALUES (1);"
                                         "INSERT INTO Filhos (NumRegisto, Pai, Nome) VALUES (2, 7, 'filho de 7'),(4, 9, 'de 9');"));
    }
    void TearDown() override {
        if (m_tempAnterior.isNull()) qunsetenv("TEMP");
        else qputenv("TEMP", m_tempAnterior);
    }

    // Quotes each column name through the dialect, so "Col'a" and "Col""b" work, and binds every
    // value as a parameter; a failed insert fails the test with the server's message.
    void inserir(const QVariantMap& v) {
        QStringList c, m;
        QVariantList p;
        for (auto it = v.begin(); it != v.end(); ++it) {
            c << lig().dialecto().citar(it.key());
            m << "?";
            p << it.value();
        }
        ASSERT_TRUE(lig().executar("INSERT INTO Tipos (" + c.join(',') + ") VALUES (" + m.join(',') + ")", p))
            << lig().lastError().mensagem.toStdString();
    }

    db::Ligacao& lig() { return m_srv->lig(); }
    QString temp() const { return m_temp->path(); }
    // The archive path is the TEMP folder plus a fixed prefix, the company code the server reports
    // and .zip.
    QString arquivo() const { return QDir(m_temp->path()).filePath("ExportTARVOEX" + m_srv->empresa() + ".zip"); }

    // Every archive member's name begins with the prefix set here, as the member lists in the
    // tests show. Compression level 7 and an event every 10 rows lie inside the ranges that
    // Propriedades checks.
    void configurar(CImportExportXML& x, const QString& zip = QString()) {
        x.SQLServer = m_srv->servidor();
        x.SQLDataBase = m_srv->base();
        x.SQLuID = ServidorTeste::login();
        x.setSQLPwd(ServidorTeste::password());
        x.XMLPrefixFileName = "Quorvant";
        x.setZipCompressionFactor(7);
        x.setEventRespondOcur(10);
        x.ZipFileName = zip.isEmpty() ? arquivo() : zip;
    }
    // The failure text is reported here, but the result is still returned, so the caller's
    // ASSERT_TRUE can stop the test.
    bool copiar(const QString& zip = QString()) {
        CImportExportXML x;
        configurar(x, zip);
        x.StripExcludeTables = "lock,dtproperties";
        bool ok = x.ExportDataBin(false);
        EXPECT_TRUE(ok) << x.ultimoErro().toStdString();
        return ok;
    }
    // The exclusion list uses other capitals and a trailing comma, and still excludes the same
    // tables as copiar's list. erro receives the last error text even when the import succeeds.
    bool repor(QString* erro = nullptr, const QString& zip = QString()) {
        CImportExportXML x;
        configurar(x, zip);
        x.StripExcludeTables = "Lock,dtproperties,";
        bool ok = x.ImportDataBin(false);
        if (erro) *erro = x.ultimoErro();
        return ok;
    }

    // Every table's rows in rowid order, each value with its storage class.
    QStringList instantaneo() {
        QStringList out;
        db::Ligacao l = m_srv->ligar();
        // Reads through a connection of its own from the server rather than through lig().
        for (const QString& t : Copias::tabelasUtilizador(l)) {
            QStringList e;
            for (const db::InfoCampo& c : l.colunas(t)) {
                QString q = l.dialecto().citar(c.nome);
                // Each column becomes typeof||':'||quote. An integer 7 reads as integer:7 and a
                // text A as text:'A', so a value that comes back in another storage class compares
                // unequal.
                e << "typeof(" + q + ")||':'||quote(" + q + ")";
            }
            for (db::Recordset rs = l.abrirRs("SELECT " + e.join(',') + " FROM " + l.dialecto().citar(t) + " ORDER BY rowid");
                 !rs.eof(); rs.moveNext()) {
                QStringList linha{t};
                for (int i = 0; i < rs.numCampos(); ++i) linha << rs.texto(i);
                out << linha.join('|');
            }
            // A marker per table makes an empty table show, and keeps rows from moving between
            // tables unnoticed.
            out << t + " (fim)";
        }
        return out;
    }

    std::unique_ptr<QTemporaryDir> m_temp;
    QByteArray m_tempAnterior;
    std::unique_ptr<ServidorTeste> m_srv;
    // Being a member, it records every prompt raised during the test; tests read them through
    // m_respostas.pedidos().
    Prompt::RespostasGravadas m_respostas;
};

} // namespace teste
