// Twofish: its key classes chosen by the key text's length and MinKeyLength,
// and the published iterated series of the block function.
#include "GeradorFixo.h"
#include "crypto/clsCrypTwofish.h"

#include <gtest/gtest.h>

namespace {

QString comZeros(const QString& t, int n) {
    return t + QString(n, QChar(u'\0'));
}

QString cifrado(const QString& chave, int32_t minimo) {
    teste::GeradorFixo fixo;
    clsCrypTwofish tf;
    if (!tf.Key(chave, minimo)) return QStringLiteral("<recusada>");
    return tf.EncryptString(QStringLiteral("texto de teste"), QString(), true).value_or("<falhou>");
}

} // namespace

TEST(Twofish, ClassesDeChaveEMinKeyLength) {
    struct Caso {
        QString a;
        int32_t minA;
        QString b;
        int32_t minB;
        bool iguais;
    } casos[] = {
        {"abcdefghi", 0, "abcdefghi", 128, true},
        {"abcdef", 128, comZeros("abcdef", 10), 0, true}, // the 128-bit key of 6 bytes and 10 zeros
        {"abcdef", 200, comZeros("abcdef", 26), 0, true}, // 256-bit key
        {"abcdef", 130, comZeros("abcdef", 18), 0, true}, // 130 bits: the 192-bit class
        {"abcdef", -5, "abcdef", 0, true},
        {"abcdef", INT32_MAX, comZeros("abcdef", 26), 0, true}, // beyond 256 bits, still the 256-bit key
        {"abcdefgh", 0, comZeros("abcdefgh", 8), 0, false},     // the 64-bit class is its own
        {"abcdef", 0, "abcdef", 128, false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(cifrado(c.a, c.minA) == cifrado(c.b, c.minB), c.iguais)
            << c.a.size() << "/" << c.minA << " ~ " << c.b.size() << "/" << c.minB;
    EXPECT_EQ(cifrado("", 128), "<recusada>");

    // A key argument of the other members sets the key with no minimum.
    teste::GeradorFixo fixo;
    clsCrypTwofish tf;
    ASSERT_TRUE(tf.Key("abcdef", 128));
    EXPECT_EQ(tf.EncryptString("texto de teste", QString(), true), cifrado("abcdef", 128));
    fixo.reinicia();
    EXPECT_EQ(tf.EncryptString("texto de teste", "abcdef", true), cifrado("abcdef", 0));
}

// The Twofish paper's iterated tables: at step i the key is made of the
// plain texts of the steps before (newest first) and the plain text is the
// cipher text of step i - 2; step 49 gives the published value.
TEST(Twofish, SerieIteradaPublicada) {
    struct Caso {
        int chave;
        const char* final;
    } casos[] = {
        {16, "5D9D4EEFFA9151575524F115815A12E0"},
        {24, "E75449212BEEF9F4A390BD860A640941"},
        {32, "37FE26FF1CF66175F5DDF4C33B97A205"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave);
        NucleoTwofish tf;
        QByteArray chave(c.chave, '\0');
        QByteArray claro(16, '\0');
        QByteArray cifrado;
        for (int i = 1; i <= 49; ++i) {
            ASSERT_TRUE(tf.defineChave(chave));
            cifrado = claro;
            tf.cifraBloco(cifra::dadosDe(cifrado));
            QByteArray volta = cifrado;
            tf.decifraBloco(cifra::dadosDe(volta));
            ASSERT_EQ(volta, claro);
            chave = (claro + chave).left(c.chave);
            claro = cifrado;
        }
        EXPECT_EQ(cifrado.toHex().toUpper(), QByteArray(c.final));
    }
}
