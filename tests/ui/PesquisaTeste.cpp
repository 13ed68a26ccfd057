// The generic search dialog: its statement, and the window over a company
// with a few thousand clients.
#include "EsperaModal.h"
#include "core/Sessao.h"
#include "platform/Prompt.h"
#include "support/BaseTeste.h"
#include "ui/dialogos/ConsultaPesquisa.h"
#include "ui/dialogos/ModeloPesquisa.h"
#include "ui/dialogos/WPesquisaNOVA.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using Pesquisa::Campo;
using teste::esperarModal;
using teste::tecla;

// ---- the statement

TEST(ConsultaPesquisa, TextoDaConsulta) {
    // Each case gives the window's inputs, the engine, and the expected statement and bound
    // parameters.
    struct Caso {
        QString select, tabela, whereBase, chave;
        db::Sabor sabor;
        QString sql;
        QVariantList params;
    } casos[] = {
        // The salesmen lookup, on both engines.
        {"Select Codigo,Descricao from TabVendedor With (NoLock) ",
         "TabVendedor",
         "",
         "AB",
         db::Sabor::SqlServer,
         "Select Top 500  Codigo,Descricao from TabVendedor With (NoLock)  Where TabVendedor.NumRegisto>0  "
         "and "
         "Descricao like ? ESCAPE '\\'  Order by Codigo",
         {"AB%"}},
        {"Select Codigo,Descricao from TabVendedor With (NoLock) ",
         "TabVendedor",
         "",
         "AB",
         db::Sabor::Sqlite,
         "Select  Codigo,Descricao from TabVendedor   Where TabVendedor.NumRegisto>0  and Descricao like ? "
         "ESCAPE "
         "'\\'  Order by Codigo LIMIT 500",
         {"AB%"}},
        // A blank key adds no condition; the base condition follows the row condition.
        {"Select Codigo from X ",
         "X",
         " and Tipo=?",
         "   ",
         db::Sabor::SqlServer,
         "Select Top 500  Codigo from X  Where X.NumRegisto>0  and Tipo=? Order by Codigo",
         {7}},
        {"SELECT DISTINCT Codigo from PDocumentos ",
         "pdocumentos",
         "",
         "",
         db::Sabor::SqlServer,
         "Select Distinct Top 500  Codigo from PDocumentos  Where pdocumentos.Record>0  Order by Codigo",
         {}},
        // Only the leading keywords go: a field named like them stays.
        {"Select SelectedFlag, Distinctive from X ",
         "X",
         "",
         "",
         db::Sabor::SqlServer,
         "Select Top 500  SelectedFlag, Distinctive from X  Where X.NumRegisto>0  Order by Codigo",
         {}},
        // Hostile keys stay inside the bound pattern.
        {"Select Codigo from X ",
         "X",
         "",
         "O'Neil'; DROP TABLE X; --",
         db::Sabor::SqlServer,
         "Select Top 500  Codigo from X  Where X.NumRegisto>0  and Descricao like ? ESCAPE '\\'  Order by "
         "Codigo",
         {"O'Neil'; DROP TABLE X; --%"}},
        {"Select Codigo from X ",
         "X",
         "",
         "50*off",
         db::Sabor::Sqlite,
         "Select  Codigo from X  Where X.NumRegisto>0  and Descricao like ? ESCAPE '\\'  Order by Codigo "
         "LIMIT 500",
         {"50%off%"}},
        {"Select Codigo from X ",
         "X",
         "",
         "a_b%[c]\\",
         db::Sabor::SqlServer,
         "Select Top 500  Codigo from X  Where X.NumRegisto>0  and Descricao like ? ESCAPE '\\'  Order by "
         "Codigo",
         {"a_b%\\[c]\\\\%"}},
    };
    // Every case shares the order, the search field Descricao and a limit of 500. A base condition
    // with "?" gets the parameter 7, which is why the blank-key case expects {7}. SQL Server keeps
    // the lock hint and adds "Top 500"; SQLite drops the hint and appends "LIMIT 500". The key is
    // never placed in the text: it is bound with a trailing "%", "*" becomes "%", and "[" and "\"
    // are escaped while "%" and "_" stay as wildcards. The row condition is on NumRegisto, except
    // for "pdocumentos", where it is on Record.
    for (const auto& c : casos) {
        Pesquisa::PedidoConsulta p;
        p.select = c.select;
        p.tabelaBase = c.tabela;
        p.whereBase = c.whereBase;
        if (c.whereBase.contains('?')) p.parametrosBase = {7};
        p.order = " Order by Codigo";
        p.campoChave = "Descricao";
        p.chave = c.chave;
        p.registos = 500;
        const auto r = Pesquisa::compor(p, c.sabor);
        EXPECT_EQ(r.sql, c.sql) << c.chave.toStdString();
        EXPECT_EQ(r.parametros, c.params) << c.chave.toStdString();
    }
}

