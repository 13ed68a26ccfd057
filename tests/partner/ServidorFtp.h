/*
 * Runs a python3 script as a child process that serves a temporary root over FTP, with an
 * "entrada" folder created beforehand. The constructor reads the child's output lines until one
 * starting with "PORTA " gives the port. The destructor kills the child. If no such line arrives,
 * the port stays 0.
 */
#pragma once
// A loopback FTP server (python3-pyftpdlib) for one test: user "tmn",
// password "Chave#9", a folder "entrada" under its root.
#include "BaseParceiro.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace teste {

class ServidorFtp {
public:
    explicit ServidorFtp(const QString& modo = "normal") {
        QDir(raiz.path()).mkdir("entrada");
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start("/usr/bin/python3",
                     {fonte("tests/partner/servidor_ftp.py"), raiz.path(), "tmn", "Chave#9", modo});
        // Each wait lasts at most 15 seconds, and buffered lines are drained first.
        while (porta == 0 && (m_proc.canReadLine() || m_proc.waitForReadyRead(15000))) {
            if (!m_proc.canReadLine()) continue;
            const QString l = QString::fromUtf8(m_proc.readLine()).trimmed();
            if (l.startsWith("PORTA ")) porta = l.mid(6).toInt();
        }
    }
    ~ServidorFtp() {
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
    QString host() const { return "127.0.0.1:" + QString::number(porta); }

    QTemporaryDir raiz;
    int porta = 0;

private:
    QProcess m_proc;
};

} // namespace teste
