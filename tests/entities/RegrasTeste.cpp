// The rules on address codes, the listing names and the save of one address.
#include "BaseMoradas.h"
#include "entities/KilmoMoradas.h"

using namespace Moradas;

namespace teste {
namespace {

// Each case gives the typed code, its padded form and whether it is reserved. The code is trimmed
// and zero-filled on the left to three characters, so "A1" gives "0A1". A longer code such as
// "1234" is kept as is, and an empty one stays empty and unreserved. Only codes that pad to "000"
// are reserved.
TEST(CodigosMorada, FormatoEReserva) {
    const struct {
        const char* typed;
        const char* padded;
        bool reserved;
    } casos[] = {{"7", "007", false},  {" 5 ", "005", false}, {"A1", "0A1", false}, {"1234", "1234", false},
                 {"", "", false},      {"0", "000", true},    {"00", "000", true},  {" 000 ", "000", true},
                 {"001", "001", false}};
    for (const auto& c : casos) {
        EXPECT_EQ(formatarCodigo(c.typed), QString(c.padded)) << c.typed;
        EXPECT_EQ(codigoReservado(c.typed), c.reserved) << c.typed;
    }
}

// A listing name needs the exact three-character code: "4" and " 001" get no name, and neither
// does 004 for suppliers. The entity letter may be lowercase, as "c" shows.
TEST(CodigosMorada, NomeListagem) {
    const struct {
        const char* codigo;
        const char* cliFor;
        const char* nome;
    } casos[] = {{"001", "C", "Extracto de Conta"},
                 {"002", "F", "Carta para Confirmação de Saldos"},
                 {"003", "C", "Carta para Confirmação de Notas Débito/Crédito"},
                 {"004", "c", "Avisos de Vencimento"},
                 {"004", "F", ""},
                 {"4", "C", ""},
                 {" 001", "C", ""}};
    for (const auto& c : casos)
        EXPECT_EQ(Kilmo::NomeListagem(c.codigo, c.cliFor), QString::fromUtf8(c.nome)) << c.codigo << c.cliFor;
}

class ProximoCodigo : public BaseMoradas {};

// The proposal is the highest all-digit code plus one, unpadded. "001", "002" and "A01" give "3".
// Codes with an exponent, a decimal point, a currency sign or a comma do not count, so that set
// gives "1". " 12" still counts and gives "13". "999" gives "1000", a code that gravarMorada
// refuses as too long.
TEST_F(ProximoCodigo, SoCodigosDeDigitosContam) {
    const struct {
        QStringList codigos;
        const char* proposta;
    } casos[] = {{{}, "1"},
                 {{"001", "002", "A01"}, "3"},
                 {{"1E2", "2.5", "$07", "1,5"}, "1"},
                 {{"1E2", "004", " 12"}, "13"},
                 {{"999"}, "1000"}};
    for (Tipo t : {Tipo::Cliente, Tipo::Fornecedor}) {
        const Gemeo& g = gemeo(t);
        for (const auto& c : casos) {
            // Each case starts from an empty address table of the kind under test.
            ASSERT_TRUE(lig().executar("DELETE FROM " + g.tabelaMoradas));
            for (const QString& cod : c.codigos) morada(g.colunaEntidade, "X9", cod);
            morada(g.colunaEntidade, "OUTRO", "500"); // another entity's codes take no part
            EXPECT_EQ(proximoCodigo(lig(), g, "X9"), std::optional<QString>(c.proposta)) << c.codigos.join(',').toStdString();
        }
    }
    // None of these proposals raised a report.
    EXPECT_TRUE(respostas.pedidos().empty());
}

// A failed read gives no proposal at all rather than "1", and reports once under the address
// editor's caption.
TEST_F(ProximoCodigo, LeituraFalhadaEReportadaNaoDaUm) {
    ASSERT_TRUE(lig().executar("DROP TABLE ClientesMoradas"));
    EXPECT_EQ(proximoCodigo(lig(), gemeo(Tipo::Cliente), "C1"), std::nullopt);
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_TRUE(respostas.pedidos()[0].titulo.contains("Morada do Cliente (Manutenção)"));
}

class Gravar : public BaseMoradas {
protected:
    // Fills the fields these tests check and leaves Fax, Observa and Altitude unset.
    DadosMorada dados(const QString& codigo) {
        DadosMorada d;
        d.codigo = codigo;
        d.descricao = "Armazém";
        d.morada = "Rua Nova 5";
        d.codPost = "1000-001";
        d.latitude = "38,7";
        return d;
    }
};

// A new save stamps the row with a user and a non-empty date. It stores the unset texts as empty
// strings, which the = '' query would not match if they were NULL. The latitude keeps its decimal
// comma.
TEST_F(Gravar, CarimboETextosVazios) {
    const Gemeo& g = gemeo(Tipo::Cliente);
    ASSERT_EQ(gravarMorada(lig(), g, "C1", dados("001"), true, g.captionEditor), Gravacao::Gravada);
    EXPECT_EQ(valor("SELECT Utilizador FROM ClientesMoradas WHERE Codigo='001'"), "07");
    EXPECT_FALSE(valor("SELECT DataSys FROM ClientesMoradas WHERE Codigo='001'").isEmpty());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ClientesMoradas WHERE Fax = '' AND Observa = '' AND Altitude = ''"), 1);
    EXPECT_EQ(valor("SELECT Latitude FROM ClientesMoradas"), "38,7");
    // A change rewrites the data and never the key.
    DadosMorada d = dados("001");
    d.descricao = "Loja";
    // With false the existing code 001 is updated; a single matching row afterwards means no
    // second row was added.
    ASSERT_EQ(gravarMorada(lig(), g, "C1", d, false, g.captionEditor), Gravacao::Gravada);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ClientesMoradas WHERE Descricao='Loja' AND Cliente='C1'"), 1);
}

// Each refusal returns its own result and writes nothing. "000" is reserved, "1000" has four
// characters and "002" already exists for F1. A blank description counts as missing, and an entity
// with no row counts as eliminated. The table keeps only the row inserted first.
TEST_F(Gravar, RecusasNadaEscrevem) {
    const Gemeo& g = gemeo(Tipo::Fornecedor);
    morada("Fornece", "F1", "002");
    DadosMorada semDescricao = dados("003");
    semDescricao.descricao = "  ";
    const struct {
        const char* entidade;
        DadosMorada d;
        Gravacao esperada;
    } casos[] = {{"F1", dados("000"), Gravacao::CodigoReservado},
                 {"F1", dados("1000"), Gravacao::CodigoLongo},
                 {"F1", dados("002"), Gravacao::JaExistente},
                 {"F1", semDescricao, Gravacao::FaltaCampo},
                 {"NAOHA", dados("004"), Gravacao::EntidadeEliminada}};
    for (const auto& c : casos)
        EXPECT_EQ(gravarMorada(lig(), g, c.entidade, c.d, true, g.captionEditor), c.esperada) << c.d.codigo.toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ForneceMoradas"), 1);
    EXPECT_EQ(campoEmFalta(semDescricao), "Descricao");
}

// A pending insert on another connection makes the save fail and report once under "Gravar
// Morada". Once that insert is rolled back the table is empty, so the failed save left nothing
// behind.
TEST_F(Gravar, OutraLigacaoComEscritaAbertaFazFalharEReportar) {
    const Gemeo& g = gemeo(Tipo::Cliente);
    db::Ligacao o = outra();
    ASSERT_TRUE(o.iniciarTransacao());
    ASSERT_TRUE(o.executar("INSERT INTO ClientesMoradas (Cliente, Codigo, Descricao) VALUES ('C1', '009', 'x')"));
    EXPECT_EQ(gravarMorada(lig(), g, "C1", dados("001"), true, g.captionEditor), Gravacao::Falhou);
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_TRUE(respostas.pedidos()[0].titulo.contains("Gravar Morada"));
    ASSERT_TRUE(o.anularTransacao());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ClientesMoradas"), 0);
}

} // namespace
} // namespace teste
