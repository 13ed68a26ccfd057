#include "PrecosBase.h"

#include "core/Sessao.h"
#include "pricing/Impostos.h"

namespace {

// Client C1 lists A to K (K at the end, after a text before the first "§"),
// supplier F1 lists A (cost only), B (neither flag), D twice (the later entry
// processed and a cost); F2 lists A as its 21st entry. P1 carries one tax of
// each kind; its client line FT 1/2014 has 5 units at 200, value 1000 less
// 100, VAT NOR 23 %.
class ImpostosLinha : public PrecosTeste {
protected:
    ImpostosLinha()
        : PrecosTeste({"Clientes", "Fornece", "ProdutosImpostos", "MovProduto", "HistoricoGuias",
                       "ImpostosMovProduto"}) {
        strSessaoUtilizador = "U1";
        executar(
            "INSERT INTO Clientes (Codigo, Impostos, DecIvaLin, ArreIvaLin) "
            "VALUES ('C1', 'X§A§B§C§§D§E§G§J§K', 2, 1);"
            "INSERT INTO Fornece (Codigo, Impostos, DecIvaLin, ArreIvaLin, FornecedorIRS, TaxaIRS_Integra) "
            "VALUES ('F1', '§A-SN§B-NN§D-NN§D-SS', 2, 1, 1, 25);"
            "INSERT INTO Fornece (Codigo, DecIvaLin, ArreIvaLin, FornecedorIRS, TaxaIRS_Integra) "
            "VALUES ('F9', 2, 1, 0, 25);");
        executar(
            QString(
                "INSERT INTO Fornece (Codigo, Impostos, DecIvaLin, ArreIvaLin) VALUES ('F2', '%1A-NS', 2, 1)")
                .arg(QString("§").repeated(21)));
        const char* regras[] = {
            // Codigo, ValorUnitario, Incid_Iliquido, Incid_Desconto, Factor1-3, ValorResulSujeitoIVA,
            // CalculaPrecoZero
            "'A', 1.5, 1, 0, 0, 0, 0, 0, 1",   // the unit amount wins
            "'B', 0, 1, 0, 10, 20, 30, 1, 1",  // 1000 × 10 % × 20 % × 30 % = 6, bearing VAT
            "'C', 0, 0, 1, 10, 0, 0, 0, NULL", // 10 % of minus the discount
            "'D', 0, 0, 0, 0, 2, 0, 0, 1",     // 5 units × 1 × 2 × 1
            "'E', 0, 0, 0, 0, 0, 0, 0, 1",     // no factor: no tax, no row
            "'G', 0, 1, 0, 0, 0, 0, 0, 1",     // no percentage: a row with the base only
            "'H', 9, 0, 0, 0, 0, 0, 0, 1",     // not in the client's list
            "'J', 0.469, 0, 0, 0, 0, 0, 1, 1", // 2.345, VAT 0.53935: each rounded by itself
            "'K', 0, 0, 1, 2.345, 0, 0, 0, 1", // -2.345: halves toward plus infinity
        };
        for (const char* r : regras)
            executar(
                QString("INSERT INTO ProdutosImpostos (Produto, Codigo, ValorUnitario, Incid_Iliquido, "
                        "Incid_Desconto, Factor1, Factor2, Factor3, ValorResulSujeitoIVA, CalculaPrecoZero) "
                        "VALUES ('P1', %1)")
                    .arg(QString::fromLatin1(r)));
        executar("INSERT INTO MovProduto (Tipo, Numero, Ano, Codigo, Terceiro, CliFor, Identifica, "
                 "QuantNormal, Preco, "
                 "ValorIliq, TotalDesconto, IvaTabela, IvaTaxa) "
                 "VALUES ('FT', 1, 2014, 'P1', 'C1', 'C', 11, 5, 200, 1000, 100, 'NOR', 23);"
                 "INSERT INTO MovProduto (Tipo, Numero, Ano, Codigo, Terceiro, CliFor, Identifica, "
                 "QuantNormal, Preco, "
                 "ValorIliq, TotalDesconto, IvaTabela, IvaTaxa) "
                 "VALUES ('VFA', 7, 2014, 'P1', 'F1', 'F', 12, 5, 0, 0, 0, 'NOR', 23);");
    }
    // CodigoImposto: ValorUnitario Factor1-3 Incidencia Imposto ValorIVA TaxaIVA TabIVA Processa Act_UPC.
    QStringList linhas(const QString& tipo) {
        db::Recordset rs = srv.lig().abrirRs(
            "SELECT CodigoImposto, ValorUnitario, Factor1, Factor2, Factor3, Incidencia, Imposto, ValorIVA, "
            "TaxaIVA, "
            "TabIVA, Processa, Act_UPC, Numero, Identifica, Utilizador, DataSys FROM ImpostosMovProduto "
            "WHERE Tipo=? ORDER BY NumRegisto",
            {tipo});
        QStringList r;
        for (; !rs.eof(); rs.moveNext()) {
            QStringList c{rs.texto(0) + ":"};
            for (int i = 1; i <= 8; ++i)
                c << Moeda::fromDouble(rs.valor(i).toDouble()).toString();
            c << rs.texto(9) << rs.texto(10) << rs.texto(11);
            EXPECT_EQ(rs.texto(14), "U1");
            EXPECT_FALSE(rs.texto(15).isEmpty());
            r << c.join(' ');
        }
        return r;
    }
    bool calcula(const QString& cliFor, const QString& terceiro, const QString& tipo, int numero,
                 const QString& tabela = "MovProduto") {
        db::Ligacao lig;
        return Impostos::instancia().CalculaImposto(cliFor, terceiro, "P1", tabela, 0, "", tipo,
                                                    QString::number(numero), "2014", lig);
    }
};

} // namespace

