/*
 * Tests the Kilmo validation helpers: Portuguese postal code normalisation, NIB checks, taxpayer
 * number checks given directly or read from a client record, Multibanco references, country code
 * lookup, the next numeric code of a table and product codes read from DataMatrix text. Messages
 * go through Prompt. Each test keeps a Prompt::RespostasGravadas in scope and reads its pedidos()
 * to count the messages and check their title and text, instead of showing dialogs.
 */
#include "core/KilmoCodigos.h"
#include "core/KilmoPais.h"
#include "core/KilmoValidacao.h"
#include "core/Sessao.h"
#include "platform/Prompt.h"
#include "LigacaoTesteComum.h"
#include "support/BaseTeste.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using EmpresaTeste = teste::EmpresaAberta;

TEST(Validacao, CodigoPostal) {
    // As these pairs trace: the first four characters and the three after the fifth make the two
    // parts, short parts are padded on the right with zeros, and letters come out as 0. 'AB12-3'
    // gives 'AB12'→'0012' and '3'→'300'; in '12345678' the '5' is skipped.
    const std::pair<const char*, const char*> casos[] = {
        {"1000-001", "1000-001"}, {"4000 123", "4000-123"}, {"4000", "4000-000"},   {"123", "1230-000"},
        {"", "0000-000"},         {"12345678", "1234-678"}, {"AB12-3", "0012-300"}, {"1234-56789", "1234-567"},
    };
    for (auto [entrada, esperado] : casos) EXPECT_EQ(Kilmo::ValidaCodPostal4_3(entrada), esperado) << entrada;
}

// Valid NIBs are also valid Portuguese IBANs ("PT50" + NIB, ISO 13616 mod 97).
bool ibanValido(const QString& iban) {
    // Moves the four leading characters to the end, then reduces the digits modulo 97 one at a
    // time, with letters expanded to 10 to 35, so no big integer is needed. A valid IBAN leaves 1.
    QString r = iban.mid(4) + iban.left(4);
    int resto = 0;
    for (QChar c : r) {
        QString v = c.isLetter() ? QString::number(c.toUpper().unicode() - 'A' + 10) : QString(c);
        for (QChar d : v) resto = (resto * 10 + (d.unicode() - '0')) % 97;
    }
    return resto == 1;
}

TEST(Validacao, Nib) {
    // Only 21 characters are checked, so a trailing 22nd digit is ignored, as the second true case
    // shows. Letters, spaces, a wrong check digit and empty input are refused.
    const std::pair<const char*, bool> casos[] = {
        {"003500000000000000126", true},  {"003300011234567890127", true},
        {"000100011234567890179", false}, {"", false},
        {"0035000000000000001260", true}, {"003500000000000000127", false},
        {"0035000000000000001X6", false}, {"0035 00000000000000126", false},
    };
    for (auto [nib, valido] : casos) {
        EXPECT_EQ(Kilmo::ValidaNib(nib), valido) << nib;
        if (valido) {
            EXPECT_TRUE(ibanValido("PT50" + QString(nib).left(21))) << nib;
        }
    }
}

TEST(Validacao, ContribuinteDireto) {
    struct Caso {
        const char* pais;
        const char* numero;
        bool aceite;
        const char* motivo;
    };
    // Only the upper-case code 'PT' gets the nine-digit, leading-digit and check-digit rules.
    // Other codes, lower-case 'pt' among them, accept the number as given, and an empty country is
    // refused. Each refusal carries one message whose text contains the reason.
    const Caso casos[] = {
        {"PT", "123456789", true, nullptr},
        {"PT", "123456780", false, "porque o Check-Digit é inválido"},
        {"PT", "023456789", false, "porque começa pelo algarismo zero."},
        {"PT", "12345678", false, "porque não tem nove algarismos."},
        {"PT", "PT123456789", false, "porque contém caracteres inválidos."},
        {"PT", "1234 6789", false, "porque contém caracteres inválidos."},
        {"pt", "ABC", true, nullptr},
        {"ES", "X1234", true, nullptr},
        {"", "123456789", false, "Entidade sem o País definido!"},
    };
    for (const Caso& c : casos) {
        Prompt::RespostasGravadas r;
        QString pais = c.pais, num = c.numero, tipo, terceiro;
        // Country, number, type and third-party code go by reference, since the call may fill them
        // from a record.
        EXPECT_EQ(Kilmo::ValidaContribuinte(pais, num, tipo, terceiro), c.aceite) << c.numero;
        if (c.motivo) {
            ASSERT_EQ(r.pedidos().size(), 1u);
            EXPECT_TRUE(r.pedidos()[0].texto.contains(QString::fromUtf8(c.motivo))) << c.numero;
            EXPECT_EQ(r.pedidos()[0].titulo, QString("Validação de Contribuinte/País"));
        } else {
            EXPECT_TRUE(r.pedidos().empty());
        }
    }
    // Silenced: no message, same answer.
    Prompt::RespostasGravadas r;
    QString pais = "PT", num = "123456780", tipo, terceiro;
    // The fifth argument, false, suppresses the message while keeping the same answer.
    EXPECT_FALSE(Kilmo::ValidaContribuinte(pais, num, tipo, terceiro, false));
    EXPECT_TRUE(r.pedidos().empty());
}

