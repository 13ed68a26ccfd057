#pragma once
// Helpers shared by every cipher class: hexadecimal text, ANSI bytes, words
// in either byte order, whole-file reading and writing, the random filler
// words of the envelope and the progress rule.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace cifra {

// ---- hexadecimal text --------------------------------------------------

// Each byte as two upper-case hexadecimal digits, high digit first.
QString bytesParaHex(const QByteArray& bytes);
// The same digits as ASCII bytes (which are also their UTF-8 text).
QByteArray bytesParaHexAscii(const QByteArray& bytes);

// Writes the digits of n bytes from `saida` on (2n characters) and answers
// where they end.
template <class Caracter> Caracter* escreveHex(const uint8_t* bytes, qsizetype n, Caracter* saida) {
    constexpr char kDigitos[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < n; ++i) {
        *saida++ = Caracter(kDigitos[bytes[i] >> 4]);
        *saida++ = Caracter(kDigitos[bytes[i] & 0x0F]);
    }
    return saida;
}

// Reads the text in pairs from the first character (a last single character
// alone). A pair is read as a hexadecimal number, either letter case,
// stopping at the first character that is not a digit; no digit gives 0.
// Bad text never fails.
QByteArray hexParaBytes(const QString& hex);

// The same on texts whose characters stand for ANSI bytes.
QString TextToHex(const QString& texto);
QString HexToText(const QString& hex);

// The reason given when a cipher text does not decipher to a whole
// envelope under the key given: a wrong key or a damaged text.
QString textoDanificado();

// True when every byte from the offset to the end is zero (the envelope's
// padding, which is always written as zeros).
bool soZerosDesde(const QByteArray& bytes, qsizetype inicio);

// ---- words -------------------------------------------------------------

inline uint32_t lePalavraBE(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline void escrevePalavraBE(uint32_t w, uint8_t* p) {
    p[0] = uint8_t(w >> 24);
    p[1] = uint8_t(w >> 16);
    p[2] = uint8_t(w >> 8);
    p[3] = uint8_t(w);
}
inline uint32_t lePalavraLE(const uint8_t* p) {
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]);
}
inline void escrevePalavraLE(uint32_t w, uint8_t* p) {
    p[0] = uint8_t(w);
    p[1] = uint8_t(w >> 8);
    p[2] = uint8_t(w >> 16);
    p[3] = uint8_t(w >> 24);
}
// Runs f(left, right) on the two big-endian 32-bit words of an 8-byte block,
// in place: the block's first byte is the most significant of its left word.
template <class F> void duasPalavrasBE(uint8_t* bloco, F&& f) {
    uint32_t l = lePalavraBE(bloco), r = lePalavraBE(bloco + 4);
    f(l, r);
    escrevePalavraBE(l, bloco);
    escrevePalavraBE(r, bloco + 4);
}
inline uint8_t* dadosDe(QByteArray& a) {
    return reinterpret_cast<uint8_t*>(a.data());
}
inline const uint8_t* dadosDe(const QByteArray& a) {
    return reinterpret_cast<const uint8_t*>(a.constData());
}

// ---- files -------------------------------------------------------------

// True when the path names a file whose length can be read.
bool FileFound(const QString& caminho);

// The whole file, or nothing when it cannot be read.
std::optional<QByteArray> leFicheiro(const QString& caminho);

// Writes the bytes under a temporary name and renames it over the path;
// false with the cause of the failure in `causa`.
bool gravaFicheiro(const QString& caminho, const QByteArray& bytes, QString* causa = nullptr);

// ---- random filler words -----------------------------------------------

// A source of values from 0 to 2147483647 for the envelope's two filler
// words. Decipherment ignores them; tests install a fixed source to make
// enciphered texts reproducible.
using GeradorAleatorio = std::function<uint32_t()>;

// Installs a source for the whole program (an empty one restores the
// default) and returns the one it replaces.
GeradorAleatorio defineGeradorAleatorio(GeradorAleatorio gerador);

// The next filler word, 0 to 2147483647.
uint32_t palavraAleatoria();

// ---- progress ----------------------------------------------------------

// The Progress event of the cipher classes. A handler that changes Percent
// changes the running percent.
using EventoProgresso = std::function<void(int32_t& Percent)>;

// The progress rule: after each block or byte at position p of a total T,
// when p reaches the threshold the percent becomes the whole part of
// p / T * 100 and the event is raised; the next threshold is
// round((percent + 1) / 100 * T + 1). At the end, 100 is raised once unless
// the running percent already is 100. At most 101 events per operation.
class Progresso {
public:
    Progresso(const EventoProgresso& evento, int64_t total) : m_evento(evento), m_total(total) {}
    // The total, when the work turns out longer than its input.
    void defineTotal(int64_t total) { m_total = total; }
    void posicao(int64_t p);
    void fecha();

private:
    void raise();
    const EventoProgresso& m_evento;
    int64_t m_total;
    int32_t m_percent = 0;
    int64_t m_limiar = 0;
};

} // namespace cifra
