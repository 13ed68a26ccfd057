// The row arithmetic of the line sections and the page-total lists.
#include "documents/PrintDoc_2004.h"

#include <gtest/gtest.h>

using documentos::AvancoLinha;

namespace {

// Lines without memo at S 100, J 5 and a band ending at 250: 30 lines a page.
TEST(AvancoLinhaTeste, TrintaLinhasPorPagina)
{
    const int16_t S = 100, J = 5, B = 250;
    int16_t P = S;
    int pagina = 1, linhasNaPrimeira = 0, linha31Pagina = 0;
    int16_t linha31Row = 0;
    for (int n = 1; n <= 31; ++n) {
        if (n == 31) {
            linha31Pagina = pagina;
            linha31Row = P;
        }
        if (pagina == 1) ++linhasNaPrimeira;
        AvancoLinha a;
        a.inicio(P, J);
        P = a.seguinte();
        if (P >= B) {
            ++pagina;
            P = S;
        }
    }
    EXPECT_EQ(linhasNaPrimeira, 30);
    EXPECT_EQ(linha31Pagina, 2);
    EXPECT_EQ(linha31Row, 100);
}

TEST(AvancoLinhaTeste, MemosDeUmaLinha)
{
    struct Caso {
        const char* nome;
        std::vector<int32_t> fins; // row each memo reports; -1: a memo without text
        int16_t seguinte;
    } casos[] = {
        {"sem memo", {}, 105},
        {"memo até 104", {104}, 110},
        {"memo até 120", {120}, 126},
        {"memo vazio", {-1}, 106},
        {"o mais fundo de dois", {120, 104}, 126},
        {"vazio depois de um impresso", {120, -1}, 126},
    };
    for (const auto& c : casos) {
        AvancoLinha a;
        a.inicio(100, 5);
        for (int32_t f : c.fins) {
            if (f < 0) a.memoVazio();
            else a.memoImpresso(f);
        }
        EXPECT_EQ(a.seguinte(), c.seguinte) << c.nome;
    }
}

TEST(AvancoLinhaTeste, DesenhosDaLinha)
{
    AvancoLinha sem;
    sem.inicio(100, 5);
    // a frame y1 0, y2 0 on a line without memo: from P − J, J + 1 high
    EXPECT_EQ(sem.topoCaixa(0), 95);
    EXPECT_EQ(sem.alturaCaixa(0, false), 6);
    // a rule y1 = y2 = 1 at P + 1
    EXPECT_EQ(sem.baseRegua() + 1, 101);
    AvancoLinha com;
    com.inicio(100, 5);
    com.memoImpresso(120); // E = 21
    EXPECT_EQ(com.baseRegua() + 1, 100 + 21 + 1);
    EXPECT_EQ(com.alturaCaixa(2, false), 21 + 2 + 5);
    AvancoLinha curto;
    curto.inicio(100, 5);
    curto.memoImpresso(100); // E stays J
    EXPECT_EQ(curto.alturaCaixa(2, false), 5 + 2);
    EXPECT_EQ(curto.alturaCaixa(2, true), 5 + 2 + 5);
}

TEST(TotalPaginas, ListasPorEntrada)
{
    documentos::PrintDoc_2004 p;
    p.Acumula_TotalPaginas(10, 280, 30.5f, 0, QString(), 8, true, false, false, 255);
    p.Acumula_TotalPaginas(150, 280, 30, 1, QStringLiteral("Arial"), 10, false, false, true, 0);
    EXPECT_TRUE(p.blnTotPag);
    EXPECT_EQ(p.totPag.X, QStringLiteral("10<@>150"));
    EXPECT_EQ(p.totPag.Comp, QStringLiteral("30.5<@>30"));
    EXPECT_EQ(p.totPag.FontName, QStringLiteral("<@>Arial"));
    EXPECT_EQ(p.totPag.Bold, QStringLiteral("True<@>False"));
    EXPECT_EQ(p.totPag.Underline, QStringLiteral("False<@>True"));
    EXPECT_EQ(p.totPag.Color, QStringLiteral("255<@>0"));
    // a new run: the first field empties the lists
    p.blnTotPag = false;
    p.Acumula_TotalPaginas(20, 5, 0, 2, QString(), 0, false, false, false, 0);
    EXPECT_EQ(p.totPag.X, QStringLiteral("20"));
    EXPECT_EQ(p.totPag.FontName, QString());
    EXPECT_EQ(p.totPag.Align, QStringLiteral("2"));
}

} // namespace
