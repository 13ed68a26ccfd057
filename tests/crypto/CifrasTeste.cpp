// The cipher classes through their public members: round trips over a table
// of texts and keys, the failures every class must report, and what each
// class's key and envelope do of their own.
#include "GeradorFixo.h"
#include "ReferenciasTeste.h"
#include "crypto/clsCrypBlowfish.h"
#include "crypto/clsCrypDES.h"
#include "crypto/clsCrypGost.h"
#include "crypto/clsCrypRC4.h"
#include "crypto/clsCrypSkipjack.h"
#include "crypto/clsCrypTEA.h"
#include "crypto/clsCrypTwofish.h"
#include "platform/Ansi.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Familia {
    const char* nome;
    std::function<std::unique_ptr<CifraBase>()> cria;
    int bloco;         // 0: stream cipher, no envelope
    bool decifraVazio; // DecryptString("") answers "" at once
};

template <class C> std::unique_ptr<CifraBase> cria() {
    return std::make_unique<C>();
}

const Familia kFamilia[] = {
    {"Blowfish", cria<clsCrypBlowfish>, 8, false},
    {"DES", cria<clsCrypDES>, 8, false},
    {"Gost", cria<clsCrypGost>, 8, true},
    {"RC4", cria<clsCrypRC4>, 0, true},
    {"Skipjack", cria<clsCrypSkipjack>, 8, false},
    {"TEA", cria<clsCrypTEA>, 8, false},
    {"Twofish", cria<clsCrypTwofish>, 16, false},
};

const QString kTextos[] = {
    "",
    "a",
    "1234",
    "12345",
    "doze bytes!!",
    "  espaços à volta  ",
    QString::fromUtf8("Ação é 100€ – “citação”"),
    QString(1000, 'x'),
};
const QString kChaves[] = {"k", "SolBarunEfti", QString::fromUtf8("chave€ç"), QString(100, 'K') + "fim"};

int64_t tamanhoCifrado(const Familia& f, int64_t n) {
    return f.bloco ? CifraEnvelope::tamanhoEnvelope(n, f.bloco) : n;
}

} // namespace

TEST(Cifras, IdaEVoltaEmHexadecimal) {
    const QRegularExpression soHex("^[0-9A-F]*$");
    for (const Familia& f : kFamilia)
        for (const QString& chave : kChaves)
            for (const QString& texto : kTextos) {
                SCOPED_TRACE(testing::Message()
                             << f.nome << " chave=" << chave.size() << " texto=" << texto.size());
                auto c = f.cria();
                const auto hex = c->EncryptString(texto, chave, true);
                ASSERT_TRUE(hex.has_value());
                EXPECT_EQ(hex->size(), 2 * tamanhoCifrado(f, texto.size()));
                EXPECT_TRUE(soHex.match(*hex).hasMatch());
                EXPECT_EQ(f.cria()->DecryptString(*hex, chave, true), texto);
                // Without the hexadecimal form, one character per byte.
                const auto bruto = c->EncryptString(texto, chave, false);
                ASSERT_TRUE(bruto.has_value());
                EXPECT_EQ(c->DecryptString(*bruto, chave, false), texto);
            }
}

// The digits written block by block are those of the enciphered bytes, with
// the same progress; a key missing is refused as there.
TEST(Cifras, HexadecimalDosBytesIgualAoDoTexto) {
    teste::GeradorFixo fixo;
    for (const Familia& f : kFamilia)
        for (const QString& texto : kTextos) {
            SCOPED_TRACE(testing::Message() << f.nome << " texto=" << texto.size());
            std::vector<int32_t> vistosBytes, vistosHex;
            auto a = f.cria(), b = f.cria();
            a->Progress = [&](int32_t& p) { vistosBytes.push_back(p); };
            b->Progress = [&](int32_t& p) { vistosHex.push_back(p); };
            QByteArray bytes = Ansi::fromUnicode(texto);
            fixo.reinicia();
            const auto hex = b->cifraParaHex(bytes, "SolBarunEfti");
            fixo.reinicia();
            ASSERT_TRUE(a->EncryptByte(bytes, "SolBarunEfti"));
            ASSERT_TRUE(hex.has_value());
            EXPECT_EQ(*hex, bytes.toHex().toUpper());
            EXPECT_EQ(vistosHex, vistosBytes);
        }
    EXPECT_FALSE(kFamilia[0].cria()->cifraParaHex("texto").has_value());
}

