/*
 * Builds, sends and reads the SOAP requests to the tax authority's services. enviar runs the steps
 * in order. certificadoCliente loads and checks the PKCS#12 client certificate. cifrar enciphers
 * the password and request time under a fresh AES key, which is wrapped with the authority's RSA
 * public key. envelope writes the SOAP envelope with that security header around the body, trocar
 * posts it through libcurl on a worker thread via foraDaJanela, and lerResposta pulls the return
 * code out of the reply. Any failing step fills `falha` with a number and a Portuguese text and
 * stops the chain; settings are reread on every call.
 */
#include "fiscal/ServicoAT.h"

#include "fiscal/CertificadosAT.h"
#include "platform/Definicoes.h"
#include "session/Segredos.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <curl/curl.h>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

namespace ServicoAT {
namespace {
const QString kApp = "WQuorvant", kSeccao = "WebServiceAT";
const QString kSoap = "http://schemas.xmlsoap.org/soap/envelope/";
const QString kWss = "http://schemas.xmlsoap.org/ws/2002/12/secext";
using ComponenteAT::kSerieTestes;

// Blank or whitespace-only settings count as absent, so an empty entry falls back to the default
// rather than to an empty path.
QString definicao(const QString& chave, const QString& defeito = QString()) {
    const QString v = Definicoes::GetSetting(kApp, kSeccao, chave, defeito).trimmed();
    return v.isEmpty() ? defeito : v;
}
QString pastaCertificados() {
    return Updates::pastaCertificados(QCoreApplication::applicationDirPath());
}
// Serials are compared in this form: colons and spaces removed, upper case, leading zeros dropped.
// For example, "00:1a:2b" and "1A 2B" both become "1A2B".
QString normalizarSerie(QString s) {
    return s.remove(':').remove(' ').toUpper().remove(QRegularExpression("^0+"));
}

void falhar(int32_t numero, const QString& descricao, FalhaAT& f) {
    f = {numero, descricao};
}

// The client certificate with that serial, as its PKCS#12 file's bytes and password.
struct Cliente {
    QByteArray pkcs12;
    QString password;
};
// Chooses the test or production certificate by comparing the requested serial with kSerieTestes.
// It then insists that the file's own serial equals the requested one, so a swapped file fails
// here rather than at the server.
std::optional<Cliente> certificadoCliente(const QString& serie, FalhaAT& falha) {
    const bool testes = normalizarSerie(serie) == normalizarSerie(kSerieTestes);
    const QString ficheiro =
        testes ? definicao("CertificadoTestes", pastaCertificados() + "TestesWebServices.pfx")
               : definicao("CertificadoCliente", pastaCertificados() + "TarvoWS_AT_2014.pfx");
    const QString password = testes ? Segredos::ler("PasswordCertificadoTestes", "PROVAnetclienta")
                                    : Segredos::ler("PasswordCertificadoAT", "qorvmeb&738?615!903@");
    QFile f(ficheiro);
    if (!f.open(QIODevice::ReadOnly)) {
        falhar(kSeguranca,
               "O certificado do cliente \"" + ficheiro + "\" não pode ser lido: " + f.errorString(), falha);
        return std::nullopt;
    }
    // The raw bytes are kept for libcurl, which takes the PKCS#12 blob itself. The rewind lets
    // importPkcs12 read the same file again from its start; that import only serves to check the
    // password and serial.
    Cliente c{f.readAll(), password};
    f.seek(0);
    QSslKey chave;
    QSslCertificate cert;
    if (!QSslCertificate::importPkcs12(&f, &chave, &cert, nullptr, password.toUtf8())) {
        falhar(kSeguranca,
               "O certificado do cliente \"" + ficheiro +
                   "\" não pode ser aberto: a password não é a certa ou o ficheiro está danificado.",
               falha);
        return std::nullopt;
    }
    if (normalizarSerie(QString::fromLatin1(cert.serialNumber())) != normalizarSerie(serie)) {
        falhar(kSeguranca,
               "O certificado do cliente \"" + ficheiro + "\" tem o número de série " +
                   QString::fromLatin1(cert.serialNumber()).remove(':').toUpper() + " e não " + serie + ".",
               falha);
        return std::nullopt;
    }
    return c;
}

// The security header: the password and the time of the request enciphered
// (AES-128) with a new key, the key enciphered with the authority's public key.
struct Seguranca {
    QString password, nonce, created;
};
// Returns an empty array on any failure, which cifrar treats as an error. A successful result is
// never empty, because padding adds at least one block. The buffer leaves 32 spare bytes for that
// padding before it is trimmed to what was written.
QByteArray aes128Ecb(const unsigned char* chave, const QByteArray& texto) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    QByteArray saida(texto.size() + 32, '\0');
    int n = 0, fim = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, chave, nullptr) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(saida.data()), &n,
                          reinterpret_cast<const unsigned char*>(texto.constData()),
                          int(texto.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(saida.data()) + n, &fim) != 1)
        return {};
    saida.resize(n + fim);
    return saida;
}
std::optional<Seguranca> cifrar(const QString& password, const QString& seriePublica, qint64 desvioMs,
                                FalhaAT& falha) {
    const QString ficheiro = definicao("ChavePublicaAT", pastaCertificados() + "ChavePublicaAT.cer");
    QFile f(ficheiro);
    if (!f.open(QIODevice::ReadOnly)) {
        falhar(kSeguranca,
               "O certificado da chave pública da AT \"" + ficheiro +
                   "\" não pode ser lido: " + f.errorString(),
               falha);
        return std::nullopt;
    }
    const QByteArray dados = f.readAll();
    QList<QSslCertificate> l = QSslCertificate::fromData(dados, QSsl::Pem);
    if (l.isEmpty()) l = QSslCertificate::fromData(dados, QSsl::Der);
    if (l.isEmpty()) {
        falhar(kSeguranca, "O ficheiro \"" + ficheiro + "\" não contém um certificado.", falha);
        return std::nullopt;
    }
    if (normalizarSerie(QString::fromLatin1(l.first().serialNumber())) != normalizarSerie(seriePublica)) {
        falhar(kSeguranca,
               "O certificado da chave pública da AT \"" + ficheiro + "\" não tem o número de série " +
                   seriePublica + ".",
               falha);
        return std::nullopt;
    }
    const QByteArray der = l.first().toDer();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    std::unique_ptr<X509, decltype(&X509_free)> x(d2i_X509(nullptr, &p, long(der.size())), X509_free);
    EVP_PKEY* chavePublica = x ? X509_get0_pubkey(x.get()) : nullptr;
    // The 16 random bytes are the AES-128 key for both fields, and they are also what the RSA step
    // enciphers into the nonce.
    unsigned char ks[16];
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
        chavePublica ? EVP_PKEY_CTX_new(chavePublica, nullptr) : nullptr, EVP_PKEY_CTX_free);
    size_t tam = 0;
    QByteArray nonce;
    // EVP_PKEY_encrypt is called first with a null output only to learn the size, then again to
    // write; the second resize trims to the length actually produced.
    bool ok = ctx && RAND_bytes(ks, sizeof ks) == 1 && EVP_PKEY_encrypt_init(ctx.get()) == 1 &&
              EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) == 1 &&
              EVP_PKEY_encrypt(ctx.get(), nullptr, &tam, ks, sizeof ks) == 1;
    if (ok) {
        nonce.resize(qsizetype(tam));
        ok = EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(nonce.data()), &tam, ks,
                              sizeof ks) == 1;
        nonce.resize(qsizetype(tam));
    }
    // Both fields are enciphered even when the RSA step failed. The result is judged once below,
    // after the key bytes are wiped, so the key array is cleared on both the failing and the
    // succeeding path.
    const QByteArray pw = aes128Ecb(ks, password.toUtf8());
    // The request time is this computer's UTC clock plus the measured offset; with desvioMs 1500
    // it is stamped 1.5 s later than the local clock.
    const QByteArray quando = aes128Ecb(
        ks,
        QDateTime::currentDateTimeUtc().addMSecs(desvioMs).toString("yyyy-MM-ddTHH:mm:ss.zzzZ").toLatin1());
    OPENSSL_cleanse(ks, sizeof ks);
    if (!ok || pw.isEmpty() || quando.isEmpty()) {
        falhar(kSeguranca, "A chave pública da AT (\"" + ficheiro + "\") não serve para cifrar a password.",
               falha);
        return std::nullopt;
    }
    return Seguranca{QString::fromLatin1(pw.toBase64()), QString::fromLatin1(nonce.toBase64()),
                     QString::fromLatin1(quando.toBase64())};
}

