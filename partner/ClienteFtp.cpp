#include "partner/ClienteFtp.h"
#include "platform/Ficheiros.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <curl/curl.h>
#include <memory>
#include <utility>

namespace Tmn {

namespace {
// Comandos: makes the folder current, then sends the given commands.
enum Modo { Entrar, MudarPasta, Enviar, Receber, Listar, Tamanho, Comandos };
} // namespace

// How long a cancelled operation that only waits for the server to confirm
// a whole file is given before it is stopped all the same.
constexpr qint64 kEsperaConfirmacaoMs = 2000;

struct ClienteFtpDetalhe {
    ClienteFtp* cliente = nullptr;
    QIODevice* ficheiro = nullptr;
    QByteArray listagem;
    int64_t base = 0;
    bool tolerante = false; // the operation only confirms what was sent
    QElapsedTimer desdeCancelar;

    // True when a cancel stops the operation now.
    bool parar() {
        if (!cliente->m_cancelar) return false;
        if (!tolerante) return true;
        if (!desdeCancelar.isValid()) desdeCancelar.start();
        return desdeCancelar.elapsed() > kEsperaConfirmacaoMs;
    }

    static size_t ler(char* buf, size_t tam, size_t n, void* u) {
        auto* d = static_cast<ClienteFtpDetalhe*>(u);
        qint64 lidos = d->ficheiro->read(buf, qint64(tam * n));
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
        // Every byte of an upload handed over: only the server's confirmation is awaited.
        if (ulTotal > 0 && ul >= ulTotal) d->tolerante = true;
        (void)dlTotal;
        return d->parar() ? 1 : 0;
    }
    static int depurar(CURL*, curl_infotype tipo, char* dados, size_t tam, void* u) {
        if (tipo != CURLINFO_HEADER_IN) return 0; // only the server's replies; never what we send
        auto* c = static_cast<ClienteFtpDetalhe*>(u)->cliente;
        c->m_resto += QString::fromUtf8(dados, qsizetype(tam));
        static const QRegularExpression linhaResposta("^(\\d{3})[ -](.*)$");
        qsizetype fim;
        while ((fim = c->m_resto.indexOf(u'\n')) >= 0) {
            QString linha = c->m_resto.left(fim);
            c->m_resto.remove(0, fim + 1);
            if (linha.endsWith(u'\r')) linha.chop(1);
            const QRegularExpressionMatch m = linhaResposta.match(linha);
            if (m.hasMatch() && c->onResposta) c->onResposta(m.captured(1).toInt(), m.captured(2));
        }
        return 0;
    }
};

ClienteFtp::ClienteFtp() {
    static const bool iniciado = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)iniciado;
}

ClienteFtp::~ClienteFtp() {
    Disconnect();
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
    d.tolerante = tolerante;
    // Transfers tell their own failures; the other operations leave that to their callers.
    const bool diz = modo == Enviar || modo == Receber || modo == Listar;
    if (m_cancelar && !tolerante) {
        // Cancelled before it began: nothing is asked of the server.
        m_ultimoCodigo = CURLE_ABORTED_BY_CALLBACK;
        if (diz) falha(CURLE_ABORTED_BY_CALLBACK, "Transferência cancelada.");
        return false;
    }
    // A command is one line: a name that would end it is never sent.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> lista(nullptr, &curl_slist_free_all);
    for (const QString& c : comandos) {
        if (c.contains(u'\r') || c.contains(u'\n')) {
            m_ultimoCodigo = CURLE_BAD_FUNCTION_ARGUMENT;
            return false;
        }
        lista.reset(curl_slist_append(lista.release(), c.toUtf8().constData()));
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
    const CURLcode rc = curl_easy_perform(curl);
    if (m_estado == Transferindo) m_estado = Ligado;
    if (rc != CURLE_OK) {
        if (diz)
            falha(rc, rc == CURLE_ABORTED_BY_CALLBACK ? QStringLiteral("Transferência cancelada.")
                                                      : QString::fromUtf8(curl_easy_strerror(rc)));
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

// Both run also after a cancel, given the same moment as the confirmation of
// a whole file: a file sent whole still gets its name, a partial one is removed.
bool ClienteFtp::Rename(const QString& de, const QString& para) {
    if (m_estado == SemSessao) return false;
    const auto [pasta, nomeDe] = pastaENome(de);
    const QString nomePara = pastaENome(para).second;
    if (executar(pasta, Comandos, {}, true, {"RNFR " + nomeDe, "RNTO " + nomePara})) return true;
    falha(m_ultimoCodigo, "O servidor não deu ao ficheiro \"" + nomeDe + "\" o nome \"" + nomePara + "\".");
    return false;
}

bool ClienteFtp::Delete(const QString& remoto) {
    if (m_estado == SemSessao) return false;
    const auto [pasta, nome] = pastaENome(remoto);
    if (executar(pasta, Comandos, {}, true, {"DELE " + nome})) return true;
    // Refused: the file is gone all the same when the server has none such.
    return !executar(remoto, Tamanho, {}, true) && m_ultimoCodigo == CURLE_REMOTE_FILE_NOT_FOUND;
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
