// A document printed for the exchange queue: filed with its PDF, or refused
// with the whole reason handed back to the printing service, which shows it;
// the generator shows no window of its own on that road.
#include "BaseTroca.h"
#include "exchange/DocumentoImpressoTCN.h"
#include "support/Ficheiros.h"

#include <QTemporaryDir>

using namespace teste;

namespace {

class DocumentoImpresso : public BaseTroca {
protected:
    DocumentoImpresso() {
        EXPECT_TRUE(srv.lig().inserirLinha("Clientes", {{"Codigo", "C1"}, {"ID_TarvoComNet", "CLI1"}}));
        troca.setMostrarErros(true); // as the program runs it
    }
    QTemporaryDir pasta;
    Prompt::RespostasGravadas respostas;
};

TEST_F(DocumentoImpresso, ArquivadoComOPdfOuRecusadoSemJanelaComACausa) {
    const QByteArray bytes("%PDF-1.4\n\xe7\x00\xff", 12);
    impressao::PedidoTCN p;
    p.strTipoTransac = "1006";
    p.strCodigoEntidade = "C1";
    p.strCliFor = "C";
    p.strTexto = "2ª Via do Documento FT nº 7 do ano 2014";
    p.ficheiroPDF = pasta.filePath("FT 7.pdf");
    escrever(p.ficheiroPDF, bytes);
    QString erro;
    ASSERT_TRUE(DocumentoImpressoTCN::arquivar(troca, p, erro)) << erro.toStdString();
    ASSERT_EQ(fila().size(), 1u);
    EXPECT_EQ(fila()[0].value("Anexo1").toByteArray(), bytes);
    EXPECT_EQ(fila()[0].value("NomeFicheiro1").toString(), "FT 7.pdf");

    recusarFila();
    EXPECT_FALSE(DocumentoImpressoTCN::arquivar(troca, p, erro));
    EXPECT_TRUE(respostas.pedidos().empty()) << respostas.pedidos()[0].texto.toStdString();
    EXPECT_TRUE(erro.contains("A mensagem do tipo 1006 não foi guardada na fila de envio"))
        << erro.toStdString();
    EXPECT_TRUE(erro.contains(kFilaRecusada)) << erro.toStdString();
    EXPECT_EQ(fila().size(), 1u);

    // Elsewhere the generator shows its failures again.
    QString numero;
    EXPECT_FALSE(troca.Gera_Ficheiro_bln("1006", {}, numero, {}, {}, "aviso", "C1", "C"));
    EXPECT_TRUE(umaJanelaCom(respostas, {kFilaRecusada}));
}

} // namespace