// Only fields with a caption get a legend. Matching ignores case, surrounding spaces and a prefix
// that names the base table, so " Clientes.Codigo " selects 0. A captionless field such as
// "Morada" and an empty name both give -1.
TEST(ConsultaPesquisa, CamposDePesquisa) {
    const QList<Campo> campos = {{"Codigo", "Código"}, {"Clientes.Descricao", "Descrição"}, {"Morada", ""}};
    struct Caso {
        QString procurado;
        int selecionado;
    } casos[] = {{"codigo", 0},    {" Clientes.Codigo ", 0},
                 {"Descricao", 1}, {"clientes.descricao", 1},
                 {"Morada", -1},   {"Outro", -1},
                 {"", -1}};
    for (const auto& c : casos) {
        const auto l = Pesquisa::listaCampos(campos, c.procurado, "Clientes");
        EXPECT_EQ(l.legendas, QStringList({"Código", "Descrição"}));
        EXPECT_EQ(l.selecionado, c.selecionado) << c.procurado.toStdString();
    }
}

// Empty or non-numeric text falls back to the default of 500, and "1,000" keeps only "1". Values
// past 399999998 become 999999999. registosDe truncates "12.7" to 12 and turns negatives into 0.
TEST(ConsultaPesquisa, RegistosAVisualizar) {
    struct Caso {
        QString texto, normalizado;
        int32_t registos;
    } casos[] = {{"250", "250", 250},
                 {"1,000", "1", 1},
                 {"", "500", 500},
                 {"abc", "500", 500},
                 {"399999998", "399999998", 399999998},
                 {"399999999", "999999999", 999999999},
                 {"5000000000", "999999999", 999999999},
                 {"-5", "-5", 0},
                 {"12.7", "12.7", 12}};
    for (const auto& c : casos) {
        const QString n = Pesquisa::normalizarRegistos(c.texto, 500);
        EXPECT_EQ(n, c.normalizado) << c.texto.toStdString();
        EXPECT_EQ(Pesquisa::registosDe(n), c.registos) << c.texto.toStdString();
    }
}

// Columns are separated by "/" and read as caption, width, then optional alignment, type and
// field. For "Dir" the last letter counts, giving left. " D" gives right. The key joins type and
// caption as "Valor_Taxa", and anything after the field is dropped. The type "DATA" in capitals is
// not taken as a date, and "C" centres.
TEST(ModeloPesquisa, ColunasEOrdenacao) {
    const auto cols =
        ModeloPesquisa::colunasDe("Código,1200/Total,900,Dir/Taxa,1000, D,Valor,taxa,extra/Dt,800,C,DATA");
    ASSERT_EQ(cols.size(), 4);
    EXPECT_EQ(cols[0].largura, 1200);
    EXPECT_EQ(cols[1].alinhamento, Qt::AlignLeft); // "r" is the last character
    EXPECT_EQ(cols[2].alinhamento, Qt::AlignRight);
    EXPECT_EQ(cols[2].chave, "Valor_Taxa");
    EXPECT_EQ(cols[2].campo, "taxa");
    EXPECT_TRUE(cols[2].valor());
    EXPECT_FALSE(cols[3].data()); // only "Data" as written
    EXPECT_EQ(cols[3].alinhamento, Qt::AlignHCenter);

    // A first click on a column sorts it descending and a second sorts it ascending. A value
    // column compares numbers, so "1,000.00" is highest. Only the sorted column's header carries
    // "(Des.)" or "(Asc.)", and moving to column 0 starts that column descending again.
    ModeloPesquisa m;
    m.definirColunas("Código,1200/Valor,900,D,Valor/");
    m.acrescentar({"A", "9.00"}, {"A", 9.0});
    m.acrescentar({"B", "10.00"}, {"B", 10.0});
    m.acrescentar({"C", "1,000.00"}, {"C", 1000.0});
    m.ordenar(1);
    EXPECT_EQ(m.texto(0, 0), "C");
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Valor (Des.)");
    m.ordenar(1);
    EXPECT_EQ(m.texto(0, 0), "A");
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Valor (Asc.)");
    m.ordenar(0);
    EXPECT_EQ(m.texto(0, 0), "C");
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "Código (Des.)");
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Valor");
}

