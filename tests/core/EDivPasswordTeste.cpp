/*
 * Tests the two password ciphers in EDiv. The older one, Encrypt/Decrypt, maps each character
 * through DecToBin, InverteBin and BinToDec, so output length equals input length. The newer one,
 * Encrypt_Novo/Decrypt_Novo, writes uppercase hex from Blowfish under a content key taken from the
 * settings. Each test that touches the new cipher holds a teste::DefinicoesTeste for its whole
 * run. The last test swaps in a fixed random generator so that two paths can be compared byte for
 * byte.
 */
#include "core/EDivPassword.h"
#include "crypto/CifraComum.h"
#include "crypto/clsCrypBlowfish.h"
#include "platform/Ansi.h"
#include "platform/Definicoes.h"
#include "support/BaseTeste.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
// Builds a QString from Windows-1252 byte codes through Ansi::toUnicode, so cases can name bytes
// above 127 and the zero byte.
QString deCodigos(std::initializer_list<int> codigos) {
    QByteArray b;
    for (int c : codigos)
        b.append(char(c));
    return Ansi::toUnicode(b);
}
} // namespace

TEST(Encrypt, ExemplosDoFormatoGuardado) {
    struct Caso {
        QString plano, cifrado;
    };
    const Caso casos[] = {
        {"abc", deCodigos({233, 217, 201})}, {"0", deCodigos({252})}, {deCodigos({0}), deCodigos({255})},
        {deCodigos({255}), deCodigos({0})},  {"-<KZix", "-<KZix"},    {"", ""},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(EDiv::Encrypt(c.plano), c.cifrado) << c.plano.toStdString();
        EXPECT_EQ(EDiv::Decrypt(c.cifrado), c.plano) << c.plano.toStdString();
    }
}

TEST(Encrypt, TodosOsCodigosPelosPassosEIdaEVolta) {
    QString todos;
    // For each byte value, Encrypt of one character must equal the three steps applied by hand.
    // For example, 97 ('a') gives "01100001", then "11101001", then 233, which is the first code
    // of the "abc" case above.
    for (int v = 0; v < 256; ++v) {
        QString c(QChar(Ansi::byteToChar(static_cast<unsigned char>(v))));
        auto n = EDiv::BinToDec(EDiv::InverteBin(EDiv::DecToBin(int16_t(v))));
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(EDiv::Encrypt(c), QString(QChar(Ansi::byteToChar(static_cast<unsigned char>(*n))))) << v;
        todos += c;
    }
    QString cifrado = EDiv::Encrypt(todos);
    EXPECT_EQ(cifrado.size(), todos.size());
    EXPECT_EQ(EDiv::Decrypt(cifrado), todos);
    // 256 × 200 = 51200 characters. This is past the int16_t range that BinToDec and DecToBin use
    // per character, which shows that length is not bounded by it.
    QString longo = todos.repeated(200); // longer than 32767 characters
    EXPECT_EQ(EDiv::Decrypt(EDiv::Encrypt(longo)), longo);
}

TEST(Encrypt, Passos) {
    EXPECT_EQ(EDiv::DecToBin(0), "00000000");
    // A negative input yields eight zeros, not a sign.
    EXPECT_EQ(EDiv::DecToBin(-5), "00000000");
    EXPECT_EQ(EDiv::DecToBin(97), "01100001");
    // Values above 255 are not cut to eight digits: 300 gives nine.
    EXPECT_EQ(EDiv::DecToBin(300), "100101100");
    EXPECT_EQ(EDiv::InverteBin("00000000"), "11111111");
    EXPECT_EQ(EDiv::InverteBin("01100001"), "11101001");
    EXPECT_EQ(EDiv::InverteBin("101"), "010");
    EXPECT_EQ(EDiv::BinToDec("11111111"), 255);
    // Any character other than '1' counts as a zero digit, so "1x1" reads as 101 = 5.
    EXPECT_EQ(EDiv::BinToDec("1x1"), 5);
    EXPECT_EQ(EDiv::BinToDec(""), 0);
    EXPECT_EQ(EDiv::BinToDec("111111111111111"), 32767);
    // A 16-digit value with its top bit set exceeds 32767 and yields nullopt. Leading zeros beyond
    // 16 digits are still accepted, as the next line shows.
    EXPECT_EQ(EDiv::BinToDec("1000000000000000"), std::nullopt);
    EXPECT_EQ(EDiv::BinToDec(QString(100, u'0') + "1"), 1);
}

TEST(Encrypt_Novo, EnvelopeComAChaveDosConteudos) {
    teste::DefinicoesTeste definicoes;
    const QString vazio = EDiv::Encrypt_Novo("");
    // Even empty input yields 32 hex digits.
    EXPECT_EQ(vazio.size(), 32);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]+$").match(vazio).hasMatch());
    EXPECT_EQ(EDiv::Decrypt_Novo(vazio), QString(""));

    const QString texto = "Palavra-passe do serviço €";
    const QString a = EDiv::Encrypt_Novo(texto), b = EDiv::Encrypt_Novo(texto);
    // Two encryptions of the same text differ, yet both decrypt. The output therefore carries its
    // own random part.
    EXPECT_NE(a, b);
    EXPECT_EQ(EDiv::Decrypt_Novo(a), texto);
    EXPECT_EQ(EDiv::Decrypt_Novo(b), texto);

    // The default is the suite's own key: what this program stores, the
    // suite's Blowfish reads with that key, and the other way round.
    clsCrypBlowfish suite;
    EXPECT_EQ(suite.DecryptString(a, "lonvecurdiz731046", true), texto);
    EXPECT_EQ(EDiv::Decrypt_Novo(*suite.EncryptString(texto, "lonvecurdiz731046", true)), texto);

    // A key set in the settings replaces it.
    Definicoes::SaveSetting("WQuorvant", "Cifra", "ChaveConteudos", "outra chave");
    // Once ChaveConteudos is set, text stored under the default key no longer decrypts to the
    // original.
    EXPECT_NE(EDiv::Decrypt_Novo(a), std::optional<QString>(texto));
    EXPECT_EQ(EDiv::Decrypt_Novo(EDiv::Encrypt_Novo(texto)), texto);
}

// The contents of a large message go in as Windows-1252 bytes and come out as
// the ASCII bytes of the very digits Encrypt_Novo writes.
TEST(Encrypt_Novo, DosBytesAnsiOsMesmosDigitos) {
    teste::DefinicoesTeste definicoes;
    // Each call to fixo yields a fresh generator counting 7, 8, 9, …. Installing one before each
    // of the two calls gives both calls the same random sequence.
    const auto fixo = [] { return [n = 7u]() mutable { return n++; }; };
    // The generator in place before the test is kept and put back at the end.
    const auto anterior = cifra::defineGeradorAleatorio(fixo());
    for (const QString& texto : {QString(), QString("Ação €; ‘aspas’"), QString("x").repeated(70001)}) {
        SCOPED_TRACE(texto.size());
        cifra::defineGeradorAleatorio(fixo());
        const QByteArray hex = EDiv::CifraConteudoAnsi(Ansi::fromUnicode(texto));
        cifra::defineGeradorAleatorio(fixo());
        EXPECT_EQ(QString::fromLatin1(hex), EDiv::Encrypt_Novo(texto));
        EXPECT_EQ(EDiv::Decrypt_Novo(QString::fromLatin1(hex)), texto);
    }
    cifra::defineGeradorAleatorio(anterior);
}