// A node with children is written as an element wrapping them, and its own text is ignored. A leaf
// becomes a text element, empty when texto is empty. Every element gets the same namespace `ns`.
void escrever(QXmlStreamWriter& w, const QString& ns, const No& no) {
    if (no.filhos.isEmpty()) {
        w.writeTextElement(ns, no.nome, no.texto);
        return;
    }
    w.writeStartElement(ns, no.nome);
    for (const No& f : no.filhos)
        escrever(w, ns, f);
    w.writeEndElement();
}

// The three namespaces are declared before the root element, so they appear once on Envelope with
// the prefixes S, wss and at. The header nests Security and UsernameToken, and the body holds only
// `corpo`.
QByteArray envelope(const QString& ns, const No& corpo, const QString& utilizador, const Seguranca& s) {
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeNamespace(kSoap, "S");
    w.writeNamespace(kWss, "wss");
    w.writeNamespace(ns, "at");
    w.writeStartElement(kSoap, "Envelope");
    w.writeStartElement(kSoap, "Header");
    w.writeStartElement(kWss, "Security");
    w.writeStartElement(kWss, "UsernameToken");
    w.writeTextElement(kWss, "Username", utilizador);
    w.writeTextElement(kWss, "Password", s.password);
    w.writeTextElement(kWss, "Nonce", s.nonce);
    w.writeTextElement(kWss, "Created", s.created);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(kSoap, "Body");
    escrever(w, ns, corpo);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

// The reply's return code, message and document code, or the fault's text.
std::optional<Retorno> lerResposta(const QByteArray& xml, long estado, FalhaAT& falha) {
    // Elements are matched by local name only, whatever their namespace, and a repeated ReturnCode
    // overwrites the earlier one. The reply counts only when a numeric ReturnCode was read and the
    // XML parsed to its end. Otherwise the failure text uses the SOAP faultstring first, then a
    // non-200 status, then the parser's error.
    QXmlStreamReader r(xml);
    Retorno ret;
    bool temCodigo = false;
    QString erroSoap;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement) continue;
        const QStringView nome = r.name();
        if (nome == u"ReturnCode") {
            bool ok = false;
            // A non-numeric code leaves temCodigo false, so the reply is rejected even if a
            // message came with it.
            ret.codigo = r.readElementText().trimmed().toInt(&ok);
            temCodigo = ok;
        } else if (nome == u"ReturnMessage") {
            ret.mensagem = r.readElementText();
        } else if (nome == u"ATDocCodeID") {
            ret.codigoAT = r.readElementText();
        } else if (nome == u"faultstring") {
            erroSoap = r.readElementText().trimmed();
        }
    }
    if (temCodigo && !r.hasError()) return ret;
    if (!erroSoap.isEmpty())
        falhar(kRespostaInvalida, "O serviço da AT recusou o pedido: " + erroSoap, falha);
    else if (estado != 200)
        falhar(kRespostaInvalida,
               "O serviço da AT respondeu com o estado HTTP " + QString::number(estado) + ".", falha);
    else
        falhar(kRespostaInvalida,
               "A resposta do serviço da AT não traz o código de retorno" +
                   (r.hasError() ? " (" + r.errorString() + ")." : QString(".")),
               falha);
    return std::nullopt;
}

