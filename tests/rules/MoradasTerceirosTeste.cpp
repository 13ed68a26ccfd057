// Delivery addresses of clients and suppliers in documents and listings.
#include "BaseEmpresaDocumentos.h"
#include "lookups/PesquisaTabelas.h"
#include "rules/MoradasTerceiros.h"

namespace {

// Tests how Kilmo picks and fills a client's or supplier's delivery address, both for documents
// and for listings. The fixture swaps the two address-window hooks in PesquisaTabelas for
// recorders and restores the originals in its destructor. It seeds one address and one listing
// link each for client C1 and supplier F1. Each recorder logs the window it was asked to open in
// janelas and answers with whatever the test put in escolha, so a test sets escolha before calling
// a rule and reads janelas afterwards.
class MoradasTerceiros : public teste::BaseEmpresaDocumentos {
protected:
    MoradasTerceiros() {
        // The original hooks are kept so the destructor can put them back. Without that, later
        // tests would call lambdas holding this destroyed fixture.
        m_clientes = PesquisaTabelas::frmClientesMoradas_Carregar;
        m_fornece = PesquisaTabelas::frmForneceMoradas_Carregar;
        // The address windows, replaced by recorders that answer `escolha`.
        PesquisaTabelas::frmClientesMoradas_Carregar = [this](const QString& dono, bool ficha) {
            // The entry is prefix, owner and an optional ":ficha" flag, for example "C:C1" or
            // "C:C1:ficha". The tests compare the entries joined with no separator.
            janelas << "C:" + dono + (ficha ? ":ficha" : "");
            return escolha;
        };
        PesquisaTabelas::frmForneceMoradas_Carregar = [this](const QString& dono, bool ficha) {
            janelas << "F:" + dono + (ficha ? ":ficha" : "");
            return escolha;
        };
        // C1's address "002" fills every field except the one the tests read back as the seventh
        // value, so that value comes back empty.
        inserir("ClientesMoradas", {{"Cliente", "C1"}, {"Codigo", "002"}, {"Deferencia", "Sr. Silva"},
                                    {"Morada", "Rua A"}, {"Local", "Porto"}, {"CodPost", "4000-001"},
                                    {"Telefone", "22"}});
        // F1's address "005" sets only Morada, so every other field it fills comes back empty.
        inserir("ForneceMoradas", {{"Fornece", "F1"}, {"Codigo", "005"}, {"Morada", "Rua F"}});
        // Listing 001 of client C1 points at address 002, and listing 002 of supplier F1 points at
        // address 005.
        inserir("ClientesMoradasListagens", {{"Cliente", "C1"}, {"CodigoListagem", "001"}, {"CodigoMorada", "002"}});
        inserir("ForneceMoradasListagens", {{"Fornecedor", "F1"}, {"CodigoListagem", "002"}, {"CodigoMorada", "005"}});
    }
    ~MoradasTerceiros() override {
        PesquisaTabelas::frmClientesMoradas_Carregar = m_clientes;
        PesquisaTabelas::frmForneceMoradas_Carregar = m_fornece;
    }
    QString escolha;
    QStringList janelas;

private:
    PesquisaTabelas::JanelaMoradas m_clientes, m_fornece;
};

TEST_F(MoradasTerceiros, EscolhaSoQuandoHaOutrasMoradas) {
    struct Caso {
        const char* cliFor;
        const char* terceiro;
        const char* escolha;
        const char* resultado;
        const char* janela;
    } casos[] = {
        {"C", "C1", "002", "002", "C:C1"}, {"c", "C1", "", "000", "C:C1"}, {"F", "F1", "005", "005", "F:F1"},
        {"C", "C2", "002", "000", ""},     {"X", "C1", "002", "000", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cliFor) + c.terceiro);
        // janelas only accumulates, so it is cleared before each case.
        janelas.clear();
        escolha = c.escolha;
        EXPECT_EQ(Kilmo::Ver_se_Existe_Outras_Moradas_STR(c.cliFor, c.terceiro), c.resultado);
        EXPECT_EQ(janelas.join(""), c.janela);
    }
}

TEST_F(MoradasTerceiros, CamposDaMorada) {
    // The seven values are passed by reference and hold the deferência, code, address, place,
    // postcode, phone and last field in that order.
    QStringList v{"d", "000", "m", "l", "cp", "t", "f"};
    const auto morada = [&](const QString& cliFor, const QString& terceiro) {
        return Kilmo::Morada_Terceiro(cliFor, terceiro, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    };
    // Code "000" leaves every field as it was.
    EXPECT_TRUE(morada("C", "C1"));
    EXPECT_EQ(v, QStringList({"d", "000", "m", "l", "cp", "t", "f"}));
    // A blank code is rewritten to "000" and again leaves the fields alone.
    v[1] = " ";
    EXPECT_TRUE(morada("C", "C1"));
    EXPECT_EQ(v[1], "000");
    // A code with no address row ("009") keeps both itself and the fields.
    v[1] = "009";
    EXPECT_TRUE(morada("C", "C1"));
    EXPECT_EQ(v, QStringList({"d", "009", "m", "l", "cp", "t", "f"}));
    v[1] = "002";
    // An unknown type leaves the fields alone even though "002" exists for C1.
    EXPECT_TRUE(morada("X", "C1"));
    EXPECT_EQ(v[0], "d");
    // " c " is trimmed and case-folded, so C1's row 002 overwrites all seven values.
    EXPECT_TRUE(morada(" c ", "C1"));
    EXPECT_EQ(v, QStringList({"Sr. Silva", "002", "Rua A", "Porto", "4000-001", "22", ""}));
    v[1] = "005";
    EXPECT_TRUE(morada("F", "F1"));
    EXPECT_EQ(v, QStringList({"", "005", "Rua F", "", "", "", ""}));
    // None of these cases shows a message.
    EXPECT_TRUE(respostas.pedidos().empty());
}

TEST_F(MoradasTerceiros, MoradaDeCadaListagem) {
    EXPECT_EQ(Kilmo::Morada_Listagem_str("C", "C1", "001"), "002");
    // Listing 002 is linked only for supplier F1, so client C1 gets "000": a supplier's link does
    // not answer for a client.
    EXPECT_EQ(Kilmo::Morada_Listagem_str("c", "C1", "002"), "000");
    EXPECT_EQ(Kilmo::Morada_Listagem_str("F", "F1", "002"), "005");
    EXPECT_EQ(Kilmo::Morada_Listagem_str("X", "C1", "001"), "000");
    // Once the link table is gone the lookup falls back to "000" instead of failing.
    executar("DROP TABLE ClientesMoradasListagens");
    EXPECT_EQ(Kilmo::Morada_Listagem_str("C", "C1", "001"), "000");
}

} // namespace
