// The hand-held record frame: every layout against its nominal length and the
// first position of each field, the text form of column values whatever the
// locale, and the values a record refuses.
#include "exchange/handheld/RegistosPDA.h"
#include "platform/Moeda.h"
#include "support/BaseTeste.h"

#include <QDate>
#include <QDateTime>

namespace {

using PDA::Layout;

// One layout case: the record letter, the function returning the layout, the record length without
// CR LF, and the 1-based start of each field.
struct CasoLayout {
    const char* nome;
    char letra;
    const Layout& (*layout)();
    int comprimento; // before CR LF
    std::vector<int> inicios;
};

// Built once on first call. The same letter can serve two layouts (B for clientes and obras),
// because these belong to different files.
const std::vector<CasoLayout>& casos() {
    static const std::vector<CasoLayout> c{
        {"configuracao", 'A', PDA::layoutConfiguracao, 610,
         {2,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  45,  49,  58,  108, 109, 110,
          113, 121, 122, 172, 222, 272, 322, 372, 422, 472, 475, 483, 484, 485, 486, 496, 511, 561}},
        {"clientes", 'B', PDA::layoutClientes, 605,
         {2,   12,  62,  82,  132, 182, 223, 238, 239, 269, 299, 329, 404, 405, 420, 426,
          432, 438, 453, 463, 464, 465, 466, 467, 468, 469, 470, 471, 472, 473, 474, 475,
          476, 477, 478, 479, 480, 481, 482, 483, 484, 485, 495, 501, 536, 571}},
        {"produtos", 'C', PDA::layoutProdutos, 398,
         {2,   17,  67,  68,  71,  72,  78,  93,  108, 123, 138, 144, 150, 156,
          157, 172, 187, 202, 217, 232, 247, 262, 277, 292, 294, 329, 364}},
        {"existencias", 'D', PDA::layoutExistencias, 69, {2, 17, 20, 30, 40, 50, 65}},
        {"movclientes", 'G', PDA::layoutMovClientes, 106, {2, 12, 22, 32, 67, 75, 77, 92}},
        {"movprodutos", 'H', PDA::layoutMovProdutos, 132, {2, 12, 27, 37, 72, 80, 82, 84, 99, 114, 120, 126, 132}},
        {"promocoes", 'I', PDA::layoutPromocoes, 86, {2, 12, 27, 30, 40, 50, 51, 66, 72, 78, 84, 85, 86}},
        {"bonus", 'E', PDA::layoutBonus, 66, {2, 17, 20, 30, 40, 50, 65, 66}},
        {"patamares", 'F', PDA::layoutBonusPatamares, 61, {2, 17, 32, 47}},
        {"objectivos", 'J', PDA::layoutObjectivos, 51, {2, 12, 22, 37}},
        {"pagamentos", 'L', PDA::layoutFormasPagamento, 27, {2, 3}},
        {"clienteprodutos", 'M', PDA::layoutClienteProdutos, 26, {2, 12}},
        {"obras", 'B', PDA::layoutObras, 141, {2, 12, 62, 72, 122, 132}},
        {"empregados", 'C', PDA::layoutObrasEmpregados, 55, {2, 6}},
        {"animais", 'E', PDA::layoutAnimais, 187, {2, 13, 63, 113, 163, 166, 176, 182}},
        {"semen", 'F', PDA::layoutSemen, 190, {2, 13, 63, 113, 163, 166, 176}},
        {"tiposmovimento", 'G', PDA::layoutTiposMovimento, 256, {2, 5, 35, 43, 53, 253, 255}},
        {"vendedoresvet", 'H', PDA::layoutVendedoresVet, 59, {2, 4, 54, 57}},
        {"movanimais", 'I', PDA::layoutMovAnimais, 215,
         {2, 12, 22, 25, 36, 47, 97, 112, 162, 177, 192, 198, 204, 210}},
    };
    return c;
}

// A row of the layout's columns holding `valores`, as the table would give it.
db::Recordset linhaDe(const Layout& l, const QVariantList& valores) {
    // Types each column from its value: date or datetime as DataHora, double as Decimal, anything
    // else as Texto. A value missing from valores reads as a null QVariant and is typed as Texto.
    QList<db::InfoCampo> campos;
    for (size_t k = 0; k < l.size(); ++k) {
        const QVariant& v = valores.value(qsizetype(k));
        const db::TipoCampo tipo = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
                                       ? db::TipoCampo::DataHora
                                   : v.typeId() == QMetaType::Double ? db::TipoCampo::Decimal
                                                                     : db::TipoCampo::Texto;
        campos.push_back(db::InfoCampo{QString::fromLatin1(l[k].coluna), tipo});
    }
    // The column names come from the layout, and the result holds the single row valores.
    return db::Recordset::deLinhas(campos, {valores});
}

} // namespace