// The two clicks end ascending by time: "07:05:10" < "7:30" < "10:05" < "23:59".
TEST(ModeloPesquisa, HorasOrdenamPelaHora) {
    ModeloPesquisa m;
    m.definirColunas("Código,1200/Hora,900/");
    const QStringList horas = {"23:59", "7:30", "10:05", "07:05:10"};
    for (qsizetype i = 0; i < horas.size(); ++i) m.acrescentar({QString("H%1").arg(i), horas[i]});
    QStringList codigos;
    m.ordenar(1); // descending first
    m.ordenar(1);
    for (int i = 0; i < m.rowCount(); ++i) codigos << m.texto(i, 0);
    EXPECT_EQ(codigos, (QStringList{"H3", "H1", "H2", "H0"}));
}

// ---- the window over a company

namespace {
// One test server per suite holds 7 clients with special characters (E1..E7) and 3000 numbered
// clients, 3007 in all. Codes are padded to 10 digits, so text order is numeric order. The global
// ConnEmpresa points the window at this server.
class PesquisaClientes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        servidor = new teste::ServidorTeste({"Clientes"});
        db::Ligacao& l = servidor->lig();
        ASSERT_TRUE(l.iniciarTransacao());
        const char* especiais[] = {"O'Neil & Filhos", "50% desconto",   "50 Euros",    "a_b Lda",
                                   "axb Lda",         "[x] Parêntesis", "Barra \\ Lda"};
        int n = 0;
        for (const char* d : especiais)
            ASSERT_TRUE(
                l.executar("INSERT INTO Clientes (Codigo, Descricao, DecIva, DataSys) VALUES (?,?,?,?)",
                           {QString("E%1").arg(++n), QString::fromUtf8(d), 1234567, "2014-03-05"}));
        // Every 7th client has no DecIva and every 5th has no date. At 0-based row index 4 (client
        // 5) the date is empty, and at index 6 (client 7) the value is empty, as the first test
        // checks.
        for (int i = 1; i <= 3000; ++i)
            ASSERT_TRUE(
                l.executar("INSERT INTO Clientes (Codigo, Descricao, DecIva, DataSys) VALUES (?,?,?,?)",
                           {QString("%1").arg(i, 10, 10, QChar('0')), QString("Cliente %1").arg(i),
                            i % 7 == 0 ? QVariant() : QVariant(i), i % 5 == 0 ? QVariant() : "2014-03-05"}));
        ASSERT_TRUE(l.confirmarTransacao());
        ConnEmpresa = l;
    }
    // ConnEmpresa is released before the server it points to is deleted.
    static void TearDownTestSuite() {
        ConnEmpresa = db::Ligacao();
        delete servidor;
        servidor = nullptr;
    }
    // These globals are reset before each test. A limit of 0 makes the window use 500, prices use
    // 2 decimals, and codes are not padded unless a test asks for it.
    void SetUp() override {
        lngRegistosVisualizar = 0;
        lngCasaDec = 2;
        blnZerarClientes = 0;
    }

    static QList<Campo> campos() {
        return {{"Codigo", "Código"}, {"Clientes.Descricao", "Descrição"}, {"DataSys", ""}, {"DecIva", ""}};
    }
    static QString colunas() { return "Código,1200/Descrição,5000/Data,1000,C,Data/Valor,1200,D,Valor/"; }
    static void preparar(WPesquisaNOVA& w, const QString& chave, const QString& campo = "Descricao",
                         bool multi = false) {
        w.preparar(chave, campo, colunas(), "Clientes",
                   "Select Codigo,Descricao,DataSys,DecIva from Clientes With (NoLock) ", "",
                   " Order by Codigo", campos(), nullptr, "", multi);
    }
    // Reads column 0 of the window's model, whose rows are numbered from 0.
    static QStringList codigos(const WPesquisaNOVA& w) {
        QStringList r;
        for (int i = 0; i < w.modelo()->rowCount(); ++i)
            r << w.modelo()->texto(i, 0);
        return r;
    }
    static teste::ServidorTeste* servidor;
};
teste::ServidorTeste* PesquisaClientes::servidor = nullptr;
} // namespace

