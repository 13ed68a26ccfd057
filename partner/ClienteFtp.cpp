#include "partner/ClienteFtp.h"
#include "platform/Ficheiros.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Tmn {

namespace {
// Comandos: makes the folder current, then sends the given commands.
enum Modo { Entrar, MudarPasta, Enviar, Receber, Listar, Tamanho, Comandos };

// After a cancel: how long the operations that only confirm what was sent
// (the server's confirmation of a whole file, its size, its name) may go on;
// and when the session no longer waits on the removal of a partial file and
// tells its outcome. Both well within the second a cancel is given.
constexpr int64_t kConfirmarAposCancelarMs = 300;
constexpr int64_t kResponderAposCancelarMs = 600;
// The whole removal of a remote file, on a session of its own.
constexpr int64_t kPrazoRemocaoMs = 10000;
// How long the program, as it ends, waits for the work left running apart.
constexpr int kEsperaAoSairMs = 2000;

int64_t agoraMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Work the clients leave running on threads of their own (a removal still
// unconfirmed, the cut of a cancelled session's connections): each owns what
// it uses, and is counted so that the program can wait for it to end. The
// count is never destroyed, for a thread may end after main has returned.
struct TrabalhosAParte {
    std::mutex m;
    std::condition_variable fim;
    int emCurso = 0;
};

TrabalhosAParte& trabalhosAParte() {
    static auto* t = new TrabalhosAParte;
    return *t;
}

// Runs `f` on a thread of its own; false when no thread could be had.
bool aParte(std::function<void()> f) {
    TrabalhosAParte& t = trabalhosAParte();
    {
        std::lock_guard l(t.m);
        ++t.emCurso;
    }
    try {
        std::thread([f = std::move(f)] {
            f();
            TrabalhosAParte& t = trabalhosAParte();
            std::lock_guard l(t.m);
            --t.emCurso;
            t.fim.notify_all();
        }).detach();
        return true;
    } catch (...) {
        std::lock_guard l(t.m);
        --t.emCurso;
        return false;
    }
}

// The program ends only once what was left running apart has ended, or the
// wait is over.
struct AoSair {
    ~AoSair() { ClienteFtp::esperarTrabalhosAParte(kEsperaAoSairMs); }
} aoSair;

// The Portuguese text of each libcurl failure an FTP session meets.
struct TextoErro {
    CURLcode codigo;
    const char* texto;
};
constexpr TextoErro kTextosErro[] = {
    {CURLE_UNSUPPORTED_PROTOCOL, "O endereço do servidor FTP não é válido."},
    {CURLE_FAILED_INIT, "Não foi possível preparar a ligação FTP."},
    {CURLE_URL_MALFORMAT, "O endereço do servidor FTP não é válido."},
    {CURLE_COULDNT_RESOLVE_PROXY, "Não foi possível encontrar o servidor proxy: o nome não é conhecido."},
    {CURLE_COULDNT_RESOLVE_HOST, "Não foi possível encontrar o servidor: o nome não é conhecido."},
    {CURLE_COULDNT_CONNECT,
     "Não foi possível ligar ao servidor: a ligação foi recusada ou o servidor não está acessível."},
    {CURLE_WEIRD_SERVER_REPLY, "O servidor deu uma resposta inesperada."},
    {CURLE_REMOTE_ACCESS_DENIED, "O servidor recusou o acesso ao ficheiro ou à pasta remota."},
    {CURLE_FTP_ACCEPT_FAILED, "Não foi possível abrir a ligação de dados com o servidor."},
    {CURLE_FTP_WEIRD_PASS_REPLY, "O servidor recusou o utilizador ou a password."},
    {CURLE_FTP_ACCEPT_TIMEOUT, "O servidor não abriu a ligação de dados a tempo."},
    {CURLE_FTP_WEIRD_PASV_REPLY, "Não foi possível abrir a ligação de dados com o servidor."},
    {CURLE_FTP_WEIRD_227_FORMAT, "Não foi possível abrir a ligação de dados com o servidor."},
    {CURLE_FTP_CANT_GET_HOST, "Não foi possível abrir a ligação de dados com o servidor."},
    {CURLE_FTP_COULDNT_SET_TYPE, "O servidor recusou o modo de transferência."},
    {CURLE_PARTIAL_FILE, "O ficheiro foi transferido só em parte."},
    {CURLE_FTP_COULDNT_RETR_FILE, "O servidor não entregou o ficheiro pedido."},
    {CURLE_QUOTE_ERROR, "O servidor recusou o comando."},
    {CURLE_WRITE_ERROR, "Não foi possível gravar o ficheiro local."},
    {CURLE_UPLOAD_FAILED, "O servidor recusou receber o ficheiro."},
    {CURLE_READ_ERROR, "Não foi possível ler o ficheiro local."},
    {CURLE_OUT_OF_MEMORY, "Não há memória suficiente."},
    {CURLE_OPERATION_TIMEDOUT, "O servidor deixou de responder: o tempo de espera esgotou-se."},
    {CURLE_FTP_PORT_FAILED, "Não foi possível abrir a ligação de dados com o servidor."},
    {CURLE_FTP_COULDNT_USE_REST, "O servidor não retoma transferências a meio."},
    {CURLE_ABORTED_BY_CALLBACK, "Transferência cancelada."},
    {CURLE_GOT_NOTHING, "O servidor fechou a ligação sem responder."},
    {CURLE_SEND_ERROR, "Falha ao enviar dados para o servidor: a ligação foi interrompida."},
    {CURLE_RECV_ERROR, "Falha ao receber dados do servidor: a ligação foi interrompida."},
    {CURLE_FILESIZE_EXCEEDED, "O ficheiro excede o tamanho que o servidor aceita."},
    {CURLE_LOGIN_DENIED, "O servidor recusou o utilizador ou a password."},
    {CURLE_REMOTE_DISK_FULL, "O disco do servidor está cheio ou a quota do utilizador foi excedida."},
    {CURLE_REMOTE_FILE_EXISTS, "O ficheiro já existe no servidor."},
    {CURLE_REMOTE_FILE_NOT_FOUND, "O ficheiro ou a pasta remota não existe."},
    {CURLE_FTP_BAD_FILE_LIST, "O servidor deu uma lista da pasta que não se consegue ler."},
};
} // namespace

// The sockets of a client's connections, opened and closed through libcurl's
// socket callbacks, so that they can be cut (shut down) from any thread: a
// blocked libcurl then wakes at once and ends. A socket is closed under the
// same lock, so a number that was ours is never cut once it belongs to
// someone else. Once cut, no new one is opened until the client is rearmed.
struct ClienteFtp::Tomadas {
    std::mutex m;
    std::condition_variable mudou;
    std::vector<curl_socket_t> abertas;
    bool cortadas = false;
    uint64_t geracao = 0; // a new one at each rearm: older cuts no longer apply

