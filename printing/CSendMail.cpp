// The mail sender over libcurl's SMTP: MIME messages with attachments, one
// SMTP session per message, progress reported and cancel honoured.
#include "printing/TarvoComUtils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>
#include <curl/curl.h>

namespace TarvoComUtils {

namespace {
QByteArray cabecalhoCodificado(const QString& s)
{
    // Text with any character outside 32–126 becomes a base64 encoded-word, so "Olá" gives
    // =?UTF-8?B?T2zDoQ==?=.
    bool ascii = true;
    for (QChar c : s)
        if (c.unicode() > 126 || c.unicode() < 32) ascii = false;
    if (ascii) return s.toLatin1();
    return "=?UTF-8?B?" + s.toUtf8().toBase64() + "?=";
}

QByteArray base64Linhas(const QByteArray& dados)
{
    const QByteArray b = dados.toBase64();
    QByteArray out;
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    // Base64 is cut into lines of 76 characters, each ended by CRLF.
    for (qsizetype i = 0; i < b.size(); i += 76) out += b.mid(i, 76) + "\r\n";
    return out;
}

// Addresses of a list separated by ";" or ",", blanks removed.
QStringList enderecos(const QString& lista)
{
    QStringList out;
    for (const QString& a : lista.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
        QString t = a.trimmed();
        const qsizetype lt = t.indexOf(QLatin1Char('<')), gt = t.indexOf(QLatin1Char('>'));
        // "Name <a@b>" keeps only a@b, so "a@x; B <b@y>" gives a@x and b@y.
        if (lt >= 0 && gt > lt) t = t.mid(lt + 1, gt - lt - 1).trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

// Only plain addresses reach the SMTP dialogue: no line breaks or brackets.
bool enderecoValido(const QString& a)
{
    static const QRegularExpression re(QStringLiteral("^[^\\s<>\\r\\n,;]+@[^\\s<>\\r\\n,;]+$"));
    return re.match(a).hasMatch();
}

struct Leitura {
    const QByteArray* dados;
    qsizetype pos = 0;
};

size_t lerMensagem(char* buf, size_t tam, size_t n, void* ud)
{
    auto* l = static_cast<Leitura*>(ud);
    // Hands libcurl the next slice of the message and advances pos; returning 0 at the end
    // finishes the upload.
    const size_t resta = size_t(l->dados->size() - l->pos);
    const size_t k = std::min(resta, tam * n);
    memcpy(buf, l->dados->constData() + l->pos, k);
    l->pos += qsizetype(k);
    return k;
}

struct Progresso {
    CSendMail* mailer;
    bool* cancelar;
    // A pointer to the handler, so the handler's current value is read at each call.
    std::function<void(const QString&, long, long)>* cb;
};

// What went wrong with the SMTP session, in the user's words.
QString motivo(CURLcode r, const char* detalhe, const QString& servidor, const QString& ca)
{
    const QString s = servidor.trimmed();
    switch (r) {
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("O certificado do servidor SMTP %1 não foi reconhecido como válido (não é de uma "
                              "entidade de confiança, expirou ou é de outro servidor): a mensagem não foi enviada.")
            .arg(s);
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("Não foi possível ler os certificados de confiança %1: a mensagem não foi enviada.")
            .arg(ca);
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("O servidor SMTP %1 não aceita ligações seguras (STARTTLS): a mensagem não foi "
                              "enviada.")
            .arg(s);
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Não foi possível estabelecer uma ligação segura (TLS) com o servidor SMTP %1: a "
                              "mensagem não foi enviada.")
            .arg(s);
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("O servidor SMTP %1 não foi encontrado.").arg(s);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Não foi possível ligar ao servidor SMTP %1.").arg(s);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("O servidor SMTP %1 não respondeu a tempo.").arg(s);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("O servidor SMTP %1 recusou o utilizador ou a password.").arg(s);
    default:
        // curl's error buffer is preferred when filled; otherwise the generic text for the code is
        // used.
        return QStringLiteral("O envio pelo servidor SMTP %1 falhou (%2).")
            .arg(s, QString::fromUtf8(detalhe && *detalhe ? detalhe : curl_easy_strerror(r)));
    }
}

int progresso(void* ud, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow)
{
    auto* p = static_cast<Progresso*>(ud);
    // The callback is run only when a handler is set and the upload size is known.
    if (*p->cb && ultotal > 0) (*p->cb)(QStringLiteral("A enviar..."), long(ultotal), long(ulnow));
    // processEvents lets the user interface set m_cancelar during the transfer; a non-zero return
    // makes libcurl abort it.
    QCoreApplication::processEvents();
    return *p->cancelar ? 1 : 0;
}
} // namespace

void CSendMail::AddMessage(const QString& To, const QString& CC, const QString& BCC, const QString& Subject,
                           const QString& Message)
{
    m_fila.push_back({To, CC, BCC, Subject, Message});
}

QByteArray CSendMail::montarMensagem(const QString& from, const QStringList& to, const QStringList& cc,
                                     const QString& subject, const QString& body, const QStringList& anexos,
                                     const QString& recibo, QString& erro)
{
    // Base64 never produces "=_", so this boundary cannot occur inside the encoded parts.
    const QByteArray fronteira = "=_WT_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray m;
    m += "Date: "
         + QLocale::c().toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1()
         + " +0000\r\n";
    m += "From: " + from.toUtf8() + "\r\n";
    m += "To: " + to.join(QStringLiteral(", ")).toUtf8() + "\r\n";
    if (!cc.isEmpty()) m += "Cc: " + cc.join(QStringLiteral(", ")).toUtf8() + "\r\n";
    m += "Subject: " + cabecalhoCodificado(subject) + "\r\n";
    m += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + "@wtarvotmn>\r\n";
    if (!recibo.trimmed().isEmpty()) {
        m += "Disposition-Notification-To: " + recibo.trimmed().toUtf8() + "\r\n";
        m += "Return-Receipt-To: " + recibo.trimmed().toUtf8() + "\r\n";
    }
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + fronteira + "\"\r\n\r\n";
    m += "--" + fronteira + "\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    m += base64Linhas(body.toUtf8());
    // An unreadable attachment drops the whole message: erro is set and the result is empty.
    for (const QString& a : anexos) {
        QFile f(a);
        if (!f.open(QIODevice::ReadOnly)) {
            erro = QStringLiteral("Não foi possível ler o anexo ") + a;
            return {};
        }
        const QString nome = QFileInfo(a).fileName();
        m += "--" + fronteira + "\r\nContent-Type: application/octet-stream; name=\"" + cabecalhoCodificado(nome)
             + "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\""
             + cabecalhoCodificado(nome) + "\"\r\n\r\n";
        m += base64Linhas(f.readAll());
    }
    // The closing boundary ends with "--" to end the multipart body.
    m += "--" + fronteira + "--\r\n";
    return m;
}

bool CSendMail::Send(bool ssl, const QString& attachments)
{
    m_erro.clear();
    // The flag is cleared at each Send, so a cancel from an earlier run does not stop this one.
    m_cancelar = false;
    QStringList anexos;
    // One attachment path per line, and every queued message carries the same attachments.
    for (const QString& l : attachments.split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts))
        if (!l.trimmed().isEmpty()) anexos << l.trimmed();
    if (m_fila.empty()) {
        m_erro = QStringLiteral("Não há mensagens para enviar.");
        return false;
    }
    // Only the first address in From is the sender; line breaks anywhere in From are refused,
    // since From goes into the headers.
    const QString remetente = enderecos(From).value(0);
    if (!enderecoValido(remetente) || From.contains(QLatin1Char('\r')) || From.contains(QLatin1Char('\n'))) {
        m_erro = QStringLiteral("Endereço de origem inválido: ") + From;
        return false;
    }
    const long total = long(m_fila.size());
    long atual = 0;
    static const QRegularExpression quebra(QStringLiteral("[\\r\\n]"));
    for (const Mensagem& msg : m_fila) {
        // Line breaks in the raw recipient fields are refused before splitting, since those fields
        // go into the To and Cc headers.
        for (const QString* campo : {&msg.to, &msg.cc, &msg.bcc})
            if (campo->contains(quebra)) {
                m_erro = QStringLiteral("Endereço de destino inválido: ") + campo->simplified();
                return false;
            }
        const QStringList to = enderecos(msg.to), cc = enderecos(msg.cc), bcc = enderecos(msg.bcc);
        for (const QStringList* lista : {&to, &cc, &bcc})
            for (const QString& a : *lista)
                if (!enderecoValido(a)) {
                    m_erro = QStringLiteral("Endereço de destino inválido: ") + a;
                    return false;
                }
        // A message counts as addressed when any one of To, Cc or Bcc has an address; Bcc
        // addresses reach the RCPT list but no header.
        if (to.isEmpty() && cc.isEmpty() && bcc.isEmpty()) {
            m_erro = QStringLiteral("A mensagem não tem destinatários.");
            return false;
        }
        QString erro;
        const QByteArray dados = montarMensagem(remetente, to, cc, msg.subject, msg.text, anexos, ReceiptAddress, erro);
        if (dados.isEmpty()) {
            m_erro = erro;
            return false;
        }
        if (onMailSend) onMailSend(QStringLiteral("A ligar a ") + SMTPServer, total, atual);
        CURL* c = curl_easy_init();
        if (!c) {
            m_erro = QStringLiteral("Não foi possível iniciar o envio.");
            return false;
        }
        // Implicit TLS (smtps) only when ssl is set, following TlsImplicito or, by default, port
        // 465; otherwise ssl asks for STARTTLS on a plain connection.
        const bool implicito = ssl && TlsImplicito.value_or(Port == 465);
        const QByteArray url = QStringLiteral("%1://%2:%3")
                                   .arg(implicito ? "smtps" : "smtp", SMTPServer.trimmed())
                                   .arg(Port > 0 ? Port : (implicito ? 465 : 25))
                                   .toUtf8();
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        // CURLUSESSL_ALL makes the session fail when the server lacks STARTTLS, which motivo
        // reports through CURLE_USE_SSL_FAILED.
        if (ssl && !implicito) curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        const QByteArray caFicheiro = QFile::encodeName(CAInfo);
        if (!CAInfo.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFicheiro.constData());
        const QByteArray login = Login.toUtf8(), pass = Password.toUtf8(), from = remetente.toUtf8();
        // Authentication only with a non-blank login.
        if (!Login.trimmed().isEmpty()) {
            curl_easy_setopt(c, CURLOPT_USERNAME, login.constData());
            curl_easy_setopt(c, CURLOPT_PASSWORD, pass.constData());
        }
        const QByteArray fromCmd = "<" + from + ">";
        curl_easy_setopt(c, CURLOPT_MAIL_FROM, fromCmd.constData());
        curl_slist* rcpt = nullptr;
        std::vector<QByteArray> guarda;
        for (const QStringList* lista : {&to, &cc, &bcc})
            for (const QString& a : *lista) {
                guarda.push_back("<" + a.toUtf8() + ">");
                rcpt = curl_slist_append(rcpt, guarda.back().constData());
            }
        curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
        // leitura lives until curl_easy_perform returns, and the read callback advances it.
        Leitura leitura{&dados};
        curl_easy_setopt(c, CURLOPT_READFUNCTION, lerMensagem);
        curl_easy_setopt(c, CURLOPT_READDATA, &leitura);
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(dados.size()));
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
        Progresso prog{this, &m_cancelar, &onMailSend};
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progresso);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &prog);
        char erroBuf[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erroBuf);
        // Each queued message has its own SMTP session. A failure stops the loop and keeps the
        // whole queue, messages already sent included, so a later Send starts from the first
        // message again.
        const CURLcode r = curl_easy_perform(c);
        curl_slist_free_all(rcpt);
        curl_easy_cleanup(c);
        if (r != CURLE_OK) {
            // A cancel is reported as such, whatever code curl returned.
            m_erro = m_cancelar ? QStringLiteral("Envio cancelado.") : motivo(r, erroBuf, SMTPServer, CAInfo);
            return false;
        }
        ++atual;
        if (onMailSend) onMailSend(QStringLiteral("Mensagem enviada"), total, atual);
    }
    // The queue is emptied only after every message was sent.
    m_fila.clear();
    return true;
}

} // namespace TarvoComUtils