// Each field full to its width, a different character per field: the record
// has the nominal length and every field starts where the terminal reads it.
TEST(RegistosPDA, CadaLayoutTemOComprimentoEOsIniciosDoTerminal) {
    for (const CasoLayout& c : casos()) {
        SCOPED_TRACE(c.nome);
        const Layout& l = c.layout();
        ASSERT_EQ(l.size(), c.inicios.size());
        QVariantList valores;
        QStringList esperados;
        // Number fields get one digit from 1 to 9. Every other field is filled to its full width
        // with one upper-case letter, changing per field and cycling after 26 fields.
        for (size_t k = 0; k < l.size(); ++k) {
            const QString v = l[k].lado == PDA::Lado::Numero
                                  ? QString::number(k % 9 + 1)
                                  : QString(l[k].largura, QChar(u'a' + int(k % 26))).toUpper();
            valores << v;
            esperados << v;
        }
        db::Recordset rs = linhaDe(l, valores);
        // The 7 bytes of "antes\r\n" show that the record is appended after what the buffer
        // already holds. mid(7) keeps only the new record.
        QByteArray buf = "antes\r\n";
        std::vector<int> indices;
        // An empty result means the record was written. A present result carries the refusal
        // message.
        ASSERT_FALSE(PDA::acrescentarRegisto(buf, c.letra, l, rs, indices, "F.txt", "T", 1));
        const QByteArray r = buf.mid(7);
        // The record must be as long as the layout says, plus 2 for CR LF.
        EXPECT_EQ(r.size(), c.comprimento + 2);
        EXPECT_TRUE(r.endsWith("\r\n"));
        EXPECT_EQ(r[0], c.letra);
        for (size_t k = 0; k < l.size(); ++k)
            EXPECT_EQ(r.mid(c.inicios[k] - 1, esperados[k].size()), esperados[k].toLatin1()) << l[k].coluna;
    }
}

// Short values: the blanks go on the side of the layout, the text trimmed.
TEST(RegistosPDA, OsBrancosFicamDoLadoDoCampo) {
    const Layout& l = PDA::layoutObjectivos();
    // The fields start at 2, 12, 22 and 37, so their widths are 10, 10, 15 and 15. A datetime at
    // midnight is written as its date only, " P1 " is trimmed and left-aligned, and the number is
    // right-aligned.
    db::Recordset rs = linhaDe(l, {QDate(2014, 3, 5), QDateTime(QDate(2014, 12, 31), QTime(0, 0)), " P1 ", 1500.5});
    QByteArray buf;
    std::vector<int> indices;
    ASSERT_FALSE(PDA::acrescentarRegisto(buf, 'J', l, rs, indices, "F.txt", "T", 1));
    EXPECT_EQ(buf, "J05-03-201431-12-2014" + QByteArray("P1").leftJustified(15) +
                       QByteArray("1500.5").rightJustified(15) + "\r\n");
}