    static curl_socket_t abrir(void* u, curlsocktype, curl_sockaddr* a) {
        auto* t = static_cast<Tomadas*>(u);
        std::lock_guard l(t->m);
        if (t->cortadas) return CURL_SOCKET_BAD;
        const curl_socket_t s = ::socket(a->family, a->socktype | SOCK_CLOEXEC, a->protocol);
        if (s != CURL_SOCKET_BAD) t->abertas.push_back(s);
        return s;
    }
    static int fechar(void* u, curl_socket_t s) {
        auto* t = static_cast<Tomadas*>(u);
        std::lock_guard l(t->m);
        t->abertas.erase(std::remove(t->abertas.begin(), t->abertas.end(), s), t->abertas.end());
        return ::close(s);
    }
    uint64_t actual() {
        std::lock_guard l(m);
        return geracao;
    }
    // Cuts them at `quando` (steady ms), unless the client was rearmed or let go first.
    void cortarEm(uint64_t g, int64_t quando) {
        std::unique_lock l(m);
        const auto limite = std::chrono::steady_clock::time_point(std::chrono::milliseconds(quando));
        mudou.wait_until(l, limite, [&] { return geracao != g; });
        if (geracao != g) return;
        cortadas = true;
        for (const curl_socket_t s : abertas)
            ::shutdown(s, SHUT_RDWR);
    }
    void rearmar() {
        std::lock_guard l(m);
        ++geracao;
        cortadas = false;
        mudou.notify_all();
    }
};

struct ClienteFtpDetalhe {
    ClienteFtp* cliente = nullptr;
    QIODevice* ficheiro = nullptr;
    QByteArray listagem;
    int64_t base = 0;

