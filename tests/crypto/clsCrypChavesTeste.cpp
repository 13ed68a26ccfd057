// Skipjack, TEA and Twofish in the block envelope: how each turns its key
// text into a key, and what every one of them refuses.
#include "crypto/clsCrypSkipjack.h"
#include "crypto/clsCrypTEA.h"
#include "crypto/clsCrypTwofish.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Fixes the filler words while it lives, so that equal keys give equal texts.
struct GeradorFixo {
    GeradorFixo() {
        anterior = cifra::defineGeradorAleatorio([] { return 0x12345678u; });
    }
    ~GeradorFixo() { cifra::defineGeradorAleatorio(anterior); }
    cifra::GeradorAleatorio anterior;
};

using Fabrica = std::function<std::unique_ptr<CifraEnvelope>()>;

struct Classe {
    const char* nome;
    Fabrica cria;
};

const Classe kClasses[] = {
    {"Skipjack", [] { return std::make_unique<clsCrypSkipjack>(); }},
    {"TEA", [] { return std::make_unique<clsCrypTEA>(); }},
    {"Twofish", [] { return std::make_unique<clsCrypTwofish>(); }},
};

QString comZeros(const QString& t, int n) {
    return t + QString(n, QChar(u'\0'));
}

QString cifrado(const Fabrica& cria, const QString& chave) {
    GeradorFixo fixo;
    const auto x = cria()->EncryptString(QStringLiteral("texto de teste"), chave, true);
    return x.value_or(QStringLiteral("<falhou>"));
}

} // namespace

TEST(CifrasEnvelope, IdaEVoltaEFalhas) {
    for (const Classe& c : kClasses) {
        SCOPED_TRACE(c.nome);
        auto cif = c.cria();
        // Before any key: refused, not enciphered under a default key.
        EXPECT_FALSE(cif->EncryptString("x").has_value());
        EXPECT_FALSE(cif->DecryptString("00112233445566778899AABBCCDDEEFF", QString(), true).has_value());
        for (const QString& t : {QString(), QStringLiteral("p"), QString::fromUtf8("palavra-passe ção €")}) {
            const auto hex = cif->EncryptString(t, "SolBarunEfti", true);
            ASSERT_TRUE(hex);
            EXPECT_EQ(cif->DecryptString(*hex, "SolBarunEfti", true), t);
            EXPECT_FALSE(cif->DecryptString(*hex, "OutraChave", true).has_value());
            EXPECT_FALSE(cif->ultimoErro().isEmpty());
        }
    }
}

TEST(CifrasEnvelope, ChavesDoSkipjackRepetemOTexto) {
    const Fabrica cria = kClasses[0].cria;
    const QString k128(128, u'k');
    EXPECT_EQ(cifrado(cria, "abcde"), cifrado(cria, "abcdeabcde"));
    EXPECT_EQ(cifrado(cria, "z"), cifrado(cria, QString(10, u'z')));
    EXPECT_EQ(cifrado(cria, k128 + "A"), cifrado(cria, k128 + "B"));
    EXPECT_NE(cifrado(cria, "abcdeabcdeX"), cifrado(cria, "abcdeabcdeY"));
}

TEST(CifrasEnvelope, ChavesDoTEA) {
    const Fabrica cria = kClasses[1].cria;
    const QString k16(16, u'k');
    EXPECT_EQ(cifrado(cria, "abc"), cifrado(cria, comZeros("abc", 13)));
    EXPECT_EQ(cifrado(cria, k16 + "A"), cifrado(cria, k16 + "B"));
    EXPECT_NE(cifrado(cria, "abc"), cifrado(cria, "abd"));
}

TEST(CifrasEnvelope, ClassesDeChaveDoTwofish) {
    auto comMinimo = [](const QString& chave, int32_t minimo) {
        GeradorFixo fixo;
        clsCrypTwofish tf;
        if (!tf.Key(chave, minimo)) return QStringLiteral("<recusada>");
        return tf.EncryptString(QStringLiteral("texto de teste"), QString(), true).value_or("<falhou>");
    };
    const QString k32(32, u'k');
    struct Caso {
        QString a;
        int32_t minA;
        QString b;
        int32_t minB;
        bool iguais;
    } casos[] = {
        {"abcdefghij", 0, comZeros("abcdefghij", 6), 0, true}, // 128-bit key of 10 bytes and 6 zeros
        {"abcdefghi", 0, "abcdefghi", 128, true},
        {"abcdef", 128, comZeros("abcdef", 10), 0, true},
        {"abcdef", 200, comZeros("abcdef", 26), 0, true},   // 256-bit key
        {"abcdef", 130, comZeros("abcdef", 18), 0, true},   // 130 bits: 192-bit class
        {"abcdefgh", 0, comZeros("abcdefgh", 8), 0, false}, // the 64-bit class is its own
        {"abcdef", 0, "abcdef", 128, false},
        {k32 + "A", 0, k32 + "B", 0, true},
        {"abcd", 0, comZeros("abcd", 12), 0, true}, // short keys: zero-filled to 128 bits
        {"abcdefghijklmnopq", 0, comZeros("abcdefghijklmnopq", 7), 0, true}, // 192-bit
    };
    for (const Caso& c : casos)
        EXPECT_EQ(comMinimo(c.a, c.minA) == comMinimo(c.b, c.minB), c.iguais)
            << c.a.size() << "/" << c.minA << " ~ " << c.b.size() << "/" << c.minB;
    EXPECT_EQ(comMinimo("", 128), "<recusada>");

    // A key argument of the frame's members sets the key with no minimum.
    GeradorFixo fixo;
    clsCrypTwofish tf;
    ASSERT_TRUE(tf.Key("abcdef", 128));
    EXPECT_EQ(tf.EncryptString("texto de teste", QString(), true), comMinimo("abcdef", 128));
    EXPECT_EQ(tf.EncryptString("texto de teste", "abcdef", true), comMinimo("abcdef", 0));
}
