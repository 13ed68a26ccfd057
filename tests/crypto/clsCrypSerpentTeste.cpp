// clsCrypSerpent: its block-by-block envelope with zero padding, its byte
// order against the published vectors, progress and failures.
#include "crypto/clsCrypSerpent.h"
#include "crypto/clsEncripta.h"

#include "platform/Ansi.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

const QString kChaveSerpent = QStringLiteral("chave do teste");

// Bytes in the published convention to this class's text: the four-byte
// groups in reverse order, one character per byte.
QString textoInvertido(const char* hex) {
    // Groups are taken from the end: 00..0f becomes 0c0d0e0f 08090a0b 04050607 00010203.
    QByteArray b = QByteArray::fromHex(hex), r;
    for (qsizetype i = b.size() - 4; i >= 0; i -= 4)
        r.append(b.mid(i, 4));
    return Ansi::toUnicode(r);
}

} // namespace

TEST(Serpent, VectoresPublicadosComOsGruposInvertidos) {
    struct Caso {
        const char *chave, *claro, *cifrado;
    } casos[] = {
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "000102030405060708090a0b0c0d0e0f", "de269ff833e432b85b2e88d2701ce75c"},
        {"0000000000000000000000000000000000000000000000000000000000000000",
         "00000000000000000000000000000000", "49672ba898d98df95019180445491089"},
    };
    clsCrypSerpent s;
    for (const Caso& c : casos) {
        // The 32-byte key and 16-byte block go in as text of one character per byte, in reversed
        // groups.
        const auto x = s.EncryptString(textoInvertido(c.claro), textoInvertido(c.chave), true);
        ASSERT_TRUE(x);
        // The published cipher text goes through the same reversal and the class's own hex helper,
        // so byte order is checked on both input and output.
        EXPECT_EQ(*x, cifra::bytesParaHex(Ansi::fromUnicode(textoInvertido(c.cifrado))));
    }
}

TEST(Serpent, TamanhosPaddingEDeterminismo) {
    clsCrypSerpent s;
    struct Caso {
        int caracteres, digitos;
    } casos[] = {{0, 32}, {1, 32}, {16, 32}, {17, 64}, {40, 96}};
    for (const Caso& c : casos) {
        const QString t(c.caracteres, u'q');
        const auto x = s.EncryptString(t, kChaveSerpent, true);
        ASSERT_TRUE(x);
        EXPECT_EQ(x->size(), c.digitos);
        EXPECT_EQ(x, s.EncryptString(t, kChaveSerpent, true));
        // The padding comes back as characters of code 0.
        EXPECT_EQ(s.DecryptString(*x, kChaveSerpent, true),
                  t + QString(c.digitos / 2 - c.caracteres, QChar(u'\0')));
    }
    // Equal 16-character stretches at block boundaries give equal blocks.
    const auto x =
        s.EncryptString(QString(16, u'x') + "meio do texto..." + QString(16, u'x'), kChaveSerpent, true);
    ASSERT_TRUE(x);
    // Blocks 1 and 3 both hold 16 'x', so their 32-digit cipher texts are equal, and the middle
    // one differs.
    EXPECT_EQ(x->left(32), x->mid(64, 32));
    EXPECT_NE(x->left(32), x->mid(32, 32));
}

TEST(Serpent, ChaveDeCadaChamada) {
    clsCrypSerpent s;
    const QString t = QStringLiteral("segredo");
    const QString k32(32, u'k');
    // Only the first 32 key characters count. A shorter key behaves as if filled with code 0 to
    // 32.
    EXPECT_EQ(s.EncryptString(t, k32 + "A"), s.EncryptString(t, k32 + "B"));
    EXPECT_EQ(s.EncryptString(t, "abc"), s.EncryptString(t, QString("abc") + QString(29, QChar(u'\0'))));
    EXPECT_NE(s.EncryptString(t, "abc"), s.EncryptString(t, "abd"));
    EXPECT_FALSE(s.EncryptString(t).has_value());
    // Deciphering with no key is refused as well.
    EXPECT_FALSE(s.DecryptString(*s.EncryptString(t, "abc", true), QString(), true).has_value());
}

TEST(Serpent, Progresso) {
    struct Caso {
        int bytes;
        std::vector<int16_t> cifrar, decifrar;
    } casos[] = {
        {128, {0, 12, 25, 38, 50, 62, 75, 100}, {0, 12, 25, 38, 50, 62, 75, 88}},
        {48, {0, 33, 100}, {0, 33, 67}},
        {16, {100}, {0}},
    };
    // The expected lists show deciphering reports the share done before each block: for 8 blocks
    // 12.5 reads 12 and 37.5 reads 38. Enciphering reports the same values except the last block's
    // share, then 100.
    for (const Caso& c : casos) {
        clsCrypSerpent s;
        std::vector<int16_t> vistos;
        s.Progress = [&](int16_t& p) { vistos.push_back(p); };
        const auto x = s.EncryptString(QString(c.bytes, u'p'), kChaveSerpent, true);
        ASSERT_TRUE(x);
        EXPECT_EQ(vistos, c.cifrar);
        vistos.clear();
        ASSERT_TRUE(s.DecryptString(*x, kChaveSerpent, true));
        EXPECT_EQ(vistos, c.decifrar);
    }
}

TEST(Serpent, TextoDanificadoLongoEPorReferencia) {
    clsCrypSerpent s;
    const QString hex = *s.EncryptString("segredo", kChaveSerpent, true);
    // Not whole blocks, or nothing at all: refused.
    EXPECT_FALSE(s.DecryptString(hex + "0011223344", kChaveSerpent, true).has_value());
    EXPECT_FALSE(s.DecryptString(QString(), kChaveSerpent, true).has_value());
    EXPECT_FALSE(s.ultimoErro().isEmpty());

    // The by-reference form hands back the decoded text.
    QString t = hex;
    // Passing a non-const QString picks the by-reference form, which leaves the decoded 16
    // characters in t: 7 letters and 9 zeros.
    EXPECT_EQ(s.DecryptString(t, kChaveSerpent, true), QString("segredo") + QString(9, QChar(u'\0')));
    EXPECT_EQ(t.size(), 16);

    // 40000 characters through the raw, non-hex form.
    const QString longo(40000, u'L');
    const auto x = s.EncryptString(longo, kChaveSerpent, false);
    ASSERT_TRUE(x);
    EXPECT_EQ(s.DecryptString(*x, kChaveSerpent, false), longo);
}

TEST(Serpent, PelaPortaDeEntrada) {
    // Selector 5: the padding comes back as characters of code 0, as the
    // class gives it.
    clsEncripta e;
    // The text is 15 characters, so it fits one block: 32 digits and one padding zero.
    const QString hex = e.Encripta(5, "SolBarunEfti", " palavra-passe ");
    EXPECT_EQ(hex.size(), 32);
    EXPECT_EQ(e.Desencripta(5, "SolBarunEfti", hex), QString(" palavra-passe ") + QChar(u'\0'));
}