    // True when the operation must stop now: past its time limit, or
    // cancelled, unless it only awaits confirmation and its moment is not over.
    bool parar() const {
        const ClienteFtp* c = cliente;
        const int64_t agora = agoraMs();
        if (c->m_prazo && agora >= c->m_prazo) return true;
        if (!c->m_cancelar) return false;
        return !c->m_soConfirma || agora >= c->m_canceladoEm + kConfirmarAposCancelarMs;
    }

    static size_t ler(char* buf, size_t tam, size_t n, void* u) {
        auto* d = static_cast<ClienteFtpDetalhe*>(u);
        qint64 lidos = d->ficheiro->read(buf, qint64(tam * n));
        // The whole file handed over: only the server's confirmation is awaited.
        if (lidos == 0) d->cliente->m_soConfirma = true;
        return lidos < 0 ? CURL_READFUNC_ABORT : size_t(lidos);
    }
    static size_t escrever(char* buf, size_t tam, size_t n, void* u) {
        auto* d = static_cast<ClienteFtpDetalhe*>(u);
        if (d->ficheiro) return size_t(d->ficheiro->write(buf, qint64(tam * n)));
        d->listagem.append(buf, qsizetype(tam * n));
        return tam * n;
    }
    static int progresso(void* u, curl_off_t dlTotal, curl_off_t dl, curl_off_t ulTotal, curl_off_t ul) {
        auto* d = static_cast<ClienteFtpDetalhe*>(u);
        ClienteFtp* c = d->cliente;
        const int64_t feitos = d->ficheiro ? int64_t(ul > 0 ? ul : dl) : 0;
        if (feitos != d->base) {
            d->base = feitos;
            c->m_bytes = feitos;
            if (c->onProgresso) c->onProgresso(feitos);
        }
        if (ulTotal > 0 && ul >= ulTotal) c->m_soConfirma = true;
        (void)dlTotal;
        return d->parar() ? 1 : 0;
    }
    static int depurar(CURL*, curl_infotype tipo, char* dados, size_t tam, void* u) {
        if (tipo != CURLINFO_HEADER_IN) return 0; // only the server's replies; never what we send
        auto* c = static_cast<ClienteFtpDetalhe*>(u)->cliente;
        if (!c->onResposta) return 0;
        c->m_resto += QString::fromUtf8(dados, qsizetype(tam));
        static const QRegularExpression linhaResposta("^(\\d{3})[ -](.*)$");
        qsizetype fim;
        while ((fim = c->m_resto.indexOf(u'\n')) >= 0) {
            QString linha = c->m_resto.left(fim);
            c->m_resto.remove(0, fim + 1);
            if (linha.endsWith(u'\r')) linha.chop(1);
            const QRegularExpressionMatch m = linhaResposta.match(linha);
            if (m.hasMatch()) c->onResposta(m.captured(1).toInt(), m.captured(2));
        }
        return 0;
    }
};

ClienteFtp::ClienteFtp() : m_tomadas(std::make_shared<Tomadas>()) {
    static const bool iniciado = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)iniciado;
}

ClienteFtp::~ClienteFtp() {
    Disconnect();
    m_tomadas->rearmar(); // a cut still waiting has nothing left to cut
}

QString ClienteFtp::descricaoErro(int codigo) {
    for (const TextoErro& t : kTextosErro)
        if (t.codigo == codigo) return QString::fromUtf8(t.texto);
    return QStringLiteral("Falha na comunicação com o servidor FTP.");
}

