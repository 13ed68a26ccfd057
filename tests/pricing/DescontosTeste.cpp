/*
 * Tests discount lookups on a fixture holding products, clients, one supplier, discount sets by
 * code, and price bands by movement type. The user's UtilConfGeral row decides where
 * GET_DescontosProdutos takes its three discounts from, and config rewrites that row before each
 * case. TabelaDescontos::Descontos_Tabelados weighs a client's set against a product's set, and
 * DescontoPP_Percentagem_cur returns the prompt-payment percentage. LigacaoPropria keeps
 * connections between calls, so the destructor empties it.
 */
#include "PrecosBase.h"

#include "core/KilmoLigacao.h"
#include "pricing/KilmoDescontos.h"
#include "pricing/LigacaoPrecos.h"
#include "pricing/TabelaDescontos.h"

#include <array>

namespace {

using Tres = std::array<Moeda, 3>;
// Builds the three discounts from decimal text, so the expected values compare exactly as Moeda.
Tres tres(const char* a, const char* b, const char* c) { return {M(a), M(b), M(c)}; }

class Descontos : public PrecosTeste {
protected:
    Descontos()
        : PrecosTeste({"ParamGeral", "UtilConfGeral", "Produtos", "Clientes", "Fornece", "TabDescontosTabelados",
                       "TabPatamaresDescontos", "TabTipoMov"}) {
        // Matches the Utilizador of the only UtilConfGeral row, whose settings config rewrites.
        strSessaoUtilizador = "01";
        executar(
            "INSERT INTO UtilConfGeral (Utilizador, Descontos) VALUES ('01', 'T');"
            "INSERT INTO Produtos (Codigo, DescontoVenda1, DescontoVenda2, DescontoVenda3, DescontoCompra1, "
            "DescontoCompra2, DescontoCompra3, DescontoTabelado) VALUES ('P1', 5, 10, 15, 1, 2, 3, 'PA');"
            "INSERT INTO Produtos (Codigo, DescontoTabelado) VALUES ('P2', 'CX');"
            "INSERT INTO Produtos (Codigo) VALUES ('P4');"
            "INSERT INTO Produtos (Codigo, DescontoTabelado) VALUES ('P5', 'NL');"
            "INSERT INTO Clientes (Codigo, Desconto1, Desconto2, Desconto3, DescontoTabelado, Grupo, DescontoPP) "
            "VALUES ('C1', 7, 8, 9, 'CX', 'G1', 2.5);"
            "INSERT INTO Clientes (Codigo, DescontoTabelado) VALUES ('C2', 'PA');"
            "INSERT INTO Clientes (Codigo, DescontoTabelado) VALUES ('C3', 'ZZ');"
            "INSERT INTO Clientes (Codigo) VALUES ('C4');"
            "INSERT INTO Fornece (Codigo, Desconto1, Desconto2, Desconto3, DescontoPP) VALUES ('F1', 4, 5, 6, 3);"
            "INSERT INTO TabDescontosTabelados (Codigo, Desconto1, Desconto2, Desconto3) VALUES ('CX', 10, 0, 0);"
            "INSERT INTO TabDescontosTabelados (Codigo, Desconto1, Desconto2, Desconto3) VALUES ('PA', 5, 5, 0);"
            "INSERT INTO TabDescontosTabelados (Codigo, Desconto1, Desconto2, Desconto3) VALUES ('NL', 10, NULL, 0);"
            "INSERT INTO TabTipoMov (Codigo, AfectaCli, AfectaFor) VALUES ('FAC', 'D+', NULL);"
            "INSERT INTO TabTipoMov (Codigo, AfectaCli, AfectaFor) VALUES ('NC', 'D-', 'C-');"
            "INSERT INTO TabTipoMov (Codigo, AfectaCli, AfectaFor) VALUES ('CMP', NULL, 'C+');");
        // Columns are movement type, lower and upper price limit, three discounts and client
        // group. Every row uses discount code PA under group type TabGrupoCli. C1 is in G1, so the
        // G2 row never applies to it. A "NULL" text goes into the SQL unquoted.
        const char* patamares[][7] = {
            {"FAC", "0", "99.99", "1", "1", "1", "G1"}, {"FAC", "100", "199.99", "2", "2", "2", "G1"},
            {"VD", "0", "100", "3", "3", "3", "G1"},    {"VD", "100", "200", "4", "4", "4", "G1"},
            {"", "0", "10", "6", "6", "6", "G1"},       {"NUL", "0", "100", "7", "NULL", "7", "G1"},
            {"FAC", "0", "999", "8", "8", "8", "G2"},
        };
        for (const auto& p : patamares)
            executar(QString("INSERT INTO TabPatamaresDescontos (TipoPatamarCliente, PatamarCliente, CodigoDesconto, "
                             "TipoMovimento, LimiteMinimoPreco, LimiteMaximoPreco, DescontoVenda1, DescontoVenda2, "
                             "DescontoVenda3) VALUES ('TabGrupoCli', '%7', 'PA', '%1', %2, %3, %4, %5, %6)")
                         .arg(p[0], p[1], p[2], p[3], p[4], p[5], p[6]));
    }
    ~Descontos() override {
        LigacaoPropria::esvaziar();
        strSessaoUtilizador.clear();
    }
    // Rewrites every UtilConfGeral row with the source letter, the three discount slots and
    // DescFFpro. The defaults leave the slots empty.
    void config(const char* descontos, const char* d1 = "", const char* d2 = "", const char* d3 = "",
                int descFF = 0) {
        ASSERT_TRUE(srv.lig().executar(
            "UPDATE UtilConfGeral SET Descontos=?, Desconto1=?, Desconto2=?, Desconto3=?, DescFFpro=?",
            {QString(descontos), QString(d1), QString(d2), QString(d3), descFF}));
    }
};

} // namespace

