/*
 * Implements the shared front of the cipher classes on three virtual hooks: preparaChave for the
 * key schedule, and cifraBytes and decifraBytes for the whole-array transformation. Before any
 * byte is transformed, preparaOperacao clears the last error, applies a non-empty Key argument and
 * refuses to go on without a key. Texts become ANSI bytes (or bytes decoded from hexadecimal) and
 * back. Files are read whole, transformed in memory and written through cifra::gravaFicheiro. A
 * cifra::Progresso sized to the input reports percents and is closed only on success.
 */
#include "crypto/CifraBase.h"

#include "platform/Ansi.h"

bool CifraBase::falha(const QString& motivo) {
    m_ultimoErro = motivo;
    return false;
}

bool CifraBase::Key(const QString& New_Value) {
    // Passing the key already in force returns at once, so repeating the same Key on every call
    // runs the schedule only once.
    if (m_textoChave && *m_textoChave == New_Value) return true;
    if (New_Value.isEmpty()) return falha(QStringLiteral("A chave da cifra não pode ser vazia."));
    // m_textoChave changes only after preparaChave accepts the key, so an empty or refused key
    // leaves the key in force.
    if (!preparaChave(Ansi::fromUnicode(New_Value))) return falha(QStringLiteral("Chave da cifra recusada."));
    m_textoChave = New_Value;
    return true;
}

bool CifraBase::preparaOperacao(const QString& Key) {
    m_ultimoErro.clear();
    // this-> is needed because the parameter named Key hides the member function.
    if (!Key.isEmpty() && !this->Key(Key)) return false;
    // An object that never accepted a key fails here, even when this call supplied no key.
    if (!m_textoChave) return falha(QStringLiteral("A chave da cifra não foi definida."));
    return true;
}

bool CifraBase::EncryptByte(QByteArray& byteArray, const QString& Key) {
    return transformaBytes(byteArray, Key, true);
}

bool CifraBase::DecryptByte(QByteArray& byteArray, const QString& Key) {
    return transformaBytes(byteArray, Key, false);
}

bool CifraBase::transformaBytes(QByteArray& bytes, const QString& Key, bool cifrar) {
    if (!preparaOperacao(Key)) return false;
    // The progress total is the input length; fecha, which raises the final 100, runs only when
    // the hook succeeded.
    cifra::Progresso progresso(Progress, bytes.size());
    if (!(cifrar ? cifraBytes(bytes, progresso) : decifraBytes(bytes, progresso))) return false;
    progresso.fecha();
    return true;
}

bool CifraBase::cifraBytesParaHex(const QByteArray& dados, QByteArray& hex, cifra::Progresso& progresso) {
    // The copy is enciphered, so the caller's input stays as it was.
    QByteArray bytes = dados;
    if (!cifraBytes(bytes, progresso)) return false;
    hex = cifra::bytesParaHexAscii(bytes);
    return true;
}

std::optional<QByteArray> CifraBase::cifraParaHex(const QByteArray& bytes, const QString& Key) {
    if (!preparaOperacao(Key)) return std::nullopt;
    cifra::Progresso progresso(Progress, bytes.size());
    QByteArray hex;
    // The call goes through the virtual cifraBytesParaHex, so a class can produce its hexadecimal
    // digits its own way.
    if (!cifraBytesParaHex(bytes, hex, progresso)) return std::nullopt;
    progresso.fecha();
    return hex;
}

std::optional<QString> CifraBase::EncryptString(const QString& Text, const QString& Key, bool OutputInHex) {
    if (OutputInHex) {
        const std::optional<QByteArray> hex = cifraParaHex(Ansi::fromUnicode(Text), Key);
        if (!hex) return std::nullopt;
        // The digits are ASCII, so Latin-1 decoding gives them back exactly.
        return QString::fromLatin1(*hex);
    }
    QByteArray bytes = Ansi::fromUnicode(Text);
    if (!EncryptByte(bytes, Key)) return std::nullopt;
    return Ansi::toUnicode(bytes);
}

std::optional<QString> CifraBase::DecryptString(const QString& Text, const QString& Key, bool IsTextInHex) {
    // Only a class whose Peculiaridades set decifraTextoVazio answers an empty text without any
    // key check.
    if (m_peculiar.decifraTextoVazio && Text.isEmpty()) return QString();
    QByteArray bytes = IsTextInHex ? cifra::hexParaBytes(Text) : Ansi::fromUnicode(Text);
    if (!DecryptByte(bytes, Key)) return std::nullopt;
    return Ansi::toUnicode(bytes);
}

std::optional<QString> CifraBase::DecryptString(QString& Text, const QString& Key, bool IsTextInHex) {
    // The decoded text, one character per byte, replaces the caller's Text; an empty text is left
    // as it is.
    if (IsTextInHex && !Text.isEmpty()) Text = cifra::HexToText(Text);
    // std::as_const selects the const-reference overload with IsTextInHex false. This keeps the
    // text from being decoded twice and keeps this overload from calling itself.
    return DecryptString(std::as_const(Text), Key, false);
}

bool CifraBase::EncryptFile(const QString& InFile, const QString& OutFile, bool Overwrite,
                            const QString& Key) {
    return transformaFicheiro(InFile, OutFile, Overwrite, Key, true);
}

bool CifraBase::DecryptFile(const QString& InFile, const QString& OutFile, bool Overwrite,
                            const QString& Key) {
    return transformaFicheiro(InFile, OutFile, Overwrite, Key, false);
}

bool CifraBase::transformaFicheiro(const QString& InFile, const QString& OutFile, bool Overwrite,
                                   const QString& Key, bool cifrar) {
    m_ultimoErro.clear();
    // The file checks come before the key check, so a missing input is reported even when no key
    // is set.
    if (!cifra::FileFound(InFile)) return falha(QStringLiteral("O ficheiro de origem não existe."));
    if (!Overwrite && cifra::FileFound(OutFile))
        return falha(QStringLiteral("O ficheiro de destino já existe."));
    std::optional<QByteArray> bytes = cifra::leFicheiro(InFile);
    if (!bytes) return falha(QStringLiteral("Não foi possível ler o ficheiro de origem."));
    if (bytes->isEmpty()) return falha(QStringLiteral("O ficheiro de origem está vazio."));
    // EncryptByte and DecryptByte record their own reason, so their failure returns without
    // another falha.
    if (!(cifrar ? EncryptByte(*bytes, Key) : DecryptByte(*bytes, Key))) return false;
    QString causa;
    // Nothing is written until the whole transformation has succeeded.
    if (!cifra::gravaFicheiro(OutFile, *bytes, &causa))
        return falha(QStringLiteral("Não foi possível gravar o ficheiro de destino: ") + causa);
    return true;
}