TEST(RegistosPDA, TextoPadraoNaoDependeDoIdioma) {
    struct Caso {
        QVariant v;
        const char* texto;
    };
    // Numbers never use an exponent, always use "." for decimals and drop trailing zeros. -0.0
    // becomes "0", and booleans become True/False.
    const std::vector<Caso> c{
        {QString("Loja Á"), "Loja Á"},
        {qint64(-12), "-12"},
        {1500.5, "1500.5"},
        {1500.0, "1500"},
        {0.1, "0.1"},
        {-0.0, "0"},
        {123456789012.25, "123456789012.25"},
        {QVariant::fromValue(Moeda::fromDouble(12.5)), "12.5"},
        {QVariant::fromValue(Moeda::fromDouble(-3)), "-3"},
        {QDate(2014, 3, 5), "05-03-2014"},
        {QDateTime(QDate(2014, 3, 5), QTime(0, 0)), "05-03-2014"},
        {QDateTime(QDate(2014, 3, 5), QTime(14, 5, 9)), "05-03-2014 14:05:09"},
        {true, "True"},
        {false, "False"},
        {1e20, "100000000000000000000"},
        {-1.25e-7, "-0.000000125"},
        {999999999999999.9, "999999999999999.9"},
    };
    for (const Caso& k : c) EXPECT_EQ(PDA::textoPadrao(k.v), QString::fromUtf8(k.texto)) << k.texto;
    // A null value has no text form, and the result is empty rather than "".
    EXPECT_FALSE(PDA::textoPadrao(QVariant()));
}

TEST(RegistosPDA, NumeroDeDecimaisLidoComoNumero) {
    // Reads the leading number: a leading blank is skipped and reading stops at the first
    // character that cannot continue a number. "2,5" gives "2", while "" and "abc" give "0".
    const std::vector<std::pair<const char*, const char*>> c{
        {"2", "2"}, {"12", "12"}, {"", "0"}, {"2.5", "2.5"}, {" 3x", "3"}, {"abc", "0"}, {"-1", "-1"}, {"2,5", "2"}};
    for (const auto& [t, n] : c) EXPECT_EQ(PDA::numeroInicial(t), QString(n)) << t;
}

// A number of decimals is one digit: whatever reads as another number would
// move the rest of the configuration record, and is refused.
TEST(RegistosPDA, NumeroDeDecimaisDeUmSoAlgarismo) {
    const Layout& l = PDA::layoutConfiguracao();
    struct Caso {
        QVariant valor;
        const char* escrito; // nullptr: refused
    };
    // Only values that read as a single digit from 0 to 9 pass. "10", "-1", "2.5" and 12.0 are
    // refused, while "-0" is written as 0.
    const std::vector<Caso> c{{"2", "2"},      {"", "0"},       {" 3x", "3"},    {"2,5", "2"},
                              {9.0, "9"},      {"10", nullptr}, {"-1", nullptr}, {"2.5", nullptr},
                              {12.0, nullptr}, {"-0", "0"}};
    for (const Caso& k : c) {
        SCOPED_TRACE(k.valor.toString().toStdString());
        QVariantList valores;
        for (const PDA::Campo& campo : l)
            valores << (QLatin1String(campo.coluna) == u"DecimaisPreco" ? k.valor : "");
        db::Recordset rs = linhaDe(l, valores);
        QByteArray buf;
        std::vector<int> indices;
        const auto f = PDA::acrescentarRegisto(buf, 'A', l, rs, indices, "Tabelas_PDA.txt", "PDA_Config", 1);
        if (k.escrito) {
            ASSERT_FALSE(f) << f->mensagem.toStdString();
            // 612 is the configuration length of 610 plus CR LF. Position 12 holds DecimaisPreco,
            // and the two one-character fields after it, given "", are written as 0.
            EXPECT_EQ(buf.size(), 612);
            EXPECT_EQ(buf.mid(11, 3), QByteArray(k.escrito) + "00");
        } else {
            ASSERT_TRUE(f);
            EXPECT_TRUE(f->mensagem.startsWith(
                QStringLiteral("A coluna DecimaisPreco da tabela PDA_Config (registo 1 da letra A do ficheiro "
                               "\"Tabelas_PDA.txt\") tem o valor \"%1\"")
                    .arg(k.valor.toString().trimmed())))
                << f->mensagem.toStdString();
            // A refused record leaves nothing behind in the buffer.
            EXPECT_TRUE(buf.isEmpty());
        }
    }
}

