/*
 * Reads, checks and extracts zip archives through libzip, writes new ones through EscritorZip, and
 * puts files in place so their data reach the disk around each rename. verificar lists the members
 * and refuses bad names, duplicates, oversized and encrypted members. extrair checks each name
 * again while copying, and compares each real size against the declared one. substituirFicheiro
 * renames within one file system and otherwise copies beside the target; both paths end by syncing
 * the folder. modeloPastaPrivada clears temporary folders left by dead processes before naming a
 * new one.
 */
#include "backup/ArquivoCopia.h"
#include "backup/CImportExportXML.h"
#include "platform/Zip.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <memory>
#include <unistd.h>
#include <zip.h>

namespace Copias {

namespace {
struct FechaZip {
    // zip_discard closes without writing, as fits an archive opened only for reading.
    void operator()(zip_t* z) const {
        if (z) zip_discard(z);
    }
};
struct FechaMembro {
    void operator()(zip_file_t* f) const {
        if (f) zip_fclose(f);
    }
};
using ZipPtr = std::unique_ptr<zip_t, FechaZip>;


ZipPtr abrirLeitura(const QString& arquivo, QString& erro) {
    int codigo = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency on opening; libzip's error code
    // is turned into text for the message.
    zip_t* z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (!z) erro = QStringLiteral("O ficheiro %1 não é um arquivo zip válido (%2).").arg(arquivo, Zip::textoErro(codigo));
    return ZipPtr(z);
}
} // namespace

namespace Arquivo {

// Stops at the first file that cannot be added and returns that error.
bool comprimir(const QString& destino, const QStringList& ficheiros, int nivel, QString& erro) {
    EscritorZip zip;
    if (!zip.abrir(destino, nivel, erro)) return false;
    for (const QString& f : ficheiros)
        if (!zip.juntarFicheiro(f, erro)) return false;
    return zip.fechar(erro);
}

bool nomeSimples(const QString& nome) {
    // Any name containing "..", even "a..b", is refused.
    if (nome.isEmpty() || nome == "." || nome.contains("..")) return false;
    for (QChar c : nome)
        if (c == '/' || c == '\\' || c == ':' || c.unicode() < 0x20) return false;
    return true;
}

std::optional<QList<Membro>> verificar(const QString& arquivo, QString& erro) {
    ZipPtr z = abrirLeitura(arquivo, erro);
    if (!z) return std::nullopt;
    QList<Membro> r;
    QSet<QString> vistos;
    zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // Each member must report both a name and a size, because the checks below rely on both.
        if (zip_stat_index(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) < 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            erro = QStringLiteral("O arquivo %1 está danificado (membro %2).").arg(arquivo).arg(i + 1);
            return std::nullopt;
        }
        Membro m{QString::fromUtf8(st.name), qint64(st.size)};
        if (!nomeSimples(m.nome)) {
            erro = QStringLiteral("O arquivo contém um membro com um nome não permitido: %1").arg(m.nome);
            return std::nullopt;
        }
        // Compared in lower case, so "A.xml" and "a.xml" count as the same member.
        if (vistos.contains(m.nome.toLower())) {
            erro = QStringLiteral("O arquivo contém o membro %1 mais de uma vez.").arg(m.nome);
            return std::nullopt;
        }
        // The declared size is limited before anything is read.
        if (st.size > zip_uint64_t(kTamanhoMaximo)) {
            erro = QStringLiteral("O membro %1 do arquivo declara um tamanho excessivo (%2 bytes).")
                       .arg(m.nome)
                       .arg(quint64(st.size));
            return std::nullopt;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            erro = QStringLiteral("O membro %1 do arquivo está cifrado.").arg(m.nome);
            return std::nullopt;
        }
        vistos.insert(m.nome.toLower());
        r << m;
    }
    return r;
}

// `escrito` is called with fim false after each chunk written, and with fim true once per member
// after it is flushed and closed.
bool extrair(const QString& arquivo, const QStringList& membros, const QString& pasta, QString& erro,
             const std::function<void(int i, bool fim)>& escrito) {
    ZipPtr z = abrirLeitura(arquivo, erro);
    if (!z) return false;
    // One 1 MiB buffer is reused for every chunk of every member.
    QByteArray buf(1 << 20, Qt::Uninitialized);
    for (int m = 0; m < membros.size(); ++m) {
        const QString& nome = membros[m];
        // `membros` comes from the caller, so each name is checked again before it forms a path.
        if (!nomeSimples(nome)) {
            erro = QStringLiteral("Nome de membro não permitido: %1").arg(nome);
            return false;
        }
        zip_int64_t i = zip_name_locate(z.get(), nome.toUtf8().constData(), ZIP_FL_ENC_GUESS);
        zip_stat_t st;
        zip_stat_init(&st);
        if (i < 0 || zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) < 0) {
            erro = QStringLiteral("O membro %1 não está no arquivo.").arg(nome);
            return false;
        }
        std::unique_ptr<zip_file_t, FechaMembro> f(zip_fopen_index(z.get(), zip_uint64_t(i), 0));
        if (!f) {
            erro = QStringLiteral("Não foi possível ler o membro %1: %2").arg(nome, QString::fromUtf8(zip_strerror(z.get())));
            return false;
        }
        QFile out(QDir(pasta).filePath(nome));
        // Unbuffered: what is written can be read at once by whoever follows it.
        auto falhaEscrita = [&] {
            erro = QStringLiteral("Erro ao escrever %1: %2").arg(out.fileName(), causaEscrita(pasta, errno));
            return false;
        };
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            erro = QStringLiteral("Não foi possível criar %1: %2").arg(out.fileName(), causaEscrita(pasta, errno));
            return false;
        }
        qint64 total = 0;
        zip_int64_t lidos;
        while ((lidos = zip_fread(f.get(), buf.data(), zip_uint64_t(buf.size()))) > 0) {
            total += lidos;
            // Reading stops as soon as the data exceed the declared size, so a member cannot write
            // more than it declared.
            if (total > qint64(st.size)) {
                erro = QStringLiteral("O membro %1 é maior do que declara.").arg(nome);
                return false;
            }
            // errno is cleared so that causaEscrita receives the error of this write and not an
            // older one.
            errno = 0;
            if (out.write(buf.constData(), lidos) != lidos) return falhaEscrita();
            if (escrito) escrito(m, false);
        }
        // A read error, or data shorter than declared, is reported as damage.
        if (lidos < 0 || total != qint64(st.size)) {
            erro = QStringLiteral("O membro %1 do arquivo está danificado (%2).")
                       .arg(nome, lidos < 0 ? QString::fromUtf8(zip_file_strerror(f.get())) : QStringLiteral("tamanho"));
            return false;
        }
        errno = 0;
        if (!out.flush()) return falhaEscrita();
        out.close();
        // Errors that appear only on closing are still reported.
        if (out.error() != QFileDevice::NoError) return falhaEscrita();
        if (escrito) escrito(m, true);
    }
    return true;
}

} // namespace Arquivo

