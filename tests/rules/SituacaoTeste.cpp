// The situation of a record and the notes of a client's or supplier's card.
#include "EmpresaControlos.h"
#include "rules/Situacao.h"

namespace teste {
namespace {

// Tests the rules that let a record move or block it by its situation code, and the display of a
// client's or supplier's notes. The fixture sets up four tables and seeds situations BL and PJ,
// which do not move, and AC, which does; only PJ carries a block note. Situacao_bln reads the
// situation column of a table's record, SituacaoCodigo_bln checks a code directly, and
// Ver_Observacoes_Terceiro shows a card's Observa text. Results are checked through respostas.
class SituacaoRegisto : public EmpresaControlos {
protected:
    SituacaoRegisto() : EmpresaControlos({"TabSituacao", "Clientes", "Fornece", "CliMovEnc"}) {
        inserir("TabSituacao", {{"Codigo", "BL"}, {"Descricao", "Bloqueado"}, {"Movimenta", 0}});
        inserir("TabSituacao",
                {{"Codigo", "PJ"}, {"Descricao", "Contencioso"}, {"Movimenta", 0}, {"NotaBloqueio", "Ver jurista"}});
        inserir("TabSituacao", {{"Codigo", "AC"}, {"Descricao", "Activo"}, {"Movimenta", 1}});
    }
};

TEST_F(SituacaoRegisto, SituacaoDoRegistoDaTabela) {
    const struct {
        const char* tabela;
        const char* situacao;
        bool mostra;
        bool resultado;
        const char* mensagem; // "" when none is shown
    } casos[] = {
        {"Clientes", "BL", true, false, "Situação -> BL-Bloqueado\r\r[ Fichas de Clientes ]"},
        {"clientes", "PJ", true, false, "Situação -> PJ-Contencioso\r\rVer jurista"},
        {"Fornece", "BL", true, false, "Situação -> BL-Bloqueado\r\r[ Fichas de Fornecedores ]"},
        {"CliMovEnc", "BL", true, false, "Situação -> BL-Bloqueado\r\r"},
        {"Clientes", "BL", false, false, ""},
        {"Clientes", "AC", true, true, ""},
        {"Clientes", "XX", true, true, ""}, // a code without a situation row
    };
    for (const auto& c : casos) {
        // The table is emptied so the single R1 row decides the case.
        executar("DELETE FROM " + QString(c.tabela));
        // CliMovEnc keys its records by Numenc, not Codigo.
        const bool encomendas = QString(c.tabela) == "CliMovEnc";
        inserir(c.tabela, {{encomendas ? "Numenc" : "Codigo", "R1"}, {"Situacao", c.situacao}});
        respostas.limpar();
        QString campo;
        EXPECT_EQ(Kilmo::Situacao_bln(c.tabela, campo, " and Situacao = ?", c.mostra, "Clientes", {c.situacao}),
                  c.resultado)
            << c.tabela << c.situacao;
        // An empty column name comes back filled with "Situacao".
        EXPECT_EQ(campo, "Situacao");
        if (*c.mensagem) {
            ASSERT_EQ(respostas.pedidos().size(), 1u) << c.tabela << c.situacao;
            EXPECT_EQ(respostas.pedidos()[0].texto, QString(c.mensagem));
            // The title is the caller's argument, here "Clientes".
            EXPECT_EQ(respostas.pedidos()[0].titulo, "Clientes");
            EXPECT_EQ(respostas.pedidos()[0].extra.value("icone"), "critico");
        } else {
            EXPECT_TRUE(respostas.pedidos().empty()) << c.tabela << c.situacao;
        }
    }
}

TEST_F(SituacaoRegisto, CampoAparadoERegistoInexistente) {
    inserir("Clientes", {{"Codigo", "R1"}, {"Situacao", "AC"}, {"Descricao", "BL"}});
    // The name is trimmed, and Descricao holds "BL", so that text is read as the situation and
    // blocks.
    QString campo = "  Descricao ";
    // The column named by the caller is read: "BL" blocks.
    EXPECT_FALSE(Kilmo::Situacao_bln("Clientes", campo, " and Codigo = ?", false, "", {"R1"}));
    EXPECT_EQ(campo, "Descricao");
    campo.clear();
    // When no record matches, the call passes silently.
    EXPECT_TRUE(Kilmo::Situacao_bln("Clientes", campo, " and Codigo = ?", true, "", {"R9"}));
    EXPECT_TRUE(respostas.pedidos().empty());
}

TEST_F(SituacaoRegisto, NomeDesconhecidoRecusaEReporta) {
    for (const char* tabela : {"TabelaQueNaoHa", "Clientes"}) {
        respostas.limpar();
        QString campo = QString(tabela) == "Clientes" ? "NaoHaCampo" : "";
        // An unknown table, or an unknown column in a known table, is refused with one information
        // message.
        EXPECT_FALSE(Kilmo::Situacao_bln(tabela, campo, "", true, "T")) << tabela;
        ASSERT_EQ(respostas.pedidos().size(), 1u) << tabela;
        EXPECT_EQ(respostas.pedidos()[0].tipo, Prompt::Tipo::Informacao);
    }
}

TEST_F(SituacaoRegisto, SituacaoPeloCodigo) {
    const struct {
        const char* codigo;
        bool mostra;
        bool resultado;
        const char* mensagemDepois;
        const char* mostrada;
    } casos[] = {
        {"PJ", false, false, "Ver jurista", ""},
        {"PJ", true, false, "Ver jurista", "Situação -> PJ-Contencioso\r\rVer jurista"},
        {"BL", true, false, "do chamador", "Situação -> BL-Bloqueado\r\rdo chamador"},
        {"AC", true, true, "do chamador", ""},
        {"ZZ", true, true, "do chamador", ""},
    };
    for (const auto& c : casos) {
        respostas.limpar();
        QString mensagem = "do chamador";
        EXPECT_EQ(Kilmo::SituacaoCodigo_bln(c.codigo, c.mostra, mensagem), c.resultado) << c.codigo;
        EXPECT_EQ(mensagem, QString(c.mensagemDepois)) << c.codigo;
        if (*c.mostrada) {
            ASSERT_EQ(respostas.pedidos().size(), 1u);
            EXPECT_EQ(respostas.pedidos()[0].texto, QString(c.mostrada));
            // The title here is fixed and does not come from the caller.
            EXPECT_EQ(respostas.pedidos()[0].titulo, "<< Controlo da Situação do Registo >>");
        } else {
            EXPECT_TRUE(respostas.pedidos().empty()) << c.codigo;
        }
    }
}

TEST_F(SituacaoRegisto, ObservacoesDoTerceiro) {
    inserir("Clientes", {{"Codigo", "C1"}, {"Observa", " Paga a 30 dias"}});
    inserir("Clientes", {{"Codigo", "C2"}, {"Observa", "   "}});
    inserir("Fornece", {{"Codigo", "C1"}, {"Observa", "Entrega às 2.as"}});
    const struct {
        const char* codigo;
        const char* clifor;
        const char* titulo;
        const char* texto;
    } casos[] = {{"C1", "cliente", "Observações do Cliente:", " Paga a 30 dias"},
                 {"C1", "F", "Observações do Fornecedor", "Entrega às 2.as"},
                 {"C2", "C", "", ""},
                 {"C1", "X", "", ""}};
    for (const auto& c : casos) {
        respostas.limpar();
        Kilmo::Ver_Observacoes_Terceiro(c.codigo, c.clifor);
        if (*c.texto) {
            ASSERT_EQ(respostas.pedidos().size(), 1u) << c.codigo << c.clifor;
            const Prompt::Pedido& p = respostas.pedidos()[0];
            EXPECT_EQ(p.tipo, Prompt::Tipo::Informacao);
            EXPECT_EQ(p.titulo, QString(c.titulo));
            // The note is shown as stored, with its leading space.
            EXPECT_EQ(p.texto, QString(c.texto));
            // It is shown left-aligned at font size 10.
            EXPECT_EQ(p.extra.value("strAlinhamentoTexto_E_C_D"), "E");
            EXPECT_EQ(p.extra.value("intTamanhoFonte"), 10);
        } else {
            EXPECT_TRUE(respostas.pedidos().empty()) << c.codigo << c.clifor;
        }
    }
}

} // namespace
} // namespace teste
