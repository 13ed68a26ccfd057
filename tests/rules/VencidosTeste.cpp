// A client's overdue documents, other users' open documents, unassigned
// advances and the client's kind.
#include "BaseEmpresaDocumentos.h"
#include "rules/DocumentosVencidos.h"

#include <QDate>

namespace teste {
namespace {

// Each movement type has its own effect on the client account or is a guide. C1 receives the
// overdue warning. The alert hook records its three texts and answers with respostaAlerta, so a
// test can let a block through (1) or keep it (0).
class Vencidos : public BaseEmpresaDocumentos {
protected:
    Vencidos() {
        EXPECT_TRUE(db::Esquema::criarTabelas(lig(), {"SubClientes", "Clientes"}));
        // Two decimals, as in the formatted total "1234.50" checked in AvisoSemTipoDeMovimento.
        lngCasaDec = 2;
        anterior = Regras::instalarAlertaVencidos([this](const QString& m1, const QString& m2, const QString& c) {
            alertas << QStringList{m1, m2, c};
            return int16_t(respostaAlerta);
        });
        for (const auto& [codigo, afecta, guia] : {std::tuple{"FAC", "D+", 0}, {"GT", "", 1}, {"GD", "D+", 1},
                                                   {"DEV", "D-", 0}, {"DVS", "S-", 0}, {"VD", "S+", 0},
                                                   {"OUT", "NA", 0}, {"REC", "C+", 0}})
            inserir("TabTipoMov", {{"Codigo", codigo}, {"AfectaCli", afecta}, {"GuiaTransp", guia}, {"Modulo", "FC"}});
        inserir("Clientes", {{"Codigo", "C1"}, {"Descricao", "Cliente Um"}, {"DocVencRecebeAviso", 1}});
    }
    // Puts back the previous alert handler and the decimal count.
    ~Vencidos() override {
        Regras::instalarAlertaVencidos(anterior);
        lngCasaDec = 0;
    }
    // Formats the date n days from today as the database's date text; negative n is in the past.
    static QString dias(int n) { return db::textoData(QDate::currentDate().addDays(n)); }
    // Adds one FAC client document with the given balance, due date and effect.
    void movimento(const QString& cliente, double saldo, const QString& vence, const QString& afecta = "D+") {
        inserir("movcliente", {{"codigo", cliente}, {"SaldoDoc", saldo}, {"DataVenc", vence}, {"afecta", afecta},
                               {"Tipo", "FAC"}, {"Numero", "00000001"}});
    }
    // Every block flag is cleared on all clients before the given ones are set on C1, so each case
    // sees only its own flags.
    void flags(const QVariantMap& f) {
        executar("UPDATE Clientes SET DocVencBloqueiaObras = 0, DocVencBloqueiaFacturas = 0, DocVencBloqueiaGuias = 0, "
                 "DocVencNumMaxGuias = 0, DocVencBloqueiaDevolucoes = 0, DocVencVPronto_NA = 0, DocVencRecebimentos = 0");
        for (auto i = f.cbegin(); i != f.cend(); ++i)
            executar("UPDATE Clientes SET " + i.key() + " = ? WHERE Codigo = 'C1'", {i.value()});
    }
    // A closed guide of C1 with nothing taken over yet.
    void guiaPendente(int numero) {
        inserir("MovProduto", {{"Tipo", "GT"},       {"Numero", numero},   {"Ano", 2014},       {"Data", "2014-03-10"},
                               {"Codigo", "P1"},     {"NumOrdemGuias", "1"}, {"AfectaStk", "S+"}, {"QuantNormal", 10},
                               {"Terceiro", "C1"},   {"CliFor", "C"},       {"Fechado", "S"},    {"Aplic", "FC"}});
    }

