/*
 * Writes files so that a name only ever holds a whole file. Gravacao writes through a QSaveFile,
 * and when the name is a symbolic link it first has a GravacaoPorNome reserve a regular file
 * beside the link, writes into that, and renames it over the link. GravacaoPorNome also serves
 * libraries that write by name. Each object keeps only the first failure, turned into words by
 * causaEscrita. removerRestos deletes the temporary files such writes leave when killed before
 * their rename, sparing any file still open.
 */
#include "platform/Ficheiros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ficheiros {

// Under 1 MiB free counts as a full disk whatever the error number, since a write there usually
// failed for that reason; a bytesAvailable() of -1 (unknown) does not.
QString causaEscrita(const QString& pasta, int erroSistema) {
    QStorageInfo disco(pasta);
    if (erroSistema == ENOSPC ||
        (disco.isValid() && disco.bytesAvailable() >= 0 && disco.bytesAvailable() < qint64(1) << 20))
        return QStringLiteral("não há espaço livre no disco de %1.").arg(pasta);
    switch (erroSistema) {
    case EFBIG:
        return QStringLiteral("o ficheiro excede o tamanho máximo que o sistema permite.");
    case EDQUOT:
        return QStringLiteral("a quota de disco do utilizador em %1 está esgotada.").arg(pasta);
    case EROFS:
        return QStringLiteral("o disco de %1 só permite leitura.").arg(pasta);
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão para escrever em %1.").arg(pasta);
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("a pasta %1 não existe.").arg(pasta);
    case EIO:
        return QStringLiteral("erro de entrada/saída no disco de %1.").arg(pasta);
    // errno 0 means the system reported nothing, as when write() took fewer bytes with no error
    // set.
    case 0:
        return QStringLiteral("a escrita em %1 ficou incompleta.").arg(pasta);
    default:
        return QStringLiteral("a escrita em %1 falhou (erro %2 do sistema).").arg(pasta).arg(erroSistema);
    }
}

Gravacao::Gravacao(QString caminho) : m_caminho(std::move(caminho)) {}

Gravacao::~Gravacao() = default;

bool Gravacao::falhar(int erroSistema) {
    // Only the first cause is kept, so a later step failing because of it does not hide the real
    // reason.
    if (m_causa.isEmpty()) m_causa = causaEscrita(QFileInfo(m_caminho).absolutePath(), erroSistema);
    // Discarding the QSaveFile's temporary means a later commit() cannot rename a partial file
    // into place.
    if (m_f) m_f->cancelWriting();
    return false;
}