TEST(Validacao, ContribuinteDaFicha) {
    EmpresaTeste e({"Clientes"});
    ASSERT_TRUE(ConnEmpresa.inserirLinha("Clientes", {{"Codigo", "C1"}, {"Descricao", "Loja d'Ana"},
                                                      {"Contribuinte", "123456780"}, {"Pais", "PT"}}));
    ASSERT_TRUE(ConnEmpresa.inserirLinha("Clientes", {{"Codigo", "C2"}, {"Descricao", "Sem NIF"}, {"Pais", "PT"}}));
    {
        Prompt::RespostasGravadas r;
        // With country and number empty, the type letter and client code make it read the client's
        // record. The type comes back upper-case and the number and country are filled from the
        // record before the check digit fails.
        QString pais, num, tipo = "c", terceiro = "C1";
        EXPECT_FALSE(Kilmo::ValidaContribuinte(pais, num, tipo, terceiro));
        EXPECT_EQ(tipo, "C");
        EXPECT_EQ(num, "123456780");
        EXPECT_EQ(pais, "PT");
        ASSERT_EQ(r.pedidos().size(), 1u);
        // The title gains '  -  ' and the client's description.
        EXPECT_EQ(r.pedidos()[0].titulo, QString("Validação de Contribuinte/País  -  Loja d'Ana"));
    }
    {
        Prompt::RespostasGravadas r;
        QString pais, num, tipo = "C", terceiro = "C2";
        EXPECT_FALSE(Kilmo::ValidaContribuinte(pais, num, tipo, terceiro));
        ASSERT_EQ(r.pedidos().size(), 1u);
        // A record with no number is refused with a message naming the missing field.
        EXPECT_EQ(r.pedidos()[0].texto, QString("Cliente sem o Contribuinte definido!"));
    }
    // A code with a quote in it is only a value.
    Prompt::RespostasGravadas r;
    QString pais, num, tipo = "C", terceiro = "x' OR '1'='1";
    EXPECT_FALSE(Kilmo::ValidaContribuinte(pais, num, tipo, terceiro));
    // The quoted code matches no client, so nothing is filled in and the call fails.
    EXPECT_EQ(num, "");
    // Blank number and blank code: accepted without reading anything.
    QString p2, n2, t2 = "C", c2;
    EXPECT_TRUE(Kilmo::ValidaContribuinte(p2, n2, t2, c2));
}

TEST(Validacao, ReferenciaMultibanco) {
    EmpresaTeste e({"LorvetConfig"});
    // Without a LorvetConfig row holding NumEmpresaSibs no reference is made, and the answer is
    // empty.
    EXPECT_EQ(Kilmo::CheckDigit_MB("0000123", Moeda::fromDouble(10.5)), "");
    ASSERT_TRUE(ConnEmpresa.inserirLinha("LorvetConfig", {{"NumEmpresaSibs", "12345"}}));
    // The reference is the last seven characters of the document number followed by two digits.
    // '2014000123' keeps '4000123', then '88'.
    EXPECT_EQ(Kilmo::CheckDigit_MB("0000123", Moeda::fromDouble(10.5)), "000012321");
    EXPECT_EQ(Kilmo::CheckDigit_MB("2014000123", Moeda::fromDouble(1234.56)), "400012388");
}

TEST(Paises, CodigosENomes) {
    // Lookup takes alpha-3 or alpha-2 codes exactly as given: lower case, a trailing space or a
    // code missing from the table gives an empty name.
    const std::pair<const char*, const char*> casos[] = {
        {"PRT", "Portugal"}, {"PT", "Portugal"}, {"GBR", "Reino Unido da Grã-Bretanha e Irlanda do Norte"},
        {"GB", "Reino Unido da Grã-Bretanha e Irlanda do Norte"}, {"ANT", "Antilhas Holandesas"},
        {"AN", "Antilhas Holandesas"}, {"pt", ""}, {"PT ", ""}, {"UK", ""}, {"SSD", ""}, {"CUW", ""},
        {"BLM", ""}, {"XKX", ""}, {"", ""},
    };
    for (auto [codigo, nome] : casos) EXPECT_EQ(Kilmo::Pais(codigo).toString(), QString::fromUtf8(nome)) << codigo;
}