    Regras::AlertaVencidos anterior;
    QList<QStringList> alertas;
    int respostaAlerta = 0;
};

// A document counts only with a positive balance and effect D+. It counts once it is at least the
// client's control days past due. With 10 days, a document due 9 days ago does not count and one
// due 10 days ago does. With 0, a document due today counts.
TEST_F(Vencidos, DiasDeControloEMovimentosQueContam) {
    const struct {
        int diasControlo;
        double saldo;
        int vence; // days from today
        const char* afecta;
        bool conta;
    } casos[] = {{0, 100, 0, "D+", true},    {0, 100, 1, "D+", false},  {10, 100, -9, "D+", false},
                 {10, 100, -10, "D+", true}, {0, 0, -5, "D+", false},   {0, -50, -5, "D+", false},
                 {0, 100, -5, "C+", false},  {0, 100, -5, "D-", false}};
    flags({{"DocVencBloqueiaFacturas", 1}});
    for (const auto& c : casos) {
        executar("DELETE FROM movcliente");
        executar("UPDATE Clientes SET DocVencDiasControlo = ?", {c.diasControlo});
        movimento("C1", c.saldo, dias(c.vence), c.afecta);
        alertas.clear();
        QString cliente = "C1";
        // With the alert answered 0, a counted document blocks the invoice, so the call returns
        // false.
        EXPECT_EQ(Kilmo::Controlo_Doc_Vencidos(cliente, "FAC", true), !c.conta) << c.diasControlo << " " << c.vence;
        EXPECT_EQ(alertas.size(), c.conta ? 1 : 0);
    }
}

TEST_F(Vencidos, AvisoSemTipoDeMovimento) {
    movimento("C1", 1000, dias(-3));
    movimento("C1", 234.5, dias(-1));
    flags({{"DocVencBloqueiaFacturas", 1}});
    QString cliente = "C1";
    // A blank type is treated as no type. The client gets one warning with the summed overdue
    // value 1000 + 234.5 = 1234.50, the call still returns true, and no alert is raised.
    EXPECT_TRUE(Kilmo::Controlo_Doc_Vencidos(cliente, "  ", true));
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].texto, "Cliente com Documentos Vencidos!\r\n\r\nValor de 1234.50");
    EXPECT_EQ(respostas.pedidos()[0].titulo, "A T E N Ç Ã O !");
    EXPECT_TRUE(alertas.isEmpty());
    // A movement type given: no warning, only the blocks; silent: no warning either.
    respostas.limpar();
    EXPECT_FALSE(Kilmo::Controlo_Doc_Vencidos(cliente, "FAC", true));
    EXPECT_TRUE(Kilmo::Controlo_Doc_Vencidos(cliente, "", false));
    EXPECT_TRUE(respostas.pedidos().empty());
    // Without the warning flag and without a type there is nothing to do.
    executar("UPDATE Clientes SET DocVencRecebeAviso = 0");
    EXPECT_TRUE(Kilmo::Controlo_Doc_Vencidos(cliente, "", true));
    EXPECT_TRUE(respostas.pedidos().empty());
}

// One overdue document and two pending guides are shared by every case. Each case checks the block
// message the client's flags pick for the type.
TEST_F(Vencidos, BloqueiosPorOrdem) {
    movimento("C1", 10, dias(-1));
    guiaPendente(1);
    guiaPendente(2);
    const QString debito = "Não pode efectuar movimentos a Débito para este Cliente";
    const struct {
        QVariantMap flags;
        const char* tipo;
        QString bloqueio; // empty: let through
    } casos[] = {
        {{{"DocVencBloqueiaObras", 1}}, "obras", "Não pode Movimentar Obras para este Cliente"},
        {{{"DocVencBloqueiaFacturas", 1}}, "OBRAS", ""},
        {{{"DocVencBloqueiaFacturas", 1}}, "FAC", debito},
        {{{"DocVencBloqueiaFacturas", 1}, {"DocVencBloqueiaGuias", 1}}, "GD", debito},
        {{{"DocVencBloqueiaGuias", 1}}, "GT", "Não pode efectuar movimentos considerados Guia de Remessa para este Cliente"},
        {{{"DocVencBloqueiaGuias", 1}, {"DocVencNumMaxGuias", 2}},
         "GT",
         "Não pode efectuar mais Guias de Remessa para este Cliente ( Limite -> 2 )"},
        {{{"DocVencBloqueiaGuias", 1}, {"DocVencNumMaxGuias", 3}}, "GT", ""},
        {{{"DocVencBloqueiaGuias", 1}, {"DocVencNumMaxGuias", 3}, {"DocVencBloqueiaFacturas", 1}}, "GD", debito},
        {{{"DocVencBloqueiaDevolucoes", 1}}, "DEV", "Não pode efectuar Devoluções para este Cliente"},
        {{{"DocVencBloqueiaDevolucoes", 1}}, "DVS", "Não pode efectuar Devoluções para este Cliente"},
        {{{"DocVencVPronto_NA", 1}},
         "OUT",
         "Não pode efectuar movimentos com afectação Simultâneo / Outros Movimentos para este Cliente"},
        {{{"DocVencVPronto_NA", 1}},
         "VD",
         "Não pode efectuar movimentos com afectação Simultâneo / Outros Movimentos para este Cliente"},
        {{{"DocVencRecebimentos", 1}}, "REC", "Não pode efectuar movimentos a Crédito para este Cliente"},
        {{{"DocVencRecebimentos", 1}}, "NAOHA", ""},
        {{}, "FAC", ""},
    };
    // Answering the alert with 1 lets a blocked type through, and answering 0 refuses it.
    for (const auto& c : casos) {
        flags(c.flags);
        for (int resposta : {0, 1}) {
            alertas.clear();
            respostaAlerta = resposta;
            QString cliente = "C1";
            EXPECT_EQ(Kilmo::Controlo_Doc_Vencidos(cliente, c.tipo, true), c.bloqueio.isEmpty() || resposta == 1)
                << c.tipo << c.bloqueio.toStdString();
            ASSERT_EQ(alertas.size(), c.bloqueio.isEmpty() ? 0 : 1) << c.tipo;
            if (!c.bloqueio.isEmpty()) {
                EXPECT_EQ(alertas[0], (QStringList{"Cliente com DOCUMENTOS VENCIDOS", c.bloqueio, "C1"}));
            }
        }
        // Silent, a block refuses without the alert.
        alertas.clear();
        QString cliente = "C1";
        EXPECT_EQ(Kilmo::Controlo_Doc_Vencidos(cliente, c.tipo, false), c.bloqueio.isEmpty()) << c.tipo;
        EXPECT_TRUE(alertas.isEmpty());
    }
    EXPECT_TRUE(respostas.pedidos().empty());
}