TEST_F(ImpostosLinha, CalculaEGuardaPorImposto) {
    ASSERT_TRUE(calcula("C", "C1", "FT", 1));
    EXPECT_EQ(linhas("FT"), (QStringList{
                                "A: 1.5 0 0 0 0 7.5 0 0  S N",
                                "B: 0 0 0 0 1000 6 1.38 23 NOR S N",
                                "C: 0 0 0 0 -100 -10 0 0  S N",
                                "D: 0 1 2 1 0 10 0 0  S N",
                                "G: 0 0 0 0 1000 0 0 0  S N",
                                "J: 0.469 0 0 0 0 2.35 0.54 23 NOR S N",
                                "K: 0 0 0 0 -100 -2.34 0 0  S N",
                            }));
    // The rows say which document and line they belong to.
    db::Recordset rs = srv.lig().abrirRs("SELECT Numero, Ano, CliFor, Terceiro, Produto, Identifica "
                                         "FROM ImpostosMovProduto WHERE Tipo='FT'");
    EXPECT_EQ((QStringList{rs.texto(0), rs.texto(1), rs.texto(2), rs.texto(3), rs.texto(4), rs.texto(5)}),
              (QStringList{"1", "2014", "C", "C1", "P1", "11"}));
}

TEST_F(ImpostosLinha, ListaDoFornecedor) {
    ASSERT_TRUE(calcula("F", "F1", "VFA", 7));
    // A zero price: every tax still computed (CalculaPrecoZero 1 or NULL).
    EXPECT_EQ(linhas("VFA"), (QStringList{"A: 1.5 0 0 0 0 7.5 0 0  N S", "D: 0 1 2 1 0 10 0 0  S S"}));
    executar("DELETE FROM ImpostosMovProduto");
    // No cap on the number of entries.
    ASSERT_TRUE(calcula("F", "F2", "VFA", 7));
    EXPECT_EQ(linhas("VFA"), (QStringList{"A: 1.5 0 0 0 0 7.5 0 0  S N"}));
    // Not computed for a zero price.
    executar(
        "DELETE FROM ImpostosMovProduto; UPDATE ProdutosImpostos SET CalculaPrecoZero=0 WHERE Codigo='A'");
    ASSERT_TRUE(calcula("F", "F2", "VFA", 7));
    EXPECT_TRUE(linhas("VFA").isEmpty());
}

TEST_F(ImpostosLinha, FalhasAntesDeGuardar) {
    struct Caso {
        const char *cliFor, *terceiro, *tabela;
    } casos[] = {{"X", "C1", "MovProduto"}, {"C", "C1", "NaoExiste"}};
    for (const Caso& c : casos) {
        EXPECT_FALSE(calcula(c.cliFor, c.terceiro, "FT", 1, c.tabela)) << c.cliFor << c.tabela;
        EXPECT_FALSE(ConnEmpresa.lastError().mensagem.isEmpty());
    }
    EXPECT_TRUE(linhas("FT").isEmpty());
    // A quantity that a formula needs is NULL.
    executar("UPDATE MovProduto SET QuantNormal=NULL");
    EXPECT_FALSE(calcula("C", "C1", "FT", 1));
    EXPECT_TRUE(ConnEmpresa.lastError().mensagem.contains("quantidade"));
}