QString ClienteFtp::textoErro(int codigo) {
    return QString::number(codigo) + " - " + descricaoErro(codigo);
}

bool ClienteFtp::esperarTrabalhosAParte(int ms) {
    TrabalhosAParte& t = trabalhosAParte();
    std::unique_lock l(t.m);
    return t.fim.wait_for(l, std::chrono::milliseconds(ms), [&] { return t.emCurso == 0; });
}

void ClienteFtp::Cancel() {
    if (m_cancelar) return;
    const int64_t agora = agoraMs();
    m_canceladoEm = agora;
    m_cancelar = true;
    // Whatever the session is doing, libcurl included, ends when its
    // connections are cut: at once, or once the moment given to a file that
    // awaits only its confirmation is over.
    const std::shared_ptr<Tomadas> t = m_tomadas;
    const uint64_t g = t->actual();
    const int64_t quando = m_soConfirma ? agora + kConfirmarAposCancelarMs : agora;
    if (quando <= agora || !aParte([t, g, quando] { t->cortarEm(g, quando); })) t->cortarEm(g, agora);
}

void ClienteFtp::Rearmar() {
    m_cancelar = false;
    m_tomadas->rearmar();
}

void ClienteFtp::limitar(int64_t ms) {
    m_prazo = agoraMs() + ms;
    const std::shared_ptr<Tomadas> t = m_tomadas;
    const uint64_t g = t->actual();
    const int64_t quando = m_prazo;
    // Without a thread of its own the operations still stop at the limit, only later.
    aParte([t, g, quando] { t->cortarEm(g, quando); });
}

QString ClienteFtp::url(const QString& caminho) const {
    QStringList partes;
    for (const QString& p : caminho.split(u'/', Qt::SkipEmptyParts))
        partes << QString::fromLatin1(QUrl::toPercentEncoding(p));
    QString u = "ftp://" + m_host + "/" + partes.join(u'/');
    if (caminho.endsWith(u'/') && !partes.isEmpty()) u += u'/';
    return u;
}

void ClienteFtp::falha(int codigo, const QString& texto) {
    if (onErro) onErro(codigo, texto);
}

