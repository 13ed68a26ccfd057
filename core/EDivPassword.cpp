/*
 * Scrambles text one character at a time, and enciphers contents with clsCrypBlowfish under a key
 * read from the settings. Encrypt turns each character into its ANSI byte, inverts and swaps its
 * bits, and turns the result back into a character. DecToBin, InverteBin and BinToDec do the same
 * steps on binary digit text. The three Novo functions each build a new cipher object and fetch
 * the key through ChaveConteudos on every call.
 */
#include "core/EDivPassword.h"

#include "crypto/clsCrypBlowfish.h"
#include "platform/Ansi.h"
#include "platform/Definicoes.h"

namespace {
const QString kChaveConteudosSuite = QStringLiteral("lonvecurdiz731046");
} // namespace

namespace EDiv {

QString Encrypt(const QString& Frase) {
    QString r;
    r.reserve(Frase.size());
    for (QChar c : Frase) {
        unsigned v = Ansi::charToByte(c.unicode());
        // `~` on an unsigned flips all 32 bits, so the mask keeps only the byte.
        unsigned inv = ~v & 0xFFu;
        // Example: 0x41 inverts to 0xBE, and swapping its halves gives 0xEB. Scrambling 0xEB
        // inverts it to 0x14 and swaps it back to 0x41, so the transformation undoes itself.
        r.append(QChar(Ansi::byteToChar(static_cast<unsigned char>(((inv & 0x0Fu) << 4) | (inv >> 4)))));
    }
    return r;
}

QString Decrypt(const QString& Frase) {
    return Encrypt(Frase);
}

QString DecToBin(int16_t Num) {
    QString digitos;
    // n is an int, so zero or a negative Num gives no digits. Example: 5 gives "101", padded to
    // "00000101". rightJustified does not cut, so 300 keeps all 9 digits.
    for (int n = Num; n > 0; n /= 2)
        digitos.prepend(n % 2 ? u'1' : u'0');
    return digitos.rightJustified(8, u'0');
}

QString InverteBin(const QString& Bin) {
    QString inv = Bin;
    for (QChar& c : inv) {
        if (c == u'1')
            c = u'0';
        else if (c == u'0')
            c = u'1';
    }
    // Assumes 8 digits. Example: "00000101" inverts to "11111010", and the halves swap to
    // "10101111". Characters other than 0 and 1 are kept as they are.
    return inv.mid(4, 4) + inv.left(4);
}

std::optional<int16_t> BinToDec(const QString& Binario) {
    int32_t valor = 0, peso = 1;
    for (qsizetype i = Binario.size() - 1; i >= 0; --i) {
        if (Binario[i] == u'1') {
            // A "1" at weight 32768 or above cannot fit, so the answer is nothing, for example for
            // 16 digits led by "1".
            if (peso > 32767) return std::nullopt;
            valor += peso;
            if (valor > 32767) return std::nullopt;
        }
        // The weight stops doubling at 32768, so a long text of leading zeros cannot overflow it.
        if (peso <= 32767) peso *= 2;
    }
    return int16_t(valor);
}

QString ChaveConteudos() {
    const QString chave = Definicoes::GetSetting("WQuorvant", "Cifra", "ChaveConteudos");
    return chave.isEmpty() ? kChaveConteudosSuite : chave;
}

QString Encrypt_Novo(const QString& Conteudo) {
    clsCrypBlowfish cifra;
    // A cipher failure gives an empty string, not an error.
    return cifra.EncryptString(Conteudo, ChaveConteudos(), true).value_or(QString());
}

QByteArray CifraConteudoAnsi(const QByteArray& ansi) {
    clsCrypBlowfish cifra;
    return cifra.cifraParaHex(ansi, ChaveConteudos()).value_or(QByteArray());
}

std::optional<QString> Decrypt_Novo(const QString& Conteudo) {
    clsCrypBlowfish cifra;
    return cifra.DecryptString(Conteudo, ChaveConteudos(), true);
}

} // namespace EDiv
