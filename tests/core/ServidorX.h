#pragma once
// An X server of the test's own (Xvfb, or Xorg with its dummy video driver),
// on a display number the server picks itself, ended with the test.
#include <QByteArray>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>
#include <ostream>

// Readable sizes in failure messages.
inline void PrintTo(const QSize& t, std::ostream* os) {
    *os << t.width() << " x " << t.height();
}

namespace teste {

class ServidorX {
public:
    // Xvfb with one screen of `tamanho`.
    static ServidorX xvfb(QSize tamanho);
    // Xorg on its dummy video driver, starting at the first of `modos` ("1024x768").
    static ServidorX xorgDummy(const QStringList& modos);
    ~ServidorX();
    ServidorX(ServidorX&&) = default;

    // ":N" once the server accepts clients; empty when it could not start.
    QByteArray ecra() const { return m_ecra; }
    // Why it could not start (the server's last words).
    QString falha() const { return m_falha; }

private:
    ServidorX() = default;
    void iniciar(const QString& programa, QStringList argumentos);

    QTemporaryDir m_pasta;
    std::unique_ptr<QProcess> m_proc;
    QByteArray m_ecra;
    QString m_falha;
};

// The size of the screen as a new client of the display sees it.
std::optional<QSize> tamanhoEcra(const QByteArray& ecra);

} // namespace teste