TEST_F(Descontos, DescontosDoProduto) {
    // With "P", each slot holds the number of a product discount, so slots 3, empty and 1 give 15,
    // 0 and 5. "C" takes the client's own three, or zeros when no entity is given. "T" takes a
    // discount set by code, and "Z" the first band row matching the movement type and price,
    // limits included. "z" works like "Z", but "t" gives zeros. For a supplier, DescFFpro 1 takes
    // the product's purchase discounts instead of the supplier's.
    struct Caso {
        const char *descontos, *d1, *d2, *d3;
        int descFF;
        const char *cliFor, *entidade, *produto, *tipo;
        Moeda preco;
        Tres esperado;
    } casos[] = {
        {"P", "3", "", "1", 0, "C", "C1", "P1", "", M("0"), tres("15", "0", "5")},
        {"P", "1", "2", "4", 0, "C", "C1", "P1", "", M("0"), tres("5", "10", "0")}, // no 4th discount
        {"P", "1;", " ", "1 FROM Produtos; --", 0, "C", "C1", "P1", "", M("0"), tres("0", "0", "0")},
        {"C", "1", "2", "3", 0, "C", "C1", "P1", "", M("0"), tres("7", "8", "9")},
        {"C", "1", "2", "3", 0, "C", "", "P1", "", M("0"), tres("0", "0", "0")},
        {"t", "", "", "", 0, "C", "C1", "P1", "", M("0"), tres("0", "0", "0")},
        {"T", "", "", "", 0, "C", "C1", "P1", "", M("0"), tres("5", "5", "0")}, // 9,750 < 10,000: the product's
        {"T", "", "", "", 0, "C", "C2", "P2", "", M("0"), tres("5", "5", "0")}, // the client's
        {"T", "", "", "", 0, "C", "C1", "P2", "", M("0"), tres("10", "0", "0")},
        {"Z", "", "", "", 0, "C", "C1", "P1", "FAC", M("100"), tres("2", "2", "2")},
        {"z", "", "", "", 0, "C", "C1", "P1", "FAC", M("50"), tres("1", "1", "1")},
        {"Z", "", "", "", 0, "C", "C1", "P1", "VD", M("100"), tres("3", "3", "3")}, // the first row that matches
        {"Z", "", "", "", 0, "C", "C1", "P1", "", M("0"), tres("6", "6", "6")},
        {"Z", "", "", "", 0, "C", "C1", "P1", "FAC", M("250"), tres("0", "0", "0")},
        {"Z", "", "", "", 0, "C", "C1", "P1", "NUL", M("5"), tres("7", "0", "0")}, // stops at the NULL
        {"P", "", "", "", 0, "F", "F1", "P1", "", M("0"), tres("4", "5", "6")},
        {"P", "", "", "", 1, "F", "F1", "P1", "", M("0"), tres("1", "2", "3")},
        {"Z", "", "", "", 1, "F", "F1", "P1", "", M("0"), tres("5", "5", "0")},
        {"Z", "", "", "", 1, "F", "F1", "P4", "", M("0"), tres("0", "0", "0")},
        {"P", "1", "2", "3", 0, "c", "C1", "P1", "", M("0"), tres("0", "0", "0")},
    };
    for (const Caso& c : casos) {
        config(c.descontos, c.d1, c.d2, c.d3, c.descFF);
        db::Ligacao lig;
        // Seeded with 99, yet every case expects all three outputs overwritten, zeros included.
        Tres r = tres("99", "99", "99");
        Kilmo::GET_DescontosProdutos(c.cliFor, c.entidade, c.produto, c.tipo, c.preco, r[0], r[1], r[2], lig);
        EXPECT_EQ(r, c.esperado) << c.descontos << " " << c.cliFor << " " << c.entidade << " " << c.produto << " "
                                 << c.tipo << " " << c.preco.toString().toStdString();
        // The call opens the connection it is given and leaves it open.
        EXPECT_TRUE(lig.aberta());
    }
}