namespace {
bool renomear(const QString& de, const QString& para) {
    // The observer hears only of renames that succeeded.
    if (std::rename(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()) != 0) return false;
    if (g_observarDisco) g_observarDisco("renomear " + para);
    return true;
}
} // namespace

bool sincronizar(const QString& caminho, QString& erro) {
    // Opened read-only, only to fsync; this works for folders as well as files.
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC);
    int e = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (::fsync(fd) != 0) e = errno;
        ::close(fd);
    }
    // A folder on a file system that cannot sync folders has nothing to bring to the disk.
    if (e != 0 && !(QFileInfo(caminho).isDir() && (e == EINVAL || e == EBADF))) {
        erro = QStringLiteral("Os dados de %1 não chegaram ao disco: %2")
                   .arg(caminho, causaEscrita(QFileInfo(caminho).absolutePath(), e));
        return false;
    }
    if (g_observarDisco) g_observarDisco("sincronizar " + caminho);
    return true;
}

bool substituirFicheiro(const QString& origem, const QString& destino, bool manterOrigem, QString& erro) {
    const QString pasta = QFileInfo(destino).absolutePath();
    struct stat so {}, sd {};
    // The source is compared with the target's folder, because the target itself may not exist
    // yet.
    if (!manterOrigem && ::stat(QFile::encodeName(origem).constData(), &so) == 0 &&
        ::stat(QFile::encodeName(pasta).constData(), &sd) == 0 && so.st_dev == sd.st_dev) {
        // Within one file system the file is renamed: its data first reach the disk.
        if (!sincronizar(origem, erro)) return false;
        // If the rename fails, control falls through to the copy below.
        if (renomear(origem, destino)) return sincronizar(pasta, erro);
    }
    // Another file system (or the source stays): copy beside the target, then rename.
    QString temp = destino + ".tmp-copia";
    // A leftover temporary file from an earlier attempt is removed first.
    QFile::remove(temp);
    QFile in(origem), out(temp);
    if (!in.open(QIODevice::ReadOnly)) {
        erro = QStringLiteral("Não foi possível ler %1.").arg(origem);
        return false;
    }
    errno = 0;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        erro = QStringLiteral("Não foi possível criar %1: %2").arg(temp, causaEscrita(pasta, errno));
        return false;
    }
    QByteArray buf;
    bool ok = true;
    errno = 0;
    while (ok && !(buf = in.read(1 << 20)).isEmpty()) ok = out.write(buf) == buf.size();
    ok = ok && in.error() == QFileDevice::NoError && out.flush();
    // errno is kept before close can change it.
    const int e = errno;
    out.close();
    ok = ok && out.error() == QFileDevice::NoError;
    if (!ok) {
        // A read error is reported ahead of a write error.
        erro = in.error() != QFileDevice::NoError ? QStringLiteral("Não foi possível ler %1.").arg(origem)
                                                  : QStringLiteral("Erro ao escrever %1: %2").arg(temp, causaEscrita(pasta, e));
        QFile::remove(temp);
        return false;
    }
    if (!sincronizar(temp, erro)) {
        QFile::remove(temp);
        return false;
    }
    if (!renomear(temp, destino)) {
        erro = QStringLiteral("Não foi possível substituir %1.").arg(destino);
        QFile::remove(temp);
        return false;
    }
    if (!sincronizar(pasta, erro)) return false;
    // The source goes only once the target is synced in place.
    if (!manterOrigem) QFile::remove(origem);
    return true;
}

