/*
 * Measures how far the local clock is from a time server by sending it one simple NTP request over
 * UDP. desvioMs reads the server and port, checks them and runs perguntar through
 * ServicoAT::foraDaJanela. perguntar shares a single deadline between finding the name
 * (enderecos), sending the request and waiting for the matching answer, which it turns into an
 * offset. The name lookup goes through a resolver that definirResolucao can replace. Every failure
 * leaves a code and a Portuguese message in `falha` and answers nullopt.
 */
#include "fiscal/RelogioAT.h"

#include "fiscal/RespostasAT.h"
#include "fiscal/ServicoAT.h"
#include "platform/Definicoes.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QUdpSocket>
#include <QUrl>
#include <QtEndian>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>

namespace RelogioAT {
namespace {
// Seconds from 1900-01-01, where the time server counts from, to 1970-01-01.
constexpr qint64 kDe1900 = 2208988800LL;
// One turn of the server's 32-bit count of seconds, in milliseconds.
constexpr qint64 kVoltaMs = (qint64(1) << 32) * 1000;
// Bytes in the request, and the fewest a reply may have to be read.
constexpr int kTamanho = 48;

// Seconds since 1900 are cut to 32 bits, and the milliseconds become a 32-bit fraction: 1500 ms
// gives 1 + kDe1900 seconds and fraction (500 << 32) / 1000 = 2147483648, half a second.
void escreverHora(qint64 ms, uchar* p) {
    const qint64 s = ms / 1000 + kDe1900;
    qToBigEndian(quint32(s & 0xffffffff), p);
    qToBigEndian(quint32(((ms % 1000) << 32) / 1000), p + 4);
}
// A time of the server's, in the turn of its count nearest `perto`.
qint64 lerHora(const uchar* p, qint64 perto) {
    const qint64 s = qFromBigEndian<quint32>(p), fraccao = qFromBigEndian<quint32>(p + 4);
    // The fraction maps back to whole milliseconds, rounded down: 2147483648 * 1000 >> 32 = 500.
    qint64 ms = (s - kDe1900) * 1000 + ((fraccao * 1000) >> 32);
    // Whole turns of the 32-bit count (about 136 years) are added or taken away until the time
    // lies within half a turn of `perto`, which restores the bits escreverHora cut.
    while (ms < perto - kVoltaMs / 2)
        ms += kVoltaMs;
    while (ms > perto + kVoltaMs / 2)
        ms -= kVoltaMs;
    return ms;
}

QString segundosPorExtenso(int n) {
    return QString::number(n) + (n == 1 ? " segundo" : " segundos");
}

// Keeps each distinct, non-null address in the order getaddrinfo gives them, and frees the list
// only when the call succeeded.
QList<QHostAddress> resolucaoDoSistema(const QByteArray& nome, QString& erro) {
    addrinfo pistas{};
    pistas.ai_family = AF_UNSPEC;
    pistas.ai_socktype = SOCK_DGRAM;
    addrinfo* lista = nullptr;
    const int r = getaddrinfo(nome.constData(), nullptr, &pistas, &lista);
    QList<QHostAddress> enderecos;
    switch (r) {
    case 0:
        for (const addrinfo* a = lista; a; a = a->ai_next) {
            const QHostAddress h(a->ai_addr);
            if (!h.isNull() && !enderecos.contains(h)) enderecos.append(h);
        }
        freeaddrinfo(lista);
        if (enderecos.isEmpty()) erro = "o nome não tem endereços";
        break;
    case EAI_NONAME:
    case EAI_NODATA:
    case EAI_ADDRFAMILY:
        erro = "nome desconhecido";
        break;
    case EAI_AGAIN:
        erro = "o servidor de nomes não respondeu ou não está acessível";
        break;
    case EAI_FAIL:
        erro = "o servidor de nomes recusou a pergunta";
        break;
    default:
        erro = "erro " + QString::number(r) + " do resolvedor de nomes";
        break;
    }
    return enderecos;
}

// Guards resolucaoDefinida, because definirResolucao may replace it while a lookup is copying it.
std::mutex mutexResolucao;
Resolucao resolucaoDefinida;

Resolucao resolucao() {
    const std::lock_guard fecho(mutexResolucao);
    // Answers a copy taken under the lock, or the system resolver when none was defined.
    return resolucaoDefinida ? resolucaoDefinida : Resolucao(&resolucaoDoSistema);
}

// What the lookup's thread leaves for whoever still waits for it; whichever
// of the two ends last frees it.
struct Procura {
    std::mutex mutex;
    std::condition_variable acabou;
    bool pronta = false;
    QList<QHostAddress> enderecos;
    QString erro;
};

// The addresses of `servidor`, when its name is found before `prazo`. The
// lookup cannot be interrupted, so it runs on a thread of its own that is
// left behind when the time runs out.
std::optional<QList<QHostAddress>> enderecos(const QString& servidor, const QDeadlineTimer& prazo,
                                             int segundos, FalhaAT& falha) {
    QHostAddress literal;
    // A literal address needs neither a lookup nor a thread.
    if (literal.setAddress(servidor)) return QList<QHostAddress>{literal};
    const QString nome = "O servidor de horas \"" + servidor + "\"";
    // Turns an international name into its ASCII form; an empty result means the name cannot be
    // looked up.
    const QByteArray ascii = QUrl::toAce(servidor);
    if (ascii.isEmpty()) {
        falha = {ServicoAT::kNomeDesconhecido, nome + " não tem um nome válido"};
        return std::nullopt;
    }
    // Shared, so a thread that is abandoned when the time runs out still writes into a live object
    // after this function has returned.
    auto procura = std::make_shared<Procura>();
    try {
        // The resolver is copied into the thread, so a later definirResolucao does not change a
        // lookup already under way.
        std::thread([procura, ascii, resolver = resolucao()] {
            QString erro;
            QList<QHostAddress> r = resolver(ascii, erro);
            const std::lock_guard fecho(procura->mutex);
            procura->enderecos = std::move(r);
            procura->erro = std::move(erro);
            procura->pronta = true;
            procura->acabou.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        falha = {ServicoAT::kSemLigacao,
                 nome + " não pôde ser procurado: o sistema não deixou criar a tarefa da procura"};
        return std::nullopt;
    }
    std::unique_lock fecho(procura->mutex);
    // The wait is clamped at zero, so an expired deadline only checks `pronta`. The predicate
    // covers spurious wakeups and a thread that finished before the wait began.
    if (!procura->acabou.wait_for(fecho,
                                  std::chrono::milliseconds(std::max<qint64>(0, prazo.remainingTime())),
                                  [&] { return procura->pronta; })) {
        falha = {ServicoAT::kTempoEsgotado, nome + " não foi encontrado em " + segundosPorExtenso(segundos) +
                                                ": o servidor de nomes não respondeu a tempo"};
        return std::nullopt;
    }
    if (procura->enderecos.isEmpty()) {
        falha = {ServicoAT::kNomeDesconhecido, nome + " não foi encontrado (" + procura->erro + ")"};
        return std::nullopt;
    }
    return procura->enderecos;
}

std::optional<qint64> perguntar(const QString& servidor, quint16 porta, int segundos, FalhaAT& falha) {
    const QString onde = servidor + ":" + QString::number(porta);
    // This one deadline covers the lookup, the send and the wait: segundos = 5 allows 5000 ms for
    // all three.
    const QDeadlineTimer prazo(qint64(segundos) * 1000);
    const std::optional<QList<QHostAddress>> destinos = enderecos(servidor, prazo, segundos, falha);
    if (!destinos) return std::nullopt;
    QUdpSocket s;
    uchar pedido[kTamanho] = {};
    // 0x23 is leap 0 in the top two bits, version 4 in the next three and mode 3 in the last
    // three.
    pedido[0] = 0x23; // no warning, version 4, a client's request
    QHostAddress destino;
    // The request goes to the first address whose datagram is written whole. abort resets the
    // socket before the next address is tried.
    for (const QHostAddress& a : *destinos) {
        // Our time goes where the server's answer echoes it back.
        escreverHora(QDateTime::currentMSecsSinceEpoch(), pedido + 40);
        if (s.writeDatagram(reinterpret_cast<const char*>(pedido), kTamanho, a, porta) == kTamanho) {
            destino = a;
            break;
        }
        s.abort();
    }
    if (destino.isNull()) {
        falha = {ServicoAT::kSemLigacao,
                 "O pedido não pôde ser enviado ao servidor de horas " + onde + " (" + s.errorString() + ")"};
        return std::nullopt;
    }
    // Reads back the time that was sent, so t1 matches the value the server echoes.
    const qint64 t1 = lerHora(pedido + 40, QDateTime::currentMSecsSinceEpoch());
    uchar r[512];
    // A timeout of one wait loops back to check the deadline; any other socket error ends the
    // wait.
    while (!prazo.hasExpired()) {
        if (!s.hasPendingDatagrams() &&
            !s.waitForReadyRead(int(std::max<qint64>(1, prazo.remainingTime())))) {
            if (s.error() != QAbstractSocket::SocketTimeoutError) break;
            continue;
        }
        QHostAddress de;
        quint16 portaDe = 0;
        const qint64 n = s.readDatagram(reinterpret_cast<char*>(r), sizeof r, &de, &portaDe);
        const qint64 t4 = QDateTime::currentMSecsSinceEpoch();
        // Only the answer to this request: from the server, in the server's
        // mode, with our time echoed back.
        if (n < kTamanho || portaDe != porta || !de.isEqual(destino, QHostAddress::ConvertV4MappedToIPv4) ||
            (r[0] & 7) != 4 || std::memcmp(r + 24, pedido + 40, 8) != 0)
            continue;
        // Top two bits are the leap indicator; byte 1 is the stratum.
        const int aviso = r[0] >> 6, estrato = r[1];
        // Stratum 0 is a refusal, whose four-letter ASCII code is in bytes 12-15.
        if (estrato == 0) {
            falha = {ServicoAT::kRespostaInvalida,
                     "O servidor de horas " + onde + " recusou o pedido (" +
                         QString::fromLatin1(reinterpret_cast<const char*>(r + 12), 4).trimmed() + ")"};
            return std::nullopt;
        }
        // Leap 3 means the server's clock is not synchronised, a stratum above 15 is not valid,
        // and a zero transmit time carries no time.
        if (aviso == 3 || estrato > 15 || qFromBigEndian<quint64>(r + 40) == 0) {
            falha = {ServicoAT::kRespostaInvalida,
                     "O servidor de horas " + onde + " respondeu, mas a sua hora não está sincronizada"};
            return std::nullopt;
        }
        const qint64 t2 = lerHora(r + 32, t1), t3 = lerHora(r + 40, t1);
        // t2 (server's receipt) and t3 (server's send) minus our send and receipt: t1 = 1000, t2 =
        // 1600, t3 = 1610, t4 = 1020 gives (600 + 590) / 2 = 595 ms, with the server ahead.
        return ((t2 - t1) + (t3 - t4)) / 2;
    }
    falha = {ServicoAT::kTempoEsgotado,
             "O servidor de horas " + onde + " não respondeu em " + segundosPorExtenso(segundos)};
    return std::nullopt;
}
} // namespace

// An empty Resolucao brings back the system resolver, because resolucao() falls back when none is
// set.
void definirResolucao(Resolucao r) {
    const std::lock_guard fecho(mutexResolucao);
    resolucaoDefinida = std::move(r);
}

// Answers the server's clock minus the local one in milliseconds, positive when the server is
// ahead.
std::optional<qint64> desvioMs(int segundos, FalhaAT& falha) {
    const QString servidor = Updates::servidorHoras().trimmed();
    const QString textoPorta =
        Definicoes::GetSetting("WQuorvant", "WebServiceAT", "PortaHoras", "123").trimmed();
    bool ok = false;
    const int porta = textoPorta.toInt(&ok);
    if (servidor.isEmpty()) {
        falha = {ServicoAT::kNomeDesconhecido, "Não está definido o servidor de horas"};
        return std::nullopt;
    }
    // A port must be a whole number from 1 to 65535.
    if (!ok || porta < 1 || porta > 65535) {
        falha = {ServicoAT::kSemLigacao,
                 "A porta do servidor de horas (\"" + textoPorta + "\") não é válida"};
        return std::nullopt;
    }
    std::optional<qint64> r;
    // A wait below one second is raised to one.
    ServicoAT::foraDaJanela([&] { r = perguntar(servidor, quint16(porta), std::max(1, segundos), falha); });
    return r;
}

} // namespace RelogioAT