// Every pair of codes is a real ISO 3166-1 pair (or a withdrawn one, for the
// Netherlands Antilles), as the iso-codes data of the system says.
TEST(Paises, ParesIso) {
    QFile f("/usr/share/iso-codes/json/iso_3166-1.json");
    // Skipped rather than failed when the system's iso-codes data is absent.
    if (!f.open(QIODevice::ReadOnly)) GTEST_SKIP() << "iso-codes não instalado";
    QHash<QString, QString> a3para2;
    for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).object()["3166-1"].toArray())
        a3para2.insert(v["alpha_3"].toString(), v["alpha_2"].toString());
    size_t n = 0;
    const Kilmo::PaisIso* t = Kilmo::TabelaPaises(n);
    EXPECT_EQ(n, 244u);
    QSet<QString> vistos;
    for (size_t i = 0; i < n; ++i) {
        QString a3 = t[i].alfa3, a2 = t[i].alfa2;
        // No code appears twice across both columns of the table.
        EXPECT_FALSE(vistos.contains(a3) || vistos.contains(a2)) << a3.toStdString();
        vistos << a3 << a2;
        // ANT has no entry in the current ISO data, so it is not compared.
        if (a3 == "ANT") continue;
        EXPECT_EQ(a3para2.value(a3), a2) << a3.toStdString();
    }
}

TEST(Codigos, ProximoCodigo) {
    EmpresaTeste e({"Clientes"});
    Prompt::RespostasGravadas r;
    // With no rows, or only non-numeric codes such as A1 and B2, the answer is 1. Once numeric
    // codes exist, the highest, 41 from '041', gives 42.
    EXPECT_EQ(Kilmo::GetProximoCodigo(ConnEmpresa, "Clientes"), QString("1"));
    for (const char* c : {"A1", "B2"}) ASSERT_TRUE(ConnEmpresa.inserirLinha("Clientes", {{"Codigo", c}}));
    EXPECT_EQ(Kilmo::GetProximoCodigo(ConnEmpresa, "Clientes"), QString("1"));
    for (const char* c : {"001", "002", "041"}) ASSERT_TRUE(ConnEmpresa.inserirLinha("Clientes", {{"Codigo", c}}));
    EXPECT_EQ(Kilmo::GetProximoCodigo(ConnEmpresa, "Clientes"), QString("42"));
    // The extra condition and its parameters narrow the rows; none match, so the answer falls back
    // to 1.
    EXPECT_EQ(Kilmo::GetProximoCodigo(ConnEmpresa, "Clientes", "Codigo", "AND Descricao = ?", {"ninguém"}),
              QString("1"));
    ASSERT_TRUE(ConnEmpresa.inserirLinha("Clientes", {{"Codigo", "999999999999999"}}));
    // 999999999999999 + 1 is written in floating form as '1E+15'.
    EXPECT_EQ(Kilmo::GetProximoCodigo(ConnEmpresa, "Clientes"), QString("1E+15"));
    EXPECT_TRUE(r.pedidos().empty());
    // A failed query is reported, not answered with "1".
    EXPECT_FALSE(Kilmo::GetProximoCodigo(ConnEmpresa, "NaoExiste").has_value());
    EXPECT_FALSE(Kilmo::GetProximoCodigo(ConnEmpresa, "Clientes", "Codigo; DROP TABLE Clientes").has_value());
    // Each failed query raises one message and returns no value, and the injected column name runs
    // nothing.
    EXPECT_EQ(r.pedidos().size(), 2u);
    EXPECT_TRUE(ConnEmpresa.existeTabela("Clientes"));
}

TEST(Codigos, DataMatrix) {
    // A leading '01' is dropped and the following 14 characters kept. The second case finds the
    // same 14 digits after a leading 17 field. '0112345' only loses its '01', and the other cases
    // come back unchanged.
    const std::pair<const char*, const char*> casos[] = {
        {"0112345678901231", "12345678901231"}, {"17251231011234567890123110ABC", "12345678901231"},
        {"10ABC123", "10ABC123"}, {"01", "01"}, {"   ", "   "}, {"0112345", "12345"},
    };
    for (auto [lido, gtin] : casos) EXPECT_EQ(Kilmo::DataMatrix_Produto(lido), gtin) << lido;
}

} // namespace
