// The shared frame on a toy block function: envelope lengths, progress,
// hexadecimal text, files and the failures every envelope class inherits.
#include "support/Ficheiros.h"
#include "GeradorFixo.h"
#include "crypto/CifraEnvelope.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Adds the key bytes to the block, byte by byte (invertible, keyed, any B).
class BlocoSoma final : public CifraBloco {
public:
    // The block length is free, so this one class stands in for 8- and 16-byte block ciphers in
    // the tables below.
    explicit BlocoSoma(int tb) : m_tb(tb) {}
    int tamanhoBloco() const override { return m_tb; }
    bool defineChave(const QByteArray& c) override {
        m_chave = c;
        return true;
    }
    // Byte i gets key byte (i modulo the key length) added modulo 256, so the one-byte key "k"
    // shifts every byte by the same amount; decifraBloco subtracts the same bytes.
    void cifraBloco(uint8_t* b) const override {
        for (int i = 0; i < m_tb; ++i)
            b[i] = uint8_t(b[i] + m_chave[i % m_chave.size()]);
    }
    void decifraBloco(uint8_t* b) const override {
        for (int i = 0; i < m_tb; ++i)
            b[i] = uint8_t(b[i] - m_chave[i % m_chave.size()]);
    }

private:
    int m_tb;
    QByteArray m_chave;
};

class CifraSoma final : public CifraEnvelope {
public:
    // The text given here is what ultimoErro() returns after a bad length field, and the failure
    // tests compare against it word for word.
    explicit CifraSoma(int tb) : CifraEnvelope("Incorrect size descriptor in Soma decryption"), m_bloco(tb) {}

private:
    CifraBloco& bloco() override { return m_bloco; }
    BlocoSoma m_bloco;
};

} // namespace

TEST(Envelope, TamanhosEProgresso) {
    struct Caso {
        int bloco, texto, envelope;
        std::vector<int32_t> progresso;
    };
    // Lengths are 12 header bytes (two filler words and the length) plus the text, rounded up to
    // whole blocks: B=8 and L=5 give 17, so 24; B=16 and L=5 give 32. Progress is k*100/n,
    // truncated, for k from 0 to the block count n, so three blocks give 0, 33, 66, 100.
    const Caso casos[] = {
        {8, 0, 16, {0, 50, 100}},      {16, 0, 16, {0, 100}},
        {8, 4, 16, {0, 50, 100}},      {16, 4, 16, {0, 100}},
        {8, 5, 24, {0, 33, 66, 100}},  {16, 5, 32, {0, 50, 100}},
        {8, 12, 24, {0, 33, 66, 100}}, {8, 13, 32, {0, 25, 50, 75, 100}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "B=" << c.bloco << " L=" << c.texto);
        CifraSoma cif(c.bloco);
        std::vector<int32_t> vistos;
        cif.Progress = [&](int32_t& p) { vistos.push_back(p); };
        QByteArray a(c.texto, 'x');
        ASSERT_TRUE(cif.EncryptByte(a, "k"));
        EXPECT_EQ(a.size(), c.envelope);
        EXPECT_EQ(vistos, c.progresso);
        vistos.clear();
        // Decipherment reuses the key set by the EncryptByte call above.
        ASSERT_TRUE(cif.DecryptByte(a));
        EXPECT_EQ(a, QByteArray(c.texto, 'x'));
        EXPECT_EQ(vistos.back(), 100);
    }
}

TEST(Envelope, ProgressoLongoSobeAte100) {
    CifraSoma cif(8);
    std::vector<int32_t> vistos;
    cif.Progress = [&](int32_t& p) { vistos.push_back(p); };
    QByteArray a(100000, 'a');
    ASSERT_TRUE(cif.EncryptByte(a, "k"));
    // 100012 bytes make 12502 blocks of 8, yet at most one report per whole percent reaches the
    // callback, in non-decreasing order.
    EXPECT_LE(vistos.size(), 101u);
    EXPECT_TRUE(std::is_sorted(vistos.begin(), vistos.end()));
    EXPECT_EQ(vistos.front(), 0);
    EXPECT_EQ(vistos.back(), 100);
}

