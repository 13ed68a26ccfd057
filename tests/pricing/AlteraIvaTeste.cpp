#include "PrecosBase.h"

#include "pricing/KilmoAlteraIva.h"

namespace {

// Open lines of client C1 under N21 (replaced by NOR, 23 %, VAT not included)
// and V21 (replaced by INC, 23 %, VAT included, both prices re-derived, gross
// to 1 decimal); a closed line and another client's line; other taxes of the
// first line under N21 and under ISE.
class AlteraIva : public PrecosTeste {
protected:
    AlteraIva()
        : PrecosTeste({"Clientes", "TabIVA", "TabIva_Alteracoes", "TabTipoMov", "Produtos", "MovProduto",
                       "ImpostosMovProduto"}) {
        executar(
            "INSERT INTO Clientes (Codigo, DecMerLin, ArreMerLin, DecDescLin, ArreDescLin, DecIvaLin, "
            "ArreIvaLin) "
            "VALUES ('C1', 2, 1, 2, 1, 2, 1);"
            "INSERT INTO TabIVA (Codigo, Taxa, Incluido) VALUES ('NOR', 23, 0);"
            "INSERT INTO TabIVA (Codigo, Taxa, Incluido) VALUES ('INC', 23, 1);"
            "INSERT INTO TabIva_Alteracoes (CodigoIva, CodigoIvaEquivalencia, JaExecutado, DataExecucao, "
            "ActualizaDocAberto_FC, ActualizaDocAberto_FF) VALUES ('N21', 'NOR', 1, '2014-01-01', 1, 1);"
            "INSERT INTO TabIva_Alteracoes (CodigoIva, CodigoIvaEquivalencia, JaExecutado, DataExecucao, "
            "ActualizaDocAberto_FC, ActualizaDocAberto_PrecoAplicado, ActualizaDocAberto_Preco, "
            "ActualizaDocAberto_DEC) VALUES ('V21', 'INC', 1, '', 1, 1, 1, 1);"
            "INSERT INTO TabTipoMov (Codigo, TipoMovClassifica) VALUES ('FT', 'FT');"
            "INSERT INTO TabTipoMov (Codigo, TipoMovClassifica) VALUES ('NC', 'NC');"
            "INSERT INTO Produtos (Codigo) VALUES ('P1');"
            "INSERT INTO Produtos (Codigo, Medic, Medic_RetiraIvaCompras, IvaTaxaCompra) VALUES ('P2', '1', "
            "1, 6);");
        const char* linhas[] = {
            // Tipo, Terceiro, Fechado, Codigo, IvaTabela, Quant, Preco, PrecoAplicado, ValorIliq, Desc1,
            // Desc2,
            // TotalDesconto, TaxaIRS, IncidIRS, ValorIRS, Identifica
            "'FT', 'C1', NULL, 'P1', 'N21', 2, 10, 10, 20, 10, 0, 2, 0, 0, 0, 101",
            "'FT', 'C1', NULL, 'P1', 'V21', 3, 10.01, 12.1, 30.03, 10, 5, 4.36, 25, 25.67, 6.41, 102",
            "'FT', 'C1', NULL, 'P2', 'N21', 1, 10, 10.7, 10, 0, 0, 0, 0, 0, 0, 103",
            "'FT', 'C1', 'S', 'P1', 'N21', 1, 10, 10, 10, 0, 0, 0, 0, 0, 0, 104",
            "'FT', 'C2', NULL, 'P1', 'N21', 1, 10, 10, 10, 0, 0, 0, 0, 0, 0, 105",
            "'NC', 'C1', NULL, 'P1', 'N21', 1, 10, 10, 10, 0, 0, 0, 0, 0, 0, 106",
        };
        for (const char* l : linhas)
            executar(
                QString(
                    "INSERT INTO MovProduto (Tipo, Terceiro, Fechado, Codigo, IvaTabela, QuantNormal, Preco, "
                    "PrecoAplicado, ValorIliq, DescontoPer1, DescontoPer2, TotalDesconto, TaxaIRS, IncidIRS, "
                    "ValorIRS, Identifica, DescontoPer3, CliFor, IvaTaxa, ValorIva) "
                    "VALUES (%1, 0, 'C', 21, 0)")
                    .arg(QString::fromLatin1(l)));
        executar("INSERT INTO ImpostosMovProduto (Identifica, TabIVA, TaxaIVA, Imposto, ValorIVA) "
                 "VALUES ('101', 'N21', 21, 10, 2.1);"
                 "INSERT INTO ImpostosMovProduto (Identifica, TabIVA, TaxaIVA, Imposto, ValorIVA) "
                 "VALUES ('101', 'ISE', 0, 5, 0);");
    }
    // Preco, PrecoAplicado, IvaTabela, IvaTaxa, ValorIliq, TotalDesconto, ValorIva, IncidIRS, ValorIRS.
    QStringList linha(int numRegisto) {
        db::Recordset rs = srv.lig().abrirRs("SELECT Preco, PrecoAplicado, IvaTabela, IvaTaxa, ValorIliq, "
                                             "TotalDesconto, ValorIva, IncidIRS, ValorIRS FROM MovProduto "
                                             "WHERE NumRegisto=?",
                                             {numRegisto});
        QStringList r;
        for (int i = 0; i < rs.numCampos(); ++i)
            r << (i == 2 ? rs.texto(i) : Moeda::fromDouble(rs.valor(i).toDouble()).toString());
        return r;
    }
    QStringList imposto(int numRegisto) {
        db::Recordset rs = srv.lig().abrirRs(
            "SELECT TabIVA, TaxaIVA, ValorIVA FROM ImpostosMovProduto WHERE NumRegisto=?", {numRegisto});
        return {rs.texto(0), Moeda::fromDouble(rs.valor(1).toDouble()).toString(),
                Moeda::fromDouble(rs.valor(2).toDouble()).toString()};
    }
    bool alterar(bool verificaAltera, bool soVerifica, const QString& tipo = "FT",
                 const QString& codigo1 = {}) {
        db::Ligacao leitura;
        QString cliFor = "C", terceiro = "C1";
        return Kilmo::UpdateTabIvaDocsAbertos(leitura, srv.lig(), "2014-06-01", tipo, "", "", "", cliFor,
                                              terceiro, "", verificaAltera, soVerifica, codigo1);
    }
    const QStringList antes1{"10", "10", "N21", "21", "20", "2", "0", "0", "0"};
};

} // namespace