// H1 heads S2 under "TB" and S1 under "CP". Both sub-clients have an overdue invoice.
TEST_F(Vencidos, GrupoDeClientes) {
    inserir("Clientes", {{"Codigo", "H1"}, {"DocVencBloqueiaFacturas", 1}});
    inserir("Clientes", {{"Codigo", "S1"}, {"DocVencBloqueiaFacturas", 1}});
    inserir("Clientes", {{"Codigo", "S2"}, {"DocVencBloqueiaFacturas", 1}});
    inserir("SubClientes", {{"Cliente", "H1"}, {"SubCliente", "S2"}, {"CtrlDocVenc", "TB"}});
    inserir("SubClientes", {{"Cliente", "H1"}, {"SubCliente", "S1"}, {"CtrlDocVenc", "CP"}});
    movimento("S1", 10, dias(-1));
    movimento("S2", 10, dias(-1));
    // Calling as S1 or as lower-case h1 rewrites the client to H1, and the alert names the head.
    for (const char* chamado : {"H1", "S1", "h1"}) {
        alertas.clear();
        QString cliente = chamado;
        EXPECT_FALSE(Kilmo::Controlo_Doc_Vencidos(cliente, "FAC", true)) << chamado;
        EXPECT_EQ(cliente, "H1");
        ASSERT_EQ(alertas.size(), 1);
        EXPECT_EQ(alertas[0][2], "H1");
    }
    // A sub-client not marked "CP" answers for its own documents only.
    executar("DELETE FROM movcliente WHERE codigo = 'S2'");
    QString cliente = "S2";
    EXPECT_TRUE(Kilmo::Controlo_Doc_Vencidos(cliente, "FAC", true));
    EXPECT_EQ(cliente, "S2");
    movimento("S2", 10, dias(-1));
    alertas.clear();
    EXPECT_FALSE(Kilmo::Controlo_Doc_Vencidos(cliente, "FAC", true));
    EXPECT_EQ(cliente, "S2");
    ASSERT_EQ(alertas.size(), 1);
    EXPECT_EQ(alertas[0][2], "S2");
    // The head's group does not include it.
    executar("DELETE FROM movcliente WHERE codigo = 'S1'");
    cliente = "H1";
    // With S1's document gone, H1 passes although S2 still has an overdue one.
    EXPECT_TRUE(Kilmo::Controlo_Doc_Vencidos(cliente, "FAC", true));
}

// Without the movement-type table the check cannot read its data. It refuses and reports through
// one information prompt, not the alert.
TEST_F(Vencidos, LeituraQueFalhaRecusaEReporta) {
    movimento("C1", 10, dias(-1));
    executar("DROP TABLE TabTipoMov");
    flags({{"DocVencBloqueiaFacturas", 1}});
    QString cliente = "C1";
    EXPECT_FALSE(Kilmo::Controlo_Doc_Vencidos(cliente, "FAC", true));
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].tipo, Prompt::Tipo::Informacao);
    EXPECT_TRUE(alertas.isEmpty());
}

