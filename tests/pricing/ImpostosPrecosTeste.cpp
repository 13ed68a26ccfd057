#include "PrecosBase.h"

#include "pricing/Impostos.h"

namespace {

// P1 sells at 123 under INC (23 %, prices include VAT) with a unit tax T1 of
// 1 that bears VAT and T2 of 2 (factors 2, 0, 0) that bears none and is
// converted by 0 for price list 2; P0 has a zero price; P2 has taxes A (no
// amount), B and C.
class ImpostosPrecos : public PrecosTeste {
protected:
    ImpostosPrecos() : PrecosTeste({"Produtos", "TabIVA", "ProdutosImpostos", "ImpostosMovProduto"}) {
        executar("INSERT INTO TabIVA (Codigo, Taxa, Incluido) VALUES ('INC', 23, 1);"
                 "INSERT INTO TabIVA (Codigo, Taxa, Incluido) VALUES ('NOR', 23, 0);"
                 "INSERT INTO Produtos (Codigo, PrecoVenda1, PrecoVenda2, IvaTabVenda, IvaTaxaVenda) "
                 "VALUES ('P1', 123, 123, 'INC', 23);"
                 "INSERT INTO Produtos (Codigo, PrecoVenda1, IvaTabVenda, IvaTaxaVenda) VALUES ('P0', 0, "
                 "'NOR', 23);"
                 "INSERT INTO Produtos (Codigo, PrecoVenda1, IvaTabVenda, IvaTaxaVenda) VALUES ('P2', 10, "
                 "'NOR', 23);");
        const char* regras[] = {
            // Produto, Codigo, ValorUnitario, Factor1-3, ValorResulSujeitoIVA, ConvertePV2
            "'P1', 'T1', 1, 0, 0, 0, 1, 1", "'P1', 'T2', 0, 2, 0, 0, 0, 0",  "'P0', 'T1', 1, 0, 0, 0, 1, 1",
            "'P2', 'A', 0, 0, 0, 0, 0, 1",  "'P2', 'B', 1.5, 0, 0, 0, 0, 1", "'P2', 'C', 0, 0, 2, 0, 0, 1",
        };
        for (const char* r : regras)
            executar(
                QString(
                    "INSERT INTO ProdutosImpostos (Produto, Codigo, ValorUnitario, Factor1, Factor2, "
                    "Factor3, "
                    "ValorResulSujeitoIVA, ConvertePV2, ConvertePV1, ConvertePV3, ConvertePV4, ConvertePV5, "
                    "ConvertePV6, ConvertePV7) VALUES (%1, 1, 1, 1, 1, 1, 1)")
                    .arg(QString::fromLatin1(r)));
    }
    Impostos& imp = Impostos::instancia();
};

} // namespace