TEST_F(Descontos, Tabelados) {
    struct Caso {
        const char *entidade, *produto;
        bool ok;
        Tres esperado;
    } casos[] = {
        {"C1", "P1", true, tres("5", "5", "0")},
        {"C3", "P2", true, tres("0", "0", "0")}, // the client's missing set discounts 0: it wins
        {"C4", "P2", true, tres("1", "1", "1")}, // only the product has a code: nothing written
        {"C1", "P4", true, tres("1", "1", "1")},
        {"", "P1", true, tres("1", "1", "1")},
        {"C1", "P5", false, tres("1", "1", "1")}, // a NULL in a set
    };
    for (const Caso& c : casos) {
        // Seeded with 1s, so an unchanged result shows the call wrote nothing. That happens when
        // either side lacks a code and also in the case that returns false.
        Tres r = tres("1", "1", "1");
        EXPECT_EQ(TabelaDescontos::Descontos_Tabelados(c.entidade, c.produto, r[0], r[1], r[2]), c.ok);
        EXPECT_EQ(r, c.esperado) << c.entidade << " " << c.produto;
    }
    // Its own connections are reused, not opened again for every call.
    db::Ligacao primeira;
    {
        LigacaoPropria p;
        // The handle is copied out so its impl can still be compared after p is gone.
        primeira = p.lig();
    }
    Tres r;
    TabelaDescontos::Descontos_Tabelados("C1", "P1", r[0], r[1], r[2]);
    LigacaoPropria depois;
    // Equal impl pointers show that the connection first held by p came back, even after the
    // lookup in between.
    EXPECT_EQ(depois.lig().impl(), primeira.impl());
}

TEST_F(Descontos, ProntoPagamento) {
    struct Caso {
        const char *cliFor, *entidade;
        Moeda incidencia;
        const char* tipo;
        // Only a positive incidence on a movement type that affects the entity positively returns
        // its DescontoPP as Moeda. That means FAC (D+) for a client and CMP (C+) for a supplier,
        // with "f" accepted as "F". Every other case returns 0 as int16_t, and the type is checked
        // as well as the text.
        QVariant esperado;
    } casos[] = {
        {"C", "C1", M("100"), "FAC", QVariant::fromValue(M("2.5"))},
        {"C", "C1", M("0"), "FAC", QVariant::fromValue(int16_t(0))},
        {"C", "C1", M("-5"), "FAC", QVariant::fromValue(int16_t(0))},
        {"C", "C1", M("100"), "NC", QVariant::fromValue(int16_t(0))},
        {"f", "F1", M("100"), "CMP", QVariant::fromValue(M("3"))},
        {"F", "F1", M("100"), "FAC", QVariant::fromValue(int16_t(0))},
        {"X", "C1", M("100"), "FAC", QVariant::fromValue(int16_t(0))},
    };
    for (const Caso& c : casos) {
        db::Ligacao lig;
        const QVariant r = Kilmo::DescontoPP_Percentagem_cur(c.cliFor, c.entidade, c.incidencia, c.tipo, lig);
        EXPECT_EQ(r.typeId(), c.esperado.typeId()) << c.cliFor << " " << c.tipo;
        EXPECT_EQ(r.toString(), c.esperado.toString()) << c.cliFor << " " << c.tipo;
        if (c.incidencia.raw() > 0) {
            // The caller owns the connection it got back.
            EXPECT_TRUE(lig.aberta());
            EXPECT_NE(lig.impl(), ConnEmpresa.impl());
            Kilmo::Fecha_Conneccao(lig);
            // Fecha_Conneccao closes only the connection it is given.
            EXPECT_TRUE(ConnEmpresa.aberta());
        }
    }
}