// Returning the full size tells libcurl that every byte was taken; any other value would make it
// abort the transfer.
size_t guardar(char* dados, size_t tam, size_t n, void* destino) {
    static_cast<QByteArray*>(destino)->append(dados, qsizetype(tam * n));
    return tam * n;
}

// How to reach a service, read from the settings before the exchange.
struct Ligacao {
    QByteArray ca;        // certificates that vouch for the server; empty: the system's
    long segundosLigacao; // to wait for the connection
};
// TempoLigacao is clamped to 1..300 seconds; a non-numeric value reads as 0 and becomes 1.
Ligacao ligacao() {
    return {definicao("FicheiroCA").toUtf8(), long(qBound(1, definicao("TempoLigacao", "10").toInt(), 300))};
}

// One POST; the reply's body and HTTP status, or the failure.
std::optional<QByteArray> trocar(const QString& endereco, const QByteArray& pedido, const Cliente& cliente,
                                 const Ligacao& lig, int32_t segundos, long& estado, FalhaAT& falha) {
    // A function-local static runs curl_global_init once per process, on the first exchange; C++
    // guarantees that this initialisation happens once even with concurrent callers.
    static const bool iniciado = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)iniciado;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> h(curl_easy_init(), curl_easy_cleanup);
    if (!h) {
        falhar(kSemLigacao, "Não foi possível preparar a ligação ao serviço da AT.", falha);
        return std::nullopt;
    }
    const QUrl url(endereco);
    const QByteArray u = endereco.toUtf8(), pw = cliente.password.toUtf8();
    const QByteArray& ca = lig.ca;
    const long ligacao = lig.segundosLigacao;
    // The total limit is clamped to 1..3600 seconds: 0 becomes 1, and 5000 becomes 3600.
    const long total = qBound(1, int(segundos), 3600);
    curl_slist* cab = nullptr;
    cab = curl_slist_append(cab, "Content-Type: text/xml; charset=utf-8");
    cab = curl_slist_append(cab, "SOAPAction: \"\"");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> cabecalhos(cab, curl_slist_free_all);
    // With CURL_BLOB_COPY, libcurl copies the certificate bytes when the option is set.
    curl_blob blob{const_cast<char*>(cliente.pkcs12.constData()), size_t(cliente.pkcs12.size()),
                   CURL_BLOB_COPY};
    char erro[CURL_ERROR_SIZE] = {0};
    QByteArray corpo;
    CURL* c = h.get();
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    // Only https is allowed, so an http address ends in CURLE_UNSUPPORTED_PROTOCOL and gets the
    // invalid-address message.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    // No signals: this runs on a worker thread, where libcurl's signal-based timeouts cannot be
    // used.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, pedido.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(pedido.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cab);
    curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "P12");
    curl_easy_setopt(c, CURLOPT_SSLCERT_BLOB, &blob);
    curl_easy_setopt(c, CURLOPT_KEYPASSWD, pw.constData());
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without FicheiroCA, libcurl uses its default certificate authorities; verification of both
    // peer and host stays on either way.
    if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, ligacao);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, total);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &guardar);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &corpo);
    const CURLcode res = curl_easy_perform(c);
    // The error buffer's text is preferred; when libcurl left it empty, the generic text for the
    // result code is used.
    const QString detalhe = QString::fromUtf8(erro[0] ? erro : curl_easy_strerror(res));
    // port(443) gives 443 when the address names no port.
    const QString onde = url.host() + ":" + QString::number(url.port(443));
    // Each libcurl outcome maps to one of the header's failure numbers; anything not listed counts
    // as an invalid reply.
    switch (res) {
    case CURLE_OK:
        // `estado` is set only on success; the caller starts it at 0.
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &estado);
        return corpo;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        falhar(kSemLigacao,
               "O endereço do serviço da AT \"" + endereco + "\" não é um endereço https válido.", falha);
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        falhar(kNomeDesconhecido,
               "O servidor do serviço da AT (" + url.host() + ") não foi encontrado: " + detalhe, falha);
        break;
    case CURLE_COULDNT_CONNECT:
        falhar(kSemLigacao, "O serviço da AT não aceita ligações em " + onde + ": " + detalhe, falha);
        break;
    case CURLE_OPERATION_TIMEDOUT:
        falhar(kTempoEsgotado,
               "O serviço da AT (" + onde + ") não respondeu dentro de " + QString::number(total) +
                   " segundos.",
               falha);
        break;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
        falhar(kLigacaoInterrompida,
               "A ligação ao serviço da AT (" + onde +
                   ") foi interrompida antes do fim da resposta: " + detalhe,
               falha);
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        falhar(kSeguranca, "O certificado do serviço da AT (" + onde + ") não foi confirmado: " + detalhe,
               falha);
        break;
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CONNECT_ERROR:
        falhar(kSeguranca, "A ligação segura ao serviço da AT (" + onde + ") falhou: " + detalhe, falha);
        break;
    default:
        falhar(kRespostaInvalida, "A troca com o serviço da AT (" + onde + ") falhou: " + detalhe, falha);
        break;
    }
    return std::nullopt;
}

} // namespace

