/*
 * Checks the Kilmo VAT helpers: taking VAT out of a price, and intra-community VAT rounded by the
 * entity. It also checks VAT-code equivalences by client and warehouse, the limit of four VAT
 * codes on a document or a list, and whether a document's codes share one zone. The fixture seeds
 * the codes, products, parties and equivalences; linha adds the document lines read by the
 * MovProduto checks.
 */
#include "PrecosBase.h"

#include "pricing/KilmoIva.h"
#include "ui/listas/KilmoListas.h"

namespace {

class Iva : public PrecosTeste {
protected:
    Iva()
        : PrecosTeste({"ParamGeral", "Produtos", "TabIVA", "Clientes", "Fornece", "ArmazensIVAS", "ClientesTabIVA",
                       "MovProduto"}) {
        executar("INSERT INTO ParamGeral (NomeEmpresa, CaiDecIvaGeral, CaiArreIvaGeral, ControlaIVA_FAF) "
                 "VALUES ('Empresa', 0, 3, '1');"
                 "INSERT INTO TabIVA (Codigo, Taxa, Incluido, TaxaInerente, Zona) VALUES ('I', 23, 1, 0, '1');"
                 "INSERT INTO TabIVA (Codigo, Taxa, Incluido, TaxaInerente, Zona) VALUES ('N', 23, 0, 23, '1');"
                 "INSERT INTO TabIVA (Codigo, Taxa, Incluido, TaxaInerente, Zona) VALUES ('R', 6, 0, 6, '1');"
                 "INSERT INTO TabIVA (Codigo, Taxa, Incluido, TaxaInerente, Zona) VALUES ('S', 13, 0, 0, '');"
                 "INSERT INTO TabIVA (Codigo, Taxa, Incluido, TaxaInerente, Zona) VALUES ('E', 0, 0, 0, '2');"
                 "INSERT INTO Produtos (Codigo, Medic, Medic_RetiraIvaCompras, IvaTaxaCompra, IvaTabVenda) "
                 "VALUES ('MED', '1', 1, 6, 'N');"
                 "INSERT INTO Produtos (Codigo, Medic, Medic_RetiraIvaCompras, IvaTaxaCompra, IvaTabVenda) "
                 "VALUES ('MED0', '1', 0, 6, 'E');"
                 "INSERT INTO Fornece (Codigo, DecIva, ArreIva) VALUES ('F1', 2, 1);"
                 "INSERT INTO Clientes (Codigo, DecIva, ArreIva) VALUES ('C1', 1, 2);"
                 "INSERT INTO ArmazensIVAS (Armazem, TabIva, TabIvaEquivalencia) VALUES ('A1', 'N', 'R');"
                 "INSERT INTO ClientesTabIVA (Cliente, TabIva, TabIvaEquivalente) VALUES ('C1', 'N', 'E');");
    }
    // A document line of user 01.
    void linha(const char* tipo, int numero, const char* iva, const char* produto = "MED", int selec = 1) {
        // SelecFecha defaults to 1, so the line counts as selected; a failed insert stops the
        // test.
        ASSERT_TRUE(srv.lig()
                        .inserirLinha("MovProduto", {{"Codigo", produto},
                                                     {"Tipo", tipo},
                                                     {"Numero", numero},
                                                     {"Ano", 2014},
                                                     {"Terceiro", "C1"},
                                                     {"CliFor", "C"},
                                                     {"Utilizador", "01"},
                                                     {"SelecFecha", selec},
                                                     {"IvaTabela", iva}})
                        .has_value());
    }
};

} // namespace

TEST_F(Iva, PrecoSemIva) {
    struct Caso {
        const char *codigo, *produto;
        Moeda preco;
        int32_t casas;
        Moeda esperado;
    } casos[] = {
        {"I", "", M("123"), -1, M("100")},          {"N", "", M("123.456"), -1, M("123.46")},
        {"XX", "", M("123.456"), -1, M("123.456")}, {"E", "MED", M("106"), -1, M("100")},
        {"I", "MED0", M("123"), -1, M("100")},      {"I", "", M("10"), 3, M("8.13")}, // 8.1301 to 3 decimals
        {"I", "", M("-10"), 2, M("-8.13")},
    };
    for (const Caso& c : casos) {
        db::Ligacao lig;
        int32_t casas = c.casas;
        EXPECT_EQ(Kilmo::Preco_Sem_IVA_cur(c.codigo, c.preco, c.produto, lig, casas), c.esperado) << c.codigo;
        // A negative decimal count comes back as 2; any other stays as passed.
        EXPECT_EQ(casas, c.casas < 0 ? 2 : c.casas);
    }
}

