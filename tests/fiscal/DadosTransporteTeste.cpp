// The transport data row of a document sent as a transport document.
#include "core/Sessao.h"
#include "fiscal/frmEnviarDocSaft_WebService.h"
#include "platform/Prompt.h"
#include "support/BaseTeste.h"

namespace {

using Janela = frmEnviarDocSaft_WebService;

// Sets up movement types, one client C1, one supplier F1, a postal code naming PORTO, and two
// warehouses. A1 has a full load address; A2 has NULL address and postal code.
class DadosTransporteTeste : public ::testing::Test {
protected:
    void SetUp() override {
        ConnEmpresa = srv.ligar();
        // AF is classified as FT with AutoFacturacao 1, and GD has a NULL AutoFacturacao.
        for (const char* s : {
                 "INSERT INTO TabTipoMov (Codigo, TipoMovClassifica, AutoFacturacao) VALUES ('GR', 'GR', 0), "
                 "('NC', 'NC', 0), ('GD', 'GD', NULL), ('AF', 'FT', 1)",
                 "INSERT INTO Clientes (Codigo) VALUES ('C1')",
                 "INSERT INTO Fornece (Codigo) VALUES ('F1')",
                 "INSERT INTO TabPostal (Codigo, Descricao) VALUES ('4000-001', 'PORTO')",
                 "INSERT INTO Armazens (Codigo, Carga_Morada, Carga_Localidade, Carga_CodPostal, Carga_Pais) "
                 "VALUES ('A1', 'Rua do Armazém', 'Braga', '4700-001', 'PT'), ('A2', NULL, 'Braga', NULL, 'PT')",
             })
            ASSERT_TRUE(srv.lig().executar(s)) << s;
    }
    void TearDown() override { ConnEmpresa.fechar(); }
    // A document of the client or supplier C1/F1, number 1 of 2014.
    void documento(const QString& tabela, const QString& tipo, const QString& armazem, const QString& codPostal) {
        // DataSys 09:05:41 is what InicioDoTransporte expects to see as the start time 09:05.
        ASSERT_TRUE(srv.lig().executar("INSERT INTO " + tabela +
                                           " (Tipo, Numero, Ano, Data, DataSys, Armazem, Codigo, Morada, CodPostal, "
                                           "Pais) VALUES (?, '1', '2014', '2014-03-02', '2014-03-02 09:05:41', ?, ?, "
                                           "'Rua do Cliente', ?, 'ES')",
                                       {tipo, armazem, tabela == "MovCliente" ? "C1" : "F1", codPostal}));
    }
    // Returns an empty map when DadosTransporte has no row; otherwise it returns the named columns
    // of the first row.
    QVariantMap linha() {
        QVariantMap m;
        auto rs = srv.lig().abrirRs("SELECT * FROM DadosTransporte");
        if (rs.eof()) return m;
        for (const char* c : {"Terceiro", "CliFor", "Hora_Inicio", "Data_Inicio", "Data_Fim", "Carga_Armazem",
                              "Carga_Morada", "Carga_Localidade", "Carga_CodPostal", "Carga_Pais", "Descarga_Armazem",
                              "Descarga_Morada", "Descarga_Localidade", "Descarga_CodPostal", "Descarga_Pais"})
            m[c] = rs.valor(QString(c));
        return m;
    }
    long linhas() { return srv.lig().escalar("SELECT COUNT(*) FROM DadosTransporte")->toInt(); }

