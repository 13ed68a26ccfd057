// The closing confirmation per module and the cash totals of a document.
#include "BaseEmpresaDocumentos.h"
#include "rules/EncerramentoCaixa.h"

namespace teste {
namespace {

// Adds the cash-movement table to the base fixture. Documents and cash lines all use type FAC and
// year 2014, so only the number tells them apart.
class EncerramentoCaixa : public BaseEmpresaDocumentos {
protected:
    EncerramentoCaixa() { EXPECT_TRUE(db::Esquema::criarTabelas(lig(), {"MovCaixa"})); }
    void documento(const QString& tabela, const QString& numero, const QVariant& total) {
        inserir(tabela, {{"Tipo", "FAC"}, {"Numero", numero}, {"Ano", "2014"}, {"TotalDoc", total}});
    }
    void caixa(const QString& numero, double valor) {
        inserir("MovCaixa", {{"Tipo", "FAC"}, {"Numero", numero}, {"Ano", "2014"}, {"ValorTotal", valor}});
    }
};

// The cases pin the answer per module and user. The module code is matched by case, so "ca" is
// refused where "CA" is accepted. A blank setting, the unknown user "99" and the unknown module
// "XX" all give false.
TEST_F(EncerramentoCaixa, ConfirmacaoPorModulo) {
    inserir("UtilConfGeral", {{"utilizador", "01"}, {"ConfirmacaoEncerramento", "0000010"}});
    inserir("UtilConfGeral", {{"utilizador", "02"}, {"ConfirmacaoEncerramento", "11111"}});
    inserir("UtilConfGeral", {{"utilizador", "03"}, {"ConfirmacaoEncerramento", "   "}});
    const struct {
        const char* modulo;
        const char* utilizador;
        bool resultado;
    } casos[] = {{"CA", "01", true},  {"BA", "01", false}, {"CL", "01", false}, {"ca", "01", false},
                 {"FF", "02", true},  {"CA", "02", false}, {"CL", "03", false}, {"CL", "99", false},
                 {"XX", "02", false}};
    for (const auto& c : casos)
        EXPECT_EQ(Kilmo::ConfirmacaoEncerramento_bln(c.modulo, c.utilizador), c.resultado) << c.modulo << c.utilizador;
}

// Document 1 totals 100.10 against cash lines of 50.05 + 50.05, so it passes. Document 2 is 100
// against 99.99 and fails, as does document 3 with no cash at all. A zero total, a null total or a
// missing document passes.
TEST_F(EncerramentoCaixa, TotaisDaCaixa) {
    documento("movcliente", "00000001", 100.10);
    caixa("00000001", 50.05);
    caixa("00000001", 50.05);
    documento("movcliente", "00000002", 100);
    caixa("00000002", 99.99);
    documento("movcliente", "00000003", 10); // no cash lines
    documento("movcliente", "00000004", 0);
    documento("movcliente", "00000005", QVariant());
    documento("MovFornece", "00000002", 99.99);
    const struct {
        const char* numero;
        bool cliente, fornece;
        bool resultado;
    } casos[] = {{"00000001", true, false, true},  {"00000002", true, false, false}, {"00000003", true, false, false},
                 {"00000004", true, false, true},  {"00000005", true, false, true},  {"00000009", true, false, true},
                 {"00000002", true, true, true},   {"00000002", false, false, true}};
    // With the supplier flag also set, number 2 passes, and the supplier's document 2 totals 99.99
    // like its cash line. With neither flag set the answer is true.
    for (const auto& c : casos)
        EXPECT_EQ(Kilmo::Verifica_TotaisMovCaixa("FAC", c.numero, "2014", c.cliente, c.fornece), c.resultado)
            << c.numero << c.cliente << c.fornece;
    EXPECT_TRUE(respostas.pedidos().empty());
}

TEST_F(EncerramentoCaixa, SemLigacaoNadaAObjectar) {
    documento("movcliente", "00000002", 100);
    // An unknown company for the session. The expected result lets the document through.
    strSessaoEmpresa = "NAOHA";
    EXPECT_TRUE(Kilmo::Verifica_TotaisMovCaixa("FAC", "00000002", "2014", true, false));
    EXPECT_EQ(respostas.pedidos().size(), 1u); // the failure to connect, reported
}

} // namespace
} // namespace teste