TEST(Envelope, HexadecimalELeituraTolerante) {
    EXPECT_EQ(cifra::bytesParaHex(QByteArray("\x00\x0f\xab", 3)), "000FAB");
    // Reading tolerates odd and non-hex input: a lone digit is one byte, and a non-hex digit
    // counts as zero, so "AZ" is 0x0A and "ZZ" is 0x00.
    struct Caso {
        const char* hex;
        QByteArray bytes;
    } casos[] = {
        {"000fAB", QByteArray("\x00\x0f\xab", 3)},
        {"F", QByteArray("\x0f", 1)},
        {"ZZ", QByteArray("\x00", 1)},
        {"AZ", QByteArray("\x0a", 1)},
        {"", QByteArray()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(cifra::hexParaBytes(c.hex), c.bytes) << c.hex;
    EXPECT_EQ(cifra::TextToHex(QString::fromUtf8("A€")), "4180"); // € is 0x80 in Windows-1252
    EXPECT_EQ(cifra::HexToText("4180"), QString::fromUtf8("A€"));
}

TEST(Envelope, TextoReproduzivelComGeradorFixo) {
    teste::GeradorFixo fixo;
    CifraSoma a(8), b(8);
    const auto x = a.EncryptString("segredo", "k", true);
    fixo.reinicia();
    const auto y = b.EncryptString("segredo", "k", true);
    ASSERT_TRUE(x && y);
    EXPECT_EQ(*x, *y);
    // Seven bytes plus 12 of header make 19, rounded up to 24 bytes and written as 48 upper-case
    // digits.
    EXPECT_EQ(x->size(), 48);
    EXPECT_EQ(*x, x->toUpper());
    // Lower-case digits decipher alike; the by-reference form hands back the decoded text.
    EXPECT_EQ(a.DecryptString(x->toLower(), "k", true), QString("segredo"));
    QString t = *x;
    EXPECT_EQ(b.DecryptString(t, "k", true), QString("segredo"));
    // The reference argument ends up holding the 48 digits decoded one character per byte, 24 in
    // all: the envelope, not the seven deciphered characters.
    EXPECT_EQ(t.size(), 24);
}

TEST(Envelope, FalhasNaoPassamEmSilencio) {
    CifraSoma cif(8);
    QByteArray a("texto");
    // No key yet, and an empty key: refused, the array untouched.
    EXPECT_FALSE(cif.EncryptByte(a));
    EXPECT_FALSE(cif.Key(""));
    EXPECT_EQ(a, "texto");
    ASSERT_TRUE(cif.EncryptByte(a, "chave"));
    // With B=8, "texto" (5 bytes) gives a 24-byte envelope.
    const QByteArray env = a;

    // Wrong key, damaged text, cut text, empty text: no value, array as given.
    const QByteArray estragado = QByteArray(env).replace(9, 1, "\x55");
    const QByteArray casos[] = {env, estragado, env.left(15), env.left(8), QByteArray()};
    const char* chaves[] = {"outra", "chave", "chave", "chave", "chave"};
    for (size_t i = 0; i < std::size(casos); ++i) {
        QByteArray x = casos[i];
        EXPECT_FALSE(cif.DecryptByte(x, chaves[i])) << i;
        // Each failure leaves the caller's array byte for byte as it was passed.
        EXPECT_EQ(x, casos[i]);
        EXPECT_EQ(cif.ultimoErro(), "Incorrect size descriptor in Soma decryption");
    }
    EXPECT_FALSE(cif.DecryptString("", "chave", true).has_value());
    // Damage in the last block shows in its padding, which the length lets through.
    QByteArray fim = env;
    // Byte 23 is in the zero padding after byte 16, the text's last.
    fim[23] = char(fim[23] ^ 1);
    EXPECT_FALSE(cif.DecryptByte(fim, "chave"));
    EXPECT_EQ(fim, QByteArray(env).replace(23, 1, QByteArray(1, char(env[23] ^ 1))));
    EXPECT_EQ(cif.ultimoErro(), cifra::textoDanificado());
    // An empty key argument keeps the key in force.
    QByteArray y = env;
    EXPECT_TRUE(cif.DecryptByte(y, ""));
    EXPECT_EQ(y, "texto");
}

TEST(Envelope, Ficheiros) {
    QTemporaryDir dir;
    auto caminho = [&](const char* n) { return dir.filePath(n); };
    auto grava = teste::escrever;
    auto le = teste::lerTudo;
    grava(caminho("claro"), "conteudo do ficheiro");
    grava(caminho("existente"), QByteArray(500, 'z'));
    grava(caminho("vazio"), QByteArray());
    CifraSoma cif(8);

    // The boolean allows an existing output file to be replaced. Missing and empty inputs fail
    // before any output file appears.
    EXPECT_FALSE(cif.EncryptFile(caminho("falta"), caminho("out"), true, "k"));
    EXPECT_FALSE(cif.EncryptFile(caminho("vazio"), caminho("out"), true, "k"));
    EXPECT_FALSE(cif.EncryptFile(caminho("claro"), caminho("existente"), false, "k"));
    EXPECT_EQ(le(caminho("existente")), QByteArray(500, 'z'));
    EXPECT_FALSE(QFile::exists(caminho("out")));

    ASSERT_TRUE(cif.EncryptFile(caminho("claro"), caminho("existente"), true, "k"));
    // 20 text bytes plus 12 give 32, a whole number of 8-byte blocks.
    EXPECT_EQ(le(caminho("existente")).size(), 32); // replaced whole, although it was longer
    // Refused because "claro" exists and replacing is off.
    EXPECT_FALSE(cif.DecryptFile(caminho("existente"), caminho("claro"), false, "k"));
    ASSERT_TRUE(cif.DecryptFile(caminho("existente"), caminho("volta"), false, "k"));
    EXPECT_EQ(le(caminho("volta")), "conteudo do ficheiro");

    // A failed decipherment writes nothing and reports no success.
    EXPECT_FALSE(cif.DecryptFile(caminho("existente"), caminho("errado"), false, "outra"));
    EXPECT_FALSE(QFile::exists(caminho("errado")));
}
