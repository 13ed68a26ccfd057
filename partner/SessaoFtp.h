#pragma once
// One FTP session of the transfer window, apart from the window: connect,
// make the remote folder current, send the listed local files (or fetch
// listed remote files), keep the log, the bytes still to go and whether the
// user cancelled. Every failure is counted and told, so that a caller never
// takes a failed upload for a good one.
//
// The session may run on a thread of its own: its callbacks are then called
// on that thread, the window reads what it shows through vista() and cancels
// through Cancelar(), both safe from any thread.
#include "partner/ClienteFtp.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace Tmn {

struct ResultadoFtp {
    bool resultado = false; // connected and not cancelled
    bool completo = false;  // every file went through whole (and the folder existed)
    QStringList enviados;   // names sent (or fetched) whole
    QString mensagem;       // what failed, for the user and the error log; empty when complete
};

// Splits at the separator; each piece trimmed, empty pieces kept.
QStringList Separa_Lista_str(const QString& texto, const QString& separador);

class SessaoFtp {
public:
    SessaoFtp();

    // Sends the files of pastaLocal named in the ";"-separated list, in the
    // order of their names. Names are taken as they stand (never as
    // patterns); a listed name with no such file in the folder is passed over.
    // Each file travels as name + ".part" and is renamed once the server holds
    // it whole; one that failed or was cancelled is deleted over a session of
    // its own, and when the server keeps it, or has not confirmed its removal
    // by the time the outcome is told, the outcome names it.
    ResultadoFtp Upload(const QString& host, const QString& login, const QString& password,
                        const QString& pastaRemota, const QString& ficheirosLocais,
                        const QString& pastaLocal);
    ResultadoFtp Download(const QString& host, const QString& login, const QString& password,
                          const QString& pastaRemota, const QString& ficheirosRemotos,
                          const QString& pastaLocal);

    // The cancel button, once the user confirmed: stops the session where it
    // is (connecting, listing or sending); no further file is begun. The
    // session stays cancelled until Rearmar.
    void Cancelar();
    bool cancelado() const { return m_cancelado.load(); }
    void Rearmar();

    // What the window shows, read at one moment.
    struct Vista {
        QString log;
        int64_t valorBarra = 0, maximoBarra = 100;
        QString faltam;
        bool transferindo = false;
    };
    Vista vista() const;

    ClienteFtp Ftp;
    // Written by the session as it runs (under its lock); read them directly
    // only when it is not running, through vista() while it is.
    QString log; // the session log, CR LF after every line
    int64_t totalBytes = 0;
    int64_t bytesFeitos = 0;
    int64_t valorBarra = 0;
    int64_t maximoBarra = 100;
    QString faltam; // "Faltam <n> bytes" while a transfer runs

    // The log or the progress changed: the window repaints and lets events run.
    std::function<void()> aoMudar;
    // A download takes an entry of the remote listing (name, size, date as listed).
    std::function<void(const QString& nome, int64_t tamanho, const QString& data)> aoTomar;
    // The error question; true when the user wants to cancel. Without it the
    // session goes on with the next file.
    std::function<bool(const QString& texto)> perguntarCancelar;

private:
    bool ligar(const QString& host, const QString& login, const QString& password, const QString& pastaRemota,
               ResultadoFtp& r);
    void linha(const QString& texto);
    void mudou() {
        if (aoMudar) aoMudar();
    }
    void barra(int64_t maximo);
    void registarFalha(ResultadoFtp& r, const QString& texto);
    // The cancel told with the files that went through and those that did not.
    void registarCancelamento(ResultadoFtp& r, const QString& texto, const QStringList& pedidos,
                              const QString& feitos, const QString& naoFeitos);

    mutable QMutex m_mutex;
    std::atomic<bool> m_cancelado{false};
    QString m_pastaRemota;
};

} // namespace Tmn
