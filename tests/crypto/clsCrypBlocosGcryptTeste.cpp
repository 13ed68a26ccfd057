// The block functions of Rijndael, Serpent and Twofish against libgcrypt on
// random keys and blocks, and the published iterated Twofish series.
#include "crypto/clsCrypRijndaelNucleo.h"
#include "crypto/clsCrypSerpentNucleo.h"
#include "crypto/clsCrypTwofishNucleo.h"

#include <functional>
#include <gcrypt.h>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

// Runs once per process through a static local: the version check, secure memory turned off, then
// initialisation marked finished. It must run before any gcry_cipher_open.
void iniciaGcrypt() {
    static const bool pronto = [] {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    (void)pronto;
}

// Each byte is the low 8 bits of one engine output.
QByteArray aleatorios(std::mt19937& motor, int n) {
    QByteArray b(n, '\0');
    for (char& c : b)
        c = char(motor() & 0xFF);
    return b;
}

} // namespace

TEST(BlocosGcrypt, IguaisAoLibgcryptEmChavesEBlocosAleatorios) {
    iniciaGcrypt();
    struct Caso {
        const char* nome;
        int algoritmo;
        int chave;
        std::function<std::unique_ptr<CifraBloco>()> cria;
    };
    const Caso casos[] = {
        {"AES-128", GCRY_CIPHER_AES128, 16, [] { return std::make_unique<NucleoRijndael>(4); }},
        {"AES-192", GCRY_CIPHER_AES192, 24, [] { return std::make_unique<NucleoRijndael>(4); }},
        {"AES-256", GCRY_CIPHER_AES256, 32, [] { return std::make_unique<NucleoRijndael>(4); }},
        {"Serpent-256", GCRY_CIPHER_SERPENT256, 32, [] { return std::make_unique<NucleoSerpent>(); }},
        {"Twofish-128", GCRY_CIPHER_TWOFISH128, 16, [] { return std::make_unique<NucleoTwofish>(); }},
        {"Twofish-256", GCRY_CIPHER_TWOFISH, 32, [] { return std::make_unique<NucleoTwofish>(); }},
    };
    // A fixed seed makes every key and block repeat from run to run, so a key printed on failure
    // can be tried again.
    std::mt19937 motor(20261212);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // One object serves all 64 rounds, so each defineChave must fully replace the key before
        // it. The three AES cases differ only in key length, 16, 24 or 32 bytes.
        std::unique_ptr<CifraBloco> nosso = c.cria();
        const int tb = nosso->tamanhoBloco();
        // The step of the block loops below comes from tb, so both sides must agree on the block
        // size first.
        ASSERT_EQ(size_t(tb), gcry_cipher_get_algo_blklen(c.algoritmo));
        for (int volta = 0; volta < 64; ++volta) {
            const QByteArray chave = aleatorios(motor, c.chave);
            // Four blocks, so the plain text is always a whole number of blocks.
            const QByteArray claro = aleatorios(motor, tb * 4);
            gcry_cipher_hd_t hd = nullptr;
            // ECB enciphers each block on its own, as the separate cifraBloco calls do.
            ASSERT_EQ(gcry_cipher_open(&hd, c.algoritmo, GCRY_CIPHER_MODE_ECB, 0), 0u);
            ASSERT_EQ(gcry_cipher_setkey(hd, chave.constData(), chave.size()), 0u);
            QByteArray esperado(claro.size(), '\0');
            ASSERT_EQ(
                gcry_cipher_encrypt(hd, esperado.data(), esperado.size(), claro.constData(), claro.size()),
                0u);
            gcry_cipher_close(hd);

            ASSERT_TRUE(nosso->defineChave(chave));
            QByteArray dados = claro;
            auto* p = reinterpret_cast<uint8_t*>(dados.data());
            for (int k = 0; k < dados.size(); k += tb)
                nosso->cifraBloco(p + k);
            ASSERT_EQ(dados.toHex(), esperado.toHex()) << "chave " << chave.toHex().constData();
            for (int k = 0; k < dados.size(); k += tb)
                nosso->decifraBloco(p + k);
            // Deciphering in place must bring back the random plain text exactly.
            ASSERT_EQ(dados, claro);
        }
    }
}

// The Twofish paper's iterated tables: at step i the key is made of the
// plain texts of the steps before (newest first) and the plain text is the
// cipher text of step i - 2; step 49 gives the published value.
TEST(BlocosGcrypt, SerieIteradaDoTwofish) {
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
        // Step 1 uses a zero key and a zero block. Afterwards the key is the plain text just used
        // followed by the key before, cut to its length, and the new plain text is this step's
        // cipher text.
        for (int i = 1; i <= 49; ++i) {
            ASSERT_TRUE(tf.defineChave(chave));
            cifrado = claro;
            tf.cifraBloco(reinterpret_cast<uint8_t*>(cifrado.data()));
            QByteArray volta = cifrado;
            tf.decifraBloco(reinterpret_cast<uint8_t*>(volta.data()));
            ASSERT_EQ(volta, claro);
            // A 16-byte key keeps only the newest plain text, a 24-byte key adds 8 bytes of the
            // previous key, and a 32-byte key holds the two newest plain texts.
            chave = (claro + chave).left(c.chave);
            claro = cifrado;
        }
        // Compared as upper-case hex, as the published values are written.
        EXPECT_EQ(cifrado.toHex().toUpper(), QByteArray(c.final));
    }
}
