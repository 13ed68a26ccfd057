// The cipher front door: selectors, blank texts, round trips and the
// server-list key setting.
#include "GeradorFixo.h"
#include "crypto/clsCrypBlowfish.h"
#include "crypto/clsEncripta.h"
#include "platform/Definicoes.h"
#include "support/BaseTeste.h"

#include <gtest/gtest.h>

namespace {
// The selectors whose cipher gives the text back as it was (Serpent, 5,
// gives it back with its padding: see clsCrypSerpentTeste.cpp).
const int kSelectores[] = {0, 1, 2, 3, 4, 6, 7, 8};
} // namespace

TEST(Encripta, TextoEmBrancoEmTodosOsSelectores) {
    clsEncripta e;
    for (int tipo = -1; tipo <= clsEncripta::NumeroCifras; ++tipo)
        for (const QString& branco : {QString(), QString("   ")}) {
            EXPECT_EQ(e.Encripta(tipo, "SolBarunEfti", branco), QString()) << tipo;
            EXPECT_EQ(e.Desencripta(tipo, "SolBarunEfti", branco), QString()) << tipo;
        }
}

TEST(Encripta, IdaEVoltaPorSelector) {
    clsEncripta e;
    const QString textos[] = {"segredo", "  com espaços  ", QString::fromUtf8("Palavra-passe: ç€é"), "\tx"};
    for (int tipo : kSelectores)
        for (const QString& t : textos) {
            const QString hex = e.Encripta(tipo, "SolBarunEfti", t);
            ASSERT_FALSE(hex.isEmpty()) << tipo;
            EXPECT_EQ(clsEncripta().Desencripta(tipo, "SolBarunEfti", hex), t) << tipo;
        }
    // Two calls differ where the cipher has an envelope.
    EXPECT_NE(e.Encripta(0, "k", "x"), e.Encripta(0, "k", "x"));
}

TEST(Encripta, FalhasDevolvemNadaEmVezDeLixo) {
    clsEncripta e;
    const QString hex = e.Encripta(0, "SolBarunEfti", "segredo");
    EXPECT_FALSE(e.Desencripta(0, "OutraChave", hex).has_value());
    EXPECT_FALSE(e.Desencripta(0, "SolBarunEfti", hex.left(hex.size() - 2)).has_value());
    EXPECT_FALSE(e.Desencripta(0, "SolBarunEfti", "nao e hexadecimal").has_value());
    for (int tipo : {9, -1}) {
        EXPECT_EQ(e.Encripta(tipo, "k", "texto"), QString());
        EXPECT_FALSE(e.Desencripta(tipo, "k", hex).has_value());
    }
    // An empty key enciphers nothing.
    for (int tipo : kSelectores)
        EXPECT_EQ(e.Encripta(tipo, "", "texto"), QString()) << tipo;
}

TEST(Encripta, IgualAoBlowfishDirecto) {
    // Selector 0 is the stored envelope itself: what the class gives, the
    // front door gives.
    teste::GeradorFixo fixo;
    const QString pela = clsEncripta().Encripta(0, "SolBarunEfti", "abc");
    fixo.reinicia();
    EXPECT_EQ(clsCrypBlowfish().EncryptString("abc", "SolBarunEfti", true), pela);
    EXPECT_EQ(pela.size(), 32);
}

TEST(Encripta, ChaveDosServidoresNasDefinicoes) {
    teste::DefinicoesTeste definicoes;
    EXPECT_EQ(clsEncripta::ChaveServidores(), "SolBarunEfti");
    Definicoes::SaveSetting("WQuorvant", "Cifra", "ChaveServidores", "");
    EXPECT_EQ(clsEncripta::ChaveServidores(), "SolBarunEfti");
    Definicoes::SaveSetting("WQuorvant", "Cifra", "ChaveServidores", "OutraChaveLocal");
    EXPECT_EQ(clsEncripta::ChaveServidores(), "OutraChaveLocal");
}