bool ClienteFtp::executar(const QString& caminho, int modo, const QString& local, bool tolerante,
                          const QStringList& comandos) {
    auto* curl = static_cast<CURL*>(m_curl);
    if (!curl) return false;
    curl_easy_reset(curl);
    ClienteFtpDetalhe d;
    d.cliente = this;
    m_soConfirma = tolerante;
    // Transfers tell their own failures; the other operations leave that to their callers.
    const bool diz = modo == Enviar || modo == Receber || modo == Listar;
    // After a cancel, or past the time limit, each failure is that one.
    const auto motivoParagem = [this] {
        return m_cancelar ? CURLE_ABORTED_BY_CALLBACK : CURLE_OPERATION_TIMEDOUT;
    };
    if (d.parar()) {
        // Stopped before it began: nothing is asked of the server.
        m_ultimoCodigo = motivoParagem();
        if (diz) falha(m_ultimoCodigo, descricaoErro(m_ultimoCodigo));
        return false;
    }
    // A command is one line: a name that would end it is never sent.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> lista(nullptr, &curl_slist_free_all);
    for (const QString& c : comandos) {
        if (c.contains(u'\r') || c.contains(u'\n')) {
            m_ultimoCodigo = CURLE_BAD_FUNCTION_ARGUMENT;
            return false;
        }
        // On failure libcurl keeps the list as it was: a command left out is never taken for sent.
        curl_slist* mais = curl_slist_append(lista.get(), c.toUtf8().constData());
        if (!mais) {
            m_ultimoCodigo = CURLE_OUT_OF_MEMORY;
            return false;
        }
        lista.release();
        lista.reset(mais);
    }
    QFile f(local);
    // A file received goes to a temporary name and takes its own only when
    // whole: a cancelled or failed transfer leaves nothing under it.
    Ficheiros::Gravacao recebido(local);
    if (modo == Enviar) {
        if (!f.open(QIODevice::ReadOnly)) {
            falha(CURLE_READ_ERROR,
                  "Não foi possível abrir o ficheiro local \"" + local + "\": " + f.errorString());
            return false;
        }
        d.ficheiro = &f;
    } else if (modo == Receber) {
        if (!recebido.abrir()) {
            falha(CURLE_WRITE_ERROR, "Não foi possível criar o ficheiro local \"" + local + "\": " + recebido.causa());
            return false;
        }
        d.ficheiro = recebido.dispositivo();
    }
    const QByteArray u = url(caminho).toUtf8();
    const QByteArray user = m_user.toUtf8(), pass = m_password.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, u.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, pass.constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A server that stops answering ends the transfer instead of holding it forever.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &ClienteFtpDetalhe::depurar);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &d);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &ClienteFtpDetalhe::progresso);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &d);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &ClienteFtpDetalhe::escrever);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &d);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &Tomadas::abrir);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, m_tomadas.get());
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &Tomadas::fechar);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, m_tomadas.get());
    switch (modo) {
    case Comandos:
        curl_easy_setopt(curl, CURLOPT_POSTQUOTE, lista.get());
        [[fallthrough]];
    case Entrar:
    case MudarPasta:
    case Tamanho:
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        break;
    case Enviar:
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ClienteFtpDetalhe::ler);
        curl_easy_setopt(curl, CURLOPT_READDATA, &d);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(f.size()));
        break;
    default:
        break;
    }
    const bool transferencia = modo == Enviar || modo == Receber;
    if (transferencia) {
        m_bytes = 0;
        m_estado = Transferindo;
    }
    CURLcode rc = curl_easy_perform(curl);
    if (m_estado == Transferindo) m_estado = Ligado;
    if (rc != CURLE_OK) {
        // A connection cut by a cancel or the time limit fails as any other would.
        if (d.parar()) rc = motivoParagem();
        if (diz) falha(rc, descricaoErro(rc));
        m_ultimoCodigo = rc;
        return false;
    }
    if (modo == Tamanho) {
        curl_off_t tam = -1;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &tam);
        m_tamanhoRemoto = int64_t(tam);
    }
    if (modo == Listar) {
        // Unix-style listing: permissions, links, owner, group, size, date (3 fields), name.
        static const QRegularExpression entrada(
            "^([\\-dl])\\S*\\s+\\S+\\s+\\S+\\s+\\S+\\s+(\\d+)\\s+(\\S+\\s+\\S+\\s+\\S+)\\s(.+)$");
        for (const QString& linha : QString::fromUtf8(d.listagem).split(u'\n', Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = entrada.match(linha.trimmed());
            if (m.hasMatch() && onEntrada)
                onEntrada(m.captured(4), m.captured(2).toLongLong(), m.captured(3), m.captured(1) == "d");
        }
    }
    if (modo == Receber && !recebido.concluir()) {
        m_ultimoCodigo = CURLE_WRITE_ERROR;
        falha(CURLE_WRITE_ERROR, "Não foi possível gravar o ficheiro local \"" + local + "\": " + recebido.causa());
        return false;
    }
    if (transferencia) m_bytes = d.base;
    return true;
}

int ClienteFtp::Connect() {
    Disconnect();
    m_curl = curl_easy_init();
    if (!m_curl) return CURLE_FAILED_INIT;
    m_pasta.clear();
    if (!executar("/", Entrar, {})) {
        const int rc = m_ultimoCodigo ? m_ultimoCodigo : 1;
        Disconnect();
        return rc;
    }
    m_estado = Ligado;
    return 0;
}

bool ClienteFtp::ChangeDirectory(const QString& pasta) {
    if (m_estado == SemSessao) return false;
    if (!executar(pasta + "/", MudarPasta, {})) return false;
    m_pasta = pasta;
    return true;
}

