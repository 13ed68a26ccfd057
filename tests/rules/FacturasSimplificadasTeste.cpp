// Simplified invoices: zero rates, the limits on their totals and the
// taxable-person question.
#include "BaseEmpresaDocumentos.h"
#include "rules/FacturasSimplificadas.h"

namespace teste {
namespace {

class FacturasSimplificadas : public BaseEmpresaDocumentos {
protected:
    // Limits are on: 1000 for the general and goods/services limits, and 3000 for goods to
    // non-taxable persons. FS and FSF are both classified FS, but only FS belongs to the client
    // module. The VAT table has a standard code, a zero-rate code and a services code. The clients
    // are a defined taxable person, an undefined one (-1) and a miscellaneous client.
    FacturasSimplificadas() {
        EXPECT_TRUE(db::Esquema::criarTabelas(lig(), {"Clientes", "Fornece", "TabIVA"}));
        // Two decimal places for amounts while the fixture lives; the destructor sets the global
        // back to 0.
        lngCasaDec = 2;
        inserir("ParamGeral", {{"FS_AplicaLimites", 1},
                               {"Retalhista", 0},
                               {"FS_LimiteBensServicos", 1000},
                               {"FS_LimiteBens", 3000},
                               {"FS_LimitesComIVA", 1},
                               {"FS_LimiteBensServicosComIVA", 0},
                               {"FS_NaoPermirirFecharComIvaIsento", 1},
                               {"ObrigaSujPassivo", 1}});
        inserir("TabTipoMov", {{"Codigo", "FS"}, {"Modulo", "FC"}, {"TipoMovClassifica", "FS"}});
        inserir("TabTipoMov", {{"Codigo", "FT"}, {"Modulo", "CL"}, {"TipoMovClassifica", "FT"}});
        inserir("TabTipoMov", {{"Codigo", "FSF"}, {"Modulo", "FF"}, {"TipoMovClassifica", "FS"}});
        inserir("TabIVA", {{"Codigo", "N"}, {"Taxa", 23}});
        inserir("TabIVA", {{"Codigo", "I0"}, {"Taxa", 0}});
        inserir("TabIVA", {{"Codigo", "SV"}, {"Taxa", 23}, {"IvaServicos", 1}});
        inserir("Clientes", {{"Codigo", "C1"}, {"Descricao", "Cliente Um"}, {"Diversos", 0}, {"SujeitoPassivo", 1}});
        inserir("Clientes", {{"Codigo", "CN"}, {"Descricao", "Novo"}, {"Diversos", 0}, {"SujeitoPassivo", -1}});
        inserir("Clientes", {{"Codigo", "CD"}, {"Descricao", "Diversos"}, {"Diversos", 1}, {"SujeitoPassivo", 1}});
    }
    ~FacturasSimplificadas() override { lngCasaDec = 0; }
    // What one control call gives back: the verdict, the text the call wrote if any, and the
    // taxable-person value it may change through its reference argument.
    struct Resultado {
        bool aceite;
        QString mensagem;
        int16_t sujeito;
    };
    // Clears the recorded requests and pads the codes with empty strings to the four slots the
    // call takes. The text is preset to "intacta" so a test can tell whether the call wrote it.
    // The total and VAT strings must parse, since the fromString results are dereferenced.
    Resultado controlar(const char* tipo, const char* cliente, const char* total, const char* iva, bool mostra,
                        QStringList codigos = {"N"}, int16_t sujeito = 1) {
        respostas.limpar();
        codigos.resize(4);
        Resultado r{false, "intacta", sujeito};
        r.aceite = Kilmo::ControlaLimitesFS(lig(), tipo, cliente, *Moeda::fromString(total), *Moeda::fromString(iva),
                                            codigos[0], codigos[1], codigos[2], codigos[3], r.sujeito, mostra, r.mensagem);
        return r;
    }
    // The column name is spliced into the SQL, so only fixed column names are passed; the value is
    // bound.
    void parametro(const QString& coluna, const QVariant& v) { executar("UPDATE ParamGeral SET " + coluna + " = ?", {v}); }
};

const char* kLimiteA = "O Limite máximo para a Emissão de Faturas Simplificadas é de 1000.00!\r\nCliente: Cliente Um (C1)";
const char* kTaxaZero = "Não pode efetuar Fatura Simplificada com Taxa de IVA igual a zero";

// Case 2: 1231.23 - 230 = 1001.23, which is over 1000. A zero rate refuses the invoice whether it
// comes from a zero-rate code, a code the VAT table lacks or a zero VAT amount. A zero total with
// zero VAT passes.
TEST_F(FacturasSimplificadas, TaxaZeroELimiteGeral) {
    const struct {
        const char* tipo;
        const char* total;
        const char* iva;
        QStringList codigos;
        const char* mensagem; // "" when accepted
    } casos[] = {
        {"FS", "1230", "230", {"N"}, ""},          // 1000 is not greater than the limit 1000
        {"FS", "1231.23", "230", {"N"}, kLimiteA},
        {"FS", "100", "23", {"N", "", "I0"}, kTaxaZero},
        {"FS", "100", "23", {"N", "XX"}, kTaxaZero}, // a code missing from the VAT table
        {"FS", "100", "0", {"N"}, kTaxaZero},
        {"FS", "0", "0", {"N"}, ""},
        {"FT", "5000", "0", {"I0"}, ""},  // not a simplified invoice
        {"FSF", "5000", "0", {"I0"}, ""}, // a supplier type
    };
    for (const auto& c : casos) {
        // Each case runs twice. Shown, a refusal becomes one warning request titled "Mensagem de
        // Aviso" with the exclamation icon, and the text stays "intacta". Silent, nothing is shown
        // and the text goes into the result.
        for (bool mostra : {true, false}) {
            const Resultado r = controlar(c.tipo, "C1", c.total, c.iva, mostra, c.codigos);
            EXPECT_EQ(r.aceite, !*c.mensagem) << c.tipo << c.total;
            if (!*c.mensagem || !mostra) {
                EXPECT_TRUE(respostas.pedidos().empty());
                EXPECT_EQ(r.mensagem, *c.mensagem ? QString(c.mensagem) : "intacta") << c.tipo << c.total;
            } else {
                EXPECT_EQ(textos(), QStringList{c.mensagem});
                EXPECT_EQ(respostas.pedidos()[0].titulo, "Mensagem de Aviso");
                EXPECT_EQ(respostas.pedidos()[0].extra.value("icone"), "exclamacao");
                EXPECT_EQ(r.mensagem, "intacta");
            }
        }
    }
    // With the limits off, even a zero-rate invoice of 99999 passes, so the zero-rate check also
    // depends on this flag.
    parametro("FS_AplicaLimites", 0);
    EXPECT_TRUE(controlar("FS", "C1", "99999", "0", true, {"I0"}).aceite);
    parametro("FS_AplicaLimites", 1);
    EXPECT_FALSE(controlar("FS", "C9", "1", "0.23", true).aceite); // no client row: refused without a text
    EXPECT_TRUE(respostas.pedidos().empty());
}

TEST_F(FacturasSimplificadas, FormasCurtasNoTerminal) {
    // As the terminal program, the texts are broken with "\r" and carry no client line.
    comoTerminal();
    // 2000 with zero VAT breaks both rules, and the zero-rate text is the one given.
    EXPECT_EQ(controlar("FS", "C1", "2000", "0", false).mensagem,
              "Não pode efetuar\rFatura Simplificada\rcom Taxa de IVA\rigual a zero!");
    EXPECT_EQ(controlar("FS", "C1", "2000", "230", false).mensagem,
              "O Limite máximo para a\rEmissão de Faturas Simplificadas\ré de 1000.00!");
    // From here the expected texts depend on the client's taxable-person state.
    parametro("Retalhista", 1);
    EXPECT_EQ(controlar("FS", "CN", "20", "2", false, {"N"}, -1).mensagem,
              "O Cliente Novo\rainda não foi definido\rcomo sujeito passivo de IVA.");
    EXPECT_EQ(controlar("FS", "C1", "2000", "230", false, {"SV"}).mensagem,
              "O Limite máximo para a\rEmissão de Faturas Simplificadas\rcom Bens / Serviços\ré de 1000.00!");
    // CD is the miscellaneous client, so the 0 passed in is the value used. 4000 is over the 3000
    // goods limit for non-taxable persons.
    EXPECT_EQ(controlar("FS", "CD", "4000", "230", false, {"N"}, 0).mensagem,
              "O Limite máximo para a\rEmissão de Faturas Simplificadas\rde Bens a Sujeitos não passivos\ré de 3000.00");
    EXPECT_EQ(controlar("FS", "C1", "2000", "230", false).mensagem,
              "O Limite máximo para a\rEmissão de Faturas Simplificadas\r é de 1000.00");
}

TEST_F(FacturasSimplificadas, RetalhistaESujeitoPassivo) {
    // Retailer mode on, so an undefined client (-1) is asked about.
    parametro("Retalhista", 1);
    // Not yet defined and silent: refused, nothing written.
    Resultado r = controlar("FS", "CN", "20", "2", false);
    EXPECT_FALSE(r.aceite);
    EXPECT_EQ(r.mensagem, "O Cliente Novo ainda não foi definido como sujeito passivo de IVA.");
    // The call replaced the 1 passed in with the client's stored -1.
    EXPECT_EQ(r.sujeito, -1);
    EXPECT_EQ(valor("SELECT SujeitoPassivo FROM Clientes WHERE Codigo = 'CN'"), "-1");

    // Answered "&Não": stored 0, the goods limit with VAT (3000) applies.
    respostas.responder(2);
    // Called directly with mostra true, so the question is asked. sujeito starts at 1 and is
    // expected back as 0 from the answer.
    r = Resultado{};
    r.sujeito = 1;
    r.mensagem = "intacta";
    r.aceite = Kilmo::ControlaLimitesFS(lig(), "FS", "CN", *Moeda::fromString("3000"), *Moeda::fromString("500"), "N",
                                        "", "", "", r.sujeito, true, r.mensagem);
    EXPECT_TRUE(r.aceite);
    EXPECT_EQ(r.sujeito, 0);
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    const Prompt::Pedido& p = respostas.pedidos()[0];
    EXPECT_EQ(p.texto, "O Cliente Novo ainda não foi definido como sujeito passivo de IVA.\r\rEsta definição é "
                       "importante, pois interfere na aplicação dos limites ao Total do Documento de Faturas "
                       "Simplificadas.\rÉ considerado Sujeito Passivo de IVA?");
    EXPECT_EQ(p.botoes.mid(0, 2), (QStringList{"&Sim", "&Não"}));
    EXPECT_EQ(p.botaoDefeito, 2);
    EXPECT_EQ(valor("SELECT SujeitoPassivo FROM Clientes WHERE Codigo = 'CN'"), "0");
    // Now stored as 0, CN is held to the 3000 goods limit on the total with VAT: 3000 passed above
    // and 3000.01 is refused. Its Descricao "Novo" names it in the client line.
    EXPECT_FALSE(controlar("FS", "CN", "3000.01", "500", true).aceite);
    EXPECT_EQ(textos(), QStringList{"O Limite máximo para a Emissão de Faturas Simplificadas de Bens a Sujeitos não "
                                    "passivos é de 3000.00\r\nCliente: Novo (CN)"});

    // A taxable person: the general limit without VAT; VAT of services: the goods and services rule.
    const struct {
        const char* cliente;
        int16_t sujeito;
        QStringList codigos;
        const char* total;
        const char* mensagem;
    } casos[] = {
        {"C1", 0, {"N"}, "1230", ""},
        {"C1", 0, {"N"}, "1230.01", "O Limite máximo para a Emissão de Faturas Simplificadas é de 1000.00\r\nCliente: Cliente Um (C1)"},
        {"C1", 0, {"N", "SV"}, "1230.01",
         "O Limite máximo para a Emissão de Faturas Simplificadas com Bens / Serviços é de 1000.00!\r\nCliente: Cliente Um (C1)"},
        {"CD", 0, {"N"}, "3000", ""}, // the miscellaneous client: the caller's answer decides
        {"CD", 1, {"N"}, "3000",
         "O Limite máximo para a Emissão de Faturas Simplificadas é de 1000.00\r\nCliente: Diversos (CD)"},
    };
    // C1 is stored as taxable, so its limit is 1000 on the total without VAT. 1230 - 230 = 1000
    // passes and 1230.01 fails. Adding the services code SV switches to the goods/services text.
    // For CD with 1 given, 3000 - 230 = 2770 is over 1000.
    for (const auto& c : casos) {
        const Resultado x = controlar("FS", c.cliente, c.total, "230", true, c.codigos, c.sujeito);
        EXPECT_EQ(x.aceite, !*c.mensagem) << c.cliente << c.total;
        EXPECT_EQ(textos(), *c.mensagem ? QStringList{c.mensagem} : QStringList{}) << c.cliente << c.total;
    }
}

TEST_F(FacturasSimplificadas, PerguntaSujeitoPassivo) {
    parametro("Retalhista", 1);
    // FT is not a simplified invoice and C1 is already defined, so neither call asks.
    Kilmo::VerificaSujeitoPassivo(lig(), "FT", "CN");
    Kilmo::VerificaSujeitoPassivo(lig(), "FS", "C1");
    EXPECT_TRUE(respostas.pedidos().empty());
    respostas.responder(1);
    // Answer 1 stores 1 for CN.
    Kilmo::VerificaSujeitoPassivo(lig(), "FS", "CN");
    EXPECT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(valor("SELECT SujeitoPassivo FROM Clientes WHERE Codigo = 'CN'"), "1");
    parametro("Retalhista", 0);
    executar("UPDATE Clientes SET SujeitoPassivo = -1");
    // CN is back to -1, but with retailer mode off no question is asked; the count stays at the
    // one earlier request.
    Kilmo::VerificaSujeitoPassivo(lig(), "FS", "CN");
    EXPECT_EQ(respostas.pedidos().size(), 1u);
}

TEST_F(FacturasSimplificadas, PerguntaNaFicha) {
    inserir("Fornece", {{"Codigo", "F1"}, {"Descricao", "Fornecedor Um"}, {"SujeitoPassivo", -1}});
    const struct {
        const char* clifor;
        const char* codigo;
        int resposta;
        bool resultado;
        const char* guardado; // null: not asked
    } casos[] = {{"c", "CN", 0, false, "-1"}, {"C", "CN", 2, true, "0"}, {"C", "CN", 1, true, nullptr},
                 {"f", "F1", 1, true, "1"},   {"X", "CN", 1, true, nullptr}};
    // Cases run in order over shared rows, so the second case's stored 0 leaves CN defined and the
    // third asks nothing. A lowercase letter is accepted and handed back uppercased. "X" matches
    // neither table and passes without a question. Answer 0 refuses and leaves -1.
    for (const auto& c : casos) {
        respostas.limpar();
        respostas.responder(c.resposta);
        QString clifor = c.clifor;
        EXPECT_EQ(Kilmo::VerificaSujeitoPassivo_FICHA(clifor, c.codigo, lig(), "Ficha"), c.resultado) << c.clifor;
        EXPECT_EQ(clifor, QString(c.clifor).toUpper() == "X" ? "X" : QString(c.clifor).toUpper());
        EXPECT_EQ(respostas.pedidos().size(), c.guardado ? 1u : 0u) << c.clifor << c.resposta;
        if (c.guardado) {
            const QString tabela = clifor == "C" ? "Clientes" : "Fornece";
            EXPECT_EQ(valor("SELECT SujeitoPassivo FROM " + tabela + " WHERE Codigo = ?", {c.codigo}), c.guardado);
            EXPECT_EQ(respostas.pedidos()[0].titulo, "Ficha");
            EXPECT_EQ(respostas.pedidos()[0].botaoDefeito, 0);
        }
    }
    // Only the requests of the last case remain, and "X" made none.
    EXPECT_EQ(textos(), QStringList());
    respostas.limpar();
    executar("UPDATE Fornece SET SujeitoPassivo = -1");
    QString f = "F";
    // An empty title. The supplier's question names it by Descricao, with two spaces on each side
    // of the quotes.
    Kilmo::VerificaSujeitoPassivo_FICHA(f, "F1", lig(), "");
    EXPECT_EQ(textos(), QStringList{"O Fornecedor  \"Fornecedor Um\"  é considerado\r\nSujeito Passivo de IVA?"});
    // Without the obligation the question is skipped and the call passes, even though F1 is still
    // -1.
    parametro("ObrigaSujPassivo", 0);
    respostas.limpar();
    EXPECT_TRUE(Kilmo::VerificaSujeitoPassivo_FICHA(f, "F1", lig(), ""));
    EXPECT_TRUE(respostas.pedidos().empty());
}

} // namespace
} // namespace teste
