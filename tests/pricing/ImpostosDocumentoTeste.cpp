/*
 * Tests the Impostos singleton on stored tax rows. Calcula_Impostos_MovTerceiro totals a
 * document's ImpostosMovProduto rows into ImpostosMovTerceiro, one row per tax code with up to
 * four VAT groups, and the Get_ readers sum either table back. The fixture's linha inserts one tax
 * row from a value list in a fixed column order. Its totais reads a document's totals as one text
 * line per row. Tests pass an unopened connection to see which connection each call uses and
 * whether it is left open.
 */
#include "PrecosBase.h"

#include "core/Sessao.h"
#include "pricing/Impostos.h"

namespace {

// Stored tax rows of client documents and a supplier's stock entry.
class ImpostosDocumento : public PrecosTeste {
protected:
    // C1 rounds totals to 2 decimals with rounding mode 1. VFA adds to stock and VND takes from
    // it.
    ImpostosDocumento()
        : PrecosTeste({"Clientes", "Fornece", "TabTipoMov", "ProdutosImpostos", "MovProduto",
                       "HistoricoGuias", "ImpostosMovProduto", "LOG_ImpostosMovProduto",
                       "ImpostosMovTerceiro"}) {
        // This user ends up in each total's Utilizador column, which is the U1 closing every
        // totais line.
        strSessaoUtilizador = "U1";
        executar("INSERT INTO Clientes (Codigo, DecIvaGeral, ArreIvaGeral) VALUES ('C1', 2, 1);"
                 "INSERT INTO TabTipoMov (Codigo, AfectaStk) VALUES ('VFA', 'E+');"
                 "INSERT INTO TabTipoMov (Codigo, AfectaStk) VALUES ('VND', 'S-');");
    }
    // Tipo, Numero, CliFor, Terceiro, Produto, Identifica, CodigoImposto, TabIVA, TaxaIVA, Incidencia,
    // Imposto, ValorIVA, Processa, Act_UPC.
    void linha(const QString& valores, const QString& tabela = "ImpostosMovProduto") {
        // Every row is stored with Ano 2014, the year all the calls ask for.
        executar("INSERT INTO " + tabela +
                 " (Tipo, Numero, CliFor, Terceiro, Produto, Identifica, CodigoImposto, TabIVA, TaxaIVA, "
                 "Incidencia, "
                 "Imposto, ValorIVA, Processa, Act_UPC, Ano) VALUES (" +
                 valores + ", '2014')");
    }
    QStringList totais(const QString& numero) {
        db::Recordset rs = srv.lig().abrirRs(
            "SELECT CodigoImposto, Incidencia, Imposto, ValorIVA, TabIVA1, TaxaIVA1, IncidIVA1, ValIVA1, "
            "TabIVA2, "
            "IncidIVA2, TabIVA3, IncidIVA3, TabIVA4, IncidIVA4, ValIVA4, Utilizador FROM ImpostosMovTerceiro "
            "WHERE Numero=? ORDER BY NumRegisto",
            {numero});
        QStringList r;
        for (; !rs.eof(); rs.moveNext()) {
            QStringList c;
            // Money columns go through Moeda so they print like the expected strings. Other
            // columns are plain text, so an empty group code leaves two spaces in a row.
            for (int i = 0; i < rs.numCampos(); ++i)
                c << (rs.campo(i).tipo == db::TipoCampo::Moeda
                          ? Moeda::fromDouble(rs.valor(i).toDouble()).toString()
                          : rs.texto(i));
            r << c.join(' ');
        }
        return r;
    }
    Impostos& imp = Impostos::instancia();
};

} // namespace