bool ClienteFtp::PutFile(const QString& local, const QString& remoto) {
    if (m_estado == SemSessao) return false;
    if (!executar(remoto, Enviar, local)) return false;
    const int64_t tamanho = QFileInfo(local).size();
    m_tamanhoRemoto = -1;
    if (!executar(remoto, Tamanho, {}, true) || m_tamanhoRemoto != tamanho) {
        falha(CURLE_PARTIAL_FILE, QString("O servidor guardou %1 de %2 bytes do ficheiro \"%3\".")
                                      .arg(m_tamanhoRemoto < 0 ? 0 : m_tamanhoRemoto)
                                      .arg(tamanho)
                                      .arg(QFileInfo(local).fileName()));
        return false;
    }
    return true;
}

bool ClienteFtp::GetFile(const QString& local, const QString& remoto) {
    if (m_estado == SemSessao) return false;
    return executar(remoto, Receber, local);
}

// A remote path's folder (with its final "/") and its name.
static std::pair<QString, QString> pastaENome(const QString& remoto) {
    const qsizetype barra = remoto.lastIndexOf(u'/');
    return {remoto.left(barra + 1), remoto.mid(barra + 1)};
}

// Runs also after a cancel, given the same moment as the confirmation of a
// whole file: a file sent whole still gets its name.
bool ClienteFtp::Rename(const QString& de, const QString& para) {
    if (m_estado == SemSessao) return false;
    const auto [pasta, nomeDe] = pastaENome(de);
    const QString nomePara = pastaENome(para).second;
    if (executar(pasta, Comandos, {}, true, {"RNFR " + nomeDe, "RNTO " + nomePara})) return true;
    falha(m_ultimoCodigo, "O servidor não deu ao ficheiro \"" + nomeDe + "\" o nome \"" + nomePara + "\".");
    return false;
}

ClienteFtp::Remocao ClienteFtp::apagar(const QString& remoto) {
    const auto [pasta, nome] = pastaENome(remoto);
    if (executar(pasta, Comandos, {}, false, {"DELE " + nome})) return Remocao::Apagado;
    // Refused: the file is gone all the same when the server has none such.
    if (executar(remoto, Tamanho, {})) return Remocao::Recusado;
    return m_ultimoCodigo == CURLE_REMOTE_FILE_NOT_FOUND ? Remocao::Apagado : Remocao::PorConfirmar;
}

ClienteFtp::Remocao ClienteFtp::Delete(const QString& remoto) {
    if (m_estado == SemSessao) return Remocao::PorConfirmar;
    struct Desfecho {
        std::mutex m;
        std::condition_variable chegou;
        std::optional<Remocao> r;
    };
    // The removal owns copies of all it uses: it may end after this client.
    const auto desfecho = std::make_shared<Desfecho>();
    const auto remover = [desfecho, host = m_host, user = m_user, password = m_password, remoto] {
        ClienteFtp c;
        c.limitar(kPrazoRemocaoMs);
        c.setHostName(host);
        c.setUserName(user);
        c.setPassword(password);
        const Remocao r = c.Connect() == 0 ? c.apagar(remoto) : Remocao::PorConfirmar;
        c.Disconnect();
        std::lock_guard l(desfecho->m);
        desfecho->r = r;
        desfecho->chegou.notify_all();
    };
    if (!aParte(remover)) remover();
    std::unique_lock l(desfecho->m);
    while (!desfecho->r) {
        if (m_cancelar && agoraMs() >= m_canceladoEm + kResponderAposCancelarMs) return Remocao::PorConfirmar;
        desfecho->chegou.wait_for(l, std::chrono::milliseconds(20));
    }
    return *desfecho->r;
}

bool ClienteFtp::ListDirectory() {
    if (m_estado == SemSessao) return false;
    return executar(m_pasta + "/", Listar, {});
}

void ClienteFtp::Disconnect() {
    if (m_curl) curl_easy_cleanup(static_cast<CURL*>(m_curl));
    m_curl = nullptr;
    m_estado = SemSessao;
}

} // namespace Tmn