    teste::ServidorTeste srv{{"movcliente", "MovFornece", "TabTipoMov", "Clientes", "Fornece", "TabPostal",
                              "Armazens", "DadosTransporte", "Erros"}};
    Prompt::RespostasGravadas respostas;
};

// The document's Localidade comes from TabPostal through its postal code, for example 4000-001
// gives PORTO. A code missing from TabPostal, such as 9999-999, gives an empty Localidade.
TEST_F(DadosTransporteTeste, SentidoEMoradas) {
    const QVariantMap armazem = {{"Morada", QString::fromUtf8("Rua do Armazém")},
                                 {"Localidade", "Braga"},
                                 {"CodPostal", "4700-001"},
                                 {"Pais", "PT"}};
    const QVariantMap doc = {{"Morada", "Rua do Cliente"}, {"Localidade", "PORTO"}, {"CodPostal", "4000-001"},
                             {"Pais", "ES"}};
    // Expected warehouse address when the code ZZ matches no warehouse: every field is empty.
    const QVariantMap armazemVazio = {{"Morada", ""}, {"Localidade", ""}, {"CodPostal", ""}, {"Pais", ""}};
    const struct {
        const char* caso;
        const char* tabela;
        const char* tipo;
        const char* armazem;
        const char* codPostal;
        bool inverso;
        QVariantMap lojaEsperada;
        QString localidadeDoc;
    } casos[] = {
        {"guia de cliente", "MovCliente", "GR", "A1", "4000-001", false, armazem, "PORTO"},
        {"nota de crédito", "MovCliente", "NC", "A1", "4000-001", true, armazem, "PORTO"},
        {"devolução", "MovCliente", "GD", "A1", "4000-001", true, armazem, "PORTO"},
        {"autofacturação de cliente", "MovCliente", "AF", "A1", "4000-001", true, armazem, "PORTO"},
        {"autofacturação de fornecedor", "MovFornece", "AF", "A1", "4000-001", false, armazem, "PORTO"},
        {"armazém inexistente", "MovCliente", "GR", "ZZ", "4000-001", false, armazemVazio, "PORTO"},
        {"armazém com campos NULL", "MovCliente", "GR", "A2", "9999-999", false,
         {{"Morada", ""}, {"Localidade", "Braga"}, {"CodPostal", ""}, {"Pais", "PT"}}, ""},
    };
    for (const auto& c : casos) {
        // All three tables are emptied per case, so linha() reads this case's row and only one
        // document matches number 1 of 2014.
        ASSERT_TRUE(srv.lig().executar("DELETE FROM DadosTransporte"));
        ASSERT_TRUE(srv.lig().executar("DELETE FROM MovCliente"));
        ASSERT_TRUE(srv.lig().executar("DELETE FROM MovFornece"));
        documento(c.tabela, c.tipo, c.armazem, c.codPostal);
        // "C" for client documents and "F" for supplier ones. The same letter is expected back in
        // the CliFor column.
        const QString cliFor = QString(c.tabela) == "MovCliente" ? "C" : "F";
        EXPECT_EQ(Janela::CompletaDadosTransporte(srv.lig(), cliFor, c.tipo, "1", "2014", true), QVariant(true))
            << c.caso;
        const QVariantMap l = linha();
        QVariantMap d = doc;
        d["Localidade"] = c.localidadeDoc;
        d["CodPostal"] = c.codPostal;
        // For inverso, the addresses swap sides. For "nota de crédito", Carga_Morada is expected
        // as "Rua do Cliente" and Descarga_Morada as "Rua do Armazém"; for "guia de cliente", it
        // is the other way round.
        const QVariantMap& carga = c.inverso ? d : c.lojaEsperada;
        const QVariantMap& descarga = c.inverso ? c.lojaEsperada : d;
        for (const QString& k : {"Morada", "Localidade", "CodPostal", "Pais"}) {
            EXPECT_EQ(l["Carga_" + k].toString(), carga[k].toString()) << c.caso << " Carga_" << k.toStdString();
            EXPECT_EQ(l["Descarga_" + k].toString(), descarga[k].toString()) << c.caso << " Descarga_" << k.toStdString();
        }
        EXPECT_EQ(l["Carga_Armazem"].toString(), c.inverso ? "---" : "") << c.caso << ": the table's default";
        EXPECT_EQ(l["Descarga_Armazem"].toString(), c.inverso ? "---" : "") << c.caso;
        EXPECT_EQ(l["CliFor"].toString(), cliFor) << c.caso;
        EXPECT_TRUE(respostas.pedidos().empty()) << c.caso;
    }
}

TEST_F(DadosTransporteTeste, InicioDoTransporte) {
    documento("MovCliente", "GR", "A1", "4000-001");
    // With poeData false, start time and date stay empty. With true, they come from the document:
    // DataSys 09:05:41 becomes "09:05", and Data gives 2014-03-02. left(10) drops any time part of
    // the date. Data_Fim stays empty either way.
    for (const bool poeData : {false, true}) {
        ASSERT_TRUE(srv.lig().executar("DELETE FROM DadosTransporte"));
        EXPECT_EQ(Janela::CompletaDadosTransporte(srv.lig(), "C", "GR", "1", "2014", poeData), QVariant(true));
        const QVariantMap l = linha();
        EXPECT_EQ(l["Hora_Inicio"].toString(), poeData ? "09:05" : "");
        EXPECT_EQ(l["Data_Inicio"].toString().left(10), poeData ? "2014-03-02" : "");
        EXPECT_EQ(l["Data_Fim"].toString(), "");
        EXPECT_EQ(l["Terceiro"].toString(), "C1");
    }
}

TEST_F(DadosTransporteTeste, NadaAFazerOuRecusado) {
    documento("MovCliente", "GR", "A1", "4000-001");
    // The call also returns true when it has nothing to do: the row already exists, the document
    // number is missing, or the movement type is unknown. None of these adds a row or asks
    // anything.
    EXPECT_EQ(Janela::CompletaDadosTransporte(srv.lig(), "C", "GR", "1", "2014", true), QVariant(true));
    EXPECT_EQ(Janela::CompletaDadosTransporte(srv.lig(), "C", "GR", "1", "2014", true), QVariant(true))
        << "a second call finds the row";
    EXPECT_EQ(Janela::CompletaDadosTransporte(srv.lig(), "C", "GR", "2", "2014", true), QVariant(true))
        << "no such document";
    EXPECT_EQ(Janela::CompletaDadosTransporte(srv.lig(), "C", "ZZ", "1", "2014", true), QVariant(true))
        << "movement type missing";
    EXPECT_EQ(linhas(), 1);
    EXPECT_TRUE(respostas.pedidos().empty());

    // With "c" and year 2015, the call returns an invalid QVariant, asks one question quoting "c",
    // and writes nothing.
    EXPECT_FALSE(Janela::CompletaDadosTransporte(srv.lig(), "c", "GR", "1", "2015", true).isValid());
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_TRUE(respostas.pedidos().front().texto.contains("\"c\"")) << respostas.pedidos().front().texto.toStdString();
    EXPECT_EQ(linhas(), 1);
}

} // namespace