TEST_F(ImpostosLinha, ImpostosSemLinhaGuardada) {
    executar(
        "INSERT INTO ProdutosImpostos (Produto, Codigo, ValorUnitario, ValorResulSujeitoIVA, "
        "CalculaPrecoZero) "
        "VALUES ('P3', 'T1', 1, 1, 1);"
        "INSERT INTO ProdutosImpostos (Produto, Codigo, ValorUnitario, ValorResulSujeitoIVA, "
        "CalculaPrecoZero) "
        "VALUES ('P3', 'T2', 2, 1, 1);"
        "INSERT INTO ProdutosImpostos (Produto, Codigo, ValorUnitario, ValorResulSujeitoIVA, "
        "CalculaPrecoZero) "
        "VALUES ('P3', 'T3', 4, 1, 0);"
        "INSERT INTO ProdutosImpostos (Produto, Codigo, ValorUnitario, ValorResulSujeitoIVA, "
        "CalculaPrecoZero) "
        "VALUES ('P3', 'T4', 3, 0, 1);"
        "INSERT INTO Clientes (Codigo, Impostos, DecIvaLin, ArreIvaLin) VALUES ('C2', '§T1§T2§T3§T4', 0, 0);"
        "INSERT INTO Fornece (Codigo, Impostos, DecIvaLin, ArreIvaLin) "
        "VALUES ('F3', '§T1-SS§T2-SN§T3-SS§T4-NS', 0, 0);");
    struct Caso {
        const char *cliFor, *terceiro, *valorIliq, *imposto, *iva, *naoSujeito;
    } casos[] = {
        // The tax not computed on a zero value is the only one left out.
        {"C", "C2", "0", "3", "0.3", "3"},
        {"C", "C2", "10", "7", "0.7", "3"},
        // The supplier's tax not processed is the only one left out.
        {"F", "F3", "10", "5", "0.5", "3"},
    };
    for (const Caso& c : casos) {
        Moeda imposto = M("9"), iva = M("9"), naoSujeito = M("9");
        ASSERT_TRUE(Impostos::instancia().CalculaImposto_Virtual(
            c.cliFor, c.terceiro, "P3", M("1"), M(c.valorIliq), M("0"), M("10"), imposto, iva, naoSujeito));
        EXPECT_EQ(imposto, M(c.imposto)) << c.terceiro << " " << c.valorIliq;
        EXPECT_EQ(iva, M(c.iva)) << c.terceiro << " " << c.valorIliq;
        EXPECT_EQ(naoSujeito, M(c.naoSujeito)) << c.terceiro << " " << c.valorIliq;
    }
    Impostos& i = Impostos::instancia();
    EXPECT_EQ(i.CalculaImposto_IRS_Integracao("F", "F1", M("1000")), M("250"));
    EXPECT_EQ(i.CalculaImposto_IRS_Integracao("C", "F9", M("1000")), M("0"));
    EXPECT_EQ(i.CalculaImposto_IRS_Integracao("F", "F0", M("1000")), M("0"));
}

// A percentage is applied with every digit of the stored factor.
TEST_F(ImpostosLinha, PercentagemComTodosOsDigitos) {
    executar("INSERT INTO ProdutosImpostos (Produto, Codigo, Incid_Iliquido, Factor1, Factor2, "
             "ValorResulSujeitoIVA, "
             "CalculaPrecoZero) VALUES ('P5', 'A', 1, 33.333333, 0.00005, 0, 1);"
             "INSERT INTO ProdutosImpostos (Produto, Codigo, Incid_Iliquido, Factor1, ValorResulSujeitoIVA, "
             "CalculaPrecoZero) VALUES ('P6', 'A', 1, 33.333333, 0, 1);");
    struct Caso {
        const char *produto, *valor, *imposto;
    } casos[] = {
        {"P6", "1000000", "333333.33"},
        {"P6", "-1000000", "-333333.33"},
        {"P5", "1000000", "0.1667"}, // 333333.33 × 0.0000005 = 0.166666665
    };
    for (const Caso& c : casos) {
        Moeda imposto, iva, naoSujeito;
        ASSERT_TRUE(Impostos::instancia().CalculaImposto_Virtual("C", "C1", c.produto, M("1"), M(c.valor),
                                                                 M("0"), M("23"), imposto, iva, naoSujeito));
        EXPECT_EQ(naoSujeito, M(c.imposto)) << c.produto << " " << c.valor;
    }
}