// The limit of 0 is replaced by 500 and written back both to the global and to the box. The
// progress bar's maximum is the row count plus one: 20 gives 21, and the whole table of 3007 gives
// 3008.
TEST_F(PesquisaClientes, PrimeiraCargaLimitadaAosRegistosAVisualizar) {
    Prompt::RespostasGravadas respostas;
    WPesquisaNOVA w;
    preparar(w, "");
    EXPECT_EQ(lngRegistosVisualizar, 500);
    EXPECT_EQ(w.txtRegVer->text(), "500");
    EXPECT_EQ(w.modelo()->rowCount(), 500);
    EXPECT_EQ(w.TotReg->text(), "500");
    EXPECT_EQ(w.windowTitle(), "Pesquisa de Registos");
    EXPECT_EQ(w.cmbCampos->currentText(), "Descrição");
    // Dates as dd-mm-yyyy, amounts with the program's decimals, NULLs empty.
    EXPECT_EQ(w.modelo()->texto(0, 0), "0000000001");
    EXPECT_EQ(w.modelo()->texto(0, 2), "05-03-2014");
    EXPECT_EQ(w.modelo()->texto(0, 3), "1.00");
    EXPECT_EQ(w.modelo()->texto(4, 2), "");
    EXPECT_EQ(w.modelo()->texto(6, 3), "");
    EXPECT_TRUE(respostas.pedidos().empty());
    // A header click sorts by that column, descending first.
    emit w.lvwTabela->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(w.modelo()->texto(0, 0), "0000000500");
    EXPECT_EQ(w.modelo()->headerData(0, Qt::Horizontal).toString(), "Código (Des.)");

    w.txtRegVer->setText("20");
    w.CarregarGrelha();
    EXPECT_EQ(w.modelo()->rowCount(), 20);
    EXPECT_EQ(w.prgBarra->maximum(), 21);
    // More to show than the table holds: every row, the bar up to the count.
    w.txtRegVer->setText("5000");
    w.CarregarGrelha();
    EXPECT_EQ(w.modelo()->rowCount(), 3007);
    EXPECT_EQ(w.TotReg->text(), "3007");
    EXPECT_EQ(w.prgBarra->maximum(), 3008);
    EXPECT_TRUE(w.prgBarra->isHidden());
}

// Each key only narrows the rows, and the table still has 3007 rows at the end. "%" and "_" match
// any text, so "50%" finds "50 Euros" and "a_b" finds "axb Lda". A typed "*" is shown back as "%".
// "cliente 299" is matched regardless of case as a prefix: 299 and 2990 to 2999, 11 codes.
TEST_F(PesquisaClientes, ChavesHostisSoFiltram) {
    Prompt::RespostasGravadas respostas;
    struct Caso {
        QString chave;
        QStringList codigos;
        QString caixa;
    } casos[] = {
        {"O'Neil", {"E1"}, "O'Neil"},
        {"50%", {"E2", "E3"}, "50%"}, // "%" typed is a pattern character
        {"50*d", {"E2"}, "50%d"},
        {"a_b", {"E4", "E5"}, "a_b"},
        {"[x]", {"E6"}, "[x]"},
        {"Barra \\", {"E7"}, "Barra \\"},
        {"x'; DELETE FROM Clientes; --", {}, "x'; DELETE FROM Clientes; --"},
        {"cliente 299",
         {"0000000299", "0000002990", "0000002991", "0000002992", "0000002993", "0000002994", "0000002995",
          "0000002996", "0000002997", "0000002998", "0000002999"},
         "cliente 299"},
    };
    for (const auto& c : casos) {
        WPesquisaNOVA w;
        preparar(w, c.chave);
        EXPECT_EQ(codigos(w), c.codigos) << c.chave.toStdString();
        EXPECT_EQ(w.txtChave->text(), c.caixa);
    }
    EXPECT_TRUE(respostas.pedidos().empty());
    EXPECT_EQ(servidor->lig().escalar("SELECT COUNT(*) FROM Clientes")->toInt(), 3007);
}

