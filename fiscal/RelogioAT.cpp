#include "fiscal/RelogioAT.h"

#include "fiscal/RespostasAT.h"
#include "fiscal/ServicoAT.h"
#include "platform/Definicoes.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QHostInfo>
#include <QUdpSocket>
#include <QtEndian>
#include <cstring>

namespace RelogioAT {
namespace {
// Seconds from 1900-01-01, where the time server counts from, to 1970-01-01.
constexpr qint64 kDe1900 = 2208988800LL;
// One turn of the server's 32-bit count of seconds, in milliseconds.
constexpr qint64 kVoltaMs = (qint64(1) << 32) * 1000;
constexpr int kTamanho = 48;

void escreverHora(qint64 ms, uchar* p) {
    const qint64 s = ms / 1000 + kDe1900;
    qToBigEndian(quint32(s & 0xffffffff), p);
    qToBigEndian(quint32(((ms % 1000) << 32) / 1000), p + 4);
}
// A time of the server's, in the turn of its count nearest `perto`.
qint64 lerHora(const uchar* p, qint64 perto) {
    const qint64 s = qFromBigEndian<quint32>(p), fraccao = qFromBigEndian<quint32>(p + 4);
    qint64 ms = (s - kDe1900) * 1000 + ((fraccao * 1000) >> 32);
    while (ms < perto - kVoltaMs / 2)
        ms += kVoltaMs;
    while (ms > perto + kVoltaMs / 2)
        ms -= kVoltaMs;
    return ms;
}

QString segundosPorExtenso(int n) {
    return QString::number(n) + (n == 1 ? " segundo" : " segundos");
}

std::optional<qint64> perguntar(const QString& servidor, quint16 porta, int segundos, FalhaAT& falha) {
    const QString onde = servidor + ":" + QString::number(porta);
    const QDeadlineTimer prazo(qint64(segundos) * 1000);
    const QHostInfo info = QHostInfo::fromName(servidor);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        falha = {ServicoAT::kNomeDesconhecido,
                 "O servidor de horas \"" + servidor + "\" não foi encontrado (" + info.errorString() + ")"};
        return std::nullopt;
    }
    QUdpSocket s;
    uchar pedido[kTamanho] = {};
    pedido[0] = 0x23; // no warning, version 4, a client's request
    QHostAddress destino;
    for (const QHostAddress& a : info.addresses()) {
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
    const qint64 t1 = lerHora(pedido + 40, QDateTime::currentMSecsSinceEpoch());
    uchar r[512];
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
        const int aviso = r[0] >> 6, estrato = r[1];
        if (estrato == 0) {
            falha = {ServicoAT::kRespostaInvalida,
                     "O servidor de horas " + onde + " recusou o pedido (" +
                         QString::fromLatin1(reinterpret_cast<const char*>(r + 12), 4).trimmed() + ")"};
            return std::nullopt;
        }
        if (aviso == 3 || estrato > 15 || qFromBigEndian<quint64>(r + 40) == 0) {
            falha = {ServicoAT::kRespostaInvalida,
                     "O servidor de horas " + onde + " respondeu, mas a sua hora não está sincronizada"};
            return std::nullopt;
        }
        const qint64 t2 = lerHora(r + 32, t1), t3 = lerHora(r + 40, t1);
        return ((t2 - t1) + (t3 - t4)) / 2;
    }
    falha = {ServicoAT::kTempoEsgotado,
             "O servidor de horas " + onde + " não respondeu em " + segundosPorExtenso(segundos)};
    return std::nullopt;
}
} // namespace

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
    if (!ok || porta < 1 || porta > 65535) {
        falha = {ServicoAT::kSemLigacao,
                 "A porta do servidor de horas (\"" + textoPorta + "\") não é válida"};
        return std::nullopt;
    }
    std::optional<qint64> r;
    ServicoAT::foraDaJanela([&] { r = perguntar(servidor, quint16(porta), std::max(1, segundos), falha); });
    return r;
}

} // namespace RelogioAT
