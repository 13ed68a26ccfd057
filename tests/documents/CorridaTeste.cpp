// The print run's bookkeeping: the layout counter asked for and written
// with the document's number, the print history kept once per document and
// layout, documents without rows and layouts without data.
#include "BaseDocumentos.h"

using namespace teste;

namespace {

class Corrida : public BaseDocumentos {
protected:
    void SetUp() override
    {
        layout("L1", {{"ligacoes", "INNER JOIN MovProduto ON MovProduto.Tipo=MovCliente.Tipo AND "
                                   "MovProduto.Numero=MovCliente.Numero"},
                      {"Contador", "00000041"}});
        dado("L1", 0, "MovCliente.NumDocPsico", 10, 20);
        dado("L1", 1, "MovProduto.Codigo", 10, 0);
        documento(7, 2);
        documento(8, 1);
    }
    QString valor(const QString& s)
    {
        const auto v = lig().escalar(s);
        return v && v->isValid() ? v->toString() : QString();
    }
    const QString kWhere = "MovCliente.Tipo='ft' and MovCliente.Numero='7' order by MovCliente.Tipo";
};

TEST_F(Corrida, ContadorComSimNaoECancelar)
{
    sql("update PDocumentos set ActivaContador=1");
    // "&Não": printed with the old values
    respostas.responder(2);
    auto ps = imprimir("L1", kWhere);
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].texto, QStringLiteral("Actualiza o Contador no Documento? (Incremento de Numeração)"));
    EXPECT_EQ(respostas.pedidos()[0].botoes.mid(0, 2), QStringList({"&Sim", "&Não"}));
    EXPECT_FALSE(ps.empty());
    EXPECT_EQ(valor("select Contador from PDocumentos"), "00000041");
    // "&Sim": the next counter, on the layout and on this document only, and printed with it
    respostas.responder(1);
    ps = imprimir("L1", kWhere);
    EXPECT_EQ(valor("select Contador from PDocumentos"), "00000042");
    EXPECT_EQ(valor("select NumDocPsico from movcliente where Numero='7'"), "00000042");
    EXPECT_EQ(valor("select NumDocPsico from movcliente where Numero='8'"), QString());
    EXPECT_TRUE(procurar(ps, "00000042"));
    // cancel: nothing printed, nothing written
    respostas.responder(0);
    ps = imprimir("L1", kWhere);
    EXPECT_TRUE(ps.empty());
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(valor("select Contador from PDocumentos"), "00000042");
    // a condition without an ORDER clause is used whole
    respostas.responder(1);
    imprimir("L1", "MovCliente.Tipo='FT' and MovCliente.Numero='7'");
    EXPECT_EQ(valor("select NumDocPsico from movcliente where Numero='7'"), "00000043");
    EXPECT_EQ(valor("select count(*) from MovHistPrintDoc"), "0");
}

TEST_F(Corrida, HistoricoUmaVezPorDocumentoELayout)
{
    sql("insert into MovHistPrintDoc (Tipo, Numero, Ano, DocPrint, DocNumero) values ('FT','1','2014','L1','00000005')");
    sql("insert into MovHistPrintDoc (Tipo, Numero, Ano, DocPrint, DocNumero) values ('FT','2','2014','L1','X9')");
    sql("insert into MovHistPrintDoc (Tipo, Numero, Ano, DocPrint, DocNumero) values ('FT','3','2014','L2','00000077')");
    imprimir("L1", kWhere);
    EXPECT_EQ(valor("select DocNumero from MovHistPrintDoc where Numero='7'"), "00000006");
    EXPECT_EQ(valor("select Data from MovHistPrintDoc where Numero='7'"), "2014-09-17");
    imprimir("L1", kWhere);
    EXPECT_EQ(valor("select count(*) from MovHistPrintDoc where Numero='7'"), "1");
    // no document number, no history
    imprimir("L1", kWhere, "MovCliente", "FT", " ", "2014");
    EXPECT_EQ(valor("select count(*) from MovHistPrintDoc"), "4");
    EXPECT_TRUE(respostas.pedidos().empty());
}

TEST_F(Corrida, SemRegistosNaoImprimeNemNumera)
{
    sql("update PDocumentos set NaoImpSemRegistos=1");
    const auto ps = imprimir("L1", "MovCliente.Tipo='FT' and MovCliente.Numero='99'");
    EXPECT_TRUE(ps.empty());
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(valor("select count(*) from MovHistPrintDoc"), "0");
    EXPECT_TRUE(respostas.pedidos().empty());
    // printed with an empty data set otherwise
    sql("update PDocumentos set NaoImpSemRegistos=0");
    texto("L1", 0, "VAZIO", 10, 40);
    EXPECT_TRUE(procurar(imprimir("L1", "MovCliente.Tipo='FT' and MovCliente.Numero='99'"), "VAZIO"));
}

TEST_F(Corrida, CondicaoQueNaoServeDaMensagemDeConfiguracao)
{
    imprimir("L1", "MovCliente.NaoExiste=1");
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_TRUE(respostas.pedidos()[0].texto.startsWith("O Documento não deverá estar devidamente configurado.\r"));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(Corrida, PapelFixoDoLayout)
{
    sql("update PDocumentos set TPapelDef=1");
    imprimir("L1", kWhere);
    const QString info = correr("pdfinfo", {pdf});
    // 210 x 102 mm in points
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 289"))) << info.toStdString();
    sql("update PDocumentos set TPapelDef=0, OriPort=1, OriLand=1");
    imprimir("L1", kWhere);
    const QString deitado = correr("pdfinfo", {pdf});
    EXPECT_TRUE(deitado.contains(QRegularExpression("Page size:\\s+84[12](\\.\\d+)? x 595"))) << deitado.toStdString();
}

} // namespace

namespace {
// Another workstation numbering at the same moment: the run does not print
// and writes nothing, and prints with the next number once it is free.
TEST_F(Corrida, NumeracaoEmCursoNoutroPosto)
{
    sql("update PDocumentos set ActivaContador=1");
    db::Ligacao outro = srv.ligar();
    ASSERT_TRUE(outro.iniciarTransacao());
    ASSERT_TRUE(outro.executar("update PDocumentos set Contador='00000050' where Codigo='L1'"));
    respostas.responder(1);
    EXPECT_TRUE(imprimir("L1", kWhere).empty());
    ASSERT_EQ(respostas.pedidos().size(), 2u);
    EXPECT_TRUE(respostas.pedidos()[1].texto.startsWith("A numeração da impressão não foi gravada"));
    ASSERT_TRUE(outro.confirmarTransacao());
    EXPECT_EQ(valor("select NumDocPsico from movcliente where Numero='7'"), QString());
    respostas.responder(1);
    EXPECT_TRUE(procurar(imprimir("L1", kWhere), "00000051"));
}
} // namespace
