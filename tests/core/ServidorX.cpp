/*
 * Starts a private X server for a test and learns which display it took. xvfb and xorgDummy build
 * the arguments, and xorgDummy first writes an xorg.conf into the object's temporary folder. Both
 * then call iniciar, which adds the common options, starts the process and reads standard output
 * until a display number followed by a newline arrives. Success sets m_ecra to ":N"; otherwise
 * m_falha holds the reason and m_ecra stays empty. The destructor stops the process. tamanhoEcra
 * connects as an ordinary client to read the default screen's size.
 */
#include "ServidorX.h"

#include "support/Ficheiros.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

#include <X11/Xlib.h>

namespace teste {

ServidorX ServidorX::xvfb(QSize tamanho) {
    ServidorX s;
    s.iniciar(QStandardPaths::findExecutable("Xvfb"),
              {"-screen", "0", QStringLiteral("%1x%2x24").arg(tamanho.width()).arg(tamanho.height())});
    return s;
}

ServidorX ServidorX::xorgDummy(const QStringList& modos) {
    ServidorX s;
    // The server itself, not the wrapper in the PATH that only starts it from a console.
    const QString xorg = QStandardPaths::findExecutable("Xorg", {"/usr/lib/xorg"});
    // The file lives in m_pasta, which lasts as long as this object, so it stays on disk while the
    // server runs.
    const QString conf = s.m_pasta.filePath("xorg.conf");
    // The input devices are not added or enabled automatically. The modes become quoted names in
    // order: {"1024x768", "800x600"} gives Modes "1024x768" "800x600", and the first one is where
    // the screen starts.
    escrever(conf, "Section \"ServerFlags\"\n"
                   "    Option \"AutoAddDevices\" \"false\"\n"
                   "    Option \"AutoEnableDevices\" \"false\"\n"
                   "EndSection\n"
                   "Section \"Device\"\n"
                   "    Identifier \"placa\"\n"
                   "    Driver \"dummy\"\n"
                   "    VideoRam 32768\n"
                   "EndSection\n"
                   "Section \"Monitor\"\n"
                   "    Identifier \"monitor\"\n"
                   "    HorizSync 5.0-1000.0\n"
                   "    VertRefresh 5.0-200.0\n"
                   "EndSection\n"
                   "Section \"Screen\"\n"
                   "    Identifier \"ecra\"\n"
                   "    Device \"placa\"\n"
                   "    Monitor \"monitor\"\n"
                   "    DefaultDepth 24\n"
                   "    SubSection \"Display\"\n"
                   "        Depth 24\n"
                   "        Modes \"" +
                       modos.join("\" \"").toUtf8() +
                       "\"\n"
                       "    EndSubSection\n"
                       "EndSection\n");
    // The config, the config directory and the log all point into the temporary folder; -keeptty
    // and -novtswitch keep the server on the test's terminal without switching virtual terminals.
    s.iniciar(xorg, {"-config", conf, "-configdir", s.m_pasta.path(), "-logfile",
                     s.m_pasta.filePath("xorg.log"), "-keeptty", "-novtswitch"});
    return s;
}

void ServidorX::iniciar(const QString& programa, QStringList argumentos) {
    // findExecutable returns an empty path when nothing is found; m_ecra then stays empty and
    // m_proc stays null.
    if (programa.isEmpty()) {
        m_falha = "the X server is not installed";
        return;
    }
    // The server writes its display number on standard output once it accepts clients.
    argumentos << "-displayfd"
               << "1"
               << "-nolisten"
               << "tcp"
               << "-noreset";
    m_proc = std::make_unique<QProcess>();
    m_proc->start(programa, argumentos);
    const QDeadlineTimer prazo(60000);
    QByteArray saida;
    // The loop ends on a newline, on the 60-second deadline, or when waitForReadyRead fails, as it
    // does if the process exits.
    while (!saida.contains('\n') && m_proc->waitForReadyRead(int(prazo.remainingTime())))
        saida += m_proc->readAllStandardOutput();
    bool ok = false;
    const int numero = saida.trimmed().toInt(&ok);
    // Output such as "3" with no newline yet is not accepted; both the number and its newline are
    // required.
    if (ok && saida.contains('\n')) {
        m_ecra = ":" + QByteArray::number(numero);
        return;
    }
    // Only the last 2000 bytes of standard error are kept, enough to show why the server stopped.
    m_falha = programa + " did not start: " + m_proc->errorString() + "\n" +
              QString::fromLocal8Bit(m_proc->readAllStandardError().right(2000));
}

ServidorX::~ServidorX() {
    // There is nothing to stop if the program was never found, the process has exited, or the
    // object was moved from.
    if (!m_proc || m_proc->state() == QProcess::NotRunning) return;
    m_proc->terminate();
    // A polite terminate first; kill only if the server has not ended within 30 seconds.
    if (!m_proc->waitForFinished(30000)) {
        m_proc->kill();
        m_proc->waitForFinished(30000);
    }
}

std::optional<QSize> tamanhoEcra(const QByteArray& ecra) {
    // XOpenDisplay returns null when the display cannot be reached, and that becomes an empty
    // optional.
    Display* d = XOpenDisplay(ecra.constData());
    if (!d) return std::nullopt;
    const QSize t(DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)));
    XCloseDisplay(d);
    return t;
}

} // namespace teste