TEST_F(AlteraIva, ReescreveAsLinhasAbertas) {
    Prompt::RespostasGravadas respostas;
    EXPECT_FALSE(alterar(false, false)); // no, even after the rewrite
    EXPECT_TRUE(respostas.pedidos().empty());
    // The price stays; the VAT on the stored values at the new rate.
    EXPECT_EQ(linha(1), (QStringList{"10", "10", "NOR", "23", "20", "2", "4.14", "0", "0"}));
    // Gross 10.01 × 1.23 = 12.3123 to 12.3, net 12.3 / 1.23 = 10; the value
    // 30, discounts 3 + 1.35, VAT 25.65 × 23 % = 5.8995 to 5.9, withholding
    // 25 % of 25.65 unrounded.
    EXPECT_EQ(linha(2), (QStringList{"10", "12.3", "INC", "23", "30", "4.35", "5.9", "25.65", "6.4125"}));
    // A medicine: 10.70 less 6 % purchase VAT = 10.0943 to 10.09.
    EXPECT_EQ(linha(3), (QStringList{"10.09", "10.7", "NOR", "23", "10.09", "0", "2.32", "0", "0"}));
    EXPECT_EQ(linha(4)[2], "N21"); // closed
    EXPECT_EQ(linha(5)[2], "N21"); // another client
    EXPECT_EQ(linha(6)[2], "N21"); // another type
    EXPECT_EQ(imposto(1), (QStringList{"NOR", "23", "2.3"}));
    EXPECT_EQ(imposto(2), (QStringList{"ISE", "0", "0"})); // under another code: left alone
}

