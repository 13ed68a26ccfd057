/*
 * Provides the helpers shared by the cipher classes: hexadecimal conversion both ways, ANSI text
 * conversion, whole-file input and output, a program-wide random filler source and the progress
 * reporter. The filler source is one installable std::function guarded by one mutex, which also
 * guards the default engine. A Progresso is made per operation, receives positions through posicao
 * and ends with fecha.
 */
#include "crypto/CifraComum.h"

#include "platform/Ansi.h"
#include "platform/Ficheiros.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <random>

namespace cifra {

namespace {
// -1 marks a character that is not a hexadecimal digit in either letter case.
int digitoHex(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}
} // namespace

QString bytesParaHex(const QByteArray& bytes) {
    // The string is sized to two characters per byte and filled in place through its UTF-16
    // buffer.
    QString hex(2 * bytes.size(), Qt::Uninitialized);
    escreveHex(dadosDe(bytes), bytes.size(), reinterpret_cast<char16_t*>(hex.data()));
    return hex;
}

QByteArray bytesParaHexAscii(const QByteArray& bytes) {
    QByteArray hex(2 * bytes.size(), Qt::Uninitialized);
    escreveHex(dadosDe(bytes), bytes.size(), hex.data());
    return hex;
}

QByteArray hexParaBytes(const QString& hex) {
    QByteArray out;
    out.reserve(hex.size() / 2 + 1);
    // Pairs are read from the start: "4G1" gives 0x04 (the G ends its pair) and then 0x01, while
    // "G4" gives 0x00.
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        int valor = 0;
        for (qsizetype k = i; k < std::min(i + 2, hex.size()); ++k) {
            const int d = digitoHex(hex.at(k).unicode());
            if (d < 0) break;
            valor = valor * 16 + d;
        }
        out.append(char(valor));
    }
    return out;
}

QString TextToHex(const QString& texto) {
    return bytesParaHex(Ansi::fromUnicode(texto));
}
QString HexToText(const QString& hex) {
    return Ansi::toUnicode(hexParaBytes(hex));
}

QString textoDanificado() {
    return QStringLiteral("O texto cifrado não corresponde a esta chave ou está danificado.");
}

bool soZerosDesde(const QByteArray& bytes, qsizetype inicio) {
    // An offset beyond the end is clamped, which gives an empty range and true.
    return std::all_of(bytes.cbegin() + std::min(inicio, bytes.size()), bytes.cend(),
                       [](char c) { return c == 0; });
}

bool FileFound(const QString& caminho) {
    const QFileInfo fi(caminho);
    return !caminho.isEmpty() && fi.exists() && fi.isFile();
}

std::optional<QByteArray> leFicheiro(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = f.readAll();
    // A read error after opening yields nothing rather than a partial file.
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

bool gravaFicheiro(const QString& caminho, const QByteArray& bytes, QString* causa) {
    return Ficheiros::gravar(caminho, bytes, causa);
}

namespace {
std::mutex& mutexGerador() {
    static std::mutex m;
    return m;
}
GeradorAleatorio& geradorInstalado() {
    static GeradorAleatorio g;
    return g;
}
uint32_t palavraPorDefeito() {
    // The engine is seeded once from std::random_device, and the distribution gives 0 to
    // 2147483647.
    static std::mt19937 motor{std::random_device{}()};
    static std::uniform_int_distribution<uint32_t> dist(0, 2147483647u);
    return dist(motor);
}
} // namespace

GeradorAleatorio defineGeradorAleatorio(GeradorAleatorio gerador) {
    std::lock_guard lock(mutexGerador());
    return std::exchange(geradorInstalado(), std::move(gerador));
}

uint32_t palavraAleatoria() {
    std::lock_guard lock(mutexGerador());
    // A value from an installed source is masked to 31 bits to stay within 0 to 2147483647.
    if (geradorInstalado()) return geradorInstalado()() & 0x7FFFFFFFu;
    return palavraPorDefeito();
}

void Progresso::posicao(int64_t p) {
    // Positions below the threshold, or a total of zero or less, raise nothing.
    if (p < m_limiar || m_total <= 0) return;
    m_percent = int32_t(double(p) / double(m_total) * 100.0);
    // With a total of 1000: p 0 gives 0% and threshold 11, then p 11 gives 1% and threshold 21.
    m_limiar = int64_t(std::nearbyint((m_percent + 1) / 100.0 * double(m_total) + 1));
    raise();
}

void Progresso::fecha() {
    // The handler receives the percent by reference, so a handler that set it to 100 suppresses
    // this last event.
    if (m_percent == 100) return;
    m_percent = 100;
    raise();
}

void Progresso::raise() {
    if (m_evento) m_evento(m_percent);
}

} // namespace cifra
