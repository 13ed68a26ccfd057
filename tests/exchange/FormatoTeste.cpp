// The field formatter, the line record writer and the field reader.
#include "core/ConversaoTexto.h"
#include "exchange/Construcao.h"
#include "exchange/TarvoComNet.h"
#include "platform/Prompt.h"
#include "support/BaseTeste.h"

#include <gtest/gtest.h>

using namespace MensagemTCN;

namespace {

// One formatter case: the input value, the field width, the alignment letter, the field text
// expected (no value when the formatter refuses the input) and what the caller's variable must
// hold afterwards.
struct CasoFormato {
    QVariant valor;
    int largura;
    QString alinhamento;
    std::optional<QString> esperado;
    QVariant valorDepois; // the caller's value as the formatter leaves it
};

// Left alignment ("E") drops leading blanks, turns each CR or LF into a blank and cuts to the
// width, and it writes that cleaned, cut text back into the caller's value: "abcdefg" at width 5
// gives "abcde" in both. Right alignment ("D") pads on the left, refuses text longer than the
// width instead of cutting it, and leaves the caller's value as it was.
TEST(Formato, CamposAEsquerdaEADireita) {
    const CasoFormato casos[] = {
        {"ab", 5, "E", "ab   ", "ab"},
        {"abcdefg", 5, "E", "abcde", "abcde"},
        {"a\r\nb", 6, "E", "a  b  ", "a  b"},
        {"  ç \n", 4, "e", "ç   ", "ç  "},
        {"12.5", 8, "D", "    12.5", "12.5"},
        {QVariant(), 3, "D", "   ", QString()},
        {QVariant(), 3, "E", "   ", QString()},
        {1234.5, 8, "D", "  1234.5", 1234.5},
        {QVariant::fromValue(Moeda::fromDouble(-0.25)), 6, "D", " -0.25", QVariant::fromValue(Moeda::fromDouble(-0.25))},
        // A line break is a blank on the right too, so that it never splits a record.
        {"a\r\nb", 6, "D", "  a  b", "a\r\nb"},
        {"12\r\n", 4, "D", "  12", "12\r\n"},
        {"\n1\r234", 5, "D", "1 234", "\n1\r234"},
        {"1\r\n234", 5, "D", std::nullopt, "1\r\n234"},
        {"123456789", 8, "D", std::nullopt, "123456789"},
        {"abc", 5, "X", QString(), "abc"},
    };
    for (const CasoFormato& c : casos) {
        QVariant v = c.valor;
        // The formatter is handed variables it may change, so each case works on copies and the
        // checks below read what it left in them; the width goes in as a 16-bit integer.
        int16_t w = int16_t(c.largura);
        QString a = c.alinhamento;
        // Worked example: "1\r\n234" right-aligned in 5 becomes 1, two blanks and 234, six
        // characters, so no value comes back; the unknown alignment "X" gives an empty string, not
        // an absent value.
        EXPECT_EQ(TarvoComNet::Formata_Campo_str(v, w, a), c.esperado) << c.valor.toString().toStdString();
        // The alignment letter is upper-cased in the caller's variable, which is why "e" gives the
        // same result as "E".
        EXPECT_EQ(a, c.alinhamento.toUpper());
        // Values are compared through their stored text, so a Moeda or a null value is judged by
        // how it would be written, not by its variant type.
        EXPECT_EQ(textoGuardado(v), textoGuardado(c.valorDepois)) << c.valor.toString().toStdString();
    }
}

// Dates are stored as day-month-year with dashes, with the time only when it is not midnight; a
// double keeps every digit needed to read it back, as 0.1 + 0.2 shows.
TEST(Formato, ValoresGuardadosComoTexto) {
    EXPECT_EQ(textoGuardado(QDateTime(QDate(2014, 9, 7), QTime(0, 0))), "07-09-2014");
    EXPECT_EQ(textoGuardado(QDateTime(QDate(2014, 9, 7), QTime(13, 4, 5))), "07-09-2014 13:04:05");
    EXPECT_EQ(textoGuardado(QDate(2014, 9, 7)), "07-09-2014");
    EXPECT_EQ(textoGuardado(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(textoGuardado(QVariant::fromValue(Moeda::fromDouble(1234.5))), "1234.5");
    EXPECT_EQ(textoGuardado(qint64(-7)), "-7");
    EXPECT_EQ(dataHora(QDateTime(QDate(2014, 9, 7), QTime(0, 0))).toString(), "07-09-2014 00:00:00");
}

// numeroLinha writes an amount with commas between thousands, a dot before the decimals and
// exactly the given number of decimals, rounding the rest: 1.23456 at 4 decimals gives 1.2346.
// Text that reads as a number is accepted.
TEST(Formato, NumerosDasLinhas) {
    EXPECT_EQ(numeroLinha(1234.5, 4, "0002", "QuantNormal"), "1,234.5000");
    EXPECT_EQ(numeroLinha(5, 2, "0002", "DescontoPer1"), "5.00");
    EXPECT_EQ(numeroLinha(0, 4, "0002", "Preco"), "0.0000");
    EXPECT_EQ(numeroLinha(1.23456, 4, "0002", "Preco"), "1.2346");
    EXPECT_EQ(numeroLinha(QVariant::fromValue(Moeda::fromDouble(-9876543.21)), 4, "0002", "Preco"), "-9,876,543.2100");
    EXPECT_EQ(numeroLinha(QString("12.5"), 2, "0002", "Preco"), "12.50");
    // 15 integer digits and 4 decimals pass the 18 characters: the build stops instead of losing digits.
    try {
        numeroLinha(QVariant::fromValue(Moeda::fromDouble(123456789012345.0)), 4, "0002", "Preco");
        ADD_FAILURE() << "sem falha";
    } catch (const Falha& f) {
        // The failure's message names the message type, the field and the 18-character limit.
        EXPECT_TRUE(f.mensagem.contains("0002") && f.mensagem.contains("Preco") && f.mensagem.contains("18"))
            << f.mensagem.toStdString();
    }
    // A null value and text that is not a number are refused too, with the type and the field in
    // the message, rather than being written as zero.
    for (const QVariant& mau : {QVariant(), QVariant(QString("abc"))}) {
        try {
            numeroLinha(mau, 4, "5000", "Quantidade");
            ADD_FAILURE() << "sem falha";
        } catch (const Falha& f) {
            EXPECT_TRUE(f.mensagem.contains("5000") && f.mensagem.contains("Quantidade")) << f.mensagem.toStdString();
        }
    }
}

// Every amount a line carries is written as the general number formatter
// writes it: halves away from zero, no sign on what rounds to zero, groups of
// three, the largest amounts that fit.
TEST(Formato, NumerosDasLinhasComoOFormatadorGeral) {
    // Raw amounts picked in pairs such as 49 and 50 or 9999 and 99995, their negatives, and
    // amounts with up to 15 digits, each checked at 0, 2 and 4 decimals.
    const int64_t brutos[] = {0,      1,        -1,       49,        50,         -50,        -49,     5000,
                              -5000,  12345,    -12345,   9999,      -9999,      99995,      -99995,  10000000,
                              999999999999999, -999999999999999, 1234567890123, -123456789012345, 7};
    for (int64_t b : brutos)
        for (int casas : {0, 2, 4}) {
            const Moeda m = Moeda::fromRaw(b);
            // The reference is the general formatter with a comma for thousands and a dot for
            // decimals.
            const QString geral = ConversaoTexto::formata(ConversaoTexto::deMoeda(m), casas, ",", ".");
            // Results longer than 18 characters are skipped, since numeroLinha throws on those
            // instead of writing them.
            if (geral.size() > 18) continue;
            EXPECT_EQ(numeroLinha(QVariant::fromValue(m), casas, "0002", "Preco"), geral) << b << " " << casas;
        }
}

// Where Formata_Campo_str only returns no value, campo throws a Falha whose sentence names the
// message type, the value, the field's name, its length and the width: 11 characters against 10
// here.
TEST(Formato, CampoADireitaLongoParaAConstrucaoComTipoECampo) {
    try {
        campo("12345678901", 10, 'D', "0004", "Controlo da Assinatura");
        ADD_FAILURE() << "sem falha";
    } catch (const Falha& f) {
        EXPECT_EQ(f.mensagem, "A mensagem do tipo 0004 não foi gerada: o valor \"12345678901\" do campo Controlo da "
                              "Assinatura tem 11 caracteres e o campo só leva 10.");
    }
}

// A line break in any field of a line record leaves the record whole and every
// field in its place.
TEST(Formato, QuebrasDeLinhaNoRegistoDeLinha) {
    TarvoComNet t;
    // Slot 1 is the 70-character description starting at position 15, slot 2 a 20-character field
    // at 85, slot 37 a 20-character field at 657.
    t.linha[1] = "Descrição\r\nem duas";
    t.linha[2] = "12\r\n5";
    t.linha[37] = "\r\n7";
    const QString registo = t.Linha_Documento_str();
    ASSERT_EQ(registo.size(), 685);
    EXPECT_FALSE(registo.contains(u'\r') || registo.contains(u'\n'));
    // The left field keeps its text with the CR LF as two blanks, padded on the right to 70.
    EXPECT_EQ(registo.mid(15, 70), "Descrição  em duas" + QString(52, u' '));
    // The right field "12\r\n5" becomes "12  5", five characters padded on the left to 20.
    EXPECT_EQ(registo.mid(85, 20), QString(15, u' ') + "12  5");
    // A leading CR LF is dropped before right alignment, leaving 19 blanks and then 7.
    EXPECT_EQ(registo.mid(657, 20), QString(19, u' ') + "7");
}

// Distinct values in every line field, read back through the reader.
TEST(Leitura, LinhaIdaEVoltaEmTodosOsCampos) {
    TarvoComNet t;
    std::array<QString, 39> valores;
    // Each slot starts as its own 1-based position, so a value read back shows which slot it came
    // from; some are then set to text, amounts or dates the reader must parse.
    for (int i = 0; i < 39; ++i) valores[size_t(i)] = QString::number(i + 1);
    valores[0] = "";          // a blank product code keeps every position in place
    valores[1] = "Descrição com ç";
    valores[2] = "1,234.5000";
    valores[8] = "23.00";
    valores[7] = "N ";
    valores[25] = "31-12-2015";
    valores[26] = "01-01-2014";
    valores[37] = "";
    valores[38] = "";
    t.linha = valores;
    const QString registo = t.Linha_Documento_str();
    ASSERT_EQ(registo.size(), 685);
    // Writing the record clears every slot of t.linha, so a second call gives a blank record of
    // the same length.
    for (const QString& s : t.linha) EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(t.Linha_Documento_str(), QString(685, u' '));

    // The reader is given the record followed by CR LF.
    const QString texto = registo + "\r\n";
    // Field 37 reads slot 0, field 38 slot 1 and so on up to 75, except that fields 62 and 63 read
    // slots 26 and 25.
    EXPECT_EQ(t.Campo_var(texto, 37).toString(), "");
    EXPECT_EQ(t.Campo_var(texto, 38).toString(), "Descrição com ç");
    // Amount fields come back as Moeda parsed from the grouped text: "1,234.5000" gives 1234.5.
    EXPECT_EQ(t.Campo_var(texto, 39).value<Moeda>(), Moeda::fromDouble(1234.5));
    EXPECT_EQ(t.Campo_var(texto, 44).toString(), "N ");
    EXPECT_EQ(t.Campo_var(texto, 45).value<Moeda>(), Moeda::fromDouble(23));
    EXPECT_EQ(t.Campo_var(texto, 62).toString(), "01-01-2014"); // production date, numbered before the expiry date
    EXPECT_EQ(t.Campo_var(texto, 63).toString(), "31-12-2015");
    // Every other field: its number as text or amount.
    for (int f = 37; f <= 75; ++f) {
        // Field f was written holding the number f - 36.
        const int n = f - 36;
        if (valores[size_t(n - 1)].isEmpty() || f == 38 || f == 39 || f == 44 || f == 45 || f == 62 || f == 63) continue;
        const QVariant v = t.Campo_var(texto, f);
        // The reader picks the type per field: amounts as Moeda, the rest as text.
        if (v.typeId() == qMetaTypeId<Moeda>())
            EXPECT_EQ(v.value<Moeda>(), Moeda::fromDouble(n)) << f;
        else
            EXPECT_EQ(v.toString(), QString::number(n)) << f;
    }
    // Field 74 was left blank and, being an amount field, reads as a zero Moeda, not as empty
    // text.
    EXPECT_EQ(t.Campo_var(texto, 74).value<Moeda>(), Moeda());
    EXPECT_EQ(t.Campo_var(texto, 79).toString(), ""); // a totals field of a line record
}

TEST(Leitura, CabecalhoETotaisIdaEVolta) {
    TarvoComNet t;
    // The document number carries blanks on both sides; building the header trims the caller's
    // variable to "42".
    QString emissor = "EMP1", receptor = "CLI 7", numero = "  42 ";
    RegistoExibicao ex;
    TarvoComNet::Pedido p{"5001", "FT", numero, "2014", {}, {}, {}, false, {}, {}, emissor, receptor, ex};
    ValoresCabecalho v;
    // The document date sits in slot 3; at midnight it is read back without a time.
    v[3] = QDateTime(QDate(2014, 9, 7), QTime(0, 0));
    // Widths of header fields 6 to 31.
    const int larguras[] = {10, 50, 50, 50, 10, 20, 12, 3, 10, 10, 20, 20, 1, 30, 100, 20, 3, 60, 60, 30, 2, 3, 3, 1, 1, 50};
    // Each of fields 6 to 31 gets "C" and its number, cut to the field's width, so one-character
    // fields hold only "C" and every value fits.
    const auto valor = [&](int n) { return QStringLiteral("C%1").arg(n).left(larguras[n - 6]); };
    for (int n = 6; n <= 31; ++n) v[size_t(n)] = valor(n);
    // Fields 14 to 17 get a whole number, a date, a double and an amount, which the reader returns
    // typed.
    v[14] = 30;
    v[15] = QDate(2014, 10, 7);
    v[16] = 2.5;
    v[17] = QVariant::fromValue(Moeda::fromDouble(100));
    // From slot 34 on, the header slots run one ahead of the field numbers read back: slot 34 is
    // field 33 and slot 37 is field 36.
    v[34] = QString(300, u'h');
    v[35] = 987654321;
    v[36] = "Processado por programa certificado n.º 1/AT";
    v[37] = "07-09-2014 13:04:05";
    const QString texto = cabecalhoDocumento(p, v, Cauda::Longa) + "\r\n" +
                          totais("5001", {1234.5, 0, QVariant(), QVariant::fromValue(Moeda::fromDouble(1518.44))});
    // The long-tail header fills 1161 characters, so after its CR LF the totals record starts at
    // 1163.
    ASSERT_EQ(texto.indexOf("\r\n"), 1161);
    EXPECT_EQ(numero, "42");
    EXPECT_EQ(t.Campo_var(texto, 1).toString(), "EMP1");
    EXPECT_EQ(t.Campo_var(texto, 2).toString(), "CLI 7");
    EXPECT_EQ(t.Campo_var(texto, 3).toString(), "07-09-2014");
    EXPECT_EQ(t.Campo_var(texto, 4).toString(), "5001");
    EXPECT_EQ(t.Campo_var(texto, 5).toString(), "42");
    EXPECT_EQ(t.Campo_var(texto, 14).toDouble(), 30.0);
    EXPECT_EQ(t.Campo_var(texto, 15).toString(), "07-10-2014");
    EXPECT_EQ(t.Campo_var(texto, 16).value<Moeda>(), Moeda::fromDouble(2.5));
    EXPECT_EQ(t.Campo_var(texto, 17).value<Moeda>(), Moeda::fromDouble(100));
    for (int n = 6; n <= 31; ++n)
        if (n < 14 || n > 17) EXPECT_EQ(t.Campo_var(texto, n).toString(), valor(n)) << n;
    EXPECT_EQ(t.Campo_var(texto, 33).toString(), QString(300, u'h'));
    EXPECT_EQ(t.Campo_var(texto, 34).toDouble(), 987654321.0);
    EXPECT_EQ(t.Campo_var(texto, 35).toString(), "Processado por programa certificado n.º 1/AT");
    EXPECT_EQ(t.Campo_var(texto, 36).toString(), "07-09-2014 13:04:05");

    const QString tot = texto.mid(1163);
    // Totals fields 79 to 82 carry the four amounts in order; the null third amount reads back as
    // zero.
    EXPECT_EQ(t.Campo_var(tot, 79).value<Moeda>(), Moeda::fromDouble(1234.5));
    EXPECT_EQ(t.Campo_var(tot, 81).value<Moeda>(), Moeda());
    EXPECT_EQ(t.Campo_var(tot, 82).value<Moeda>(), Moeda::fromDouble(1518.44));
    EXPECT_EQ(t.Campo_var(tot, 37).toString(), ""); // a line field of the totals record
}

TEST(Leitura, RegistoCurtoDaOValorVazioSemQueixa) {
    TarvoComNet t;
    Prompt::RespostasGravadas r;
    // The 34 characters fill fields 1 to 4 (two codes of 10, a 10-character date and a 4-digit
    // type); the 100 filler characters end well before fields 14, 16 and 31.
    const QString cabecalho = QString("EMP1      CLI1      07-09-20140002") + QString(100, u'x');
    // Fields past the end of a short record read as zero, a zero Moeda or empty text, and no
    // prompt is raised.
    EXPECT_EQ(t.Campo_var(cabecalho, 14).toDouble(), 0.0);
    EXPECT_EQ(t.Campo_var(cabecalho, 16).value<Moeda>(), Moeda());
    EXPECT_EQ(t.Campo_var(cabecalho, 31).toString(), "");
    EXPECT_EQ(t.Campo_var(QString(40, u' '), 3).toString(), "");
    EXPECT_TRUE(r.pedidos().empty());
}

// A malformed input, the field asked for, and text that its prompt must contain.
struct CasoMau {
    const char* nome;
    QString texto;
    int campo;
    const char* causa;
};

TEST(Leitura, EntradasMasSaoDitasEDaoOValorVazio) {
    const QString prefixo = "EMP1      CLI1      07-09-20140002";
    // In the LF case there are 34 characters, CR LF at 35 and 36 and twenty letters at 37 to 56,
    // so the bare LF sits at 57. 686 characters is one more than a line record holds, and field
    // numbers must lie between 0 and 102.
    const CasoMau casos[] = {
        {"curta", "EMP1", 1, "menos que os 34"},
        {"CR sozinho", prefixo + "\rresto", 1, "sem o par CR LF na posição 35"},
        {"LF sozinho", prefixo + "\r\n" + QString(20, u'a') + "\nb", 37, "sem o par CR LF na posição 57"},
        {"linha longa", QString(686, u'a'), 38, "686 caracteres"},
        {"número negativo", prefixo, -1, "de 0 a 102"},
        {"número alto", prefixo, 103, "de 0 a 102"},
    };
    TarvoComNet t;
    for (const CasoMau& c : casos) {
        // A fresh recorder per case, so each case counts only its own prompts.
        Prompt::RespostasGravadas r;
        const QVariant v = t.Campo_var(c.texto, c.campo);
        // Each bad input raises exactly one prompt, naming the cause and titled with the reader's
        // name.
        ASSERT_EQ(r.pedidos().size(), 1u) << c.nome;
        EXPECT_TRUE(r.pedidos().front().texto.contains(QString::fromUtf8(c.causa)))
            << c.nome << ": " << r.pedidos().front().texto.toStdString();
        EXPECT_EQ(r.pedidos().front().titulo, "TarvoComNet -> Ler Campo da Mensagem") << c.nome;
        r.limpar();
        // With the last argument true the same value comes back and no prompt is raised.
        EXPECT_EQ(t.Campo_var(c.texto, c.campo, 0, true), v) << c.nome;
        EXPECT_TRUE(r.pedidos().empty()) << c.nome;
    }
}

} // namespace