QString enderecoFacturas() {
    return definicao("EnderecoFacturas", "https://servicos.portaldasfinancas.gov.pt:400/fews/faturas");
}
QString enderecoGuias() {
    return definicao("EnderecoGuias",
                     "https://servicos.portaldasfinancas.gov.pt:401/sgdtws/documentosTransporte");
}

// Certificate and encryption failures return before any network traffic. `texto` is filled with
// the raw reply before parsing, so it is available even when lerResposta rejects the reply.
std::optional<Retorno> enviar(const QString& endereco, const QString& ns, const No& corpo,
                              const Credenciais& cred, int32_t segundos, FalhaAT& falha, QString* texto) {
    const std::optional<Cliente> cliente = certificadoCliente(cred.serieCliente, falha);
    if (!cliente) return std::nullopt;
    const std::optional<Seguranca> seg = cifrar(cred.password, cred.seriePublica, cred.desvioMs, falha);
    if (!seg) return std::nullopt;
    const QByteArray pedido = envelope(ns, corpo, cred.utilizador, *seg);
    std::optional<QByteArray> resposta;
    long estado = 0;
    const Ligacao lig = ligacao();
    // The lambda captures by reference. This works because foraDaJanela waits for the worker to
    // finish before returning.
    foraDaJanela([&] { resposta = trocar(endereco, pedido, *cliente, lig, segundos, estado, falha); });
    if (!resposta) return std::nullopt;
    if (texto) *texto = QString::fromUtf8(*resposta);
    return lerResposta(*resposta, estado, falha);
}