// With no captioned field the field frame is hidden, the title comes from the argument, and the
// base parameter "E%" leaves the 7 E-clients.
TEST_F(PesquisaClientes, CampoSemLegendaEsconderAPesquisa) {
    WPesquisaNOVA w;
    w.preparar("", "", "Código,1200/", "Clientes", "Select Codigo from Clientes ", " and Codigo like ?",
               " Order by Codigo", {{"Codigo", ""}}, nullptr, "Clientes", false, {"E%"});
    EXPECT_TRUE(w.fraCamposPesca->isHidden());
    EXPECT_EQ(w.windowTitle(), "Clientes");
    EXPECT_EQ(codigos(w).size(), 7);
}

// The failing statement raises exactly one prompt, titled after "Carregar Grelha", and leaves the
// grid empty.
TEST_F(PesquisaClientes, FalhaDaConsultaRelatada) {
    Prompt::RespostasGravadas respostas;
    WPesquisaNOVA w;
    w.preparar("", "Codigo", colunas(), "Clientes", "Select Codigo,Descricao,DataSys,DecIva from Clientes ",
               " and Coluna_Inexistente=1", " Order by Codigo", campos(), nullptr, "", false);
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_TRUE(respostas.pedidos()[0].titulo.endsWith("Carregar Grelha"));
    EXPECT_EQ(w.modelo()->rowCount(), 0);
}

// A key typed with no search field chosen asks for the field; nothing runs.
TEST_F(PesquisaClientes, ChaveSemCampoPedeOCampo) {
    Prompt::RespostasGravadas respostas;
    WPesquisaNOVA w;
    // "Morada" matches no captioned field, so no field is chosen. The blank first key still loads
    // 500 rows.
    preparar(w, "", "Morada"); // no search field matches
    EXPECT_EQ(w.cmbCampos->currentIndex(), -1);
    const QString antes = w.TotReg->text();
    w.txtChave->setText("x");
    w.cmdProcura->click();
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].texto, "Escolha o campo onde procurar a chave de pesquisa.");
    EXPECT_EQ(w.TotReg->text(), antes);
    EXPECT_EQ(w.modelo()->rowCount(), 500);
    // Index 1 is "Descrição", so the same search now runs without a prompt and finds 11 rows.
    w.cmbCampos->setCurrentIndex(1);
    w.txtChave->setText("cliente 299");
    w.cmdProcura->click();
    EXPECT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(w.modelo()->rowCount(), 11);
}

// Padding applies only when Procurar is clicked. The first load searches "12" as typed, which
// matches no 10-digit code.
TEST_F(PesquisaClientes, CodigoPreenchidoComZerosAoProcurar) {
    blnZerarClientes = 1;
    WPesquisaNOVA w;
    preparar(w, "12", "Codigo");
    EXPECT_EQ(w.txtChave->text(), "12"); // the first load fills nothing
    EXPECT_TRUE(codigos(w).isEmpty());
    w.cmdProcura->click();
    EXPECT_EQ(w.txtChave->text(), "0000000012");
    EXPECT_EQ(codigos(w), QStringList({"0000000012"}));
}

