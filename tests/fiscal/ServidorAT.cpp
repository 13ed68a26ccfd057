/*
 * Runs the servers the fiscal tests talk to as python3 child processes: an HTTPS server that
 * demands a client certificate, saves each POST as files and answers from a JSON list, and an SNTP
 * server on UDP with a chosen offset or status. Each script writes its port to a file that
 * arrancar polls, and quits once its parent process changes. Certificates and keys are made once
 * per run with the openssl command, and their paths and the server addresses go into the settings.
 * The helpers at the end read saved requests back, parse them with libxml2 and decrypt fields with
 * openssl.
 */
#include "ServidorAT.h"

#include "platform/Definicoes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QThread>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>

namespace teste {
namespace {

// The start of every server's script: it ends with the test that started it,
// however that ends, and `anunciar` tells the test its port (a file "porta"
// in the folder given first).
const char* kInicio = R"PY(
import os, sys, threading, time
def vigiar(pai=os.getppid()):
    while os.getppid() == pai:
        time.sleep(0.5)
    os._exit(0)
threading.Thread(target=vigiar, daemon=True).start()
def anunciar(porta):
    with open(os.path.join(sys.argv[1], 'porta.tmp'), 'w') as f:
        f.write(str(porta))
    os.rename(os.path.join(sys.argv[1], 'porta.tmp'), os.path.join(sys.argv[1], 'porta'))
)PY";

// Each POST becomes pedido-NNN.serie (the client certificate's serial), .caminho and .xml,
// numbered by how many .xml files already exist; the body goes through .tmp and a rename, so
// pedidos() never lists half a body. Request n gets reply n of respostas.json, and the last reply
// repeats once the list runs out; 'calar' sleeps a minute without answering, and 'cortar' sends
// half the declared length and then shuts the socket. A path containing 'faturas' gets the invoice
// envelope, and any other path gets the transport-document one.
const char* kServidor = R"PY(
import http.server, json, ssl
pasta, certs = sys.argv[1], sys.argv[2]

def resposta(caminho, r):
    if 'faturas' in caminho:
        corpo = ('<ns2:RegisterInvoiceResponseElem xmlns:ns2="http://servicos.portaldasfinancas.gov.pt/faturas/">'
                 '<ReturnCode>%d</ReturnCode><ReturnMessage>%s</ReturnMessage></ns2:RegisterInvoiceResponseElem>'
                 % (r.get('codigo', 0), r.get('mensagem', '')))
    else:
        corpo = ('<ns2:envioDocumentoTransporteResponseElem xmlns:ns2="https://servicos.portaldasfinancas.gov.pt/sgdtws/documentosTransporte/">'
                 '<ResponseStatus><ReturnCode>%d</ReturnCode><ReturnMessage>%s</ReturnMessage></ResponseStatus>'
                 '<ATDocCodeID>%s</ATDocCodeID></ns2:envioDocumentoTransporteResponseElem>'
                 % (r.get('codigo', 0), r.get('mensagem', ''), r.get('codigoAT', '')))
    return ('<?xml version="1.0" encoding="UTF-8"?><S:Envelope xmlns:S="http://schemas.xmlsoap.org/soap/envelope/">'
            '<S:Body>' + corpo + '</S:Body></S:Envelope>').encode('utf-8')

class Pedidos(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def log_message(self, *a):
        pass
    def do_POST(self):
        corpo = self.rfile.read(int(self.headers.get('Content-Length', '0')))
        n = len([f for f in os.listdir(pasta) if f.endswith('.xml')])
        base = os.path.join(pasta, 'pedido-%03d' % n)
        with open(base + '.serie', 'w') as f:
            f.write(self.connection.getpeercert().get('serialNumber', ''))
        with open(base + '.caminho', 'w') as f:
            f.write(self.path)
        with open(base + '.tmp', 'wb') as f:
            f.write(corpo)
        os.rename(base + '.tmp', base + '.xml')
        with open(os.path.join(pasta, 'respostas.json')) as f:
            respostas = json.load(f)
        r = respostas[n] if n < len(respostas) else respostas[-1]
        if r.get('accao') == 'calar':
            time.sleep(60)
            return
        dados = resposta(self.path, r)
        self.send_response(200)
        self.send_header('Content-Type', 'text/xml; charset=utf-8')
        self.send_header('Content-Length', str(len(dados)))
        self.end_headers()
        if r.get('accao') == 'cortar':
            self.wfile.write(dados[:len(dados) // 2])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(2)
            return
        self.wfile.write(dados)

ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(os.path.join(certs, 'servidor.pem'), os.path.join(certs, 'servidor.key'))
ctx.verify_mode = ssl.CERT_REQUIRED
ctx.load_verify_locations(os.path.join(certs, 'cliente.pem'))
srv = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Pedidos)
srv.daemon_threads = True
srv.socket = ctx.wrap_socket(srv.socket, server_side=True)
anunciar(srv.server_address[1])
srv.serve_forever()
)PY";

// An SNTP server on loopback: arguments the folder, the mode ("responder",
// "calar" or "dessincronizado") and the seconds its clock is ahead.
const char* kServidorHoras = R"PY(
import socket, struct
modo, desvio = sys.argv[2], float(sys.argv[3])
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(('127.0.0.1', 0))
anunciar(s.getsockname()[1])
def ntp(t):
    t += 2208988800
    seg = int(t)
    return struct.pack('!II', seg & 0xffffffff, int((t - seg) * 2**32) & 0xffffffff)
while True:
    pedido, quem = s.recvfrom(512)
    if modo == 'calar' or len(pedido) < 48:
        continue
    chegada = time.time() + desvio
    # Leap indicator 3 is a server whose own clock is not synchronised.
    li = 3 if modo == 'dessincronizado' else 0
    cabeca = struct.pack('!BBbbII4s', (li << 6) | (4 << 3) | 4, 2, 6, -20, 0, 0, b'LOCL')
    s.sendto(cabeca + ntp(chegada) + pedido[40:48] + ntp(chegada) + ntp(time.time() + desvio), quem)
)PY";

// Starts one of the scripts above in `dir` with its arguments after the
// folder; the port it announced, 0 when it did not start.
int arrancar(QProcess& python, const QTemporaryDir& dir, const char* script, const QStringList& args) {
    // Each server has its own folder, so the fixed script name never clashes.
    QFile f(dir.filePath("servidor.py"));
    if (!f.open(QIODevice::WriteOnly)) return 0;
    f.write(QByteArray(kInicio) + script);
    f.close();
    // Python's errors reach the test's own error output.
    python.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    python.start("python3", QStringList{f.fileName(), dir.path()} + args);
    // Polls every 20 ms for up to 30 s and gives up as soon as python exits; the script renames a
    // finished file to "porta", so a file that opens holds the whole number.
    QDeadlineTimer prazo(30000);
    while (!prazo.hasExpired() && python.state() != QProcess::NotRunning) {
        QFile p(dir.filePath("porta"));
        if (p.open(QIODevice::ReadOnly)) return p.readAll().trimmed().toInt();
        QThread::msleep(20);
    }
    return 0;
}
// Kills the script at once, then waits up to ten seconds for the process to end.
void parar(QProcess& python) {
    if (python.state() != QProcess::NotRunning) {
        python.kill();
        python.waitForFinished(10000);
    }
}

// Stdin is closed even when there is no input, so openssl does not wait for more; success needs a
// normal exit with code 0 within a minute, and stdout is handed back whatever the outcome.
bool openssl(const QString& pasta, const QStringList& args, const QByteArray& entrada = {},
             QByteArray* saida = nullptr) {
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.start("openssl", args);
    if (!entrada.isEmpty()) p.write(entrada);
    p.closeWriteChannel();
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (saida) *saida = p.readAllStandardOutput();
    return ok;
}

// The folder and its files are static: they are made on the first call and shared by every later
// server in the process, and the && chain stops at the first openssl run that fails.
QTemporaryDir& certificados() {
    static QTemporaryDir d;
    static const bool feitos = [] {
        const QString p = d.path();
        auto cert = [&](const QString& nome, const QString& serie, QStringList extra = {}) {
            return openssl(p, QStringList{"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                          nome + ".key", "-out", nome + ".pem", "-days", "30", "-subj",
                                          "/CN=" + nome, "-set_serial", "0x" + serie} +
                                  extra);
        };
        return cert("servidor", "01", {"-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"}) &&
               cert("cliente", "76D81F20888794977407") && cert("publica", "0FDECBC7326999119910") &&
               openssl(p, {"pkcs12", "-export", "-in", "cliente.pem", "-inkey", "cliente.key", "-out",
                           "TarvoWS_AT_2014.pfx", "-passout", "pass:qorvmeb&738?615!903@"}) &&
               openssl(p, {"x509", "-in", "publica.pem", "-outform", "DER", "-out", "ChavePublicaAT.cer"});
    }();
    (void)feitos;
    return d;
}

void definir(const QString& chave, const QString& valor) {
    Definicoes::SaveSetting("WQuorvant", "WebServiceAT", chave, valor);
}

// xmlNodeGetContent joins the text of all descendants into a copy that the caller must free.
QString textoDe(xmlNode* n) {
    xmlChar* t = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(t));
    xmlFree(t);
    return s;
}
bool temFilhosElemento(xmlNode* n) {
    for (xmlNode* c = n->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) return true;
    return false;
}
// Walks n and its following siblings depth first, keeping the name and text of each element that
// has no element children; for <a><b>1</b><c><d>2</d></c></a>, called on a's children, it gives
// (b,1) then (d,2).
void folhas(xmlNode* n, QList<QPair<QString, QString>>& r) {
    for (xmlNode* c = n; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (temFilhosElemento(c))
            folhas(c->children, r);
        else
            r.append({QString::fromUtf8(reinterpret_cast<const char*>(c->name)), textoDe(c)});
    }
}
// Searches depth first over n and its siblings and returns the first element with this name;
// libxml2 keeps the prefix apart from the name, so "Body" finds S:Body.
xmlNode* procurar(xmlNode* n, const char* nome) {
    for (xmlNode* c = n; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (xmlStrcmp(c->name, reinterpret_cast<const xmlChar*>(nome)) == 0) return c;
        if (xmlNode* f = procurar(c->children, nome)) return f;
    }
    return nullptr;
}
using Documento = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;
// Null when parsing fails; the flags forbid network access and silence libxml2's error output.
Documento ler(const QByteArray& xml) {
    return Documento(xmlReadMemory(xml.constData(), int(xml.size()), "pedido.xml", nullptr,
                                   XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                     xmlFreeDoc);
}
} // namespace