TEST_F(ImpostosPrecos, PrecoDeVendaComImpostos) {
    struct Caso {
        const char* produto;
        int lista;
        bool comIva, ficha, pesquisa;
        const char* esperado;
    } casos[] = {
        {"P1", 1, false, false, false, "103"},   // 123 without VAT 100, taxes 1 + 2
        {"P1", 1, true, false, false, "126.23"}, // 123, 1 × 1.23, 2
        {"P1", 1, true, true, false, "126"},     // as stored, no VAT anywhere
        {"P1", 1, false, true, false, "126"},
        {"P1", 1, false, false, true, "103.23"}, // search: the tax gets the VAT of an INC code
        {"P1", 1, true, false, true, "126.23"},  // once, not twice
        {"P1", 2, false, false, false, "101"},   // T2 converted by 0
        {"P0", 1, true, false, false, "0"},      // a zero price: 0, taxes and all
        {"PX", 1, true, false, false, "0"},
        {" ", 1, true, false, false, "0"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(imp.PrecoVenda_ComImposto_cur(c.produto, c.lista, c.comIva, "", c.ficha, c.pesquisa),
                  M(c.esperado))
            << c.produto << " " << c.lista << " " << c.comIva << c.ficha << c.pesquisa;
    // A price list the product does not have fails.
    EXPECT_EQ(imp.PrecoVenda_ComImposto_cur("P1", 9, false), std::nullopt);
    EXPECT_FALSE(ConnEmpresa.lastError().mensagem.isEmpty());
}

TEST_F(ImpostosPrecos, EtiquetasUnidadeECodigos) {
    struct Caso {
        const char* produto;
        int lista;
        bool comIva;
        const char *fixo, *esperado;
    } casos[] = {
        {"P0", 1, true, "0", "1.23"},   // the taxes whatever the price
        {"P1", 9, true, "0", "0"},      // no price list and no fixed price
        {"P1", 9, false, "12.3", "13"}, // 12.3 without VAT 10; no conversion factor
        {"P1", 1, true, "0", "126.23"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(
            imp.PrecoVenda_ComImposto_Apenas_Para_Etiquetas_cur(c.produto, c.lista, c.comIva, "", M(c.fixo)),
            M(c.esperado))
            << c.produto << " " << c.lista;
    EXPECT_EQ(imp.Produto_Valor_Imposto_cur("P1", M("0"), 1, true), M("3.23"));
    EXPECT_EQ(imp.Produto_Valor_Imposto_cur("P1", M("0"), 2, false), M("1"));
    EXPECT_EQ(imp.Produto_Valor_Imposto_cur("PX", M("0"), 1, true), M("0"));
    EXPECT_EQ(imp.Produto_Descricoes_Impostos_str("P2"), QString("B/C"));
    EXPECT_EQ(imp.Produto_Descricoes_Impostos_str("PX"), QString());
    // An empty conversion factor fails.
    executar("UPDATE ProdutosImpostos SET ConvertePV7=NULL WHERE Codigo='T2'");
    EXPECT_EQ(imp.Produto_Valor_Imposto_cur("P1", M("0"), 1, true), std::nullopt);
}

TEST_F(ImpostosPrecos, ImpostosLancadosEGrelha) {
    executar(
        "INSERT INTO ImpostosMovProduto (Tipo, Numero, Ano, CliFor, Terceiro, Produto, Identifica, TabIVA, "
        "Imposto, ValorIVA, Processa) VALUES ('FT', '1', '2014', 'C', 'C1', 'P1', '11', 'NOR', 10, 2.3, 'S');"
        "INSERT INTO ImpostosMovProduto (Tipo, Numero, Ano, CliFor, Terceiro, Produto, Identifica, TabIVA, "
        "Imposto, ValorIVA, Processa) VALUES ('FT', '1', '2014', 'C', 'C1', 'P1', '11', '', 4, 0, 'S');"
        "INSERT INTO ImpostosMovProduto (Tipo, Numero, Ano, CliFor, Terceiro, Produto, Identifica, TabIVA, "
        "Imposto, ValorIVA, Processa) VALUES ('VFA', '2', '2014', 'F', 'F1', 'P1', '21', '', 4, 0, 'N');");
    struct Caso {
        const char *produto, *identifica, *cliFor, *terceiro, *tipo, *numero;
        bool esperado;
    } casos[] = {
        {"", "", "C", "C1", "FT", "1", true},    {"P1", "11", "C", "C1", "FT", "1", true},
        {"P2", "", "C", "C1", "FT", "1", false}, {"", "12", "C", "C1", "FT", "1", false},
        {"", "", "F", "F1", "VFA", "2", false}, // only processed rows of a supplier
        {"", "", "C", "C1", "FT", "2", false},
    };
    for (const Caso& c : casos) {
        db::Ligacao nenhuma;
        EXPECT_EQ(imp.Ver_Se_Tem_Impostos_Lancados(c.produto, c.identifica, c.cliFor, c.terceiro, c.tipo,
                                                   c.numero, "2014", "", nenhuma),
                  c.esperado)
            << c.produto << c.identifica << c.tipo;
        EXPECT_TRUE(nenhuma.aberta());
    }
    Moeda comIva = M("9"), iva = M("9"), semIva = M("9");
    db::Ligacao nenhuma;
    imp.OutrosImpostosMovPro_GetValoresGrelha("11", comIva, iva, semIva, nenhuma);
    EXPECT_EQ((std::vector<Moeda>{comIva, iva, semIva}), (std::vector<Moeda>{M("10"), M("2.3"), M("4")}));
    // Rows that cannot be counted may be there; a procedure that fails gives zeros.
    executar("DROP TABLE ImpostosMovProduto");
    EXPECT_TRUE(imp.Ver_Se_Tem_Impostos_Lancados("", "", "C", "C1", "FT", "2", "2014", "", nenhuma));
    imp.OutrosImpostosMovPro_GetValoresGrelha("11", comIva, iva, semIva, nenhuma);
    EXPECT_EQ((std::vector<Moeda>{comIva, iva, semIva}), (std::vector<Moeda>{M("0"), M("0"), M("0")}));
}