// What a record refuses names the file, the table, the column and the
// record; the buffer keeps only the earlier records.
TEST(RegistosPDA, RecusasNomeiamTabelaColunaERegisto) {
    const Layout& l = PDA::layoutFormasPagamento();
    struct Caso {
        QVariantList valores;
        const char* inicio;
        const char* coluna;
    };
    // Three refusals: a null Descricao, "12" in the one-character Codigo, and a character the
    // record cannot hold. Only "✓" is named, not "€".
    const std::vector<Caso> c{
        {{"1", QVariant()}, "Campo com conteúdo Nulo", "Descricao"},
        {{"12", "Numerário"}, "O valor \"12\"", "Codigo"},
        {{"1", QString("€uro ✓")}, "O carácter \"✓\"", "Descricao"},
    };
    for (const Caso& k : c) {
        SCOPED_TRACE(k.inicio);
        db::Recordset rs = linhaDe(l, k.valores);
        QByteArray buf = "L1X\r\n";
        std::vector<int> indices;
        const auto f = PDA::acrescentarRegisto(buf, 'L', l, rs, indices, "Tabelas_PDA.txt", "PDA_PagaComo", 7);
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->mensagem.startsWith(QString::fromUtf8(k.inicio))) << f->mensagem.toStdString();
        EXPECT_TRUE(f->mensagem.contains(QStringLiteral("coluna %1 da tabela PDA_PagaComo (registo 7 da letra L do "
                                                        "ficheiro \"Tabelas_PDA.txt\")")
                                             .arg(k.coluna)))
            << f->mensagem.toStdString();
        // The earlier record "L1X\r\n" stays, and nothing of the refused one is added.
        EXPECT_EQ(buf, "L1X\r\n");
    }
    // A missing column.
    QList<db::InfoCampo> campos{db::InfoCampo{"Codigo"}};
    // A row without the Descricao column is refused before any value is read. The message names
    // the file and the table, not a record.
    db::Recordset rs = db::Recordset::deLinhas(campos, {{"1"}});
    QByteArray buf;
    std::vector<int> indices;
    const auto f = PDA::acrescentarRegisto(buf, 'L', l, rs, indices, "Tabelas_PDA.txt", "PDA_PagaComo", 1);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->mensagem, QStringLiteral("A tabela PDA_PagaComo não tem a coluna Descricao de que o ficheiro "
                                          "\"Tabelas_PDA.txt\" precisa."));
}