// The result list has 11 slots. Slot 0 is left alone, slots 1 to 4 hold the chosen row's four
// columns as displayed, and the rest are emptied. Return in the key box moves to Procurar, Return
// there searches and moves to the table, and Return in the table chooses the row.
TEST_F(PesquisaClientes, TecladoEscolheUmaLinha) {
    QVariantList ret(11);
    ret[0] = "intacto";
    esperarModal([](QDialog* d) {
        auto* w = static_cast<WPesquisaNOVA*>(d);
        w->txtChave->setFocus();
        w->txtChave->selectAll();
        QTest::keyClicks(w->txtChave, "cliente 1234");
        tecla(Qt::Key_Return);
        EXPECT_TRUE(w->cmdProcura->hasFocus());
        tecla(Qt::Key_Return);
        EXPECT_TRUE(w->lvwTabela->hasFocus());
        EXPECT_EQ(w->modelo()->rowCount(), 1);
        tecla(Qt::Key_Return);
    });
    // Pesquisa blocks in the modal window, so the action has to be queued beforehand.
    WPesquisaNOVA::Pesquisa(
        "", "Descricao", "Código,1200/Descrição,5000/Data,1000,C,Data/Valor,1200,D,Valor/", "Clientes",
        "Select Codigo,Descricao,DataSys,DecIva from Clientes ", "", " Order by Codigo", campos(), ret);
    EXPECT_EQ(ret[0], "intacto");
    EXPECT_EQ(ret[1], "0000001234");
    EXPECT_EQ(ret[2], "Cliente 1234");
    EXPECT_EQ(ret[3], "05-03-2014");
    EXPECT_EQ(ret[4], "1,234.00");
    for (int i = 5; i <= 10; ++i)
        EXPECT_EQ(ret[i], "") << i;
}