// Tries the invoice address, then the transport-document one, and stops at the first that accepts
// a TCP connection. Each gets a 1..60 second wait, so the worst case is about twice the clamped
// wait.
bool responde(int segundos) {
    bool ok = false;
    const QStringList enderecos = {enderecoFacturas(), enderecoGuias()};
    foraDaJanela([&] {
        for (const QString& e : enderecos) {
            const QUrl u(e);
            QTcpSocket t;
            t.connectToHost(u.host(), quint16(u.port(443)));
            ok = t.waitForConnected(qBound(1, segundos, 60) * 1000);
            t.abort();
            if (ok) return;
        }
    });
    return ok;
}

// Without an application object, or when called off the main thread, the work runs inline.
void foraDaJanela(const std::function<void()>& trabalho) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        trabalho();
        return;
    }
    // The queued connection posts quit to the loop's thread, so a thread that finishes before exec
    // starts still ends the loop once exec processes that event. wait then makes sure the thread
    // has fully stopped before it is destroyed.
    std::unique_ptr<QThread> t(QThread::create(trabalho));
    QEventLoop espera;
    QObject::connect(t.get(), &QThread::finished, &espera, &QEventLoop::quit, Qt::QueuedConnection);
    t->start();
    espera.exec();
    t->wait();
}

// Formats in fixed notation to `casas` places, then drops trailing zeros and a bare point. For
// example, 1.50 gives "1.5" and 2.0 gives "2"; -0.001 rounds to "-0.00", is trimmed to "-0" and is
// returned as "0".
QString numero(double v, int casas) {
    QString t = QString::number(v, 'f', casas);
    // The trimming only runs when there is a decimal point, so integers such as "30" keep their
    // zeros.
    if (t.contains('.')) {
        while (t.endsWith('0'))
            t.chop(1);
        if (t.endsWith('.')) t.chop(1);
    }
    return t == "-0" ? "0" : t;
}

} // namespace ServicoAT
