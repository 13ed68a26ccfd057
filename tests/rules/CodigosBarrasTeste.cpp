// Barcodes of product variants: reading, creating under the write lock and
// finding the variant of a code.
#include "BaseEmpresaDocumentos.h"
#include "rules/CodigosBarras.h"

namespace {

// Barcodes are switched on in ParamGeral. REF is a reference product, LOT a lot product, and SIM
// neither.
class CodigosBarras : public teste::BaseEmpresaDocumentos {
protected:
    CodigosBarras() {
        inserir("ParamGeral", {{"CodigoBarras", "1"}});
        inserir("Produtos", {{"Codigo", "REF"}, {"Referencia", 1}});
        inserir("Produtos", {{"Codigo", "LOT"}, {"Lote", 1}});
        inserir("Produtos", {{"Codigo", "SIM"}, {"Lote", 0}, {"Referencia", 0}});
    }
    // Writes one movement line of a REF variant that differs only by colour. The barcode is NULL
    // unless one is given.
    void linhaRef(const QString& cor, const QVariant& codigo = QVariant()) {
        inserir("MovProduto", {{"Codigo", "REF"}, {"Estacao", "V"}, {"Sexo", "M"}, {"Referencia", "R1"},
                               {"Modelo", "M1"}, {"Cor", cor}, {"Tamanho", "42"}, {"Comprimento", ""},
                               {"Fornece", "F1"}, {"CodigoBarras", codigo}});
    }
    // Asks for the code of the REF variant in that colour. The connection is a default-constructed
    // db::Ligacao unless the test passes one. With leitura set, the call only reads.
    QString ref(const QString& cor, bool leitura = false, db::Ligacao* lig = nullptr) {
        db::Ligacao fechada;
        return Kilmo::CodigoBarras_Retorna_NovoCodigoBarras("REF", "V", "M", "R1", "M1", cor, "42", "", "F1", "", "", "",
                                                           leitura, lig ? *lig : fechada);
    }
    // Lists the colour's codes in row order, with NULL shown as "-".
    QString codigos(const QString& cor) {
        return valor("SELECT group_concat(COALESCE(CodigoBarras, '-'), ',') FROM MovProduto WHERE Cor = ?", {cor});
    }
};

TEST_F(CodigosBarras, NovosCodigosEmSequencia) {
    linhaRef("AZUL");
    linhaRef("AZUL", "");
    linhaRef("VERDE");
    // A read-only call finds no code and writes nothing.
    EXPECT_EQ(ref("AZUL", true), "");
    EXPECT_EQ(codigos("AZUL"), "-,");
    // Creating writes the new code to both the NULL and the empty line of the variant. Asking
    // again, by read or by create, returns that same code.
    EXPECT_EQ(ref("AZUL"), "654321000000001");
    EXPECT_EQ(codigos("AZUL"), "654321000000001,654321000000001");
    EXPECT_EQ(ref("AZUL"), "654321000000001");
    EXPECT_EQ(ref("AZUL", true), "654321000000001");
    // The next variant takes the next number in the series.
    EXPECT_EQ(ref("VERDE"), "654321000000002");
    EXPECT_EQ(codigos("VERDE"), "654321000000002");
    EXPECT_EQ(ref("ROXO"), ""); // no line at all
    // Numbering goes on only from "654321" and nine digits.
    linhaRef("X", "654321999x99999");
    linhaRef("X", "6543219");
    linhaRef("X", "9999999999999999");
    linhaRef("X", "654321000000040");
    linhaRef("PRETO");
    EXPECT_EQ(ref("PRETO"), "654321000000041");
    // A variant with a code of its own keeps it, and new lines of it get it.
    linhaRef("BRANCO", "ABC");
    linhaRef("BRANCO");
    // The variant's existing code "ABC" is returned instead of a new number.
    EXPECT_EQ(ref("BRANCO"), "ABC");
    EXPECT_EQ(codigos("BRANCO"), "ABC,-");
    EXPECT_TRUE(respostas.pedidos().empty());
}

TEST_F(CodigosBarras, SoProdutosDeLoteOuReferenciaEComOParametro) {
    inserir("MovProduto", {{"Codigo", "SIM"}});
    inserir("MovProduto", {{"Codigo", "LOT"}, {"Lote", "L1"}, {"DataFabrico", "2014-01-02"}, {"DataValidade", "2015-01-02"}});
    db::Ligacao fechada;
    // SIM is neither a lot nor a reference product, so it gets no code.
    EXPECT_EQ(Kilmo::CodigoBarras_Retorna_NovoCodigoBarras("SIM", "", "", "", "", "", "", "", "", "", "", "", false, fechada), "");
    // No line has lot L2, so nothing is found.
    EXPECT_EQ(Kilmo::CodigoBarras_Retorna_NovoCodigoBarras("LOT", "", "", "", "", "", "", "", "", "L2", "2014-01-02",
                                                           "2015-01-02", false, fechada),
              "");
    // The lot line matches on product, lot and both dates, and still gets a code even though the
    // second argument is "x".
    EXPECT_EQ(Kilmo::CodigoBarras_Retorna_NovoCodigoBarras("LOT", "x", "", "", "", "", "", "", "", "L1", "2014-01-02",
                                                           "2015-01-02", false, fechada),
              "654321000000001");
    // With the parameter off, no code is created and the product lookup also returns empty.
    executar("UPDATE ParamGeral SET CodigoBarras = '0'");
    linhaRef("AZUL");
    EXPECT_EQ(ref("AZUL"), "");
    EXPECT_EQ(codigos("AZUL"), "-");
    EXPECT_EQ(Kilmo::CodigoBarras_Retorna_CodigoProduto("654321000000001"), "");
}

// The last number of the series taken: no code, and the message names the
// first and the last code of the series.
TEST_F(CodigosBarras, SerieEsgotada) {
    // The series' last number is already taken, so no new code is written and one prompt is shown.
    linhaRef("X", "654321999999999");
    linhaRef("AZUL");
    EXPECT_EQ(ref("AZUL"), "");
    EXPECT_EQ(codigos("AZUL"), "-");
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_TRUE(respostas.pedidos()[0].texto.contains(
        "Já foram usados todos os códigos de barras de 654321 a 654321999999999."))
        << respostas.pedidos()[0].texto.toStdString();
}

// Two workstations: while one holds the write lock creating a code, the
// other is told and gets none; afterwards it takes the next number.
TEST_F(CodigosBarras, DuasLigacoesNuncaPartilhamUmCodigo) {
    linhaRef("AZUL");
    linhaRef("VERDE");
    db::Ligacao outra = srv.ligar();
    // The open transaction on lig holds the write lock. The second connection gets an empty code
    // and one prompt while it lasts, and the next number only after the commit.
    ASSERT_TRUE(lig().iniciarTransacao());
    EXPECT_EQ(ref("AZUL", false, &lig()), "654321000000001");
    EXPECT_EQ(ref("VERDE", false, &outra), "");
    EXPECT_EQ(respostas.pedidos().size(), 1u);
    ASSERT_TRUE(lig().confirmarTransacao());
    EXPECT_EQ(ref("VERDE", false, &outra), "654321000000002");
}

TEST_F(CodigosBarras, VarianteDeUmCodigo) {
    inserir("MovProduto", {{"Codigo", "LOT"}, {"Lote", "L1"}, {"DataFabrico", "2014-01-02"}, {"CodigoBarras", "654321000000007"}});
    linhaRef("AZUL", "654321000000008");
    EXPECT_EQ(Kilmo::CodigoBarras_Retorna_CodigoProduto("654321000000008"), "REF");
    EXPECT_EQ(Kilmo::CodigoBarras_Retorna_CodigoProduto("654321000000009"), "");
    // The twelve outputs are set to "?" so that a failed lookup can be seen to leave them
    // untouched.
    QStringList v(12, "?");
    const auto referencias = [&](const QString& codigo) {
        return Kilmo::CodigoBarras_Retorna_Referencias(codigo, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
                                                       v[9], v[10], v[11]);
    };
    // A blank code and an unknown code both return false.
    EXPECT_FALSE(referencias(" "));
    EXPECT_FALSE(referencias("654321000000009"));
    EXPECT_EQ(v, QStringList(12, "?"));
    EXPECT_TRUE(referencias("654321000000008"));
    // On success the outputs are filled in the same order as the arguments to
    // CodigoBarras_Retorna_NovoCodigoBarras.
    EXPECT_EQ(v, QStringList({"REF", "V", "M", "R1", "M1", "AZUL", "42", "", "F1", "", "", ""}));
    EXPECT_TRUE(referencias("654321000000007"));
    // The lot line has no DataValidade, so the last output is empty.
    EXPECT_EQ(v, QStringList({"LOT", "", "", "", "", "", "", "", "", "L1", "2014-01-02", ""}));
}

} // namespace