TEST_F(ImpostosDocumento, TotaisPorCodigoEGrupoDeIva) {
    linha("'FT', '1', 'C', 'C1', 'P1', '1', '', 'NOR', 23, 0, 50, 0, 'S', 'N'"); // no code: in no total
    // The ECO rows add up to a tax of 10 + 5 + 0.005 = 15.005 and VAT of 1.15 + 2.3 = 3.45, all in
    // group NOR 23. The group keeps 15.005 as its incidence, while the code's tax is rounded.
    linha("'FT', '1', 'C', 'C1', 'P1', '1', 'ECO', 'NOR', 23, 0, 10, 2.3, 'S', 'N'");
    linha("'FT', '1', 'C', 'C1', 'P2', '2', 'ECO', 'NOR', 23, 0, 5, 1.15, 'S', 'N'");
    linha("'FT', '1', 'C', 'C1', 'P3', '3', 'eco ', 'NOR', 23, 0, 0.005, 0, 'S', 'N'"); // one code with ECO
    linha("'FT', '1', 'C', 'C1', 'P3', '3', 'ECO', 'RED', 6, 0, 99, 9, 'N', 'N'");      // not processed
    // Six SELO rows of 1 each sit under five VAT groups and one without a group. The code's totals
    // take all six: incidence 600, tax 6, VAT 0.6. Each of the first four groups gets that row's
    // tax, 1, as its incidence.
    const char* vat[] = {"V1", "V2", "V3", "V4", "V5", ""};
    for (const char* v : vat)
        linha(QString("'FT', '1', 'C', 'C1', 'P4', '4', 'SELO', '%1', 10, 100, 1, 0.1, 'S', 'N'").arg(v));
    db::Ligacao fechada;
    ASSERT_TRUE(imp.Calcula_Impostos_MovTerceiro("C", "C1", "FT", "1", "2014", "", "", "", fechada))
        << ConnEmpresa.lastError().mensagem.toStdString();
    EXPECT_TRUE(fechada.aberta()); // the main connection
    // 15.005 to 2 decimals, halves up; the fifth VAT code and the row
    // without one count only in the code's totals.
    EXPECT_EQ(totais("1"), (QStringList{"ECO 0 15.01 3.45 NOR 23 15.005 3.45  0  0  0 0 U1",
                                        "SELO 600 6 0.6 V1 10 1 0.1 V2 1 V3 1 V4 1 0.1 U1"}));
    // Totals already there stay as they are.
    executar("UPDATE ImpostosMovProduto SET Imposto=70");
    ASSERT_TRUE(imp.Calcula_Impostos_MovTerceiro("C", "C1", "FT", "1", "2014", "", "", "", fechada));
    EXPECT_EQ(totais("1").size(), 2);
    EXPECT_TRUE(totais("1")[0].startsWith("ECO 0 15.01 "));
    // A guide's rows, written under the invoice; a client without rounding
    // settings cuts to whole units.
    linha("'GR', '3', 'C', 'C9', 'P1', '5', 'ECO', '', 0, 0, 7.9, 0, 'S', 'N'");
    // The guide row's 7.9 becomes 7. Because its TabIVA is empty, no group gets a code.
    ASSERT_TRUE(imp.Calcula_Impostos_MovTerceiro("C", "C9", "FT", "2", "2014", "GR", "3", "2014", fechada));
    EXPECT_EQ(totais("2"), (QStringList{"ECO 0 7 0  0 0 0  0  0  0 0 U1"}));
    // More than twenty codes.
    for (int n = 1; n <= 21; ++n)
        linha(QString("'FT', '5', 'C', 'C1', 'P1', '%1', 'T%2', '', 0, 0, 1, 0, 'S', 'N'")
                  .arg(n)
                  .arg(n, 2, 10, QChar('0')));
    // The codes run T01 to T21 with one row each, and all twenty-one get a total row.
    ASSERT_TRUE(imp.Calcula_Impostos_MovTerceiro("C", "C1", "FT", "5", "2014", "", "", "", fechada));
    EXPECT_EQ(totais("5").size(), 21);
    // Neither a client nor a supplier: fails before writing.
    EXPECT_FALSE(imp.Calcula_Impostos_MovTerceiro("X", "C1", "FT", "6", "2014", "GR", "3", "2014", fechada));
    EXPECT_TRUE(totais("6").isEmpty());
}