// The values the engine hands over as they are stored make the very record
// (or refusal) that the same values make through the general value.
TEST(RegistosPDA, ValoresDaBaseComoOsDoValorGeral) {
    // A real table, whose values come back as the engine stores them. Each row is also copied
    // through deLinhas with the same column info, and both paths must give the same bytes and the
    // same refusal.
    teste::ServidorTeste srv({"ParamGeral"});
    db::Ligacao lig = srv.ligar();
    ASSERT_TRUE(lig.executarScript("CREATE TABLE T (Texto varchar(100), Valor numeric(18,4), Quant float, Stock int, "
                                   "Data datetime, Preco money, Casas int)"));
    // Uses every side: padding after, padding before, and a width-0 Numero field. The rows include
    // line breaks, tabs, large integers, -0.0, 1e20, characters outside Latin-1, a text too long
    // for 8 characters, and nulls.
    const Layout l{{"Texto", 8, PDA::Lado::Depois}, {"Valor", 22, PDA::Lado::Antes}, {"Quant", 12, PDA::Lado::Depois},
                   {"Stock", 15, PDA::Lado::Antes},  {"Data", 19, PDA::Lado::Depois},  {"Preco", 8, PDA::Lado::Antes},
                   {"Casas", 0, PDA::Lado::Numero}};
    const std::vector<QVariantList> linhas{
        {" Ação ", 1500.5, 2.75, -12, "2014-03-05 00:00:00", 1.5, 2},
        {"a\r\nb\t", 0.1, -0.0, qint64(12345678901234), "2014-03-05 14:05:09", 0, qint64(123456789012345)},
        {"\t x\n", 1e20, 1e-7, 0, "2014-03-05", -3, -1},
        {"€uro", 2.0, 0.3, 7, "2014-03-05", 2, 0},
        {"✓", 1, 1, 1, "2014-03-05", 1, 1},
        {"comprido\r\ndemais", 1, 1, 1, "2014-03-05", 1, 1},
        {"x", 1, 1, QVariant(), "2014-03-05", 1, 1},
        {QVariant(), 1, 1, 1, "2014-03-05", 1, 1},
    };
    for (const QVariantList& v : linhas)
        ASSERT_TRUE(lig.executar("INSERT INTO T VALUES (?, ?, ?, ?, ?, ?, ?)", v)) << lig.lastError().mensagem.toStdString();
    db::Recordset rs = lig.abrirRs("SELECT * FROM T ORDER BY rowid");
    QList<db::InfoCampo> campos;
    for (int i = 0; i < rs.numCampos(); ++i) campos << rs.campo(i);
    std::vector<int> indices, indicesGeral;
    // n is the 1-based record number given to both calls, so the refusal messages must match word
    // for word.
    for (long n = 1; !rs.eof(); rs.moveNext(), ++n) {
        SCOPED_TRACE(n);
        QVariantList valores;
        for (int i = 0; i < rs.numCampos(); ++i) valores << rs.valor(i);
        QByteArray direto = "antes", geral = "antes";
        // Each path keeps its own indices vector, so neither call sees what the other left there.
        const auto f = PDA::acrescentarRegisto(direto, 'X', l, rs, indices, "F.txt", "T", n);
        const auto g = PDA::acrescentarRegisto(geral, 'X', l, db::Recordset::deLinhas(campos, {valores}), indicesGeral,
                                               "F.txt", "T", n);
        EXPECT_EQ(direto, geral);
        EXPECT_EQ(f.has_value(), g.has_value());
        if (f && g) {
            EXPECT_EQ(f->mensagem, g->mensagem);
        }
    }
}

// A line break inside a value would split the record: it becomes a blank.
TEST(RegistosPDA, QuebraDeLinhaNumValorFicaUmBranco) {
    const Layout& l = PDA::layoutFormasPagamento();
    db::Recordset rs = linhaDe(l, {"1", "Cheque\r\nvisado"});
    QByteArray buf;
    std::vector<int> indices;
    ASSERT_FALSE(PDA::acrescentarRegisto(buf, 'L', l, rs, indices, "F.txt", "T", 1));
    EXPECT_EQ(buf, "L1" + QByteArray("Cheque  visado").leftJustified(25) + "\r\n");
}

// The veterinary file reads four tables of the sales file in the very same layouts.
TEST(RegistosPDA, FicheiroVeterinarioUsaOsLayoutsDeVendas) {
    // Finds the step with that letter in the file of the given type. It throws if there is none,
    // which the test reports as a failure.
    const auto passo = [](const char* tipo, char letra) -> const PDA::Passo& {
        for (const PDA::Passo& p : PDA::ficheiroDoTipo(tipo)->passos)
            if (p.letra == letra) return p;
        throw std::runtime_error("sem passo");
    };
    // Pairs veterinary letters with sales letters: B–B, C–C, D–L and J–D. Each pair must share
    // both the layout and the table name.
    for (const auto& [vet, vendas] : std::vector<std::pair<char, char>>{{'B', 'B'}, {'C', 'C'}, {'D', 'L'}, {'J', 'D'}}) {
        EXPECT_EQ(passo("5025", vet).layout, passo("5014", vendas).layout) << vet;
        EXPECT_STREQ(passo("5025", vet).tabela, passo("5014", vendas).tabela) << vet;
    }
    QString letras;
    for (const PDA::Passo& p : PDA::ficheiroDoTipo("5025")->passos) letras += QLatin1Char(p.letra);
    // The veterinary file has exactly these steps, in this order.
    EXPECT_EQ(letras, "BCDEFGHIJ");
    // The type is matched exactly: a trailing blank finds no file.
    EXPECT_EQ(PDA::ficheiroDoTipo("5014 "), nullptr);
}
