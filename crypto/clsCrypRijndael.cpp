/*
 * Implements clsCrypRijndael's text and file operations around a block function with 32-byte
 * blocks and a 32-byte key. Each EncryptBytes and DecryptBytes call rekeys m_nucleo from the key
 * text's UTF-16 bytes; the envelope is a little-endian length word, the bytes and zero padding,
 * and each 32-byte block is enciphered on its own, with no chaining. The string calls convert text
 * to and from UTF-16 bytes, and the file calls reuse the frame's file handling through
 * FicheiroPorFuncao.
 */
#include "crypto/clsCrypRijndael.h"

#include "crypto/CifraComum.h"
#include "platform/Ansi.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace {

constexpr int kBloco = 32;

// Low byte first for each code unit, so "A" becomes 0x41 0x00.
QByteArray utf16(const QString& texto) {
    QByteArray bytes;
    bytes.reserve(texto.size() * 2);
    for (const QChar c : texto) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// A trailing odd byte is dropped.
QString deUtf16(const QByteArray& bytes) {
    QString texto;
    texto.reserve(bytes.size() / 2);
    const uint8_t* p = cifra::dadosDe(bytes);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        texto.append(QChar(char16_t(p[i] | p[i + 1] << 8)));
    return texto;
}

bool soDigitosHex(const QString& texto) {
    return std::all_of(texto.begin(), texto.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    });
}

// The frame's file members (checks, reading and writing) over a
// transformation of the whole file that takes its key elsewhere: this class
// keys Rijndael with the key text's UTF-16 bytes.
class FicheiroPorFuncao final : public CifraBase {
public:
    using Funcao = std::function<std::optional<QByteArray>(const QByteArray&)>;
    FicheiroPorFuncao(Funcao cifrar, Funcao decifrar, std::function<QString()> erro)
        : m_cifrar(std::move(cifrar)), m_decifrar(std::move(decifrar)), m_erro(std::move(erro)) {}

private:
    // The key is ignored here: the two functions capture it and rekey the cipher themselves.
    bool preparaChave(const QByteArray&) override { return true; }
    bool cifraBytes(QByteArray& dados, cifra::Progresso&) override { return aplica(m_cifrar, dados); }
    bool decifraBytes(QByteArray& dados, cifra::Progresso&) override { return aplica(m_decifrar, dados); }
    bool aplica(const Funcao& f, QByteArray& dados) {
        std::optional<QByteArray> r = f(dados);
        // The reason comes from the callback, which is read only when a function fails.
        if (!r) return falha(m_erro());
        dados = std::move(*r);
        return true;
    }
    Funcao m_cifrar, m_decifrar;
    std::function<QString()> m_erro;
};

} // namespace

bool clsCrypRijndael::falha(const QString& motivo) {
    m_ultimoErro = motivo;
    return false;
}

bool clsCrypRijndael::preparaChave(const QString& Key) {
    m_ultimoErro.clear();
    if (Key.isEmpty()) return falha(QStringLiteral("A chave da cifra não pode ser vazia."));
    // Cut to 32 bytes, then zero-filled: "abc" gives 6 bytes followed by 26 zeros.
    QByteArray chave = utf16(Key).left(kBloco);
    chave.append(QByteArray(kBloco - chave.size(), '\0'));
    return m_nucleo.defineChave(chave);
}

std::optional<QByteArray> clsCrypRijndael::EncryptBytes(const QByteArray& data, const QString& Key) {
    if (!preparaChave(Key)) return std::nullopt;
    if (data.isEmpty()) {
        falha(QStringLiteral("Não há texto para cifrar."));
        return std::nullopt;
    }
    // Adds room for the 4-byte length word and rounds up to whole blocks: 28 bytes fit in 32,
    // while 29 need 64.
    const qsizetype total = (data.size() + 4 + kBloco - 1) / kBloco * kBloco;
    if (total > std::numeric_limits<int32_t>::max()) {
        falha(QStringLiteral("Os dados são demasiado grandes para cifrar."));
        return std::nullopt;
    }
    QByteArray envelope(total, '\0');
    uint8_t* p = cifra::dadosDe(envelope);
    // The length goes at offset 0; the padding stays zero from the array's construction.
    cifra::escrevePalavraLE(uint32_t(data.size()), p);
    std::copy_n(cifra::dadosDe(data), data.size(), p + 4);
    for (qsizetype k = 0; k < total; k += kBloco)
        m_nucleo.cifraBloco(p + k);
    return envelope;
}

