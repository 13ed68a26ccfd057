// The credit-limit control of a client's documents.
#include "BaseEmpresaDocumentos.h"
#include "rules/LimiteCredito.h"

namespace teste {
namespace {

const QString kUltrapassou = "Cliente já ultrapassou o seu Limite de Crédito.";

class LimiteCredito : public BaseEmpresaDocumentos {
protected:
    // User 07 blocks clients. FAC and FAN debit the client, and FAN is the only type without
    // authorization. GT is a guide that does not touch the account, GD a debiting guide and REC a
    // credit. C1 has a limit of 1000 and a 2014 debit balance of 600.
    LimiteCredito() {
        EXPECT_TRUE(db::Esquema::criarTabelas(lig(), {"SubClientes", "Clientes"}));
        // The calculation year; the balance rows below carry the same year, and the destructor
        // clears it.
        strAnoCalculo = "2014";
        inserir("UtilConfGeral", {{"utilizador", "07"}, {"BloqueiaCliente", 1}});
        for (const auto& [codigo, afecta, guia, autorizacao] :
             {std::tuple{"FAC", "D+", 0, 1}, {"FAN", "D+", 0, 0}, {"GT", "", 1, 1}, {"GD", "D+", 1, 1}, {"REC", "C+", 0, 1}})
            inserir("TabTipoMov", {{"Codigo", codigo},
                                   {"AfectaCli", afecta},
                                   {"GuiaTransp", guia},
                                   {"Autorizacao", autorizacao},
                                   {"Modulo", "FC"}});
        cliente("C1", 1000);
        saldo("C1", 600);
    }
    ~LimiteCredito() override { strAnoCalculo.clear(); }
    void cliente(const QString& codigo, double limite, QVariantMap mais = {}) {
        mais.insert({{"Codigo", codigo}, {"LimiteCredito", limite}});
        inserir("Clientes", mais);
    }
    void saldo(const QString& codigo, double valor, const QString& afecta = "D+") {
        inserir("movcliente", {{"codigo", codigo}, {"TotalDoc", valor}, {"afecta", afecta}, {"ano", "2014"}});
    }
    // Replaces every guide line with n closed GT lines of C1, numbered 1 to n.
    void guiasPendentes(int n) {
        executar("DELETE FROM MovProduto");
        for (int i = 1; i <= n; ++i)
            inserir("MovProduto", {{"Tipo", "GT"},     {"Numero", i},          {"Ano", 2014},       {"Data", "2014-03-10"},
                                   {"Codigo", "P1"},   {"NumOrdemGuias", "1"}, {"AfectaStk", "S+"}, {"QuantNormal", 10},
                                   {"Terceiro", "C1"}, {"CliFor", "C"},        {"Fechado", "S"},    {"Aplic", "FC"}});
    }
    // cli goes by reference because the call may replace it with the head of the client's group.
    bool controlo(QString& cli, const char* tipo, const char* valor) {
        respostas.limpar();
        return Kilmo::LimiteDebito_Cliente_bln(cli, tipo, *Moeda::fromString(valor));
    }
    int pedidosAutorizacao() { return valor("SELECT COUNT(*) FROM AutorizaMov").toInt(); }
};

TEST_F(LimiteCredito, SaldoMaisValorContraOLimite) {
    const QString naoPode = kUltrapassou + "\rNão pode Movimentar";
    const QString naoDeve = kUltrapassou + "\rNão Deve Movimentar";
    const QString oferta = "Enviar para Aprovação";
    const struct {
        const char* tipo;
        const char* valor;
        bool resultado;
        QStringList mostrados;
    } casos[] = {
        {"FAC", "400", true, {}}, // balance + value equal to the limit
        {"FAC", "400.0001", false, {naoPode, oferta}},
        {"FAN", "500", false, {naoPode}},
        {"", "500", false, {naoDeve}},
        {"   ", "500", false, {naoDeve}},
        {"REC", "500", true, {}},
        {"NAOHA", "500", true, {}},
        {"GD", "500", false, {naoPode, oferta, naoPode, oferta}},
        {"GT", "500", false, {naoPode, oferta}},
    };
    // 600 + 400.0001 is over 1000. FAN refuses without the offer. An empty or blank type gets the
    // "Não Deve" text, while REC and an unknown type pass. GD asks twice, so two answers are
    // scripted. Answer 2 turns each offer down, so no approval request is stored.
    for (const auto& c : casos) {
        QString cli = "C1";
        respostas.responder(2);
        respostas.responder(2);
        EXPECT_EQ(controlo(cli, c.tipo, c.valor), c.resultado) << c.tipo << c.valor;
        EXPECT_EQ(textos(), c.mostrados) << c.tipo << c.valor;
        for (const Prompt::Pedido& p : respostas.pedidos()) {
            if (p.texto == oferta) {
                EXPECT_EQ(p.botoes.mid(0, 2), (QStringList{"&Sim", "&Não"}));
                // The offer's default and cancel buttons are pinned as 1 and 0.
                EXPECT_EQ(p.botaoDefeito, 1);
                EXPECT_EQ(p.botaoCancelar, 0);
            } else {
                EXPECT_EQ(p.titulo, "A T E N Ç Ã O !");
                EXPECT_EQ(p.extra.value("icone"), "critico");
            }
        }
    }
    EXPECT_EQ(pedidosAutorizacao(), 0);
}

TEST_F(LimiteCredito, EnviarParaAprovacaoContinuaRecusado) {
    QString cli = "C1";
    // Answer 1 takes the offer: one pending request FAC/C1/P is written, yet the document is still
    // refused.
    respostas.responder(1);
    EXPECT_FALSE(controlo(cli, "FAC", "500"));
    EXPECT_EQ(pedidosAutorizacao(), 1);
    EXPECT_EQ(valor("SELECT Tipo || '/' || Terceiro || '/' || Estado FROM AutorizaMov"), "FAC/C1/P");
    respostas.responder(1);
    EXPECT_FALSE(controlo(cli, "FAC", "500"));
    EXPECT_EQ(pedidosAutorizacao(), 1); // the pending request is kept
}

TEST_F(LimiteCredito, GuiasPendentesAteAoMaximo) {
    // C1 may have up to 3 pending guides. With 2 it passes; with 3 or 4 it is refused with the
    // guide-count text and the offer.
    executar("UPDATE Clientes SET LimiteCredito_PermiteGuias = 1, LimiteCredito_NumMaxGuias = 3");
    for (int pendentes : {2, 3, 4}) {
        guiasPendentes(pendentes);
        QString cli = "C1";
        respostas.responder(2);
        const bool passa = pendentes < 3;
        EXPECT_EQ(controlo(cli, "GT", "500"), passa) << pendentes;
        if (passa) {
            EXPECT_TRUE(respostas.pedidos().empty());
        } else {
            EXPECT_EQ(textos(), (QStringList{kUltrapassou + "\r\nNão pode Movimentar\r\n( Limite de Guias Pendentes -> 3 )",
                                             "Enviar para Aprovação"}));
        }
    }
    // A debit guide is refused as a debit even while guides are allowed.
    guiasPendentes(0);
    QString cli = "C1";
    // GD debits the account, so 600 + 500 over 1000 refuses it with the text and the offer even
    // with no guides pending.
    EXPECT_FALSE(controlo(cli, "GD", "500"));
    EXPECT_EQ(textos().size(), 2);
}

TEST_F(LimiteCredito, QuandoNaoHaControlo) {
    // Each step lifts the control: a client without a row, setting 2 in place of 1, and no user
    // settings at all. None of them shows anything.
    QString cli = "C9"; // no client row
    EXPECT_TRUE(controlo(cli, "FAC", "99999"));
    executar("UPDATE UtilConfGeral SET BloqueiaCliente = 2");
    cli = "C1";
    EXPECT_TRUE(controlo(cli, "FAC", "99999"));
    executar("DELETE FROM UtilConfGeral");
    EXPECT_TRUE(controlo(cli, "FAC", "99999"));
    EXPECT_TRUE(respostas.pedidos().empty());
}

TEST_F(LimiteCredito, LimiteZeroEMovimentosACredito) {
    // A zero limit still applies: only a zero value passes.
    cliente("Z1", 0);
    QString cli = "Z1";
    EXPECT_TRUE(controlo(cli, "FAN", "0"));
    EXPECT_FALSE(controlo(cli, "FAN", "0.0001"));
    saldo("C1", 300, "C+");
    cli = "C1";
    EXPECT_TRUE(controlo(cli, "FAN", "700")); // 600 - 300 + 700
    EXPECT_FALSE(controlo(cli, "FAN", "700.01"));
}

TEST_F(LimiteCredito, GruposDeClientes) {
    cliente("H1", 1000);
    cliente("S1", 50000);
    saldo("H1", 900);
    inserir("SubClientes", {{"Cliente", "H1"}, {"SubCliente", "S1"}, {"CtrlLimiteCredito", "CP"}});
    QString cli = "S1";
    // S1 is checked against its head H1. 900 + 200 is over H1's 1000 although S1's own limit is
    // 50000, and cli comes back as H1. 100 brings the total to exactly 1000.
    EXPECT_FALSE(controlo(cli, "FAN", "200"));
    EXPECT_EQ(cli, "H1");
    cli = "S1";
    EXPECT_TRUE(controlo(cli, "FAN", "100"));
    EXPECT_EQ(cli, "H1");

    // "TB": the group row's limit, for the head client too.
    cliente("H2", 100);
    inserir("SubClientes", {{"Cliente", "H2"}, {"SubCliente", "S2"}, {"CtrlLimiteCredito", "TB"}, {"LimiteCredito", 5000}});
    // H2's own limit is 100, but the group row's 5000 applies. H2 has no balance, so 5000 passes
    // and cli stays H2.
    cli = "H2";
    EXPECT_TRUE(controlo(cli, "FAN", "5000"));
    EXPECT_FALSE(controlo(cli, "FAN", "5000.01"));
    EXPECT_EQ(cli, "H2");
}

TEST_F(LimiteCredito, LeituraQueFalhaRecusaEReporta) {
    // Without the groups table the read fails. The control refuses and reports it as one
    // information request.
    executar("DROP TABLE SubClientes");
    QString cli = "C1";
    EXPECT_FALSE(controlo(cli, "FAC", "1"));
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].tipo, Prompt::Tipo::Informacao);
}

} // namespace
} // namespace teste
