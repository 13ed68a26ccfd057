#pragma once
// The FTP client of the transfer window, over libcurl: one session at a
// time (log in, send or fetch files, leave), with the server's replies,
// the bytes of the current transfer and errors told through callbacks on
// the thread that runs the operation. The password never reaches a
// callback, a log or a message.
//
// The session runs on one thread; Status() and Cancel() may be called from
// any other (the window's), and a cancel ends what the session is doing well
// within a second, whatever the server does: the connections it holds are
// cut when it must stop, also where libcurl waits for the server without
// asking anyone. A remote file is removed over a session of its own, on a
// thread of its own, so that a stuck connection never holds the clean-up.
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace Tmn {

class ClienteFtp {
public:
    // Status as the window reads it.
    static constexpr int SemSessao = 0;
    static constexpr int Ligado = 1;
    static constexpr int Transferindo = 4;

    ClienteFtp();
    ~ClienteFtp();
    ClienteFtp(const ClienteFtp&) = delete;
    ClienteFtp& operator=(const ClienteFtp&) = delete;

    // "host" or "host:port".
    void setHostName(const QString& h) { m_host = h; }
    void setUserName(const QString& u) { m_user = u; }
    void setPassword(const QString& p) { m_password = p; }

    // Logs in: 0 when connected, the failure's code otherwise.
    int Connect();
    // Makes `pasta` the current remote folder; false when the server has none such.
    bool ChangeDirectory(const QString& pasta);
    // Sends one local file under the remote path; false when the transfer
    // failed, was cancelled or the server holds another size afterwards.
    bool PutFile(const QString& local, const QString& remoto);
    bool GetFile(const QString& local, const QString& remoto);
    // Gives the remote file `de` the name of `para` (RNFR/RNTO), both in the
    // folder of `de`; false when the server refuses either.
    bool Rename(const QString& de, const QString& para);
    // What became of a remote file asked to be removed.
    enum class Remocao {
        Apagado,     // gone: deleted, or never there
        Recusado,    // the server refused and keeps it
        PorConfirmar // no answer yet: the clean-up goes on apart and may still remove it
    };
    // Removes a remote file (DELE) over a new session with the same host, user
    // and password, on a thread of its own and bounded in time, so that it
    // does not depend on the connection of a transfer that got stuck. Waits
    // for the outcome; after a cancel, only until the moment the session must
    // report, the removal going on apart.
    Remocao Delete(const QString& remoto);
    // Lists the current remote folder through onEntrada.
    bool ListDirectory();
    int64_t BytesTransferred() const { return m_bytes; }
    int Status() const { return m_estado.load(); }
    // Stops the operation under way and refuses the next ones until Rearmar.
    // A file whose bytes have all been handed over is given a short moment to
    // be confirmed, sized and named by the server, so that a file that arrived
    // whole is not taken for one that did not.
    void Cancel();
    bool cancelado() const { return m_cancelar.load(); }
    // Clears a cancel, for a new session.
    void Rearmar();
    void Disconnect();
    QString pastaActual() const { return m_pasta; }

    // The cause of a failure as the user reads it: "<code> - <Portuguese text>".
    static QString textoErro(int codigo);
    // The Portuguese text alone; a generic one for a code without its own.
    static QString descricaoErro(int codigo);
    // Waits, at most `ms`, for the work the clients left running apart (the
    // removals still unconfirmed) to end; true when none is left.
    static bool esperarTrabalhosAParte(int ms);

    std::function<void(int64_t bytesDoFicheiro)> onProgresso;
    std::function<void(int codigo, const QString& texto)> onResposta;
    std::function<void(int codigo, const QString& descricao)> onErro;
    std::function<void(const QString& nome, int64_t tamanho, const QString& data, bool pasta)> onEntrada;

private:
    friend struct ClienteFtpDetalhe;
    struct Tomadas;
    // Removes a remote file over this client's own session.
    Remocao apagar(const QString& remoto);
    // Every operation ends at `ms` from now, cut like a cancel.
    void limitar(int64_t ms);
    bool executar(const QString& caminho, int modo, const QString& local, bool tolerante = false,
                  const QStringList& comandos = {});
    QString url(const QString& caminho) const;
    void falha(int codigo, const QString& texto);

    QString m_host, m_user, m_password, m_pasta;
    void* m_curl = nullptr;
    std::atomic<int> m_estado{SemSessao};
    int64_t m_bytes = 0;
    std::atomic<bool> m_cancelar{false};
    std::atomic<int64_t> m_canceladoEm{0}; // steady clock, ms
    // The operation under way only awaits the server's confirmation of what was sent.
    std::atomic<bool> m_soConfirma{false};
    int64_t m_prazo = 0; // steady clock, ms; 0: none
    // The sockets of this client's connections, shared with whoever may have to cut them.
    std::shared_ptr<Tomadas> m_tomadas;
    QString m_resto; // a partial reply line
    int m_ultimoCodigo = 0;
    int64_t m_tamanhoRemoto = -1;
};

} // namespace Tmn
