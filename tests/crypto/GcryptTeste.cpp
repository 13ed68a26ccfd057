// The block functions and RC4 against libgcrypt, on random keys and blocks
// (fixed seed): one row per block function in kCasos.
#include "ReferenciasTeste.h"
#include "crypto/clsCrypDES.h"
#include "crypto/clsCrypRC4.h"
#include "crypto/clsCrypRijndaelNucleo.h"
#include "crypto/clsCrypSerpentNucleo.h"
#include "crypto/clsCrypTwofishNucleo.h"
#include "platform/Ansi.h"

#include <functional>
#include <gcrypt.h>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

void iniciaGcrypt() {
    static const bool feito = [] {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    (void)feito;
}

// libgcrypt's answer for one algorithm and key over the data.
QByteArray gcrypt(int algoritmo, int modo, const QByteArray& chave, const QByteArray& dados,
                  const char* sbox = nullptr) {
    iniciaGcrypt();
    gcry_cipher_hd_t h = nullptr;
    EXPECT_EQ(gcry_cipher_open(&h, algoritmo, modo, 0), 0);
    if (sbox) {
        EXPECT_EQ(gcry_cipher_ctl(h, GCRYCTL_SET_SBOX, const_cast<char*>(sbox), 0), 0);
    }
    EXPECT_EQ(gcry_cipher_setkey(h, chave.constData(), size_t(chave.size())), 0);
    QByteArray saida(dados.size(), '\0');
    EXPECT_EQ(
        gcry_cipher_encrypt(h, saida.data(), size_t(saida.size()), dados.constData(), size_t(dados.size())),
        0);
    gcry_cipher_close(h);
    return saida;
}

struct Aleatorio {
    std::mt19937 motor{20261212};
    QByteArray bytes(int n) {
        QByteArray b(n, '\0');
        for (char& c : b)
            c = char(motor() & 0xFF);
        return b;
    }
    int entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(motor); }
};

// Enciphers one block with our block function and checks that it deciphers back.
QByteArray nossoBloco(CifraBloco& b, const QByteArray& chave, const QByteArray& bloco) {
    EXPECT_TRUE(b.defineChave(chave));
    QByteArray x = bloco;
    b.cifraBloco(cifra::dadosDe(x));
    QByteArray y = x;
    b.decifraBloco(cifra::dadosDe(y));
    EXPECT_EQ(y.toHex(), bloco.toHex());
    return x;
}

QByteArray invertePalavras(const QByteArray& b) { // each 32-bit word's bytes reversed
    QByteArray r = b;
    for (qsizetype i = 0; i + 4 <= r.size(); i += 4)
        std::reverse(r.begin() + i, r.begin() + i + 4);
    return r;
}

constexpr int kRondas = 200;

QByteArray mesmo(const QByteArray& b) {
    return b;
}

// libgcrypt reads GOST's key and block as little-endian words with the
// block's first word in N1 and writes N1 first; this class reads block words
// big-endian and returns (N2, N1). Key words are little-endian in both.
QByteArray gostDeles(const QByteArray& saida) {
    const QByteArray r = invertePalavras(saida);
    return r.mid(4) + r.left(4);
}

struct Caso {
    const char* nome;
    std::function<std::unique_ptr<CifraBloco>()> cria;
    int algoritmo;
    int chaveMinima, chaveMaxima;
    const char* sbox = nullptr;
    QByteArray (*paraGcrypt)(const QByteArray&) = mesmo;
    QByteArray (*deGcrypt)(const QByteArray&) = mesmo;
};

const Caso kCasos[] = {
    {"DES", [] { return std::make_unique<des::Bloco>(); }, GCRY_CIPHER_DES, 8, 8},
    // The published layout on the round function and key expansion that the
    // suite's Blowfish shares.
    {"Blowfish", [] { return std::make_unique<teste::BlowfishPublicado>(); }, GCRY_CIPHER_BLOWFISH, 1, 56},
    {"GOST", [] { return std::make_unique<gost::Bloco>(teste::kMagma); }, GCRY_CIPHER_GOST28147, 32, 32,
     "1.2.643.7.1.2.5.1.1", invertePalavras, gostDeles},
    {"AES-128", [] { return std::make_unique<NucleoRijndael>(4); }, GCRY_CIPHER_AES128, 16, 16},
    {"AES-192", [] { return std::make_unique<NucleoRijndael>(4); }, GCRY_CIPHER_AES192, 24, 24},
    {"AES-256", [] { return std::make_unique<NucleoRijndael>(4); }, GCRY_CIPHER_AES256, 32, 32},
    // The published convention; the class reverses the four-byte groups.
    {"Serpent-256", [] { return std::make_unique<NucleoSerpent>(); }, GCRY_CIPHER_SERPENT256, 32, 32},
    {"Twofish-128", [] { return std::make_unique<NucleoTwofish>(); }, GCRY_CIPHER_TWOFISH128, 16, 16},
    {"Twofish-256", [] { return std::make_unique<NucleoTwofish>(); }, GCRY_CIPHER_TWOFISH, 32, 32},
};

} // namespace

TEST(Gcrypt, BlocosIguaisAosDaGcrypt) {
    Aleatorio a;
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nome);
        for (int i = 0; i < kRondas; ++i) {
            auto b = c.cria();
            const QByteArray chave = a.bytes(a.entre(c.chaveMinima, c.chaveMaxima));
            const QByteArray bloco = a.bytes(b->tamanhoBloco());
            const QByteArray deles =
                gcrypt(c.algoritmo, GCRY_CIPHER_MODE_ECB, chave, c.paraGcrypt(bloco), c.sbox);
            EXPECT_EQ(nossoBloco(*b, chave, bloco).toHex(), c.deGcrypt(deles).toHex());
        }
    }
}

TEST(Gcrypt, RC4) {
    Aleatorio a;
    for (int i = 0; i < kRondas; ++i) {
        const QByteArray chave = a.bytes(a.entre(5, 256)), dados = a.bytes(a.entre(1, 600));
        clsCrypRC4 rc4;
        QByteArray nosso = dados;
        ASSERT_TRUE(rc4.EncryptByte(nosso, Ansi::toUnicode(chave)));
        EXPECT_EQ(nosso.toHex(), gcrypt(GCRY_CIPHER_ARCFOUR, GCRY_CIPHER_MODE_STREAM, chave, dados).toHex());
    }
}
