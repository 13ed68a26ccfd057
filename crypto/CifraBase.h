#pragma once
// The frame of the cipher classes: the public members every class shares
// (bytes, texts, files, the write-only Key and the Progress event), written
// once. A class supplies its key schedule and the transformation of a whole
// byte array; the block ciphers get the latter from CifraEnvelope.
//
// Failures never pass silently: an operation that cannot do its work returns
// false or no value, leaves the caller's array or output file as it was, and
// ultimoErro() tells why. A key is needed before any byte is touched: an
// object that never received a non-empty key refuses to work, and an empty
// key is refused, keeping the key set before.
#include "crypto/CifraComum.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What the cipher front door needs of every cipher class.
class CifraTexto {
public:
    virtual ~CifraTexto() = default;
    // Text enciphered under Key (hexadecimal when OutputInHex), or no value.
    virtual std::optional<QString> EncryptString(const QString& Text, const QString& Key = QString(),
                                                 bool OutputInHex = false) = 0;
    // The plain text of an enciphered text, or no value when it is not one
    // enciphered under Key (the envelope's length and zero padding tell; a
    // cipher without them, such as a stream cipher, cannot tell a wrong key).
    virtual std::optional<QString> DecryptString(const QString& Text, const QString& Key = QString(),
                                                 bool IsTextInHex = false) = 0;
};

class CifraBase : public CifraTexto {
public:
    ~CifraBase() override = default;
    CifraBase(const CifraBase&) = delete;
    CifraBase& operator=(const CifraBase&) = delete;

    // Enciphers (deciphers) the array in place; a non-empty Key is set first.
    bool EncryptByte(QByteArray& byteArray, const QString& Key = QString());
    bool DecryptByte(QByteArray& byteArray, const QString& Key = QString());

    // The whole input file enciphered (deciphered) into the output file. False
    // when the input is missing or empty, when the output exists and Overwrite
    // is false, or when the work fails; the output is then left as it was.
    bool EncryptFile(const QString& InFile, const QString& OutFile, bool Overwrite,
                     const QString& Key = QString());
    bool DecryptFile(const QString& InFile, const QString& OutFile, bool Overwrite,
                     const QString& Key = QString());

    // The bytes enciphered under Key as upper-case hexadecimal ASCII, the
    // digits EncryptString gives in hexadecimal, without the text in between;
    // progress as EncryptByte. No value on failure.
    std::optional<QByteArray> cifraParaHex(const QByteArray& bytes, const QString& Key = QString());

    std::optional<QString> EncryptString(const QString& Text, const QString& Key = QString(),
                                         bool OutputInHex = false) override;
    std::optional<QString> DecryptString(const QString& Text, const QString& Key = QString(),
                                         bool IsTextInHex = false) override;
    // As above; when IsTextInHex, the caller's Text is replaced by its decoded
    // form (one character per byte).
    std::optional<QString> DecryptString(QString& Text, const QString& Key = QString(),
                                         bool IsTextInHex = false);

    // Write-only key. The same text again costs nothing; an empty text is
    // refused (false) and the key in force stays.
    bool Key(const QString& New_Value);

    // Raised during EncryptByte and DecryptByte (so also by the text and file
    // members): non-decreasing percents, ending with 100 on success.
    cifra::EventoProgresso Progress;

    // Why the last failed operation failed (never holds the key).
    QString ultimoErro() const { return m_ultimoErro; }

protected:
    // Quirks of a class's copy of the frame.
    struct Peculiaridades {
        // DecryptString of an empty text answers an empty text at once.
        bool decifraTextoVazio = false;
    };
    CifraBase() = default;
    explicit CifraBase(Peculiaridades p) : m_peculiar(p) {}

    // The key schedule, from the key's ANSI bytes (never empty). False refuses
    // the key.
    virtual bool preparaChave(const QByteArray& chave) = 0;
    // The transformation of a whole array, in place, reporting progress; on
    // false the array must be left as it was and falha() called.
    virtual bool cifraBytes(QByteArray& dados, cifra::Progresso& progresso) = 0;
    virtual bool decifraBytes(QByteArray& dados, cifra::Progresso& progresso) = 0;
    // The encipherment of dados written as hexadecimal ASCII into hex; by
    // default cifraBytes on a copy, then its digits.
    virtual bool cifraBytesParaHex(const QByteArray& dados, QByteArray& hex, cifra::Progresso& progresso);

    // Records the reason of a failure; returns false for the caller's return.
    bool falha(const QString& motivo);
    // Forgets the key text, so that the next Key() runs the schedule again.
    void esqueceTextoChave() { m_textoChave.reset(); }

private:
    bool preparaOperacao(const QString& Key);
    bool transformaBytes(QByteArray& bytes, const QString& Key, bool cifrar);
    bool transformaFicheiro(const QString& InFile, const QString& OutFile, bool Overwrite, const QString& Key,
                            bool cifrar);

    Peculiaridades m_peculiar;
    std::optional<QString> m_textoChave; // no value until a key is set
    QString m_ultimoErro;
};
