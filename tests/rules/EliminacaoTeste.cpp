// Whether documents and products may be changed or deleted.
#include "BaseEmpresaDocumentos.h"
#include "rules/EliminacaoDocumentos.h"

namespace teste {
namespace {

// The first part of the refusal text for hash-controlled, copy-original or unknown types. The type
// code is appended after it in brackets.
const QString kNota = "Esta função foi desactivada ao abrigo da Alínea d) do Artigo 3º, da Portaria nº 363/2010 de 23 "
                      "de Junho.\r\n\r\n";
// The refusal text for cash-VAT documents already flagged by CtrlTFS.
const QString kEnviado = "Este documento já foi enviado para a AT.\r\nNão pode Alterar/Eliminar";

class Eliminacao : public BaseEmpresaDocumentos {
protected:
    // FCC and FFC are cash-VAT types on the client and supplier sides. Client document FCC 1 and
    // supplier document FFC 1 have CtrlTFS set, and FCC 2 does not.
    Eliminacao() {
        EXPECT_TRUE(db::Esquema::criarTabelas(
            lig(), {"PindraTipos", "MovBanco", "LorvetPublicidadeProdutos", "LorvetAssinaturasProdutos"}));
        inserir("ParamGeral", {{"ActivaHashAntes2011", 0}});
        tipoMov("FAS", "FC", {{"ControloHash", 1}});
        tipoMov("FCC", "FC", {{"IvaCaixa", 1}, {"ControloHash", 0}, {"CopiaDocumentoOriginal", QVariant()}});
        tipoMov("FFC", "FF", {{"IvaCaixa", 1}, {"ControloHash", 0}});
        tipoMov("CPY", "FC", {{"CopiaDocumentoOriginal", 1}});
        tipoMov("CX", "CA", {});
        tipoMov("BC", "BA", {});
        inserir("movcliente", {{"Tipo", "FCC"}, {"Numero", "00000001"}, {"data", "2014-01-10"}, {"CtrlTFS", 1}});
        inserir("movcliente", {{"Tipo", "FCC"}, {"Numero", "00000002"}, {"data", "2014-01-10"}});
        inserir("MovFornece", {{"Tipo", "FFC"}, {"Numero", "00000001"}, {"Data", "2014-01-10"}, {"CtrlTFS", 1}});
    }
    // The information window's text and caption, or the message box's text.
    QStringList mostrado() {
        QStringList r;
        for (const Prompt::Pedido& p : respostas.pedidos())
            r << (p.tipo == Prompt::Tipo::Informacao ? p.titulo + ": " + p.texto : p.texto);
        // Clearing here makes every later check see only the prompts of its own call.
        respostas.limpar();
        return r;
    }
};

// Cash-VAT documents with CtrlTFS 1 are refused, and a blank number skips that check.
// Hash-controlled types are refused from 2011-01-01, or earlier too when ActivaHashAntes2011 is 1.
// Copy-original and unknown types are always refused. A blank type gets the note with no type
// suffix.
TEST_F(Eliminacao, AssinaturaEIvaDeCaixa) {
    const struct {
        const char* tipo;
        const char* data;
        const char* numero;
        int antes2011;
        bool permite;
        QString janela;
    } casos[] = {
        {"FCC", "2014-01-10", "00000001", 0, false, "REGIME IVA DE CAIXA: " + kEnviado},
        {"FCC", "2014-01-10", "  ", 0, true, ""}, // no number: no sent-to-authority test
        {"FCC", "2014-01-10", "00000002", 0, true, ""},
        {"FFC", "2014-01-10", "00000001", 0, false, "REGIME IVA DE CAIXA: " + kEnviado},
        {"FAS", "2010-12-31", "", 0, true, ""},
        {"FAS", "2010-12-31", "", 1, false, "NOTA INFORMATIVA: " + kNota + "(Tipo de Movimento: FAS)"},
        {"FAS", "2011-01-01", "", 0, false, "NOTA INFORMATIVA: " + kNota + "(Tipo de Movimento: FAS)"},
        {"CPY", "2012-05-05", "", 0, false, "NOTA INFORMATIVA: " + kNota + "(Tipo de Movimento: CPY)"},
        {"NAOHA", "2011-01-01", "", 0, false, "NOTA INFORMATIVA: " + kNota + "(Tipo de Movimento: NAOHA)"},
        {" ", "2011-01-01", "", 0, false, "NOTA INFORMATIVA: " + kNota},
    };
    for (const auto& c : casos) {
        // Every case sets the before-2011 flag itself, so the cases do not depend on their order.
        executar("UPDATE ParamGeral SET ActivaHashAntes2011 = ?", {c.antes2011});
        EXPECT_EQ(Kilmo::PermiteDEL(c.tipo, c.data, c.numero), c.permite) << c.tipo << c.data << c.numero;
        EXPECT_EQ(mostrado(), c.janela.isEmpty() ? QStringList() : QStringList{c.janela}) << c.tipo << c.numero;
    }
}

// The same hash rule is applied to PindraTipos: PT1 is refused from 2011 and allowed before, and
// PT0 is allowed.
TEST_F(Eliminacao, TiposDaAgenciaMaritima) {
    inserir("PindraTipos", {{"Codigo", "PT1"}, {"ControloHash", 1}});
    inserir("PindraTipos", {{"Codigo", "PT0"}, {"ControloHash", 0}});
    EXPECT_FALSE(Kilmo::PermiteDEL_Pindra("PT1", "2012-01-01"));
    EXPECT_EQ(mostrado(), QStringList{"NOTA INFORMATIVA: " + kNota + "(Tipo de Movimento: PT1)"});
    EXPECT_TRUE(Kilmo::PermiteDEL_Pindra("PT1", "2010-01-01"));
    EXPECT_TRUE(Kilmo::PermiteDEL_Pindra("PT0", "2012-01-01"));
    EXPECT_FALSE(Kilmo::PermiteDEL_Pindra("PX", "2012-01-01"));
    // The last three calls leave a single prompt, and PX is the only one of them refused.
    EXPECT_EQ(mostrado().size(), 1);
}

// Deleting is allowed until NaoDelDocIntegraContab is set. After that, only an Integrou of
// upper-case "S" is refused. Lower-case "s" and a register number with no row pass silently.
TEST_F(Eliminacao, IntegradoNaContabilidade) {
    inserir("MovFornece", {{"Tipo", "FFC"}, {"Numero", "00000007"}, {"Ano", "2014"}, {"Integrou", "S"}});
    const QString registo = valor("SELECT MAX(NumRegisto) FROM MovFornece");
    inserir("MovFornece", {{"Tipo", "FFC"}, {"Numero", "00000008"}, {"Ano", "2014"}, {"Integrou", "s"}});
    const QString minusculo = valor("SELECT MAX(NumRegisto) FROM MovFornece");
    EXPECT_TRUE(Kilmo::Eliminar_Doc_Ver_IntegracaoContab("MovFornece", registo.toInt()));
    executar("UPDATE ParamGeral SET NaoDelDocIntegraContab = 1");
    EXPECT_FALSE(Kilmo::Eliminar_Doc_Ver_IntegracaoContab("MovFornece", registo.toInt()));
    EXPECT_EQ(mostrado(), QStringList{"Não pode Eliminar o Documento FFC - Número 00000007 - Ano 2014 !\rDocumento "
                                      "Integrado na Contabilidade"});
    EXPECT_TRUE(Kilmo::Eliminar_Doc_Ver_IntegracaoContab("MovFornece", minusculo.toInt()));
    EXPECT_TRUE(Kilmo::Eliminar_Doc_Ver_IntegracaoContab("MovFornece", 999));
    EXPECT_TRUE(mostrado().isEmpty());
    // A table name that is not plain is refused with one prompt. Atribui still exists afterwards,
    // so the text after the semicolon never ran.
    EXPECT_FALSE(Kilmo::Eliminar_Doc_Ver_IntegracaoContab("MovFornece; DROP TABLE Atribui", 1));
    EXPECT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_TRUE(lig().existeTabela("Atribui"));
}

// FAC 00000001 appears in both LinRec rows, and REC 00000005 appears only as a receipt. The
// receipt side is checked only when atribuicao is true: REC 5 passes with false and is refused
// with true. FAC 2 has no lines.
TEST_F(Eliminacao, ProcessamentoAutomaticoDeRecibos) {
    inserir("LinRec", {{"Tipo", "FAC"}, {"Num", "00000001"}, {"Ano", "2014"}, {"TipoRec", "REC"}, {"NumRec", "00000005"},
                       {"AnoRec", "2014"}});
    inserir("LinRec", {{"Tipo", "REC"}, {"Num", "00000009"}, {"Ano", "2014"}, {"TipoRec", "FAC"}, {"NumRec", "00000001"},
                       {"AnoRec", "2014"}});
    const QString fim = " !\rDocumento Integrado no Processamento Automático de Recibos";
    const struct {
        const char* tipo;
        const char* numero;
        bool atribuicao;
        bool permite;
        QString mensagem;
    } casos[] = {
        {"FAC", "00000001", true, false, "Não pode Eliminar o Documento FAC com o Número 00000001 do Ano de 2014" + fim},
        {"REC", "00000005", false, true, ""},
        {"REC", "00000005", true, false,
         "Não pode Anular a Atribuição do Documento REC com o Número 00000005 do Ano de 2014" + fim},
        {"FAC", "00000002", true, true, ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Kilmo::Eliminar_Doc_Ver_LINREC(c.tipo, c.numero, "2014", c.atribuicao), c.permite) << c.tipo << c.numero;
        EXPECT_EQ(mostrado(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
    }
}

// User 07 forbids deleting reflected cash and bank movements. User 08 allows cash, and its NULL
// bank flag also allows. User 99 has no row and is allowed. In the cash module, FAS from another
// module counts as reflected but CX does not. Bank BC 1 with origin FAS is refused, while a blank
// origin or a BC origin passes. Register number 999, which matches no row, passes as well.
TEST_F(Eliminacao, MovimentosReflectidos) {
    inserir("UtilConfGeral", {{"utilizador", "07"}, {"PermiteEliminarMovCaixaReflectidos", 0},
                              {"PermiteEliminarMovBancoReflectidos", 0}});
    inserir("UtilConfGeral", {{"utilizador", "08"}, {"PermiteEliminarMovCaixaReflectidos", 1},
                              {"PermiteEliminarMovBancoReflectidos", QVariant()}});
    inserir("MovBanco", {{"Tipo", "BC"}, {"Numero", "00000001"}, {"Ano", "2014"}, {"TipoOrigem", "FAS"}});
    inserir("MovBanco", {{"Tipo", "BC"}, {"Numero", "00000002"}, {"Ano", "2014"}, {"TipoOrigem", " "}});
    inserir("MovBanco", {{"Tipo", "BC"}, {"Numero", "00000003"}, {"Ano", "2014"}, {"TipoOrigem", "BC"}});
    const struct {
        const char* modulo;
        const char* utilizador;
        const char* tipo;
        const char* numero;
        int registo;
        bool permite;
    } casos[] = {
        {"CA", "07", "FAS", "00000001", 0, false}, {"CA", "07", "CX", "00000001", 0, true},
        {"BA", "07", "BC", "00000001", 0, false},  {"BA", "07", "BC", "00000001", 999, true},
        {"BA", "07", "BC", "00000002", 0, true},   {"BA", "07", "BC", "00000003", 0, true},
        {"CA", "08", "FAS", "00000001", 0, true},  {"BA", "08", "BC", "00000001", 0, true},
        {"CA", "99", "FAS", "00000001", 0, true},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Kilmo::Pode_Eliminar_Documento_Refletido_bln(c.modulo, c.utilizador, c.tipo, c.numero, "2014", c.registo),
                  c.permite)
            << c.modulo << c.utilizador << c.numero << c.registo;
        const QStringList m = mostrado();
        if (c.permite) {
            EXPECT_TRUE(m.isEmpty());
        } else {
            EXPECT_EQ(m, QStringList{QString("O Documento %1 nº %2 do Ano de 2014, não pode ser Eliminado porque é uma "
                                             "reflexão de outro documento!")
                                         .arg(c.tipo, c.numero)});
        }
    }
}

// With true, P1 is refused for its publicity contract and number 15 is named, not 16. With false,
// publicity contracts do not count, so P1 passes and P2 is refused for its subscription contract.
TEST_F(Eliminacao, ProdutosEmContratos) {
    inserir("LorvetPublicidadeProdutos", {{"ProdutoPub", "P1"}, {"NumContrato", "15"}});
    inserir("LorvetPublicidadeProdutos", {{"ProdutoPub", "P1"}, {"NumContrato", "16"}});
    inserir("LorvetAssinaturasProdutos", {{"ProdutoAss", "P2"}, {"NumContrato", "7"}});
    EXPECT_FALSE(Kilmo::Ver_Se_Pode_EliminaProdutoLorvet(true, "P1"));
    EXPECT_EQ(mostrado(),
              QStringList{"A T E N Ç Ã O\rProduto Já Integrado Em Publicidade -> (Contrato nº 15)\rNão pode Eliminar"});
    EXPECT_TRUE(Kilmo::Ver_Se_Pode_EliminaProdutoLorvet(false, "P1"));
    EXPECT_FALSE(Kilmo::Ver_Se_Pode_EliminaProdutoLorvet(false, "P2"));
    EXPECT_EQ(mostrado(),
              QStringList{"A T E N Ç Ã O\rProduto Já Integrado Em Assinaturas -> (Contrato nº 7)\rNão pode Eliminar"});
}

} // namespace
} // namespace teste