bool Gravacao::abrir() {
    // Clears the cause so the object can be opened again after a failure.
    m_causa.clear();
    // A link would have the file written where it points: the file is made
    // beside it under a temporary name, which takes the link's place only
    // when whole, so a write that fails leaves the link as it was.
    QString destino = m_caminho;
    if (QFileInfo(m_caminho).isSymLink()) {
        m_emVezDaLigacao = std::make_unique<GravacaoPorNome>(m_caminho);
        if (!m_emVezDaLigacao->reservar()) {
            m_causa = m_emVezDaLigacao->causa();
            return false;
        }
        destino = m_emVezDaLigacao->temporario();
        // The permissions of a new file, not the private ones of a temporary.
        QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    m_f = std::make_unique<QSaveFile>(destino);
    // Without this, a QSaveFile that cannot make its temporary (a folder without write permission)
    // would write straight into the target, losing the all-or-nothing guarantee.
    m_f->setDirectWriteFallback(false);
    // Cleared so an errno left by earlier calls is not reported as this failure.
    errno = 0;
    if (!m_f->open(QIODevice::WriteOnly)) return falhar(errno);
    return true;
}

QIODevice* Gravacao::dispositivo() {
    return m_f.get();
}

bool Gravacao::escrever(QByteArrayView dados) {
    // After any failure every later write refuses without touching the file, so a chain of calls
    // stops at the first error.
    if (!m_f || !m_causa.isEmpty()) return false;
    errno = 0;
    qint64 feito = 0;
    // write() may take fewer bytes than asked; the loop repeats with the rest, and 0 or -1 ends it
    // with the cause.
    while (feito < dados.size()) {
        const qint64 n = m_f->write(dados.data() + feito, dados.size() - feito);
        if (n <= 0) return falhar(errno);
        feito += n;
    }
    return true;
}

bool Gravacao::concluir() {
    if (!m_f || !m_causa.isEmpty()) return false;
    errno = 0;
    // The commit flushes what is still buffered but does not see that flush
    // fail (a full disk): the file would take its name short.
    if (!m_f->flush() || !m_f->commit()) return falhar(errno);
    if (m_emVezDaLigacao && !m_emVezDaLigacao->concluir()) {
        m_causa = m_emVezDaLigacao->causa();
        return false;
    }
    return true;
}

GravacaoPorNome::GravacaoPorNome(QString caminho) : m_caminho(std::move(caminho)) {}

GravacaoPorNome::~GravacaoPorNome() {
    if (!m_temporario.isEmpty()) QFile::remove(m_temporario);
}

bool GravacaoPorNome::falhar(int erroSistema) {
    if (m_causa.isEmpty()) m_causa = causaEscrita(QFileInfo(m_caminho).absolutePath(), erroSistema);
    return false;
}

bool GravacaoPorNome::reservar() {
    m_causa.clear();
    // The name that a write killed before its rename leaves (see removerRestos).
    QTemporaryFile t(m_caminho + QStringLiteral(".XXXXXX"));
    t.setAutoRemove(false);
    errno = 0;
    if (!t.open()) return falhar(errno);
    m_temporario = t.fileName();
    return true;
}

bool GravacaoPorNome::concluir() {
    if (m_temporario.isEmpty() || !m_causa.isEmpty()) return false;
    const QByteArray temp = QFile::encodeName(m_temporario);
    errno = 0;
    // O_NOFOLLOW makes the sync fail rather than reach another file if something replaced the
    // temporary with a link.
    const int fd = ::open(temp.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return falhar(errno);
    const bool sincronizado = ::fsync(fd) == 0;
    // Saved before close(), which may overwrite errno.
    const int e = errno;
    ::close(fd);
    if (!sincronizado) return falhar(e);
    // rename() replaces the entry itself: a link there is not followed.
    if (::rename(temp.constData(), QFile::encodeName(m_caminho).constData()) != 0) return falhar(errno);
    // Emptied so the destructor does not remove the file that now bears the final name.
    m_temporario.clear();
    return true;
}

bool gravar(const QString& caminho, const std::vector<QByteArray>& partes, QString* causa) {
    Gravacao g(caminho);
    // Each step runs only while `ok` holds; the cause reported is the first failure.
    bool ok = g.abrir();
    for (const QByteArray& p : partes)
        ok = ok && g.escrever(p);
    ok = ok && g.concluir();
    if (!ok && causa) *causa = g.causa();
    return ok;
}

bool gravar(const QString& caminho, QByteArrayView dados, QString* causa) {
    Gravacao g(caminho);
    const bool ok = g.abrir() && g.escrever(dados) && g.concluir();
    if (!ok && causa) *causa = g.causa();
    return ok;
}

namespace {

// A candidate leftover, identified by device and inode so an open descriptor can be matched to it
// whatever name it was opened by.
struct Resto {
    QString caminho;
    dev_t dispositivo;
    ino_t inode;
    bool aberto = false;
};

// Marks the files that a process of this account holds open: every open
// descriptor under /proc. When /proc cannot be read, all count as open.
void marcarAbertos(std::vector<Resto>& restos) {
    DIR* proc = ::opendir("/proc");
    if (!proc) {
        for (Resto& r : restos)
            r.aberto = true;
        return;
    }
    while (const dirent* p = ::readdir(proc)) {
        // Only numeric entries are processes.
        if (p->d_name[0] < '0' || p->d_name[0] > '9') continue;
        const int pasta = ::openat(::dirfd(proc), (QByteArray(p->d_name) + "/fd").constData(),
                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (pasta < 0) continue; // another account's, or ended
        DIR* fds = ::fdopendir(pasta);
        if (!fds) {
            ::close(pasta);
            continue;
        }
        while (const dirent* d = ::readdir(fds)) {
            if (d->d_name[0] == '.') continue;
            struct stat st {};
            // Flag 0 follows the descriptor's link to the open file itself, whose device and inode
            // are compared.
            if (::fstatat(pasta, d->d_name, &st, 0) != 0) continue;
            for (Resto& r : restos)
                if (st.st_dev == r.dispositivo && st.st_ino == r.inode) r.aberto = true;
        }
        ::closedir(fds);
    }
    ::closedir(proc);
}

} // namespace

void removerRestos(const QString& pasta, const QStringList& nomes, const QDateTime& antesDe) {
    QStringList alternativas;
    for (const QString& n : nomes)
        alternativas << QRegularExpression::escape(n);
    // For nomes {"a.ini"} this matches "a.ini.x1Y2z3" but not "a.ini.x1Y2z" nor
    // "a.ini.x1Y2z3.bak", since the whole name must match.
    const QRegularExpression forma(
        QRegularExpression::anchoredPattern("(?:" + alternativas.join('|') + ")\\.[A-Za-z0-9]{6}"));
    std::vector<Resto> restos;
    const QDir dir(pasta);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (f.isSymLink() || !forma.match(f.fileName()).hasMatch()) continue;
        struct stat st {};
        // lstat confirms a regular file without following links, so a folder, a link or a device
        // named like a temporary stays.
        if (::lstat(QFile::encodeName(f.absoluteFilePath()).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // A file changed at or after `antesDe` may belong to a write still under way.
        if (f.lastModified() >= antesDe) continue;
        restos.push_back({f.absoluteFilePath(), st.st_dev, st.st_ino});
    }
    if (restos.empty()) return;
    marcarAbertos(restos);
    for (const Resto& r : restos)
        if (!r.aberto) QFile::remove(r.caminho);
}

} // namespace Ficheiros