// Looks for open documents of the same party and type that belong to another user, and warns once
// per call.
TEST_F(Vencidos, DocumentoEmAbertoDeOutroUtilizador) {
    inserir("Utilizador", {{"Codigo", "03"}, {"Login", "maria"}});
    const auto aberto = [&](const char* clifor, const char* utilizador, const char* fechado) {
        inserir("MovProduto", {{"Codigo", "P1"}, {"Tipo", "FAC"}, {"CliFor", clifor}, {"Terceiro", "T1"}, {"Utilizador", utilizador},
                               {"Fechado", fechado}});
    };
    aberto("C", "07", "N");
    aberto("C", "03", "S");
    // Called by user 07: its own open document and user 03's closed one raise nothing.
    Kilmo::VerDocFacAbertos("C", "T1", "FAC", "07");
    EXPECT_TRUE(respostas.pedidos().empty());
    aberto("C", "03", "N");
    aberto("F", "03", "N");
    // Each call shows at most one warning. It names the other user by login in upper case and says
    // client or supplier by the side passed.
    Kilmo::VerDocFacAbertos("C", "T1", "FAC", "07");
    Kilmo::VerDocFacAbertos("F", "T1", "FAC", "07");
    Kilmo::VerDocFacAbertos("C", "T1", "FAC", "03");
    EXPECT_EQ(textos(), (QStringList{"O Utilizador MARIA tem um documento em aberto para este Cliente",
                                     "O Utilizador MARIA tem um documento em aberto para este Fornecedor",
                                     // user 07's own open document, seen by 03; 07 has no user row
                                     "O Utilizador  tem um documento em aberto para este Cliente"}));
    ASSERT_FALSE(respostas.pedidos().empty());
    EXPECT_EQ(respostas.pedidos()[0].extra.value("icone"), "informacao");
    EXPECT_EQ(respostas.pedidos()[0].titulo, QCoreApplication::applicationName());
}

// A client has pending advances while any document of an advance type has no Atribui row matching
// its type, number and date on either side.
TEST_F(Vencidos, AdiantamentosPorAtribuir) {
    inserir("TabTipoMov", {{"Codigo", "ADI"}, {"Modulo", "FC"}, {"Adiantamento", 1}});
    const auto adiantamento = [&](const char* numero, const char* data) {
        inserir("movcliente", {{"codigo", "C1"}, {"Tipo", "ADI"}, {"Numero", numero}, {"data", data}});
    };
    // lado selects the column suffix, 0 or 1, so an advance may be matched on either side of the
    // assignment.
    const auto atribui = [&](int lado, const char* numero, const char* data) {
        const QString n = QString::number(lado);
        inserir("Atribui", {{"clifor", "C"}, {"terceiro", "C1"}, {"tipo" + n, "ADI"}, {"num" + n, numero},
                            {"data" + n, data}});
    };
    EXPECT_FALSE(Kilmo::VerAdiantamentosPendentes(lig(), "C1"));
    adiantamento("00000001", "2014-01-10");
    adiantamento("00000002", "2014-02-10");
    atribui(0, "00000002", "2014-02-10");
    EXPECT_TRUE(Kilmo::VerAdiantamentosPendentes(lig(), "C1")); // the older one is not assigned
    atribui(1, "00000001", "2014-01-10");
    EXPECT_FALSE(Kilmo::VerAdiantamentosPendentes(lig(), "C1"));
    inserir("movcliente", {{"codigo", "C1"}, {"Tipo", "FAC"}, {"Numero", "00000009"}, {"data", "2014-03-01"}});
    // A non-advance document is never counted as pending.
    EXPECT_FALSE(Kilmo::VerAdiantamentosPendentes(lig(), "C1"));
}

// The kind is "D" when Diversos is 1, when TipoCli is "D", or when the code equals strCliDiversos.
// Otherwise it is "C", including Diversos 2 and an unknown client.
TEST_F(Vencidos, TipoDoCliente) {
    strCliDiversos = "CD";
    inserir("Clientes", {{"Codigo", "D1"}, {"Diversos", 1}});
    inserir("Clientes", {{"Codigo", "D2"}, {"TipoCli", "D"}});
    inserir("Clientes", {{"Codigo", "CD"}, {"Diversos", 0}, {"TipoCli", "C"}});
    inserir("Clientes", {{"Codigo", "D3"}, {"Diversos", 2}, {"TipoCli", "C"}});
    for (const auto& [codigo, tipo] : {std::pair{"C1", "C"}, {"D1", "D"}, {"D2", "D"}, {"CD", "D"}, {"D3", "C"}, {"ZZ", "C"}})
        EXPECT_EQ(Kilmo::TipoCliente(codigo), QString(tipo)) << codigo;
    // Clears the global so other tests do not treat CD as the miscellaneous client.
    strCliDiversos.clear();
}

} // namespace
} // namespace teste