TEST(Cifras, FalhasClaras) {
    for (const Familia& f : kFamilia) {
        SCOPED_TRACE(f.nome);
        // Used before a key is set, or given an empty key: refused, no crash.
        auto c = f.cria();
        EXPECT_FALSE(c->EncryptString("texto").has_value());
        QByteArray a("texto");
        EXPECT_FALSE(c->EncryptByte(a));
        EXPECT_FALSE(c->DecryptByte(a));
        EXPECT_EQ(a, "texto");
        EXPECT_FALSE(c->Key(""));
        EXPECT_FALSE(c->ultimoErro().isEmpty());
        // An empty key argument keeps the key set before.
        ASSERT_TRUE(c->Key("chave"));
        EXPECT_FALSE(c->Key(""));
        const auto hex = c->EncryptString("segredo", "", true);
        ASSERT_TRUE(hex.has_value());
        EXPECT_EQ(f.cria()->DecryptString(*hex, "chave", true), QString("segredo"));
        EXPECT_EQ(c->DecryptString("", "chave", true).has_value(), f.decifraVazio);
        if (!f.bloco) continue;

        // Wrong key, damaged text, cut text: no value, not garbage.
        QString estragado = *hex;
        estragado[16] = estragado[16] == u'0' ? u'1' : u'0';
        const QString casos[] = {*hex, estragado, hex->left(hex->size() - 2), hex->left(16)};
        const QString chaves[] = {"outra", "chave", "chave", "chave"};
        for (size_t i = 0; i < std::size(casos); ++i) {
            auto d = f.cria();
            EXPECT_FALSE(d->DecryptString(casos[i], chaves[i], true).has_value()) << i;
            EXPECT_TRUE(d->ultimoErro().startsWith("Incorrect size descriptor in")) << i;
        }
        // A failed file decipherment writes nothing (see also the frame's tests).
    }
}

TEST(Cifras, EnvelopeAleatorioOuReproduzivel) {
    for (const Familia& f : kFamilia) {
        if (!f.bloco) continue;
        SCOPED_TRACE(f.nome);
        auto c = f.cria();
        const auto a = c->EncryptString("igual", "k", true), b = c->EncryptString("igual", "k", true);
        EXPECT_NE(a, b);
        EXPECT_EQ(c->DecryptString(*a, "k", true), c->DecryptString(*b, "k", true));
        teste::GeradorFixo fixo;
        const auto x = c->EncryptString("igual", "k", true);
        fixo.reinicia();
        EXPECT_EQ(f.cria()->EncryptString("igual", "k", true), x);
    }
}

// A key given after others enciphers exactly as on a fresh object, and a key
// text's cut, repetition or parity leave the result unchanged where the
// cipher ignores them.
TEST(Cifras, ChavesEquivalentes) {
    struct Caso {
        const char* familia;
        QString chave, equivalente;
    };
    const QString k72 = QString(71, 'q') + "Z";
    auto comZeros = [](const QString& t, int n) { return t + QString(n, QChar(0)); };
    const Caso casos[] = {
        {"Blowfish", k72, k72 + "mais"},                      // only the first 72 bytes count
        {"DES", "abcdefgh", "abcdefgh-e-o-resto"},            // only the first 8
        {"DES", "abcdefgh", "`bcdefgi"},                      // the lowest bit of each byte is parity
        {"DES", "abc", QString("abc") + QChar(0) + QChar(0)}, // short keys end in zero bytes
        {"Gost", "abc", "abcabc"},                            // repeated up to 32 bytes
        {"Gost", "a", QString(32, 'a')},
        {"Gost", QString(32, 'g'), QString(32, 'g') + "h"},
        {"RC4", QString(256, 'r'), QString(256, 'r') + "extra"}, // only the first 256
        {"Skipjack", "abcde", "abcdeabcde"},                     // repeated with its own period
        {"Skipjack", "z", QString(10, 'z')},
        {"Skipjack", QString(128, 's'), QString(128, 's') + "t"},           // only the first 128 bytes
        {"TEA", "abc", comZeros("abc", 13)},                                // zero-filled to 16 bytes
        {"TEA", QString(16, 't'), QString(16, 't') + "u"},                  // only the first 16
        {"Twofish", "abcdefghij", comZeros("abcdefghij", 6)},               // 128-bit key, zero-filled
        {"Twofish", "abcd", comZeros("abcd", 12)},                          // short keys: 128 bits too
        {"Twofish", "abcdefghijklmnopq", comZeros("abcdefghijklmnopq", 7)}, // 192 bits
        {"Twofish", QString(32, 'w'), QString(32, 'w') + "x"},              // only the first 32 bytes
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.familia << " " << c.chave.left(10).toStdString());
        const Familia& f = *std::find_if(std::begin(kFamilia), std::end(kFamilia),
                                         [&](const Familia& x) { return qstrcmp(x.nome, c.familia) == 0; });
        teste::GeradorFixo fixo;
        auto um = f.cria();
        um->Key("outra chave");
        const auto a = um->EncryptString("texto de ensaio", c.chave, true);
        fixo.reinicia();
        const auto b = f.cria()->EncryptString("texto de ensaio", c.equivalente, true);
        EXPECT_EQ(a, b);
        fixo.reinicia();
        // A key that differs in a byte that counts gives another text.
        EXPECT_NE(f.cria()->EncryptString("texto de ensaio", "X" + c.chave.mid(1), true), a);
    }
}

