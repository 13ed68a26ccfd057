#pragma once
// A folder whose disk fills up after a given number of bytes: a small tmpfs
// mounted on it when this process may mount one, otherwise a limit on the
// size of any file this process writes while the limit is applied.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace teste {

class DiscoLimitado {
public:
    explicit DiscoLimitado(qint64 bytes) : m_bytes(bytes) {
        if (geteuid() == 0 && !qEnvironmentVariableIsSet("WT_SEM_TMPFS") &&
            ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                    QByteArray("size=" + QByteArray::number(bytes)).constData()) == 0)
            m_tmpfs = true;
        struct rlimit r;
        m_limite = !m_tmpfs && getrlimit(RLIMIT_FSIZE, &r) == 0 &&
                   (r.rlim_max == RLIM_INFINITY || r.rlim_max > rlim_t(bytes));
    }
    ~DiscoLimitado() {
        levantar();
        if (m_tmpfs) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    bool tmpfs() const { return m_tmpfs; }
    // A tmpfs filled to its last page by a file of its own ("enche").
    void encher() {
        QFile f(m_dir.filePath("enche"));
        if (!m_tmpfs || !f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
        const QByteArray bloco(4096, 'x');
        while (f.write(bloco) == bloco.size()) {
        }
    }
    bool valido() const { return m_tmpfs || m_limite; }
    QString pasta() const { return m_dir.path(); }
    // Without a tmpfs, no file of this process may grow past the size while applied.
    void aplicar() {
        if (m_tmpfs || !m_limite) return;
        getrlimit(RLIMIT_FSIZE, &m_anterior);
        m_sinal = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit r = m_anterior;
        r.rlim_cur = rlim_t(m_bytes);
        m_aplicado = setrlimit(RLIMIT_FSIZE, &r) == 0;
    }
    void levantar() {
        if (!m_aplicado) return;
        setrlimit(RLIMIT_FSIZE, &m_anterior);
        std::signal(SIGXFSZ, m_sinal);
        m_aplicado = false;
    }

private:
    QTemporaryDir m_dir;
    qint64 m_bytes;
    bool m_tmpfs = false, m_limite = false, m_aplicado = false;
    struct rlimit m_anterior {};
    void (*m_sinal)(int) = SIG_DFL;
};

} // namespace teste