QString ServidorAT::pastaCertificados() {
    return certificados().path();
}

// Port 0 lets the system pick a free port; the server closes on return, leaving a port that
// nothing listens on.
int ServidorAT::portaFechada() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort(); // closed again when `s` goes
}

// Both services go to the one server, whose handler picks the reply by whether the path holds
// 'faturas'.
void ServidorAT::enderecos(int porta) {
    const QString base = "https://127.0.0.1:" + QString::number(porta);
    definir("EnderecoFacturas", base + "/fews/faturas");
    definir("EnderecoGuias", base + "/sgdtws/documentosTransporte");
}

// The reply list is written before python starts, so the first request already finds one; when no
// port came back, the addresses are left as they were.
ServidorAT::ServidorAT() {
    const QString certs = pastaCertificados();
    definir("FicheiroCA", certs + "/servidor.pem");
    definir("CertificadoCliente", certs + "/TarvoWS_AT_2014.pfx");
    definir("ChavePublicaAT", certs + "/ChavePublicaAT.cer");
    definir("TempoLigacao", "5");
    respostas({R"({"codigo": 0})"});
    m_porta = arrancar(m_python, m_dir, kServidor, {certs});
    if (m_porta > 0) enderecos(m_porta);
}

ServidorAT::~ServidorAT() {
    parar(m_python);
}