QString modeloPastaPrivada() {
    const QString base = QStringLiteral("TARVOEX-");
    QDir temp(pastaTemporaria());
    for (const QFileInfo& f : temp.entryInfoList({base + "*"}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        // Symbolic links are skipped, so removal never follows one out of the temporary folder.
        if (f.isSymLink()) continue;
        // "TARVOEX-<pid>-XXXXXX"; the older "TARVOEX-XXXXXX" carries no owner
        // and goes when a day has passed since it last changed.
        const QStringList partes = f.fileName().mid(base.size()).split('-');
        bool numero = false;
        // "TARVOEX-1234-ab12Cd" splits into two parts and gives pid 1234; a name with one part
        // gives no number.
        const qint64 pid = partes.size() == 2 ? partes[0].toLongLong(&numero) : 0;
        // Numbered folders are removed when their process no longer exists (kill with signal 0
        // fails with ESRCH), and never when they belong to this process. Unnumbered folders are
        // removed after 86400 seconds without change.
        const bool abandonada =
            numero ? pid > 0 && pid != qint64(::getpid()) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH
                   : partes.size() == 1 && f.lastModified().secsTo(QDateTime::currentDateTime()) > 24 * 3600;
        if (abandonada) QDir(f.absoluteFilePath()).removeRecursively();
    }
    // The trailing "XXXXXX" is left for the caller to replace.
    return temp.filePath(base + QString::number(::getpid()) + "-XXXXXX");
}

} // namespace Copias
