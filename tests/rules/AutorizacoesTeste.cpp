// Authorisation requests: filing one per type and third party, and the
// state of the newest pending one.
#include "BaseEmpresaDocumentos.h"
#include "rules/Autorizacoes.h"

namespace {

// FAC requires authorisation, VD explicitly does not, and NC leaves the column unset. User 03's
// login "ana" appears in the approval message.
class Autorizacoes : public teste::BaseEmpresaDocumentos {
protected:
    Autorizacoes() {
        inserir("TabTipoMov", {{"Codigo", "FAC"}, {"Autorizacao", 1}});
        inserir("TabTipoMov", {{"Codigo", "VD"}, {"Autorizacao", 0}});
        inserir("TabTipoMov", {{"Codigo", "NC"}});
        inserir("Utilizador", {{"Codigo", "03"}, {"Login", "ana"}});
    }
    int pedidos() { return contar("SELECT COUNT(*) FROM AutorizaMov"); }
    // Files a pending request (Estado "P") for FAC and third party C1 with a given answer, message
    // and user. DataSys is parsed from "yyyy-MM-dd HH:mm:ss".
    void pedido(const QString& autorizado, const QString& mensagem, const QString& utilizador, const QString& quando) {
        inserir("AutorizaMov", {{"Estado", "P"},           {"Tipo", "FAC"},        {"Terceiro", "C1"},
                                {"Autorizado", autorizado}, {"Mensagem", mensagem}, {"Utilizador", utilizador},
                                {"DataSys", QDateTime::fromString(quando, "yyyy-MM-dd HH:mm:ss")}});
    }
};

TEST_F(Autorizacoes, UmPedidoPendentePorTipoETerceiro) {
    QString mensagem;
    // Types that do not require authorisation, and the unknown type XX, return false and file
    // nothing.
    for (const char* tipo : {"VD", "NC", "XX"}) EXPECT_EQ(Kilmo::AutorizaMov_Registo(lig(), tipo, "C1", mensagem), false);
    EXPECT_EQ(pedidos(), 0);
    EXPECT_EQ(Kilmo::AutorizaMov_Registo(lig(), "FAC", "C1", mensagem), true);
    // An empty message on the first request comes back filled with the default text.
    EXPECT_EQ(mensagem, "Pedido de Autorização");
    QString outra = "Limite de crédito";
    // C1 already has a pending request, so this returns true without filing another or changing
    // the stored message.
    EXPECT_EQ(Kilmo::AutorizaMov_Registo(lig(), "FAC", "C1", outra), true);
    EXPECT_EQ(pedidos(), 1);
    EXPECT_EQ(Kilmo::AutorizaMov_Registo(lig(), "FAC", "C2", outra), true);
    EXPECT_EQ(pedidos(), 2);
    // A new request is stored as pending (P), with answer N, the current user 07 and the caller's
    // message.
    EXPECT_EQ(valor("SELECT Estado || Autorizado || Utilizador || Mensagem FROM AutorizaMov WHERE Terceiro = 'C2'"),
              "PN07Limite de crédito");
    EXPECT_EQ(valor("SELECT Mensagem FROM AutorizaMov WHERE Terceiro = 'C1'"), "Pedido de Autorização");
    // A request that is no longer pending does not count.
    executar("UPDATE AutorizaMov SET Estado = 'F'");
    EXPECT_EQ(Kilmo::AutorizaMov_Registo(lig(), "FAC", "C1", outra), true);
    EXPECT_EQ(pedidos(), 3);
    EXPECT_TRUE(respostas.pedidos().empty());
    executar("DROP TABLE AutorizaMov");
    // When the table cannot be read, the result is nullopt and one prompt is shown.
    EXPECT_EQ(Kilmo::AutorizaMov_Registo(lig(), "FAC", "C1", outra), std::nullopt);
    EXPECT_EQ(respostas.pedidos().size(), 1u);
}

TEST_F(Autorizacoes, EstadoDoPedidoMaisRecente) {
    // With no request the state is empty and nothing is shown.
    EXPECT_EQ(Kilmo::AutorizaMov_Controlo("FAC", "07", "C1"), "");
    EXPECT_TRUE(respostas.pedidos().empty());
    pedido("S", "", "03", "2014-03-10 09:05:00");
    pedido("N", "Crédito excedido", "07", "2014-03-11 10:15:30");
    // Only the newest pending request counts, whichever user asks. Here that is N of 2014-03-11
    // rather than S of the day before. Its prompt shows the date as dd-MM-yyyy followed by the
    // message.
    EXPECT_EQ(Kilmo::AutorizaMov_Controlo("FAC", "99", "C1"), "N");
    executar("UPDATE AutorizaMov SET Estado = 'F' WHERE Autorizado = 'N'");
    // Closing the N request leaves the S one newest. Its prompt names the approving user by login.
    EXPECT_EQ(Kilmo::AutorizaMov_Controlo("FAC", "07", "C1"), "S");
    pedido("X", "", "03", "2014-03-12 10:00:00");
    // An answer other than S or N gives an empty state and adds no prompt, so the total stays at
    // two.
    EXPECT_EQ(Kilmo::AutorizaMov_Controlo("FAC", "07", "C1"), "");
    ASSERT_EQ(respostas.pedidos().size(), 2u);
    EXPECT_EQ(respostas.pedidos()[0].titulo, "CONTROLO DE AUTORIZAÇÕES DE DOCUMENTOS");
    EXPECT_EQ(respostas.pedidos()[0].extra.value("icone"), "informacao");
    EXPECT_EQ(textos(), QStringList({"Documento em análise  (11-03-2014 10:15:30)\r\n\r\nMENSAGEM: Crédito excedido",
                                     "Autorização efectuada por ana  (10-03-2014 09:05:00)"}));
}

} // namespace