// The names follow the enum's order, since the mode indexes the array; the settings are pointed at
// the port even when it is 0.
ServidorHoras::ServidorHoras(Modo modo, int segundosAdiantado) {
    static const char* modos[] = {"responder", "calar", "dessincronizado"};
    m_porta =
        arrancar(m_python, m_dir, kServidorHoras, {modos[int(modo)], QString::number(segundosAdiantado)});
    apontar();
}

ServidorHoras::~ServidorHoras() {
    parar(m_python);
}

void ServidorHoras::apontar() const {
    definir("ServidorHoras", "127.0.0.1");
    definir("PortaHoras", QString::number(m_porta));
}

// Deleting every pedido-* file restarts numbering at 000; the list goes through .tmp and a rename
// so the server never loads half of it, and the old file is removed first because QFile::rename
// does not overwrite.
void ServidorAT::respostas(const QStringList& json) {
    for (const QString& f : QDir(m_dir.path()).entryList({"pedido-*"}, QDir::Files))
        QFile::remove(m_dir.filePath(f));
    QFile f(m_dir.filePath("respostas.tmp"));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(("[" + json.join(",") + "]").toUtf8());
        f.close();
        QFile::remove(m_dir.filePath("respostas.json"));
        f.rename(m_dir.filePath("respostas.json"));
    }
}

