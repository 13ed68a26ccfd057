/*
 * Tests how a screen mode is chosen and switched. ModosEcra::escolher returns the index of the
 * best mode of an exact width and height in a list. ModosEcra::mudar and EDiv::MudaResolucao
 * switch an X display to such a mode, and report a message when they cannot. The switching tests
 * run on Xvfb and Xorg-dummy servers started by teste::ServidorX, and are skipped when those
 * cannot start.
 */
#include "ServidorX.h"
#include "core/EDivSistema.h"
#include "core/ModosEcra.h"
#include "support/BaseTeste.h"

#include <QGuiApplication>

using ModosEcra::Modo;

TEST(ModosEcra, EscolheOModoDoTamanhoPedido) {
    // The mark letters set the three flags in order: 'i' interlaced, 'p' preferred, '*' current.
    auto modo = [](int l, int a, double hz, const char* marcas = "") {
        const QByteArray m(marcas);
        return Modo{0, l, a, hz, m.contains('i'), m.contains('p'), m.contains('*')};
    };
    struct Caso {
        const char* caso;
        QList<Modo> modos;
        int largura, altura;
        std::optional<qsizetype> escolhido;
    };
    // Only the exact width and height match, so swapping them matches nothing. Ties go to the
    // current mode, then the preferred one, then progressive before interlaced, then the highest
    // rate, then the first in the list. With no match, or sizes like 0 x -1, the result is
    // nullopt.
    const Caso casos[] = {
        {"no modes", {}, 800, 600, std::nullopt},
        {"no mode of that size", {modo(1024, 768, 60, "*p"), modo(800, 500, 60)}, 800, 600, std::nullopt},
        {"width and height both count",
         {modo(800, 768, 60), modo(1024, 600, 60), modo(800, 600, 60)},
         800,
         600,
         2},
        {"the current one needs no change", {modo(800, 600, 75), modo(800, 600, 60, "*")}, 800, 600, 1},
        {"current before preferred", {modo(800, 600, 75, "p"), modo(800, 600, 60, "*")}, 800, 600, 1},
        {"preferred before a faster one", {modo(1024, 768, 85), modo(1024, 768, 60, "p")}, 1024, 768, 1},
        {"progressive before interlaced", {modo(1920, 1080, 120, "i"), modo(1920, 1080, 50)}, 1920, 1080, 1},
        {"the fastest rate", {modo(800, 600, 56), modo(800, 600, 72), modo(800, 600, 60)}, 800, 600, 1},
        {"the first among equals", {modo(640, 480, 60), modo(640, 480, 60)}, 640, 480, 0},
        {"a size turned on its side is another mode", {modo(600, 800, 60)}, 800, 600, std::nullopt},
        {"nonsense sizes", {modo(800, 600, 60)}, 0, -1, std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ModosEcra::escolher(c.modos, c.largura, c.altura), c.escolhido) << c.caso;
}

TEST(MudaResolucao, SemEcraXNadaMuda) {
    // On xcb the call would switch the real display running the tests, so the test is skipped.
    if (QGuiApplication::platformName() == "xcb") GTEST_SKIP() << "would switch the screen this test runs on";
    QString erro;
    EXPECT_FALSE(EDiv::MudaResolucao(800, 600, &erro));
    EXPECT_EQ(erro, "O programa não está a ser mostrado num ecrã X: não pode mudar a resolução do ecrã.");
    // With no error pointer, the call still fails quietly.
    EXPECT_FALSE(EDiv::MudaResolucao(800, 600)); // no text asked for

    erro.clear();
    EXPECT_FALSE(ModosEcra::mudar("unix:65000", 800, 600, &erro)); // no server there
    EXPECT_EQ(erro, "Não foi possível ligar ao ecrã X \"unix:65000\".");
}

// Xvfb has the one mode of its screen: any other is refused and nothing changes.
TEST(MudaResolucao, XvfbSoTemOSeuModo) {
    // An empty display name means Xvfb did not start, and falha says why.
    const auto x = teste::ServidorX::xvfb({1024, 768});
    if (x.ecra().isEmpty()) GTEST_SKIP() << x.falha().toStdString();
    QString erro;
    EXPECT_FALSE(ModosEcra::mudar(x.ecra(), 800, 600, &erro));
    // The message names the output ("screen" under Xvfb), and the size stays at 1024 x 768.
    EXPECT_EQ(erro, QString("A saída screen do ecrã X \"%1\" não tem o modo 800 x 600.").arg(x.ecra()));
    EXPECT_EQ(teste::tamanhoEcra(x.ecra()), QSize(1024, 768));
    // The mode it shows is already applied.
    erro.clear();
    EXPECT_TRUE(ModosEcra::mudar(x.ecra(), 1024, 768, &erro)) << erro.toStdString();
    EXPECT_EQ(teste::tamanhoEcra(x.ecra()), QSize(1024, 768));
}

// Xorg's dummy driver switches for real: there and back, the screen following.
TEST(MudaResolucao, XorgDummyMudaEVolta) {
    // The dummy driver lists both modes, and the first is the starting size checked below.
    const auto x = teste::ServidorX::xorgDummy({"1024x768", "800x600"});
    if (x.ecra().isEmpty()) GTEST_SKIP() << x.falha().toStdString();
    ASSERT_EQ(teste::tamanhoEcra(x.ecra()), QSize(1024, 768));
    QString erro;
    EXPECT_TRUE(ModosEcra::mudar(x.ecra(), 800, 600, &erro)) << erro.toStdString();
    EXPECT_EQ(teste::tamanhoEcra(x.ecra()), QSize(800, 600));

    EXPECT_FALSE(ModosEcra::mudar(x.ecra(), 1000, 700, &erro));
    // A mode the output lacks fails and names output DUMMY0, leaving the earlier switch to 800 x
    // 600 in place.
    EXPECT_EQ(erro, QString("A saída DUMMY0 do ecrã X \"%1\" não tem o modo 1000 x 700.").arg(x.ecra()));
    EXPECT_EQ(teste::tamanhoEcra(x.ecra()), QSize(800, 600));

    erro.clear();
    EXPECT_TRUE(ModosEcra::mudar(x.ecra(), 1024, 768, &erro)) << erro.toStdString();
    EXPECT_EQ(teste::tamanhoEcra(x.ecra()), QSize(1024, 768));
}