TEST_F(AlteraIva, VerificaEPergunta) {
    const QString pergunta =
        "O documento FT  da entidade C1  tem taxas de IVA que não estão a vigorar!\r\n\r\n"
        "Alterar as taxas de IVA de acordo com as equivalências predefinidas?";
    struct Caso {
        bool verificaAltera, soVerifica;
        int resposta;
        bool esperado, reescrito;
    } casos[] = {
        {true, true, 1, false, false}, // only told, whatever the other flag
        {true, false, 2, true, false},
        {true, false, 0, false, false},
        {true, false, 1, false, true},
    };
    for (const Caso& c : casos) {
        Prompt::RespostasGravadas respostas;
        respostas.responder(c.resposta);
        EXPECT_EQ(alterar(c.verificaAltera, c.soVerifica), c.esperado) << c.resposta;
        ASSERT_EQ(respostas.pedidos().size(), 1u);
        if (c.soVerifica) {
            EXPECT_TRUE(respostas.pedidos()[0].texto.startsWith(
                "O documento FT  da entidade C1 tem taxas de IVA que não estão a vigorar.\r\n"));
        } else {
            EXPECT_EQ(respostas.pedidos()[0].texto, pergunta);
            EXPECT_EQ(respostas.pedidos()[0].botaoDefeito, 1); // a client's invoice
        }
        EXPECT_EQ(linha(1)[2], c.reescrito ? "NOR" : "N21") << c.resposta;
    }
    // A client's credit note asks with "&Não" as the default.
    Prompt::RespostasGravadas respostas;
    respostas.responder(2);
    EXPECT_TRUE(alterar(true, false, "NC"));
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].botaoDefeito, 2);
}

TEST_F(AlteraIva, PendentesENadaAAlterar) {
    Prompt::RespostasGravadas respostas;
    // No line under a replaced code: yes, nothing asked.
    EXPECT_TRUE(alterar(true, false, "ZZ"));
    EXPECT_TRUE(respostas.pedidos().empty());
    // A change not yet carried out stops it, with the note.
    executar("INSERT INTO TabIva_Alteracoes (CodigoIva, CodigoIvaEquivalencia, JaExecutado, DataExecucao) "
             "VALUES ('N21', 'NOR', 0, '2014-05-01')");
    EXPECT_FALSE(alterar(true, false));
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].titulo, "Alteração do IVA em Vigor");
    EXPECT_EQ(linha(1), antes1);
    respostas.limpar();
    EXPECT_FALSE(alterar(true, false, "FT", "N21")); // the code given
    respostas.responder(2);
    EXPECT_TRUE(alterar(true, false, "FT", "NOR")); // another code given: asked, "&Não"
    ASSERT_EQ(respostas.pedidos().size(), 2u);
    EXPECT_EQ(respostas.pedidos()[1].botoes.value(1), "&Não");
    // Dated after the reference date, it does not count.
    executar("UPDATE TabIva_Alteracoes SET DataExecucao='2014-07-01' WHERE JaExecutado=0");
    respostas.limpar();
    respostas.responder(2);
    EXPECT_TRUE(alterar(true, false));
    EXPECT_EQ(respostas.pedidos().size(), 1u);
}

TEST_F(AlteraIva, FalhaNaUltimaLinhaDesfazTudo) {
    executar("UPDATE MovProduto SET QuantNormal=NULL WHERE NumRegisto=3");
    Prompt::RespostasGravadas respostas;
    EXPECT_FALSE(alterar(false, false));
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_TRUE(respostas.pedidos()[0].titulo.startsWith("Update Tab Iva Doc. Abertos"))
        << respostas.pedidos()[0].titulo.toStdString();
    EXPECT_TRUE(respostas.pedidos()[0].texto.contains("QuantNormal"))
        << respostas.pedidos()[0].texto.toStdString();
    EXPECT_EQ(linha(1), antes1);
    EXPECT_EQ(linha(2)[2], "V21");
    EXPECT_EQ(imposto(1), (QStringList{"N21", "21", "2.1"}));
    EXPECT_FALSE(srv.lig().emTransacao());
}