// The click on row index 2 chooses the third client. With two columns, slot 3 comes back empty.
TEST_F(PesquisaClientes, RatoEscolheESaidasSemEscolha) {
    const QString sel = "Select Codigo,Descricao from Clientes ";
    const QList<Campo> dois = {{"Codigo", "Código"}, {"Descricao", "Descrição"}};
    // A double click on a row chooses it.
    QVariantList ret(11);
    esperarModal([](QDialog* d) {
        auto* w = static_cast<WPesquisaNOVA*>(d);
        const QModelIndex i = w->modelo()->index(2, 1);
        const QRect r = w->lvwTabela->visualRect(i);
        QTest::mouseClick(w->lvwTabela->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(w->lvwTabela->viewport(), Qt::LeftButton, {}, r.center());
    });
    WPesquisaNOVA::Pesquisa("", "", "Código,1200/Descrição,5000/", "Clientes", sel, "", " Order by Codigo",
                            dois, ret);
    EXPECT_EQ(ret[1], "0000000003");
    EXPECT_EQ(ret[2], "Cliente 3");
    EXPECT_EQ(ret[3], "");

    // Esc, the close button and the close box give nothing back.
    const std::function<void(WPesquisaNOVA*)> saidas[] = {
        [](WPesquisaNOVA*) { tecla(Qt::Key_Escape); },
        [](WPesquisaNOVA* w) { w->Cancelar->click(); },
        [](WPesquisaNOVA* w) { w->close(); },
    };
    // Every way out leaves slot 0 as it was and clears slots 1 to 10.
    for (const auto& sair : saidas) {
        ret = QVariantList(11, "antes");
        esperarModal([sair](QDialog* d) { sair(static_cast<WPesquisaNOVA*>(d)); });
        WPesquisaNOVA::Pesquisa("", "", "Código,1200/Descrição,5000/", "Clientes", sel, "",
                                " Order by Codigo", dois, ret);
        EXPECT_EQ(ret[0], "antes");
        for (int i = 1; i <= 10; ++i)
            EXPECT_EQ(ret[i], "") << i;
    }

    // Choosing in an empty list leaves the window open.
    esperarModal([](QDialog* d) {
        auto* w = static_cast<WPesquisaNOVA*>(d);
        w->Selecionar->click();
        EXPECT_TRUE(w->isVisible());
        w->Cancelar->click();
    });
    // The key "nada disto" matches no row, so Selecionar finds nothing to choose.
    WPesquisaNOVA::Pesquisa("nada disto", "Descricao", "Código,1200/", "Clientes", sel, "", "", dois, ret);
    EXPECT_EQ(ret[1], "");
}

// One selected row gives plain values. Several rows give each value followed by ";", so a third
// column that does not exist gives ";;". No selection gives empty slots.
TEST_F(PesquisaClientes, MultiSeleccao) {
    struct Caso {
        QList<int> linhas;
        QString e1, e2, e3;
    } casos[] = {
        {{1}, "0000000002", "Cliente 2", ""},
        {{0, 2}, "0000000001;0000000003;", "Cliente 1;Cliente 3;", ";;"},
        {{}, "", "", ""},
    };
    for (const auto& c : casos) {
        WPesquisaNOVA w;
        w.preparar("", "", "Código,1200/Descrição,5000/", "Clientes",
                   "Select Codigo,Descricao from Clientes ", "", " Order by Codigo",
                   {{"Codigo", "Código"}, {"Descricao", ""}}, nullptr, "", true);
        EXPECT_EQ(w.lvwTabela->toolTip(), "Permite Multi-Seleccção");
        w.lvwTabela->clearSelection();
        for (int l : c.linhas)
            w.lvwTabela->selectionModel()->select(w.modelo()->index(l, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVariantList ret(11);
        w.lerEscolha(ret);
        EXPECT_EQ(ret[1], c.e1);
        EXPECT_EQ(ret[2], c.e2);
        EXPECT_EQ(ret[3], c.e3);
    }
}

// Uses its own server and globals instead of the fixture's, and restores both at the end.
TEST(PesquisaGrande, CancelarDuranteACargaParaELimpa) {
    // Enough clients that the list arrives in many slices; Cancelar pressed
    // once the first slice shows stops the load and leaves the list empty.
    teste::ServidorTeste srv({"Clientes"});
    constexpr int kClientes = 40000;
    // A recursive query makes the 40000 rows in one statement, with codes zero-padded to 10
    // digits.
    ASSERT_TRUE(srv.lig().executar(
        "INSERT INTO Clientes (Codigo, Descricao, DecIva, DataSys) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
        "SELECT i + 1 FROM n WHERE i < ?) SELECT printf('%010d', i), printf('Cliente %d', i), i, '2014-03-05' FROM n",
        {kClientes}));
    const db::Ligacao anterior = ConnEmpresa;
    ConnEmpresa = srv.lig();
    lngRegistosVisualizar = kClientes;
    Prompt::RespostasGravadas respostas;
    WPesquisaNOVA w;
    int linhasNoClique = -1;
    // The first rowsInserted disconnects itself and queues the Cancelar click. The click can only
    // run if the load hands control back to the event loop between slices, and it records how many
    // rows were shown at that point.
    QMetaObject::Connection primeira = QObject::connect(w.modelo(), &QAbstractItemModel::rowsInserted, [&] {
        QObject::disconnect(primeira);
        QTimer::singleShot(0, [&] {
            linhasNoClique = w.modelo()->rowCount();
            w.Cancelar->click();
        });
    });
    w.preparar("", "Descricao", "Código,1200/Descrição,5000/Data,1000,C,Data/Valor,1200,D,Valor/", "Clientes",
               "Select Codigo,Descricao,DataSys,DecIva from Clientes ", "", " Order by Codigo",
               {{"Codigo", "Código"}, {"Clientes.Descricao", "Descrição"}, {"DataSys", ""}, {"DecIva", ""}}, nullptr,
               "", false);
    EXPECT_GT(linhasNoClique, 0);
    EXPECT_LT(linhasNoClique, kClientes);
    EXPECT_EQ(w.modelo()->rowCount(), 0);
    // A search after it loads every row, in order.
    w.CarregarGrelha();
    ASSERT_EQ(w.modelo()->rowCount(), kClientes);
    EXPECT_EQ(w.modelo()->texto(kClientes - 1, 0), QString("%1").arg(kClientes, 10, 10, QChar('0')));
    EXPECT_EQ(w.TotReg->text(), QString::number(kClientes));
    EXPECT_TRUE(respostas.pedidos().empty());
    ConnEmpresa = anterior;
    lngRegistosVisualizar = 0;
}