TEST_F(ImpostosDocumento, LeitoresDasLinhas) {
    linha("'FT', '1', 'C', 'C1', 'P1', '11', 'ECO', 'NOR', 23, 0, 10, 2.3, 'S', 'N'");
    linha("'FT', '1', 'C', 'C1', 'P1', '11', 'SELO', '', 0, 0, 4, 0, 'S', 'N'");
    linha("'FT', '1', 'C', 'C1', 'P2', '12', 'ECO', 'NOR', 23, 0, 1, 0.23, 'S', 'N'");
    linha("'VFA', '2', 'F', 'F1', 'P1', '21', 'ECO', 'NOR', 23, 0, 10, 2.3, 'S', 'S'");
    linha("'VFA', '2', 'F', 'F1', 'P1', '21', 'SELO', 'NOR', 23, 0, 3, 0.69, 'N', 'S'");
    linha("'VFA', '2', 'F', 'F1', 'P1', '21', 'CAIXA', '', 0, 0, 2, 0, 'S', 'N'");
    linha("'FT', '9', 'C', 'C1', 'P1', '91', 'ECO', 'NOR', 23, 0, 8, 1.84, 'S', 'N'",
          "LOG_ImpostosMovProduto");
    db::Ligacao nenhuma;
    struct Caso {
        const char *produto, *identifica, *cliFor, *terceiro, *tipo, *numero;
        bool comIva, anulado;
        const char *imposto, *iva; // iva: nullptr when not asked (no product and line)
    } casos[] = {
        {"P1", "11", "C", "C1", "FT", "1", true, false, "10", "2.3"},
        {"P1", "11", "C", "C1", "FT", "1", false, false, "4", "2.3"},
        {"", "", "C", "C1", "FT", "1", true, false, "11", "0"}, // the whole document; no line has no product
        {"P1", "21", "F", "F1", "VFA", "2", true, false, "10", "2.3"},  // a supplier's processed rows
        {"P1", "21", "f", "F1", "VFA", "2", true, false, "13", "2.99"}, // "f" is not "F": every row
        {"P1", "91", "C", "C1", "FT", "9", true, true, "8", "1.84"},    // a cancelled document
        {"P1", "91", "C", "C1", "FT", "9", true, false, "0", "0"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(imp.Get_Imposto_ImpostosMovProduto(c.produto, c.identifica, c.cliFor, c.terceiro, c.tipo,
                                                     c.numero, "2014", c.comIva, "", nenhuma, c.anulado),
                  M(c.imposto))
            << c.identifica << " " << c.cliFor << " " << c.comIva;
        EXPECT_EQ(imp.Get_IVA_ImpostosMovProduto(c.produto, c.identifica, c.cliFor, c.terceiro, c.tipo,
                                                 c.numero, "2014", nenhuma, c.anulado),
                  M(c.iva))
            << c.identifica << " " << c.cliFor;
    }
    EXPECT_TRUE(nenhuma.aberta()); // the main connection, kept
    // A caller's condition, with its value bound.
    EXPECT_EQ(imp.Get_Imposto_ImpostosMovProduto("", "", "C", "C1", "FT", "1", "2014", true,
                                                 "and CodigoImposto=?", nenhuma, false, {"ECO"}),
              M("11"));
    // Costs: a supplier's stock entry only.
    EXPECT_EQ(imp.Get_Imposto_ImpostosMovProduto_Como_Despesa("", "", "F", "F1", "VFA", "2", "2014"),
              M("13"));
    // Each call below changes one thing from the one above: a client, VND (which takes from
    // stock), or a type missing from TabTipoMov. Each gives 0.
    EXPECT_EQ(imp.Get_Imposto_ImpostosMovProduto_Como_Despesa("", "", "C", "F1", "VFA", "2", "2014"), M("0"));
    EXPECT_EQ(imp.Get_Imposto_ImpostosMovProduto_Como_Despesa("", "", "F", "F1", "VND", "2", "2014"), M("0"));
    EXPECT_EQ(imp.Get_Imposto_ImpostosMovProduto_Como_Despesa("", "", "F", "F1", "XXX", "2", "2014"), M("0"));
    // A NULL amount fails the reader.
    executar("UPDATE ImpostosMovProduto SET Imposto=NULL WHERE Identifica='12'");
    EXPECT_EQ(imp.Get_Imposto_ImpostosMovProduto("", "", "C", "C1", "FT", "1", "2014", true, "", nenhuma),
              std::nullopt);
}

TEST_F(ImpostosDocumento, LeitoresDosTotais) {
    executar(
        "INSERT INTO ImpostosMovTerceiro (Tipo, Numero, Ano, CliFor, Terceiro, CodigoImposto, Imposto, "
        "ValorIVA, "
        "TabIVA1, IncidIVA1, ValIVA1, TabIVA2, IncidIVA2, ValIVA2, TabIVA3, IncidIVA3, ValIVA3, TabIVA4, "
        "IncidIVA4, ValIVA4) VALUES ('FT', '1', '2014', 'C', 'C1', 'ECO', 15, 3, 'NOR', 10, 2.3, 'RED', 4, "
        "0.24, '', 1, 0, '', 0, 0);"
        "INSERT INTO ImpostosMovTerceiro (Tipo, Numero, Ano, CliFor, Terceiro, CodigoImposto, Imposto, "
        "ValorIVA, "
        "TabIVA1, IncidIVA1, ValIVA1, TabIVA2, IncidIVA2, ValIVA2, TabIVA3, IncidIVA3, ValIVA3, TabIVA4, "
        "IncidIVA4, ValIVA4) VALUES ('FT', '1', '2014', 'C', 'C1', 'SELO', 6, 0.6, 'RED', 2, 0.12, '', 0, 0, "
        "'NOR', 5, 1.15, '', 0, 0);");
    // With a group code, the readers add every group slot holding that code. NOR gives 10 + 5 and
    // 2.3 + 1.15, and RED at column 2 still counts SELO's group 1, giving 4 + 2 and 0.24 + 0.12.
    // With no code, column 0 gives the codes' own totals, 15 + 6 and 3 + 0.6, and column 5 gives
    // the groups left empty, 1. Column -1 and a single space give 0.
    struct Caso {
        const char* tabIva;
        int16_t coluna;
        const char *imposto, *iva;
    } casos[] = {
        {"", 0, "21", "3.6"},     {" ", 3, "0", "0"},
        {"", -1, "0", "0"},       {"", 5, "1", "0"}, // the groups without a code
        {"NOR", 0, "15", "3.45"},                    // group 1 of one code, group 3 of the other
        {"RED", 2, "6", "0.36"},
    };
    for (const Caso& c : casos) {
        db::Ligacao fechada;
        EXPECT_EQ(imp.Get_Imposto_ImpostosMovTerceiro("C", "C1", "FT", "1", "2014", c.tabIva, c.coluna, "",
                                                      fechada),
                  M(c.imposto))
            << c.tabIva << " " << c.coluna;
        EXPECT_FALSE(fechada.aberta()); // its own connection, given back
        EXPECT_EQ(imp.Get_IVA_ImpostosMovTerceiro("C", "C1", "FT", "1", "2014", c.tabIva, c.coluna, fechada),
                  M(c.iva))
            << c.tabIva << " " << c.coluna;
    }
    // A copy of the open main connection. The reader uses it and leaves it open, unlike the
    // unopened ones above.
    db::Ligacao aberta = srv.lig();
    EXPECT_EQ(imp.Get_Imposto_ImpostosMovTerceiro("C", "C1", "FT", "1", "2014", "", 0, "and CodigoImposto=?",
                                                  aberta, {"SELO"}),
              M("6"));
    EXPECT_TRUE(aberta.aberta());
    // Removes the document's total rows, so the same sum afterwards is 0.
    ASSERT_TRUE(imp.Delete_Produto_ImpostosMovTerceiro("C", "C1", "FT", "1", "2014"));
    EXPECT_EQ(imp.Get_Imposto_ImpostosMovTerceiro("C", "C1", "FT", "1", "2014", "", 0, "", aberta), M("0"));
}

TEST_F(ImpostosDocumento, ApagarERecalcularLinhaDeGuia) {
    executar("INSERT INTO Clientes (Codigo, Impostos, DecIvaLin, ArreIvaLin) VALUES ('C2', '§ECO', 2, 1);"
             "INSERT INTO ProdutosImpostos (Produto, Codigo, ValorUnitario, CalculaPrecoZero) VALUES ('P1', "
             "'ECO', 2, 1);"
             "INSERT INTO HistoricoGuias (Tipo, Numero, Ano, Codigo, CliFor, Terceiro, Identifica, "
             "QuantNormal, Preco, "
             "ValorIliq, TotalDesconto, IvaTabela, IvaTaxa) VALUES ('GR', '3', '2014', 'P1', 'C', 'C2', "
             "'31', 4, 5, 20, "
             "0, 'NOR', 23);"
             "INSERT INTO MovProduto (Tipo, Numero, Ano, Codigo, CliFor, Terceiro, Identifica) "
             "VALUES ('GR', 3, 2014, 'P1', 'C', 'C2', 31);");
    linha("'GR', '3', 'C', 'C2', 'P1', '31', 'OLD', '', 0, 0, 99, 0, 'S', 'N'");
    const auto soma = [&]() {
        db::Ligacao l;
        return imp.Get_Imposto_ImpostosMovProduto("P1", "31", "C", "C2", "GR", "3", "2014", false, "", l);
    };
    ASSERT_TRUE(imp.Actualiza_Produto_ImpostosMovProduto_HistoricoGuias(1));
    EXPECT_EQ(soma(), M("8"));
    ASSERT_TRUE(imp.Actualiza_Produto_ImpostosMovProduto_HistoricoGuias(99)); // no such row: nothing
    EXPECT_EQ(soma(), M("8"));
    // A recompute that fails keeps the rows it would have replaced.
    executar("UPDATE HistoricoGuias SET QuantNormal=NULL");
    EXPECT_FALSE(imp.Actualiza_Produto_ImpostosMovProduto_HistoricoGuias(1));
    EXPECT_FALSE(ConnEmpresa.emTransacao());
    EXPECT_EQ(soma(), M("8"));
    // Takes the same HistoricoGuias row number and removes that line's tax rows, so the sum falls
    // to 0.
    ASSERT_TRUE(imp.Delete_Produto_ImpostosMovProduto(1));
    EXPECT_EQ(soma(), M("0"));
}