QList<ServidorAT::Pedido> ServidorAT::pedidos() const {
    QList<Pedido> r;
    // Only .xml names are listed, in name order, which is also arrival order because the numbers
    // have three zero-padded digits; a missing side file reads as empty.
    for (const QString& x : QDir(m_dir.path()).entryList({"pedido-*.xml"}, QDir::Files, QDir::Name)) {
        const QString base = m_dir.filePath(x.chopped(4));
        auto ler = [](const QString& nome) {
            QFile f(nome);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        r.append({QString::fromUtf8(ler(base + ".caminho")), ler(base + ".xml"),
                  QString::fromUtf8(ler(base + ".serie"))});
    }
    return r;
}

// ok is false when the bytes are not XML or hold no Body element.
QList<QPair<QString, QString>> folhasDoCorpo(const QByteArray& xml, bool& ok) {
    QList<QPair<QString, QString>> r;
    const Documento d = ler(xml);
    ok = d != nullptr;
    if (!d) return r;
    xmlNode* corpo = procurar(xmlDocGetRootElement(d.get()), "Body");
    ok = corpo != nullptr;
    if (corpo) folhas(corpo->children, r);
    return r;
}

::testing::AssertionResult umPedido(const ServidorAT& at, const QString& caminho, QByteArray& corpo,
                                    QList<QPair<QString, QString>>& f) {
    // corpo is filled before the serial and path checks, so a caller can show the body even when
    // those checks fail.
    const auto pedidos = at.pedidos();
    if (pedidos.size() != 1) return ::testing::AssertionFailure() << pedidos.size() << " requests";
    corpo = pedidos[0].corpo;
    if (pedidos[0].serie != "76D81F20888794977407")
        return ::testing::AssertionFailure() << "client certificate " << pedidos[0].serie.toStdString();
    if (pedidos[0].caminho != caminho)
        return ::testing::AssertionFailure() << "path " << pedidos[0].caminho.toStdString();
    bool ok = false;
    f = folhasDoCorpo(corpo, ok);
    if (!ok) return ::testing::AssertionFailure() << "not XML: " << corpo.toStdString();
    return ::testing::AssertionSuccess();
}

QString elemento(const QByteArray& xml, const QString& nome) {
    const Documento d = ler(xml);
    xmlNode* n = d ? procurar(xmlDocGetRootElement(d.get()), nome.toUtf8().constData()) : nullptr;
    return n ? textoDe(n) : QString();
}

// The Nonce, decrypted with the "publica" private key, must give a 16-byte key, which then opens
// the named element with AES-128 in ECB mode; when a step fails, a text in brackets is returned
// instead.
static QString decifrado(const QByteArray& xml, const QString& nome) {
    const QString p = ServidorAT::pastaCertificados();
    QByteArray chave, plano;
    if (!openssl(p, {"pkeyutl", "-decrypt", "-inkey", "publica.key"},
                 QByteArray::fromBase64(elemento(xml, "Nonce").toLatin1()), &chave) ||
        chave.size() != 16)
        return "(a chave não se decifra)";
    if (!openssl(p, {"enc", "-d", "-aes-128-ecb", "-K", QString::fromLatin1(chave.toHex())},
                 QByteArray::fromBase64(elemento(xml, nome).toLatin1()), &plano))
        return "(" + nome + " não se decifra)";
    return QString::fromUtf8(plano);
}

QString passwordDecifrada(const QByteArray& xml) {
    return decifrado(xml, "Password");
}

::testing::AssertionResult horaDoPedido(const QByteArray& xml, const QDateTime& antes,
                                        const QDateTime& depois, qint64 desvioMs) {
    // Example: antes 10:00:00.000, depois 10:00:00.300, an offset of one hour and a request time
    // of 11:00:00.100 give desde 100 and ate -200, so the request passes; a bracketed failure text
    // from decifrado is not a date and fails here.
    const QString texto = decifrado(xml, "Created");
    const QDateTime hora = QDateTime::fromString(texto, Qt::ISODateWithMs);
    if (!hora.isValid()) return ::testing::AssertionFailure() << "time " << texto.toStdString();
    const qint64 desde = antes.msecsTo(hora) - desvioMs, ate = depois.msecsTo(hora) - desvioMs;
    if (desde < -1000 || ate > 1000)
        return ::testing::AssertionFailure()
               << "the request's time is " << desde << " ms from the start and " << ate
               << " ms from the end of the sending, the offset taken away";
    return ::testing::AssertionSuccess();
}

} // namespace teste
