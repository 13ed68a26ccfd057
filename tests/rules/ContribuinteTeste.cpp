// The tax number of clients and suppliers.
#include "BaseEmpresaDocumentos.h"
#include "rules/Contribuinte.h"

namespace teste {
namespace {

// Clients C1 and C2 share 501234567 in PT, C3 has another number in ES, and F1 is the only
// supplier.
class Contribuinte : public BaseEmpresaDocumentos {
protected:
    Contribuinte() {
        EXPECT_TRUE(db::Esquema::criarTabelas(lig(), {"Clientes", "Fornece"}));
        inserir("Clientes", {{"Codigo", "C1"}, {"Descricao", "Um"}, {"Contribuinte", "501234567"}, {"Pais", "PT"}});
        inserir("Clientes", {{"Codigo", "C2"}, {"Descricao", "Dois"}, {"Contribuinte", "501234567"}, {"Pais", "PT"}});
        inserir("Clientes", {{"Codigo", "C3"}, {"Descricao", "Tres"}, {"Contribuinte", "509999999"}, {"Pais", "ES"}});
        inserir("Fornece", {{"Codigo", "F1"}, {"Descricao", "Forn"}, {"Contribuinte", "500000000"}, {"Pais", "PT"}});
    }
};

// Any character that is not a digit counts, including a leading or trailing space. An empty number
// does not. The warning, titled "AVISO" with the exclamation icon, appears only when mostra is
// true.
TEST_F(Contribuinte, SoAlgarismos) {
    const QString aviso = "Este Contribuinte contém caracteres não numéricos!\r\n\r\nCondições a evitar na composição "
                          "do Contribuinte:\r\n   - Prefixo do país;\r\n   - Espaços e letras;\r\n\r\nEm resumo, digite "
                          "apenas o contribuinte Oficial.";
    const struct {
        const char* numero;
        bool letras;
    } casos[] = {{"PT501234567", true}, {"501 234 567", true}, {" 501234567", true}, {"501234567 ", true},
                 {"", false},           {"501234567", false}};
    for (const auto& c : casos) {
        // Each number is checked both silently and with the warning, and the prompts are cleared
        // before each check.
        for (bool mostra : {false, true}) {
            respostas.limpar();
            EXPECT_EQ(Kilmo::VerContribuinteComLetras(c.numero, mostra), c.letras) << c.numero;
            EXPECT_EQ(textos(), mostra && c.letras ? QStringList{aviso} : QStringList()) << c.numero;
            if (mostra && c.letras) {
                EXPECT_EQ(respostas.pedidos()[0].titulo, "AVISO");
                EXPECT_EQ(respostas.pedidos()[0].extra.value("icone"), "exclamacao");
            }
        }
    }
}

// The warning names the first other entity in the same country with the same number, as
// "Description (Code) - number". "c", "C" and "Clientes" search clients, "F" searches suppliers,
// and any other kind finds nothing. The code in ignorar is skipped, so ignoring C1 finds C2.
// Leading spaces are trimmed, but a space inside the number stops any match. A blank number warns
// nothing.
TEST_F(Contribuinte, RepetidoNoMesmoPais) {
    const struct {
        const char* clifor;
        const char* ignorar;
        const char* numero;
        const char* pais;
        const char* aviso;
    } casos[] = {
        {"c", "C9", "501234567", "PT", "Um (C1) - 501234567"},
        {"Clientes", "C1", "501234567", "PT", "Dois (C2) - 501234567"},
        {"C", "C1", "   501234567", "PT", "Dois (C2) - 501234567"},
        {"C", "C1", "501 234567", "PT", ""},
        {"C", "C9", "509999999", "PT", ""}, // another country
        {"F", "F9", "500000000", "PT", "Forn (F1) - 500000000"},
        {"F", "F1", "500000000", "PT", ""},
        {"X", "C9", "501234567", "PT", ""},
        {"C", "C9", "   ", "PT", ""},
    };
    for (const auto& c : casos) {
        respostas.limpar();
        Kilmo::VerContribuinte(c.clifor, c.ignorar, c.numero, c.pais);
        if (*c.aviso) {
            EXPECT_EQ(textos(), QStringList{"Já existe uma entidade com este contribuinte!\r\n" + QString(c.aviso)})
                << c.clifor << c.numero;
            EXPECT_EQ(respostas.pedidos()[0].titulo, "A V I S O");
        } else {
            EXPECT_TRUE(respostas.pedidos().empty()) << c.clifor << c.numero;
        }
    }
}

TEST_F(Contribuinte, Substituicao) {
    // With no parameters row the number only comes back trimmed.
    EXPECT_EQ(Kilmo::SubstituirContribuinte(" 999999990 "), "999999990"); // no parameters row
    inserir("ParamGeral", {{"ImpSubsContrib", 1}, {"ImpSubsContrib_Origem", " 999999990"},
                           {"ImpSubsContrib_Destino", " 123456789 "}});
    // The substitution applies only when ImpSubsContrib is 1 and the destination is not NULL. The
    // origin and the input match after trimming both, and the destination is returned exactly as
    // stored, spaces included.
    EXPECT_EQ(Kilmo::SubstituirContribuinte(" 999999990 "), " 123456789 ");
    EXPECT_EQ(Kilmo::SubstituirContribuinte("501234567"), "501234567");
    executar("UPDATE ParamGeral SET ImpSubsContrib_Destino = NULL");
    EXPECT_EQ(Kilmo::SubstituirContribuinte("999999990"), "999999990");
    executar("UPDATE ParamGeral SET ImpSubsContrib = NULL, ImpSubsContrib_Destino = 'X'");
    // With substitution off, the input is still returned trimmed.
    EXPECT_EQ(Kilmo::SubstituirContribuinte("999999990 "), "999999990");
    executar("UPDATE ParamGeral SET ImpSubsContrib = 0");
    EXPECT_EQ(Kilmo::SubstituirContribuinte("999999990"), "999999990");
}

} // namespace
} // namespace teste