// Not-included N charges 23 %, so 100 gives 23; an included code and an unknown code both give 0.
// With kind "cx" and no entity the company's rounding applies, while an unknown kind "X" brings
// 2.3023 to 2.
TEST_F(Iva, IntraComunitario) {
    struct Caso {
        const char *codigo, *cliFor, *terceiro;
        Moeda valor, esperado;
    } casos[] = {
        {"N", "F", "F1", M("100"), M("23")},    {"I", "F", "F1", M("100"), M("0")},
        {"N", "cx", "", M("10.01"), M("3")},    // 2.3023 up to whole units
        {"N", "c", "C1", M("10.01"), M("2.3")}, // cut at 1 decimal
        {"N", "X", "F1", M("10.01"), M("2")},   {"XX", "F", "F1", M("100"), M("0")},
    };
    for (const Caso& c : casos) {
        db::Ligacao lig;
        EXPECT_EQ(Kilmo::IVA_IntraComunitario_cur(c.codigo, c.valor, c.cliFor, c.terceiro, lig), c.esperado)
            << c.codigo << " " << c.cliFor;
    }
}

TEST_F(Iva, CodigoDoClienteEArmazem) {
    executar("INSERT INTO ArmazensIVAS (Armazem, TabIva, TabIvaEquivalencia) VALUES ('A1', 'R', 'S')");
    struct Caso {
        const char *cliente, *codigo, *armazem, *esperado;
    } casos[] = {
        {"C2", "N", "A1", "R"}, {"C1", "N", "A1", "E"}, {"C1", "N", "", "E"},
        {"C2", "N", "", ""},    {"C1", "R", "A1", "S"}, {"C2", "I", "A1", ""},
    };
    for (const Caso& c : casos) {
        db::Ligacao lig;
        EXPECT_EQ(Kilmo::ClientesTabIva_str(c.cliente, c.codigo, c.armazem, lig), c.esperado)
            << c.cliente << " " << c.codigo << " " << c.armazem;
    }
}

TEST_F(Iva, QuatroIvasDoDocumento) {
    // FAC 1 has selected lines N, I, R, S and n; FAC 2 has unselected lines N, I, R, S and E; TRA
    // 3 has two N lines, for MED and MED0.
    for (const char* iva : {"N", "I", "R", "S", "n"}) linha("FAC", 1, iva);
    for (const char* iva : {"N", "I", "R", "S", "E"}) linha("FAC", 2, iva, "MED", 0);
    linha("TRA", 3, "N", "MED");
    linha("TRA", 3, "N", "MED0");
    // Case is ignored here. FAC 1 holds N, I, R and S, so n keeps four codes and comes back
    // upper-cased as N. E makes five and fails, and an empty code adds nothing. FAC 2 holds five
    // codes unless only selected lines count, and none is selected.
    struct Caso {
        const char* codigo;
        int numero;
        const char* tipo;
        bool selec;
        std::optional<bool> esperado;
        const char* codigoDepois;
    } casos[] = {
        {"n", 1, "FAC", false, true, "N"}, {"E", 1, "FAC", false, false, "E"}, {"", 1, "FAC", false, true, ""},
        {"N", 2, "FAC", false, false, "N"}, {"N", 2, "FAC", true, true, "N"},  // no line selected
        {"N", 3, "TRA", false, true, "N"},  // the products' sale codes: N and E
    };
    for (const Caso& c : casos) {
        db::Ligacao lig;
        QString codigo = c.codigo;
        EXPECT_EQ(Kilmo::Ver_4_Ivas_MovProduto_bln(codigo, c.tipo, QString::number(c.numero), "2014", "C1", "Cliente",
                                                   "01", lig, c.selec),
                  c.esperado)
            << c.codigo << " " << c.numero;
        EXPECT_EQ(codigo, c.codigoDepois);
    }
    db::Ligacao lig;
    QString codigo = "N";
    // With MovProduto dropped the query fails, and the result is nullopt rather than false.
    ASSERT_TRUE(srv.lig().executar("DROP TABLE MovProduto"));
    EXPECT_EQ(Kilmo::Ver_4_Ivas_MovProduto_bln(codigo, "FAC", "1", "2014", "C1", "C", "01", lig), std::nullopt);
}