std::optional<QByteArray> clsCrypRijndael::DecryptBytes(const QByteArray& data, const QString& Key) {
    if (!preparaChave(Key)) return std::nullopt;
    const qsizetype total = data.size();
    if (total == 0 || total % kBloco != 0) {
        falha(cifra::textoDanificado());
        return std::nullopt;
    }
    QByteArray envelope(data);
    uint8_t* p = cifra::dadosDe(envelope);
    for (qsizetype k = 0; k < total; k += kBloco)
        m_nucleo.decifraBloco(p + k);
    // The length field must fit the envelope and, as only texts of one or
    // more whole UTF-16 code units are enciphered, be even and not 0; the
    // padding is always zeros.
    const int64_t n = int32_t(cifra::lePalavraLE(p));
    if (n < 1 || n > total - 4 || n % 2 != 0 || !cifra::soZerosDesde(envelope, 4 + n)) {
        falha(cifra::textoDanificado());
        return std::nullopt;
    }
    return envelope.mid(4, qsizetype(n));
}

std::optional<QString> clsCrypRijndael::EncryptString(const QString& Text, const QString& Key,
                                                      bool OutputInHex) {
    const std::optional<QByteArray> cifrado = EncryptBytes(utf16(Text), Key);
    if (!cifrado) return std::nullopt;
    // The hex form comes from bytesParaHex; otherwise the enciphered bytes go through the ANSI
    // conversion.
    return OutputInHex ? cifra::bytesParaHex(*cifrado) : Ansi::toUnicode(*cifrado);
}

std::optional<QString> clsCrypRijndael::DecryptString(const QString& Text, const QString& Key,
                                                      bool IsTextInHex) {
    // Checked before decoding, so an odd-length or non-hex text fails with its own message; both
    // digit cases pass.
    if (IsTextInHex && (Text.size() % 2 != 0 || !soDigitosHex(Text))) {
        falha(QStringLiteral("O texto cifrado não é hexadecimal."));
        return std::nullopt;
    }
    const QByteArray dados = IsTextInHex ? cifra::hexParaBytes(Text) : Ansi::fromUnicode(Text);
    const std::optional<QByteArray> claro = DecryptBytes(dados, Key);
    if (!claro) return std::nullopt;
    return deUtf16(*claro);
}

bool clsCrypRijndael::EncryptFile(const QString& InFile, const QString& OutFile, bool Overwrite,
                                  const QString& Key) {
    return transformaFicheiro(InFile, OutFile, Overwrite, Key, true);
}

bool clsCrypRijndael::DecryptFile(const QString& InFile, const QString& OutFile, bool Overwrite,
                                  const QString& Key) {
    return transformaFicheiro(InFile, OutFile, Overwrite, Key, false);
}

bool clsCrypRijndael::transformaFicheiro(const QString& InFile, const QString& OutFile, bool Overwrite,
                                         const QString& Key, bool cifrar) {
    // A file of N bytes is enciphered as the text of its N ANSI characters.
    FicheiroPorFuncao ficheiro(
        [&](const QByteArray& b) { return EncryptBytes(utf16(Ansi::toUnicode(b)), Key); },
        [&](const QByteArray& b) -> std::optional<QByteArray> {
            const std::optional<QByteArray> claro = DecryptBytes(b, Key);
            if (!claro) return std::nullopt;
            return Ansi::fromUnicode(deUtf16(*claro));
        },
        [this] { return m_ultimoErro; });
    // The lambdas capture Key and this by reference, so they live only for this call; a failure
    // leaves its reason in m_ultimoErro, where the error callback reads it.
    const bool feito = cifrar ? ficheiro.EncryptFile(InFile, OutFile, Overwrite, Key)
                              : ficheiro.DecryptFile(InFile, OutFile, Overwrite, Key);
    // The frame object keeps its own last error, which is copied back so that callers see it on
    // this class.
    m_ultimoErro = ficheiro.ultimoErro();
    return feito;
}
