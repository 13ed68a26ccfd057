// clsCrypRijndael: its own length-prefixed envelope of UTF-16 text, its key
// handling, the failures it reports and its files.
#include "support/Ficheiros.h"
#include "crypto/CifraComum.h"
#include "crypto/clsCrypRijndael.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QString kChave = QStringLiteral("chave do teste");
}

TEST(Rijndael, TamanhosDeterminismoEPrimeiroBloco) {
    clsCrypRijndael r;
    struct Caso {
        int caracteres, digitos;
    } casos[] = {{1, 64}, {14, 64}, {15, 128}, {30, 128}, {31, 192}};
    for (const Caso& c : casos) {
        const auto x = r.EncryptString(QString(c.caracteres, u'a'), kChave, true);
        ASSERT_TRUE(x) << c.caracteres;
        EXPECT_EQ(x->size(), c.digitos) << c.caracteres;
        EXPECT_EQ(x, r.EncryptString(QString(c.caracteres, u'a'), kChave, true));
        EXPECT_EQ(*x, x->toUpper());
    }
    // Same length and the same first 14 characters: the same first block;
    // another length changes the first block, which carries the length.
    const auto a = r.EncryptString("abcdefghijklmnXYZ", kChave, true);
    const auto b = r.EncryptString("abcdefghijklmnQRS", kChave, true);
    const auto c = r.EncryptString("abcdefghijklmnXY", kChave, true);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->left(64), b->left(64));
    EXPECT_NE(a->mid(64), b->mid(64));
    EXPECT_NE(a->left(64), c->left(64));
}

TEST(Rijndael, ChaveDeCadaChamada) {
    clsCrypRijndael r;
    const QString t = QStringLiteral("segredo");
    // The first 16 characters count; a key and the same key followed by
    // characters of code 0 are the same key.
    EXPECT_EQ(r.EncryptString(t, "0123456789abcdefXYZ"), r.EncryptString(t, "0123456789abcdefQ"));
    EXPECT_EQ(r.EncryptString(t, "abc"), r.EncryptString(t, QString("abc") + QString(5, QChar(u'\0'))));
    EXPECT_NE(r.EncryptString(t, "abc"), r.EncryptString(t, "abd"));
    // Nothing of an earlier call's key stays.
    clsCrypRijndael novo;
    (void)r.EncryptString(t, "outra");
    EXPECT_EQ(r.EncryptString(t, "abc"), novo.EncryptString(t, "abc"));
    // An empty key is refused.
    EXPECT_FALSE(r.EncryptString(t).has_value());
    EXPECT_FALSE(r.EncryptString(t, "").has_value());
    EXPECT_FALSE(r.ultimoErro().isEmpty());
}

TEST(Rijndael, IdaEVolta) {
    clsCrypRijndael r;
    const QString textos[] = {QStringLiteral("a"), QStringLiteral("exactamente 14"),
                              QString::fromUtf8("ação, €, 日本語 e \U0001F600"),
                              QString::fromUtf16(u"\0x\0", 3), QString(1000, u'z')};
    for (const QString& t : textos) {
        const auto hex = r.EncryptString(t, kChave, true);
        ASSERT_TRUE(hex) << t.size();
        EXPECT_EQ(r.DecryptString(*hex, kChave, true), t);
        EXPECT_EQ(r.DecryptString(hex->toLower(), kChave, true), t);
        const auto bruto = r.EncryptString(t, kChave, false);
        ASSERT_TRUE(bruto);
        EXPECT_EQ(r.DecryptString(*bruto, kChave, false), t);
    }
}

TEST(Rijndael, FalhasDistinguiveisDeUmTextoVazio) {
    clsCrypRijndael r;
    const QString hex = *r.EncryptString("segredo", kChave, true);
    // Two blocks, the length in the first: damage in the second shows in its padding.
    const QString dois = *r.EncryptString("vinte caracteres....", kChave, true);
    struct Caso {
        QString texto, chave;
    } casos[] = {
        {hex, "outra chave"}, // wrong key: the length field does not fit
        {dois.left(126) + (dois.endsWith(u'0') ? "1" : "0"), kChave}, // damaged last block
        {hex.left(63), kChave},                                       // odd number of digits
        {hex.left(62), kChave},                                       // not whole 32-byte blocks
        {hex.left(60) + "G0", kChave},                                // not a hexadecimal digit
        {QString(), kChave},                                          // nothing to decipher
        {hex, QString()},                                             // no key
    };
    for (const Caso& c : casos) {
        r.DecryptString(hex, kChave, true); // clears the error of the case before
        EXPECT_FALSE(r.DecryptString(c.texto, c.chave, true).has_value()) << c.texto.size();
        EXPECT_FALSE(r.ultimoErro().isEmpty());
        EXPECT_FALSE(r.ultimoErro().contains(kChave));
    }
    // The empty text has no envelope: refused, as its deciphering is.
    EXPECT_FALSE(r.EncryptString(QString(), kChave, true).has_value());
    EXPECT_FALSE(r.ultimoErro().isEmpty());
}

TEST(Rijndael, EnvelopeGuardadoByteAByte) {
    // The length (little-endian), the UTF-16 code units low byte first, zeros
    // to 32 bytes; the block enciphered alone under the key's UTF-16 bytes.
    const QString hex = *clsCrypRijndael().EncryptString(QString::fromUtf8("aé"), "ch", true);
    NucleoRijndael n(8);
    ASSERT_TRUE(n.defineChave(QByteArray("c\0h\0", 4) + QByteArray(28, '\0')));
    QByteArray bloco = QByteArray::fromHex(hex.toLatin1());
    ASSERT_EQ(bloco.size(), 32);
    n.decifraBloco(cifra::dadosDe(bloco));
    EXPECT_EQ(bloco, QByteArray("\x04\0\0\0a\0\xe9\0", 8) + QByteArray(24, '\0'));
}

TEST(Rijndael, Ficheiros) {
    QTemporaryDir dir;
    auto caminho = [&](const char* n) { return dir.filePath(n); };
    auto grava = teste::escrever;
    auto le = teste::lerTudo;
    QByteArray todos;
    for (int i = 0; i < 256; ++i)
        todos.append(char(i));
    grava(caminho("claro"), todos);
    grava(caminho("existente"), "antigo");
    grava(caminho("vazio"), QByteArray());
    clsCrypRijndael r;

    EXPECT_FALSE(r.EncryptFile(caminho("falta"), caminho("out"), true, kChave));
    EXPECT_FALSE(r.EncryptFile(caminho("vazio"), caminho("out"), true, kChave));
    EXPECT_FALSE(r.EncryptFile(caminho("claro"), caminho("existente"), false, kChave));
    EXPECT_FALSE(QFile::exists(caminho("out")));
    EXPECT_EQ(le(caminho("existente")), "antigo");

    ASSERT_TRUE(r.EncryptFile(caminho("claro"), caminho("existente"), true, kChave));
    EXPECT_EQ(le(caminho("existente")).size(), 32 * ((2 * 256 + 4 + 31) / 32));
    EXPECT_FALSE(r.DecryptFile(caminho("existente"), caminho("claro"), false, kChave));
    ASSERT_TRUE(r.DecryptFile(caminho("existente"), caminho("volta"), false, kChave));
    EXPECT_EQ(le(caminho("volta")), todos);

    // A failed decipherment writes nothing and reports no success.
    EXPECT_FALSE(r.DecryptFile(caminho("existente"), caminho("errado"), false, "outra chave"));
    EXPECT_FALSE(QFile::exists(caminho("errado")));
}