TEST(Blowfish, DisposicaoDasTabelasEEmpacotamentoDaChave) {
    const blowfish::Nucleo t = blowfish::Bloco::tabelasIniciais();
    struct {
        int caixa, entrada;
        uint32_t valor;
    } const casos[] = {
        {0, 0, 0xD1310BA6},   {1, 0, 0x98DFB5AC},   {2, 0, 0x2FFD72DB},  {3, 0, 0xD01ADFB7},
        {0, 1, 0xB8E1AFED},   {0, 64, 0x4B7A70E9},  {3, 63, 0x6E85076A}, {0, 128, 0xE93D5A68},
        {0, 192, 0x3A39CE37}, {3, 255, 0x3AC372E6},
    };
    for (const auto& c : casos)
        EXPECT_EQ(t.S[c.caixa][c.entrada], c.valor) << c.caixa << "," << c.entrada;
    EXPECT_EQ(t.P[0], 0x243F6A88u);
    EXPECT_EQ(t.P[17], 0x8979FB1Bu);
    const blowfish::PArray w = blowfish::Bloco::empacotaChave(QByteArray("\x01\x02\x04\x08\x10", 5));
    EXPECT_EQ(w[0], 0x0103070Fu);
    EXPECT_EQ(w[1], 0x10111317u); // the key starts again after its last byte
}

TEST(Blowfish, EnvelopeGuardadoByteAByte) {
    teste::GeradorFixo fixo;
    const QString hex = *clsCrypBlowfish().EncryptString("abc", "SolBarunEfti", true);
    // Deciphered block by block and unchained by hand: the two filler words
    // and the length little-endian, the text, zeros to a whole block.
    blowfish::Bloco b;
    ASSERT_TRUE(b.defineChave("SolBarunEfti"));
    const QByteArray cifrado = QByteArray::fromHex(hex.toLatin1());
    QByteArray claro = cifrado, anterior(8, '\0');
    for (qsizetype k = 0; k < claro.size(); k += 8) {
        b.decifraBloco(cifra::dadosDe(claro) + k);
        for (int i = 0; i < 8; ++i)
            claro[k + i] = char(claro[k + i] ^ anterior[i]);
        anterior = cifrado.mid(k, 8);
    }
    EXPECT_EQ(claro.toHex(), QByteArray("04030201"
                                        "05030201"
                                        "03000000"
                                        "616263"
                                        "00"));
}

TEST(Blowfish, ProgressoTerminaEm100) {
    clsCrypBlowfish c;
    std::vector<int32_t> vistos;
    c.Progress = [&](int32_t& p) { vistos.push_back(p); };
    QByteArray a(100, 'p');
    ASSERT_TRUE(c.EncryptByte(a, "k"));
    EXPECT_EQ(vistos.back(), 100);
    vistos.clear();
    ASSERT_TRUE(c.DecryptByte(a));
    EXPECT_EQ(vistos.back(), 100);
}

TEST(Gost, FuncaoDeRondaNosExemplosDaNorma) {
    gost::Nucleo n(teste::kMagma);
    // g[k](a) of GOST R 34.12-2015's worked example.
    struct {
        uint32_t k, a, g;
    } const casos[] = {
        {0x87654321, 0xfedcba98, 0xfdcbc20c},
        {0xfdcbc20c, 0x87654321, 0x7e791a4b},
        {0x7e791a4b, 0xfdcbc20c, 0xc76549ec},
        {0xc76549ec, 0x7e791a4b, 0x9791c849},
    };
    for (const auto& c : casos)
        EXPECT_EQ(n.RoundFunction(c.a, c.k), c.g);
}

TEST(Gost, DecifraTextoVazioSemEvento) {
    clsCrypGost c;
    int eventos = 0;
    c.Progress = [&](int32_t&) { ++eventos; };
    EXPECT_EQ(c.DecryptString("", "k", true), QString());
    EXPECT_EQ(c.DecryptString("", "k", false), QString());
    EXPECT_EQ(eventos, 0);
}

TEST(RC4, FluxoSemEnvelope) {
    clsCrypRC4 c;
    std::vector<int32_t> vistos;
    c.Progress = [&](int32_t& p) { vistos.push_back(p); };
    QByteArray a("0123456789");
    ASSERT_TRUE(c.EncryptByte(a, "chave"));
    EXPECT_EQ(a.size(), 10);
    EXPECT_EQ(vistos, (std::vector<int32_t>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    // The keystream starts afresh at every call; deciphering is enciphering.
    QByteArray b("0123456789");
    ASSERT_TRUE(c.EncryptByte(b));
    EXPECT_EQ(a, b);
    ASSERT_TRUE(c.DecryptByte(a));
    EXPECT_EQ(a, "0123456789");

    QByteArray longo(300, 'x');
    vistos.clear();
    ASSERT_TRUE(c.EncryptByte(longo));
    EXPECT_EQ(vistos.size(), 101u);
    EXPECT_EQ(vistos[99], 99);

    vistos.clear();
    EXPECT_EQ(c.EncryptString("", "", true), QString());
    EXPECT_EQ(vistos, std::vector<int32_t>{100});
    vistos.clear();
    EXPECT_EQ(c.DecryptString("", "", true), QString());
    EXPECT_TRUE(vistos.empty());
}
