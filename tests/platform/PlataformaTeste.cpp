// The platform layers under the database: money, the ANSI code page,
// settings, the prompt service and the clock.
#include "support/BaseTeste.h"

#include "platform/Ansi.h"
#include "platform/Definicoes.h"
#include "platform/Moeda.h"
#include "platform/Prompt.h"
#include "platform/Relogio.h"

#include <QDir>
#include <QFileInfo>
#include <QVariant>
#include <optional>

namespace {

// Moeda keeps four decimals in a 64-bit raw integer (2.5 is raw 25000), and a tie in the fifth
// decimal goes to the even neighbour: 1.23445 is raw 12344.5, giving 12344, and 1.23455 gives
// 12346. Any digit past the tie, as in 1.234451, rounds up.
TEST(Moeda, ArredondaMeioParaPar) {
    struct Caso {
        const char* texto;
        std::optional<qint64> raw; // nothing: not a number
    };
    // 922337203685477.5807 is exactly INT64_MAX in raw units, and 922337203685478 needs more, so
    // it is refused. Surrounding spaces and a leading "+" are accepted.
    const Caso casos[] = {
        {"1.23445", 12344},
        {"1.23455", 12346},
        {"1.234451", 12345},
        {"-1.23455", -12346},
        {"0.00005", 0},
        {"0.00015", 2},
        {"2.5", 25000},
        {"+7", 70000},
        {"  12.30  ", 123000},
        {".5", 5000},
        {"-0.00005", 0},
        {"922337203685477.5807", INT64_MAX},
        {"", {}},
        {"abc", {}},
        {"1,5", {}},
        {"1.2.3", {}},
        {"-", {}},
        {"922337203685478", {}},
        // ASCII digits only: Arabic-Indic and full-width digits are no number here.
        {"\u0661\u0662", {}},
        {"1.\u0665", {}},
        {"\uff17", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        auto m = Moeda::fromString(c.texto);
        ASSERT_EQ(m.has_value(), c.raw.has_value());
        if (m) {
            EXPECT_EQ(m->raw(), *c.raw);
        }
    }
    struct CasoDouble {
        double v;
        qint64 raw;
    };
    // fromDouble returns a plain Moeda, not an optional. The binary tail of 0.1 + 0.2 rounds away
    // to raw 3000, and a value as far out of range as 1e300 comes back as raw 0.
    const CasoDouble duplos[] = {
        {0.1 + 0.2, 3000}, {1.00005, 10000}, {1.00015, 10002}, {-2.71828, -27183}, {1e300, 0}};
    for (const CasoDouble& c : duplos)
        EXPECT_EQ(Moeda::fromDouble(c.v).raw(), c.raw) << c.v;

    // Products round half to even too: 0.49995 -> 0.5000, 0.00005 -> 0.
    EXPECT_EQ((Moeda::fromRaw(15000) * Moeda::fromRaw(3333)).raw(), 5000);
    EXPECT_EQ((Moeda::fromRaw(5000) * Moeda::fromRaw(1)).raw(), 0);
    // Raw 1.5 goes to 2 and raw -1.5 to -2, so ties are settled the same way on both sides of
    // zero.
    EXPECT_EQ((Moeda::fromRaw(15000) * Moeda::fromRaw(1)).raw(), 2);
    EXPECT_EQ((Moeda::fromRaw(-15000) * Moeda::fromRaw(1)).raw(), -2);
}

// The Moeda type is registered first so that the QVariant conversions below are available. Text
// drops trailing zeros, and reading from a QString uses the same half-to-even rule.
TEST(Moeda, TextoEVariante) {
    MoedaMeta::registar();
    EXPECT_EQ(Moeda::fromRaw(125000).toString(), "12.5");
    EXPECT_EQ(Moeda::fromRaw(-30000).toString(), "-3");
    EXPECT_EQ(Moeda::fromRaw(1).toString(), "0.0001");
    EXPECT_EQ(Moeda::fromRaw(-1).toString(), "-0.0001");
    QVariant v = QVariant::fromValue(Moeda::fromRaw(25000));
    EXPECT_EQ(v.toString(), "2.5");
    EXPECT_DOUBLE_EQ(v.toDouble(), 2.5);
    EXPECT_EQ(QVariant(QString("1.23455")).value<Moeda>().raw(), 12346);
}

// Each byte from 0 to 255 decodes to one character and encodes back to itself, so no byte is lost
// on a round trip through QString.
TEST(Ansi, TodosOsBytesIdaEVolta) {
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos += char(b);
    const QString texto = Ansi::toUnicode(todos);
    ASSERT_EQ(texto.size(), 256);
    EXPECT_EQ(Ansi::fromUnicode(texto), todos);
    for (int b = 0; b < 256; ++b) {
        EXPECT_TRUE(Ansi::representable(Ansi::byteToChar(uchar(b)))) << b;
        EXPECT_EQ(Ansi::charToByte(Ansi::byteToChar(uchar(b))), b);
    }
    EXPECT_EQ(Ansi::byteToChar(0x80), u'€');
    EXPECT_EQ(Ansi::byteToChar(0xE7), u'ç');
    EXPECT_EQ(Ansi::fromUnicode("Ação €"), QByteArray("A\xE7\xE3o \x80"));
    // Outside the code page: "?".
    EXPECT_EQ(Ansi::fromUnicode(QString::fromUtf8("ā✓")), QByteArray("??"));
    // A character with no byte in the code page is reported as not representable, matching the "?"
    // it is written as above.
    EXPECT_FALSE(Ansi::representable(u'ā'));
}

// The fixture object supplies the folder that pasta() reports. A value with a backslash, a
// semicolon and an equals sign comes back unchanged.
TEST(Definicoes, GravaLeApaga) {
    teste::DefinicoesTeste d;
    EXPECT_EQ(Definicoes::pasta(), d.pasta());
    EXPECT_EQ(Definicoes::GetSetting("WQuorvant", "Autenticação", "Servidor1", "nenhum"), "nenhum");
    Definicoes::SaveSetting("WQuorvant", "Autenticação", "Servidor1", "SRV\\SQL; x=1");
    Definicoes::SaveSetting("WQuorvant", "Autenticação", "Login1", "sa");
    Definicoes::SaveSetting("WQuorvant", "Outra", "Chave", "v");
    EXPECT_EQ(Definicoes::GetSetting("WQuorvant", "Autenticação", "Servidor1"), "SRV\\SQL; x=1");
    // Keys come back sorted, not in the order saved: Servidor1 was written before Login1.
    EXPECT_EQ(Definicoes::GetAllKeys("WQuorvant", "Autenticação"), QStringList({"Login1", "Servidor1"}));
    // Application names never leave the folder.
    Definicoes::SaveSetting("../fora", "S", "K", "1");
    EXPECT_EQ(Definicoes::GetSetting("../fora", "S", "K"), "1");
    // "../fora" still reads back its value, yet no fora.ini appears in the folder's parent.
    EXPECT_FALSE(QFileInfo::exists(QDir(d.pasta()).filePath("../fora.ini")));

    Definicoes::DeleteSetting("WQuorvant", "Autenticação", "Login1");
    EXPECT_EQ(Definicoes::GetAllKeys("WQuorvant", "Autenticação"), QStringList({"Servidor1"}));
    // Deleting with no key removes the whole section, and the section "Outra" of the same
    // application is untouched.
    Definicoes::DeleteSetting("WQuorvant", "Autenticação");
    EXPECT_TRUE(Definicoes::GetAllKeys("WQuorvant", "Autenticação").isEmpty());
    EXPECT_EQ(Definicoes::GetSetting("WQuorvant", "Outra", "Chave"), "v");
}

// While in scope, a RespostasGravadas gives its queued answers in order and records every request.
// A nested one takes over until it is destroyed.
TEST(Prompt, RespostasGravadas) {
    Prompt::Pedido pergunta;
    pergunta.tipo = Prompt::Tipo::Pergunta;
    pergunta.texto = "Confirma a Exportação?";
    pergunta.botoes = {"Sim", "Não"};
    pergunta.botaoDefeito = 2;
    Prompt::Pedido escolha;
    escolha.tipo = Prompt::Tipo::Escolha;
    escolha.opcoes = {"a", "b"};
    {
        Prompt::RespostasGravadas r;
        r.responder(1);
        EXPECT_EQ(Prompt::perguntar(pergunta), 1);
        EXPECT_EQ(Prompt::perguntar(pergunta), 2); // queue empty: the default button
        EXPECT_EQ(Prompt::perguntar(escolha), 0);
        ASSERT_EQ(r.pedidos().size(), 3u);
        EXPECT_EQ(r.pedidos()[0].texto, "Confirma a Exportação?");
        {
            Prompt::RespostasGravadas interior;
            interior.responder(2);
            EXPECT_EQ(Prompt::perguntar(escolha), 2);
        }
        // The outer responder is back.
        Prompt::perguntar(pergunta);
        // The count is four, not five, because the inner responder recorded the request it
        // answered.
        EXPECT_EQ(r.pedidos().size(), 4u);
    }
    // None installed: default button, or no choice.
    EXPECT_EQ(Prompt::perguntar(pergunta), 2);
    EXPECT_EQ(Prompt::perguntar(escolha), 0);
}

// fixar pins agora() until libertar returns it to the system clock. The live reading must be
// within two seconds and has its milliseconds dropped.
TEST(Relogio, FixarELibertar) {
    const QDateTime fixo(QDate(2014, 3, 7), QTime(23, 59, 59));
    Relogio::fixar(fixo);
    EXPECT_EQ(Relogio::agora(), fixo);
    Relogio::libertar();
    QDateTime agora = Relogio::agora();
    EXPECT_LE(qAbs(agora.secsTo(QDateTime::currentDateTime())), 2);
    EXPECT_EQ(agora.time().msec(), 0);
}

} // namespace