// Unlike the document check, case matters here: N and n are two codes, so N, n, I, R is four and
// adding S fails. Empty values are not counted: N, N, I, empty, R, S is four codes, and E makes
// five.
TEST_F(Iva, QuatroIvasDaLista) {
    struct Caso {
        std::vector<const char*> valores;
        int16_t indice;
        const char* coluna;
        bool esperado;
    } casos[] = {
        {{"N", "N", "I", "", "R", "S"}, 0, "iva", true},
        {{"N", "N", "I", "", "R", "S", "E"}, 0, "iva", false},
        {{"N", "N", "I", "", "R", "S", "E"}, 1, "", false},
        {{"N", "n", "I", "R"}, 1, "", true},
        {{"N", "n", "I", "R", "S"}, 1, "", false}, // case counts
        {{"N"}, 0, "", false},
    };
    for (const Caso& c : casos) {
        ListView lv;
        // The list has a Produto column and an IVA column keyed iva; each value goes into the iva
        // column of a new line.
        Kilmo::Cria_lvwLISTA(lv, "Produto,1000,,,codigo/IVA,500,,,iva/");
        for (const char* v : c.valores) {
            const int32_t l = Kilmo::lvw_AddLinha(lv);
            Kilmo::lvw_PutValue(lv, l, "iva", v);
        }
        EXPECT_EQ(Kilmo::Ver_4_Ivas_LVW_bln(lv, c.indice, c.coluna), c.esperado) << c.valores.size() << " " << c.indice;
    }
}

// FAC 1 mixes zone 1 (N, R) with S, which has no zone, and passes. FAC 2 mixes zone 1 (N) with
// zone 2 (E) and fails. With ControlaIVA_FAF at 0 the mix is allowed. Number 3 has no lines, so
// only the four codes passed in are checked, and empty entries cause no conflict.
TEST_F(Iva, ZonasDoDocumento) {
    linha("FAC", 1, "N");
    linha("FAC", 1, "R");
    linha("FAC", 1, "S");
    linha("FAC", 2, "N");
    linha("FAC", 2, "E");
    struct Caso {
        const char* controla;
        int numero;
        std::vector<QString> codigos;
        bool esperado;
    } casos[] = {
        {"1", 1, {}, true},
        {"1", 2, {}, false},
        {"0", 2, {}, true},
        {"1", 3, {"N", "", "S", "R"}, true},
        {"1", 3, {"N", "E", "", ""}, false},
        {"1", 3, {}, true},
    };
    for (const Caso& c : casos) {
        executar(QString("UPDATE ParamGeral SET ControlaIVA_FAF='%1'").arg(c.controla));
        Prompt::RespostasGravadas respostas;
        db::Ligacao lig;
        QString k[4];
        for (size_t i = 0; i < c.codigos.size(); ++i) k[i] = c.codigos[i];
        EXPECT_EQ(Kilmo::Ver_Zonas_IVA_MovProduto_bln("FAC", QString::number(c.numero), "2014", "C1", "C", "01", lig,
                                                      k[0], k[1], k[2], k[3]),
                  c.esperado)
            << c.numero;
        // A box is asked only when the check fails.
        ASSERT_EQ(respostas.pedidos().size(), c.esperado ? 0u : 1u);
        if (!c.esperado) {
            EXPECT_EQ(respostas.pedidos()[0].texto,
                      "Estão a ser integrados Ivas de Zonas diferentes. Não pode continuar.");
        }
    }
}
