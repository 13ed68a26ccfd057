// A disk that fills up during a backup or a restore: a small tmpfs when it
// can be mounted, otherwise a file-size limit on this process; skipped, with
// a message, when neither is possible.
#include "CopiaFixture.h"

#include "support/DiscoLimitado.h"
#include "support/Ficheiros.h"

#include <QRandomGenerator>

using namespace teste;

using DiscoCheio = BaseCopia;

// Backup onto a 60 KiB disk: the export must fail, naming the table and the cause. The earlier
// archive stays as it was and the limited folder ends empty.
TEST_F(DiscoCheio, DuranteACopiaOArquivoAnteriorFica) {
    // 60 KiB is less than the 70000 bytes put into one row below, so the export cannot fit.
    DiscoLimitado disco(60 * 1024);
    if (!disco.valido()) GTEST_SKIP() << "Sem tmpfs nem limite de tamanho de ficheiros: teste de disco cheio ignorado.";
    escrever(arquivo(), "arquivo anterior");
    // Bytes that do not compress, so that the archive outgrows the disk.
    QByteArray b(70000, Qt::Uninitialized);
    // A fixed seed gives the same bytes on every run.
    QRandomGenerator r(7);
    for (char& c : b) c = char(r.bounded(256));
    ASSERT_TRUE(lig().executar("UPDATE Tipos SET I=? WHERE NumRegisto=7", {b}));
    // TEMP points at the limited folder so the export's work files are written there.
    qputenv("TEMP", disco.pasta().toLocal8Bit());
    CImportExportXML x;
    configurar(x);
    // The limit is in force only around the export itself, so setup and checks are not affected by
    // it.
    disco.aplicar();
    const bool ok = x.ExportDataBin(false);
    disco.levantar();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(x.ultimoErro().contains("Tipos")) << x.ultimoErro().toStdString();
    // The cause is named: the disk is full, or the file outgrew the limit set.
    EXPECT_TRUE(x.ultimoErro().contains(disco.tmpfs() ? "não há espaço livre no disco de " + disco.pasta()
                                                      : QString("excede o tamanho máximo")))
        << x.ultimoErro().toStdString();
    // The failed export left the previous archive's content untouched.
    EXPECT_EQ(lerTudo(arquivo()), "arquivo anterior");
    EXPECT_EQ(QDir(disco.pasta()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);
}

// Restore with its work folder on the limited disk: the backup is made first, without a limit.
// Data are changed and snapshotted, and the failed restore must leave exactly that snapshot.
TEST_F(DiscoCheio, AoDescompactarABaseNaoMuda) {
    ASSERT_TRUE(copiar());
    ASSERT_TRUE(lig().executarScript("UPDATE Tipos SET T='depois'; DELETE FROM Filhos;"));
    const QStringList antes = instantaneo();
    // The disk is made after the backup, so only the restore's unpacking meets the limit.
    DiscoLimitado disco(60 * 1024);
    if (!disco.valido()) GTEST_SKIP() << "Sem tmpfs nem limite de tamanho de ficheiros: teste de disco cheio ignorado.";
    qputenv("TEMP", disco.pasta().toLocal8Bit());
    QString erro;
    disco.aplicar();
    const bool ok = repor(&erro);
    disco.levantar();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(erro.contains(disco.tmpfs() ? QString("espaço livre") : QString("excede o tamanho máximo")))
        << erro.toStdString();
    EXPECT_EQ(instantaneo(), antes);
}

// The database itself runs out of room in the middle of the restore.
TEST(DiscoCheioBase, ReposicaoDesfeitaQuandoABaseEnche) {
    // 3 MiB of tmpfs, a little over the twelve 60000-byte rows stored below.
    DiscoLimitado disco(3 * 1024 * 1024);
    if (!disco.tmpfs()) GTEST_SKIP() << "Sem tmpfs: o teste da base cheia durante a reposição é ignorado.";
    QTemporaryDir temp;
    // TEMP goes to an ordinary folder for the archive. TMPDIR, which Qt's temp path follows on
    // Unix, goes to the tmpfs, and the server is created after it is set.
    const QByteArray tempAnterior = qgetenv("TEMP"), tmpdirAnterior = qgetenv("TMPDIR");
    qputenv("TEMP", temp.path().toLocal8Bit());
    qputenv("TMPDIR", disco.pasta().toLocal8Bit());
    {
        // The inner block ends the server and connections before the variables are put back.
        ServidorTeste srv({"Log_DB"});
        db::Ligacao& l = srv.lig();
        ASSERT_TRUE(l.executarScript("CREATE TABLE Fotos (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, Img image);"));
        for (int i = 0; i < 12; ++i) {
            QByteArray b(60000, Qt::Uninitialized);
            QRandomGenerator r(quint32(i + 1));
            for (char& c : b) c = char(r.bounded(256));
            ASSERT_TRUE(l.executar("INSERT INTO Fotos (Img) VALUES (?)", {b}));
        }
        CImportExportXML x;
        x.SQLServer = srv.servidor();
        x.SQLDataBase = srv.base();
        x.SQLuID = ServidorTeste::login();
        x.setSQLPwd(ServidorTeste::password());
        x.XMLPrefixFileName = "Quorvant";
        x.ZipFileName = QDir(temp.path()).filePath("a.zip");
        ASSERT_TRUE(x.ExportDataBin(false)) << x.ultimoErro().toStdString();
        // Rows 3 to 12 are deleted and the WAL is truncated, so the restore has to write those ten
        // rows back into the database.
        ASSERT_TRUE(l.executarScript("DELETE FROM Fotos WHERE NumRegisto > 2; PRAGMA wal_checkpoint(TRUNCATE);"));
        // A fingerprint of count and total length, "2:120000" for the two rows left.
        const auto antes = l.escalar("SELECT COUNT(*) || ':' || SUM(LENGTH(Img)) FROM Fotos");
        ASSERT_TRUE(antes);
        // Leave less room than the restore needs.
        QFile enche(QDir(srv.servidor()).filePath("enche"));
        ASSERT_TRUE(enche.open(QIODevice::WriteOnly));
        const QByteArray mb(64 * 1024, 'x');
        // Writes 64 KiB blocks until a write or flush falls short, that is until the disk is full.
        while (enche.write(mb) == mb.size() && enche.flush()) {
        }
        enche.close();
        // Frees 200 KiB, less than the ten rows the restore must add (10 × 60000 bytes, about 586
        // KiB). The restore therefore starts and then runs out of room; qMax guards a file shorter
        // than 200 KiB.
        enche.resize(qMax<qint64>(0, enche.size() - 200 * 1024));
        EXPECT_FALSE(x.ImportDataBin(false));
        EXPECT_TRUE(x.ultimoErro().endsWith("Transferência Abortada!")) << x.ultimoErro().toStdString();
        enche.remove();
        // A new connection sees the two-row fingerprint again: the restore was undone as a whole.
        db::Ligacao outra = srv.ligar();
        EXPECT_EQ(outra.escalar("SELECT COUNT(*) || ':' || SUM(LENGTH(Img)) FROM Fotos")->toString(), antes->toString());
        l.fechar();
        outra.fechar();
    }
    qputenv("TEMP", tempAnterior);
    // TMPDIR is removed again when it was absent before the test.
    if (tmpdirAnterior.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", tmpdirAnterior);
}
