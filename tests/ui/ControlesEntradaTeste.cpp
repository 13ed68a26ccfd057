// The input controls: date, amount, integer, option list, month and weekday.
#include "platform/Prompt.h"
#include "platform/Relogio.h"
#include "support/BaseTeste.h"
#include "ui/dialogos/ComboMes.h"
#include "ui/dialogos/Comum.h"
#include "ui/dialogos/EDatas.h"
#include "ui/dialogos/Inteiro.h"
#include "ui/dialogos/SelOpta.h"
#include "ui/dialogos/Valor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <clocale>
#include <gtest/gtest.h>
#include <memory>

namespace {
// 10 March 2014, noon.
struct RelogioFixo {
    // Pins the clock at noon of the given day until destruction, so dates typed without month or
    // year take those of the fixed day.
    explicit RelogioFixo(QDate d = QDate(2014, 3, 10)) { Relogio::fixar(QDateTime(d, QTime(12, 0))); }
    ~RelogioFixo() { Relogio::libertar(); }
};

// A shown, active window holding the control and a second box to move the focus to.
template <class C> struct Janela {
    QWidget w;
    C* c;
    QLineEdit* outro;
    // The control and the second box share one layout, so moving focus to outro is what triggers
    // the control's leave handling.
    Janela() {
        auto* l = new QVBoxLayout(&w);
        c = new C(&w);
        outro = new QLineEdit(&w);
        l->addWidget(c);
        l->addWidget(outro);
        w.show();
        w.activateWindow();
        // Waits until the window is active so focus changes and key clicks reach the widgets.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

// The machine's locale, for the tables run under pt-PT and C.
class Localizacao : public ::testing::TestWithParam<const char*> {
protected:
    // Sets both the Qt default locale and the C runtime locale, so each case runs with Portuguese
    // and with plain C formatting.
    void SetUp() override {
        anterior = QLocale();
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
        std::setlocale(LC_ALL, GetParam() == std::string("C") ? "C" : "pt_PT.UTF-8");
    }
    // Restores the saved Qt locale and returns the C runtime to "C", so later tests are
    // unaffected.
    void TearDown() override {
        QLocale::setDefault(anterior);
        std::setlocale(LC_ALL, "C");
    }
    QLocale anterior;
};

// Counts the recorded prompts whose text equals the given message exactly.
int mensagens(const Prompt::RespostasGravadas& r, const QString& texto) {
    int n = 0;
    for (const auto& p : r.pedidos())
        n += p.texto == texto;
    return n;
}
} // namespace

// ---- EDatas

class EDatasTeclado : public Localizacao {};

// With the clock on 10-03-2014, "5" keeps March 2014 and gives 05-03-2014, "153" splits as day 15
// and month 3, and "311299" reads 99 as 1999. The stored form uses numeric months and the shown
// form uses the month abbreviation.
TEST_P(EDatasTeclado, CompletaOTextoEscritoComEnter) {
    RelogioFixo relogio;
    struct Caso {
        QString escrito, guardado, mostrado;
    } casos[] = {
        {"5", "05-03-2014", "05-mar-2014"},
        {"153", "15-03-2014", "15-mar-2014"},
        {"15-3", "15-03-2014", "15-mar-2014"},
        {"1503", "15-03-2014", "15-mar-2014"},
        {"15-03", "15-03-2014", "15-mar-2014"},
        {"15-03-", "15-03-2014", "15-mar-2014"},
        {"150314", "15-03-2014", "15-mar-2014"},
        {"15032014", "15-03-2014", "15-mar-2014"},
        {"15-03-2014", "15-03-2014", "15-mar-2014"},
        {"1-3-2014", "01-03-2014", "01-mar-2014"},
        {"311299", "31-12-1999", "31-dez-1999"},
        // An impossible date, even one of the forms not tested at once, never passes Enter.
        {"3213", "", ""},
        // Refused: a "-" in three characters or fewer, 7 and 9 characters, impossible dates.
        {"-5", "", ""},
        {"15-", "", ""},
        {"1503201", "", ""},
        {"1-03-2014", "", ""},
        {"31-02-2014", "", ""},
        {"32", "", ""},
        {"", "", ""},
    };
    // A fresh window and prompt recorder per case keep messages and signals from one case out of
    // the next.
    for (const auto& c : casos) {
        Janela<EDatas> j;
        Prompt::RespostasGravadas respostas;
        int16_t recebido = 0;
        QObject::connect(j.c, &EDatas::KeyPress, [&](int16_t& k) { recebido = k; });
        j.c->Text1->setFocus();
        j.c->Text1->setText(c.escrito);
        QTest::keyClick(j.c->Text1, Qt::Key_Return);
        EXPECT_EQ(j.c->Conteudo(), c.guardado) << c.escrito.toStdString();
        EXPECT_EQ(j.c->Text1->text(), c.mostrado) << c.escrito.toStdString();
        // An empty text is not a refusal. It still passes Enter (13) with no message, while a
        // refused text gets neither the key nor silence.
        const bool recusado = c.guardado.isEmpty() && !c.escrito.isEmpty();
        EXPECT_EQ(recebido, recusado ? 0 : 13) << c.escrito.toStdString();
        EXPECT_EQ(mensagens(respostas, "Data Inválida !"), recusado ? 1 : 0) << c.escrito.toStdString();
    }
}

// Keys other than digits, '-' and Backspace are dropped: "1a5-x/." leaves "15-".
TEST_P(EDatasTeclado, SoAlgarismosTracoEBackspaceEntram) {
    Janela<EDatas> j;
    j.c->Text1->setFocus();
    QTest::keyClicks(j.c->Text1, "1a5-x/.");
    EXPECT_EQ(j.c->Text1->text(), "15-");
    QTest::keyClick(j.c->Text1, Qt::Key_Backspace);
    EXPECT_EQ(j.c->Text1->text(), "15");
}

// Each parameterised test runs once with "pt_PT" and once with "C".
INSTANTIATE_TEST_SUITE_P(Locais, EDatasTeclado, ::testing::Values("pt_PT", "C"));

// Escape is passed on as 27 and stores "32-13-2014" without checking it. The check happens on
// leaving the box, which clears it, warns once and brings the focus back.
TEST(EDatas, DataImpossivelRecusadaAoSairDaCaixa) {
    RelogioFixo relogio;
    Janela<EDatas> j;
    Prompt::RespostasGravadas respostas;
    int16_t recebido = 0;
    QObject::connect(j.c, &EDatas::KeyPress, [&](int16_t& k) { recebido = k; });
    j.c->Text1->setFocus();
    QTest::keyClicks(j.c->Text1, "3213");
    QTest::keyClick(j.c->Text1, Qt::Key_Escape);
    EXPECT_EQ(recebido, 27);
    EXPECT_EQ(j.c->Conteudo(), "32-13-2014"); // not tested at once
    EXPECT_EQ(mensagens(respostas, "Data Inválida !"), 0);
    j.outro->setFocus();
    EXPECT_EQ(j.c->Conteudo(), "");
    EXPECT_EQ(j.c->Text1->text(), "");
    EXPECT_EQ(mensagens(respostas, "Data Inválida !"), 1);
    // qWaitFor runs the event loop until the box has the focus again.
    EXPECT_TRUE(QTest::qWaitFor([&j] { return j.c->Text1->hasFocus(); }));
}

// Leaving a box that holds a date shows the abbreviated form, and focusing it shows the numeric
// form again. Leaving it empty stores nothing and shows no prompt.
TEST(EDatas, CaixaVaziaAoSairNaoAvisa) {
    Janela<EDatas> j;
    Prompt::RespostasGravadas respostas;
    j.c->setConteudo("05-03-2014");
    j.outro->setFocus();
    EXPECT_EQ(j.c->Text1->text(), "05-mar-2014");
    j.c->Text1->setFocus();
    EXPECT_EQ(j.c->Text1->text(), "05-03-2014"); // the editing form while focused
    j.c->Text1->clear();
    j.outro->setFocus();
    EXPECT_EQ(j.c->Conteudo(), "");
    EXPECT_TRUE(respostas.pedidos().empty());
}

// Each arrow key moves one day across month, year and leap-day boundaries and raises exactly one
// of UpClick or DownClick.
TEST(EDatas, SetasMudamUmDia) {
    struct Caso {
        QString inicio;
        Qt::Key tecla;
        QString guardado, mostrado;
    } casos[] = {
        {"28-02-2014", Qt::Key_Up, "01-03-2014", "01-mar-2014"},
        {"01-01-2014", Qt::Key_Down, "31-12-2013", "31-dez-2013"},
        {"29-02-2016", Qt::Key_Up, "01-03-2016", "01-mar-2016"},
    };
    for (const auto& c : casos) {
        Janela<EDatas> j;
        int cima = 0, baixo = 0;
        QObject::connect(j.c, &EDatas::UpClick, [&] { ++cima; });
        QObject::connect(j.c, &EDatas::DownClick, [&] { ++baixo; });
        j.c->setConteudo(c.inicio);
        j.c->Text1->setFocus();
        QTest::keyClick(j.c->Text1, c.tecla);
        EXPECT_EQ(j.c->Conteudo(), c.guardado);
        EXPECT_EQ(j.c->Text1->text(), c.mostrado);
        EXPECT_EQ(cima + baixo, 1);
        EXPECT_EQ(cima, c.tecla == Qt::Key_Up ? 1 : 0);
    }
    // The arrows of the up-down control; with no date they only move the focus.
    Janela<EDatas> j;
    // Without a date, the up button only gives the box focus and raises nothing. With 10-03-2014,
    // it steps to the 11th and raises UpClick once.
    int eventos = 0;
    QObject::connect(j.c, &EDatas::UpClick, [&] { ++eventos; });
    j.outro->setFocus();
    j.c->UpDown1->botaoCima()->click();
    EXPECT_EQ(eventos, 0);
    EXPECT_TRUE(j.c->Text1->hasFocus());
    j.c->setConteudo("10-03-2014");
    j.c->UpDown1->botaoCima()->click();
    EXPECT_EQ(j.c->Conteudo(), "11-03-2014");
    EXPECT_EQ(eventos, 1);
}

// The arrows stand beside the box, no taller than it.
TEST(EDatas, SetasDaAlturaDaCaixa) {
    // Checked on both EDatas and Inteiro. The control is as tall as the larger of its box's size
    // hint and its minimum height, and the arrows fill that height.
    Janela<EDatas> d;
    Janela<Inteiro> i;
    for (QWidget* c : {static_cast<QWidget*>(d.c), static_cast<QWidget*>(i.c)}) {
        QWidget* caixa = c->layout()->itemAt(0)->widget();
        QWidget* setas = c->findChild<QWidget*>("UpDown1");
        ASSERT_TRUE(caixa && setas);
        EXPECT_EQ(c->sizeHint().height(), std::max(caixa->sizeHint().height(), c->minimumHeight()));
        EXPECT_EQ(setas->height(), c->height());
    }
}

// setConteudo accepts "5-3-2014" and "05-mar-2014" and stores both as 05-03-2014. An impossible
// date clears both forms and warns once. With setDataSys on, an emptied control gets today's date
// back when shown.
TEST(EDatas, ConteudoEDataSistema) {
    RelogioFixo relogio;
    Prompt::RespostasGravadas respostas;
    EDatas d;
    d.setConteudo("5-3-2014");
    EXPECT_EQ(d.Conteudo(), "05-03-2014");
    EXPECT_EQ(d.LongData(), "05 de Março de 2014");
    d.setConteudo("05-mar-2014");
    EXPECT_EQ(d.Conteudo(), "05-03-2014");
    d.setConteudo("31-02-2014");
    EXPECT_EQ(d.Conteudo(), "");
    EXPECT_EQ(d.LongData(), "");
    EXPECT_EQ(mensagens(respostas, "Data Inválida !"), 1);

    d.setDataSys(true);
    EXPECT_EQ(d.Conteudo(), "10-03-2014");
    EXPECT_EQ(d.Text1->text(), "10-mar-2014");
    d.setConteudo("");
    d.show();
    EXPECT_EQ(d.Conteudo(), "10-03-2014"); // shown: today again
}

// ---- Valor

class ValorTeclado : public Localizacao {};

// The separator and thousands mark come from the control, not the locale. An empty thousands mark
// gives a space in both forms. 1.125 shows 1.13, while -1.125 shows -1.13 but is expected to hold
// -1.12. With 0 decimals, the separator stays at the end ("1234."). An empty box gives 0.00.
TEST_P(ValorTeclado, EscritoFormatadoAoSair) {
    struct Caso {
        QString escrito;
        QString separador, milhares;
        int decimais;
        QString formatado, edicao;
        double valor;
    } casos[] = {
        {"1234.5", ".", ",", 2, "1,234.50", "1234.50", 1234.5},
        {"1234.5", ",", ".", 2, "1.234,50", "1234.50", 1234.5},
        {"1234.5", ".", "", 2, "1 234.50", "1 234.50", 1234.5},
        {"-1234567.891", ".", ",", 2, "-1,234,567.89", "-1234567.89", -1234567.89},
        {"1.125", ".", ",", 2, "1.13", "1.13", 1.13},
        {"-1.125", ".", ",", 2, "-1.13", "-1.13", -1.12},
        {"1234", ".", ",", 0, "1,234.", "1234.", 1234},
        {"", ".", ",", 2, "0.00", "0.00", 0},
    };
    for (const auto& c : casos) {
        Janela<Valor> j;
        // Raised from the default 10 that Predefinicoes checks.
        j.c->setComprimento(20);
        j.c->setSeparador(c.separador);
        j.c->setSepMilhares(c.milhares);
        j.c->setDecimais(c.decimais);
        j.c->Text1->setFocus();
        // Selecting and deleting first removes the initial "0.00", so only the typed text remains.
        j.c->Text1->selectAll();
        QTest::keyClick(j.c->Text1, Qt::Key_Backspace);
        QTest::keyClicks(j.c->Text1, c.escrito);
        j.outro->setFocus();
        EXPECT_EQ(j.c->Text1->text(), c.formatado) << c.escrito.toStdString();
        EXPECT_EQ(j.c->Texto(), c.formatado);
        EXPECT_EQ(j.c->valor(), Moeda::fromDouble(c.valor)) << c.escrito.toStdString();
        j.c->Text1->setFocus();
        EXPECT_EQ(j.c->Text1->text(), c.edicao);
    }
}

// Enter is raised with the already formatted text before KeyPress 13. The value stays -1234.5 and
// is not parsed again from "-1,234.50", even after leaving the box.
TEST_P(ValorTeclado, EnterNaoReleOTextoFormatado) {
    Janela<Valor> j;
    QStringList eventos;
    QObject::connect(j.c, &Valor::Enter, [&] { eventos << "Enter:" + j.c->Text1->text(); });
    QObject::connect(j.c, &Valor::KeyPress, [&](int16_t& k) { eventos << QString("KeyPress:%1").arg(k); });
    j.c->Text1->setFocus();
    j.c->Text1->selectAll();
    QTest::keyClicks(j.c->Text1, "-1234.5");
    QTest::keyClick(j.c->Text1, Qt::Key_Return); // press and release
    EXPECT_EQ(eventos, QStringList({"Enter:-1,234.50", "KeyPress:13"}));
    EXPECT_EQ(j.c->valor(), Moeda::fromDouble(-1234.5));
    j.outro->setFocus();
    EXPECT_EQ(j.c->valor(), Moeda::fromDouble(-1234.5));
    EXPECT_EQ(j.c->Text1->text(), "-1,234.50");
}

INSTANTIATE_TEST_SUITE_P(Locais, ValorTeclado, ::testing::Values("pt_PT", "C"));

// With '.' as separator, 'a' and ',' are dropped, so "12a3,4" becomes 1234. One digit past the
// maximum shows the message once and resets the text and value to zero. The maximum itself passes
// without a second message.
TEST(Valor, TeclasRecusadasENumeroDemasiadoGrande) {
    Janela<Valor> j;
    Prompt::RespostasGravadas respostas;
    j.c->setComprimento(20);
    j.c->Text1->setFocus();
    j.c->Text1->selectAll();
    QTest::keyClicks(j.c->Text1, "12a3,4");
    EXPECT_EQ(j.c->Text1->text(), "1234");
    EXPECT_EQ(j.c->valor(), Moeda::fromDouble(1234));

    j.c->Text1->selectAll();
    QTest::keyClicks(j.c->Text1, "922337203685478");
    EXPECT_EQ(mensagens(respostas, "Número demasiado Grande !\ro Máximo é 922,337,203,685,477.00"), 1);
    EXPECT_EQ(j.c->Text1->text(), "0");
    EXPECT_EQ(j.c->valor(), Moeda());
    // The largest amount passes.
    j.c->Text1->selectAll();
    QTest::keyClicks(j.c->Text1, "922337203685477");
    EXPECT_EQ(mensagens(respostas, "Número demasiado Grande !\ro Máximo é 922,337,203,685,477.00"), 1);
    EXPECT_EQ(j.c->valor(), Moeda::fromRaw(922337203685477LL * Moeda::Escala));
}

// A non-numeric decimal count becomes 0. A count too large for 16 bits must not wrap to a negative
// number.
TEST(Valor, Predefinicoes) {
    Valor v;
    EXPECT_EQ(v.Comprimento(), 10);
    EXPECT_EQ(v.Decimais(), 2);
    EXPECT_EQ(v.Separador(), ".");
    EXPECT_EQ(v.SepMilhares(), ",");
    EXPECT_EQ(v.Text1->text(), "0.00");
    v.setDecimais("abc");
    EXPECT_EQ(v.Decimais(), 0);
    v.setDecimais(100000); // beyond 16 bits: held, not wrapped
    EXPECT_GE(v.Decimais(), 0);
}

// ---- Inteiro

TEST(Inteiro, PassosLimitesEEventos) {
    // The defaults are 0 to 10. From 9.5, the up button still steps to 10.5, above the maximum.
    // From 10.5 it does not step again.
    Janela<Inteiro> j;
    int mudancas = 0;
    QObject::connect(j.c, &Inteiro::Change, [&] { ++mudancas; });
    EXPECT_EQ(j.c->valor(), Moeda());
    EXPECT_EQ(j.c->Minimo(), 0);
    EXPECT_EQ(j.c->Maximo(), 10);
    EXPECT_EQ(j.c->Valor1->Text1->text(), "0.00");

    // At the lower bound the down key changes nothing but still raises Change.
    j.c->Valor1->Text1->setFocus();
    QTest::keyClick(j.c->Valor1->Text1, Qt::Key_Down);
    EXPECT_EQ(j.c->valor(), Moeda());
    EXPECT_EQ(mudancas, 1);
    EXPECT_EQ(j.c->Valor1->Text1->selectedText(), j.c->Valor1->Text1->text());

    j.c->setValor(Moeda::fromDouble(9.5));
    j.c->UpDown1->botaoCima()->click();
    EXPECT_EQ(j.c->valor(), Moeda::fromDouble(10.5));
    j.c->UpDown1->botaoCima()->click();
    EXPECT_EQ(j.c->valor(), Moeda::fromDouble(10.5));

    // Leaving the box: the lower bound first, then the upper one.
    j.c->setMinimo(5);
    j.c->setMaximo(3);
    j.c->Valor1->Text1->setFocus();
    j.c->Valor1->Text1->selectAll();
    mudancas = 0;
    QTest::keyClicks(j.c->Valor1->Text1, "4");
    j.outro->setFocus();
    EXPECT_EQ(j.c->valor(), Moeda::fromDouble(3));
    EXPECT_EQ(mudancas, 0);

    int16_t tecla = 0;
    QObject::connect(j.c, &Inteiro::KeyPress, [&](int16_t& k) { tecla = k; });
    j.c->Valor1->Text1->setFocus();
    QTest::keyClick(j.c->Valor1->Text1, Qt::Key_Return);
    EXPECT_EQ(tecla, 13);
}

// ---- SelOpta

TEST(SelOpta, ListaChaveEFound) {
    // setChave fails before any list exists. Loading a list selects its first entry and raises
    // Click once. Each later setChave raises Click again, so the count reaches 3. An unknown key
    // selects the first entry and makes Found false.
    SelOpta s;
    int cliques = 0;
    QObject::connect(&s, &SelOpta::Click, [&] { ++cliques; });
    EXPECT_EQ(s.Chave(), "");
    EXPECT_FALSE(s.setChave("1")); // no list yet

    EXPECT_TRUE(s.setLista("1:Sim;0:Não;"));
    EXPECT_EQ(s.Combo1->count(), 2);
    EXPECT_EQ(s.Combo1->currentText(), "Sim");
    EXPECT_EQ(s.Chave(), "1");
    EXPECT_EQ(cliques, 1);
    s.setChave("0");
    EXPECT_EQ(s.Combo1->currentText(), "Não");
    EXPECT_TRUE(s.Found());
    s.setChave("9");
    EXPECT_EQ(s.Combo1->currentText(), "Sim");
    EXPECT_FALSE(s.Found());
    EXPECT_EQ(cliques, 3);

    // An empty list leaves the box as it was.
    s.setLista("");
    EXPECT_EQ(s.Lista(), "");
    EXPECT_EQ(s.Combo1->count(), 2);
    EXPECT_EQ(s.Chave(), "1");
}

// Entries are "key:text;". The text keeps any further colons, and the key may be empty or padded
// with spaces. A last entry without ';' is dropped. An entry with no colon makes the list invalid:
// the items before it stay but none is selected. Lista() always returns the string as given.
TEST(SelOpta, FormatoDaLista) {
    struct Caso {
        QString lista;
        QStringList textos, chaves;
        bool valida;
    } casos[] = {
        {"A:B:C;", {"B:C"}, {"A"}, true},
        {":Nenhum;1:Um;", {"Nenhum", "Um"}, {"", "1"}, true},
        {"1:Um;2:Dois", {"Um"}, {"1"}, true},
        {"sim:Sim;1:Um;1:Outro;", {"Sim", "Um", "Outro"}, {"sim", "1", "1"}, true},
        {" 3 :;", {""}, {" 3 "}, true},
        {"1:Um;mau;2:Dois;", {"Um"}, {}, false},
        {"sem separador", {}, {}, false},
        {QString("1:") + QString(40000, u'x') + ";2:B;", {QString(40000, u'x'), "B"}, {"1", "2"}, true},
    };
    for (const auto& c : casos) {
        SelOpta s;
        EXPECT_EQ(s.setLista(c.lista), c.valida) << c.lista.left(30).toStdString();
        QStringList textos;
        for (int i = 0; i < s.Combo1->count(); ++i)
            textos << s.Combo1->itemText(i);
        EXPECT_EQ(textos, c.textos) << c.lista.left(30).toStdString();
        QStringList chaves;
        for (int i = 0; c.valida && i < s.Combo1->count(); ++i) {
            s.Combo1->setCurrentIndex(i);
            chaves << s.Chave();
        }
        if (c.valida)
            EXPECT_EQ(chaves, c.chaves);
        else
            EXPECT_EQ(s.Combo1->currentIndex(), -1);
        EXPECT_EQ(s.Lista(), c.lista);
    }
    // Key matching ignores case, and with the duplicate key "1" the first entry wins.
    SelOpta s;
    s.setLista("sim:Sim;1:Um;1:Outro;");
    s.setChave("SIM");
    EXPECT_TRUE(s.Found());
    s.setChave("1");
    EXPECT_EQ(s.Combo1->currentText(), "Um");
}

// Setting k to 0 in the handler stops the 'd' from reaching the combo's keyboard search, so "Dois"
// is not selected.
TEST(SelOpta, KeyPressPodeDescartarATecla) {
    Janela<SelOpta> j;
    j.c->setLista("1:Um;2:Dois;");
    QList<int16_t> vistas;
    QObject::connect(j.c, &SelOpta::KeyPress, [&](int16_t& k) {
        vistas << k;
        k = 0;
    });
    j.c->Combo1->setFocus();
    QTest::keyClicks(j.c->Combo1, "d");
    EXPECT_EQ(vistas, QList<int16_t>({'d'}));
    EXPECT_EQ(j.c->Combo1->currentText(), "Um");
}

// ---- ComboMes, ComboSem

TEST(ComboMes, EscreverNumero) {
    // Numbers out of 1–12 or 1–7, and non-numbers, give the first item. The string "3" works, and
    // both 2.5 and 3.5 land on March. For weekdays, 1 is Sunday, 3 is Tuesday and 7 is Saturday.
    // Mes() always equals the index plus one.
    struct Caso {
        QVariant v;
        QString mes, dia;
    } casos[] = {
        {12, "Dezembro", "Domingo"},   {7, "Julho", "Sábado"},        {1, "Janeiro", "Domingo"},
        {0, "Janeiro", "Domingo"},     {-3, "Janeiro", "Domingo"},    {13, "Janeiro", "Domingo"},
        {"abc", "Janeiro", "Domingo"}, {"3", "Março", "Terça-Feira"}, {2.5, "Março", "Terça-Feira"},
        {3.5, "Março", "Terça-Feira"}, {8, "Agosto", "Domingo"},      {70000, "Janeiro", "Domingo"},
    };
    for (const auto& c : casos) {
        ComboMes m;
        ComboSem s;
        m.setMes(c.v);
        s.setDia(c.v);
        EXPECT_EQ(m.DMes().toString(), c.mes) << c.v.toString().toStdString();
        EXPECT_EQ(s.dsemana().toString(), c.dia) << c.v.toString().toStdString();
        EXPECT_EQ(m.Mes().toInt(), m.Combo1->currentIndex() + 1);
    }
    // setMes overrides an earlier setDMes. With no selection, both Mes() and DMes() are invalid.
    ComboMes m;
    m.setDMes("Maio");
    m.setMes(12);
    EXPECT_EQ(m.Mes().toInt(), 12);
    m.Combo1->setCurrentIndex(-1);
    EXPECT_FALSE(m.Mes().isValid());
    EXPECT_FALSE(m.DMes().isValid());
}

TEST(ComboMes, ComecaNoMesENoDiaDeHoje) {
    // On Sunday 9 March 2014, the month combo starts at 3 and the weekday combo at 1, since Sunday
    // is 1.
    RelogioFixo relogio(QDate(2014, 3, 9)); // a Sunday
    ComboMes m;
    ComboSem s;
    EXPECT_EQ(m.Mes().toInt(), 3);
    EXPECT_EQ(s.Dia().toInt(), 1);
    EXPECT_TRUE(m.Fonte().bold());
    EXPECT_TRUE(m.Acesso());
}
