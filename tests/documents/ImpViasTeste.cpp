// The print-copies dialog under QTest: proposals from the movement type, the
// copies box, cancelling, the printer choice and the printer remembered per
// layout, with the settings it keeps.
#include "documents/ImpVias.h"
#include "core/Sessao.h"
#include "platform/Definicoes.h"
#include "platform/Prompt.h"
#include "printing/Impressora.h"
#include "printing/SessaoTeste.h"
#include "ui/listas/ListView.h"
#include "support/Capturar.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString programa()
{
    const QString n = QCoreApplication::applicationName();
    return n.isEmpty() ? QStringLiteral("WTarvoTmn") : n;
}

// Fixture: each test gets its own settings, a test server holding the three tables seeded below,
// and recorded prompts. Printers come from a stubbed list of three names, with Jacto B as the
// program's printer. The destructor unloads the dialog before the printer source and the
// connection are reset.
class ImpVias : public ::testing::Test {
protected:
    teste::DefinicoesTeste definicoes;
    teste::ServidorTeste srv{{"TabTipoMov", "PDocumentos", "cambios"}};
    // Prompts raised during a test are read back through respostas.pedidos(); a test that expects
    // none checks that the list is empty.
    Prompt::RespostasGravadas respostas;

    ImpVias()
    {
        teste::abrirSessao(srv);
        strCambioDef = "EUR";
        impressao::setFonteImpressoras([] { return QStringList{"Laser A", "Jacto B", "PDF C"}; });
        impressao::DefinirImpressoraDefeito("Jacto B");
        // FT proposes 2 copies and layout F1, while NC proposes 0 copies and no layout. F1 and F2
        // belong to MovCliente and F9 to MovFornece, which is how LayoutDeOutraTabelaRecusado gets
        // its refusal.
        sql("INSERT INTO TabTipoMov (Codigo, Vias, ImpDoc) VALUES ('FT', 2, 'F1'), ('NC', 0, NULL)");
        sql("INSERT INTO PDocumentos (Codigo, Nome, MainTable) VALUES ('F1','Factura','MovCliente'), "
            "('F2','Factura 2','MovCliente'), ('F9','Compra','MovFornece')");
        sql("INSERT INTO cambios (codigo, Abreviatura, valor) VALUES ('EUR','Euro',1), ('USD','Dólar',1.1)");
    }
    ~ImpVias() override
    {
        // The dialog is unloaded first, while the printer source and connection it was loaded with
        // still exist.
        frmImpVias::Descarregar();
        impressao::setFonteImpressoras({});
        ConnEmpresa = db::Ligacao();
    }
    // An ASSERT inside this void helper only leaves the helper, not the test. The failure shows
    // the server's last error.
    void sql(const QString& s) { ASSERT_TRUE(srv.lig().executar(s)) << srv.lig().lastError().mensagem.toStdString(); }

    // Instancia hands out one shared dialog, so a second carregar reloads the same object the test
    // already holds. With mostrar false, Carregar returns straight away, which is why the tests
    // read the fields right after.
    frmImpVias& carregar(QString tipo, bool ecran = false, QString tabela = {}, QString documento = {},
                         bool mostrar = false)
    {
        frmImpVias& f = frmImpVias::Instancia();
        f.Carregar(tipo, ecran, tabela, documento, mostrar);
        capturar(&f, "frmImpVias");
        return f;
    }
    // Rows count from 1 and atual() is 0 when none is current. With the three stubbed printers,
    // row 1 is Laser A and row 3 is PDF C.
    static QString selecionada(frmImpVias& f)
    {
        auto& m = f.lvwImpressora->modelo();
        return m.atual() ? m.texto(m.atual()) : QString();
    }
    static void clicar(frmImpVias& f, int linha)
    {
        f.lvwImpressora->modelo().setAtual(linha);
        // Setting the current row alone does not run the dialog's click handling; the signal is
        // emitted as a user click would.
        emit f.lvwImpressora->ItemClick(linha);
    }
    // Shows the dialog through Carregar ("FT") and, once it is up and active
    // with the focus in the copies box, runs `acao`; false when it never came
    // up (the dialog is then hidden so that Carregar returns).
    static bool mostrarE(frmImpVias& f, const std::function<void()>& acao) {
        // Carregar with mostrar true keeps running until the dialog is hidden, so the work is done
        // from a timer polling every 10 ms inside it. feito makes acao run once only.
        bool feito = false;
        QElapsedTimer relogio;
        relogio.start();
        QTimer t;
        QObject::connect(&t, &QTimer::timeout, [&] {
            if (feito || !f.isVisible()) return;
            // After 20 s the dialog is hidden so that Carregar returns; feito stays false and the
            // caller's ASSERT fails instead of hanging.
            if (relogio.hasExpired(20000)) {
                f.hide();
                return;
            }
            if (!f.isActiveWindow()) return;
            // Focus is set on one tick and confirmed on a later one, since it only takes effect
            // once the event loop has run.
            if (!f.txtVias->hasFocus()) {
                f.txtVias->setFocus();
                return;
            }
            feito = true;
            acao();
        });
        // The timer is local and stops when this function returns, so it never fires during a
        // later test.
        t.start(10);
        QString tipo = "FT", tabela, documento;
        bool ecran = false, mostrar = true;
        f.Carregar(tipo, ecran, tabela, documento, mostrar);
        return feito;
    }
    static QString definicao(const QString& seccao, const QString& chave)
    {
        return Definicoes::GetSetting(programa(), seccao, chave);
    }
};

TEST_F(ImpVias, ProposeOsValoresDoTipoDeMovimento)
{
    frmImpVias& f = carregar("FT");
    EXPECT_EQ(f.windowTitle(), "Definições de Impressão");
    EXPECT_EQ(f.txtVias->text(), "2");
    EXPECT_TRUE(f.txtVias->isEnabled());
    EXPECT_EQ(f.txtPapel->text(), "F1");
    EXPECT_EQ(f.lblPapel->text(), "Factura");
    EXPECT_EQ(f.txtCambio->text(), "EUR");
    EXPECT_EQ(f.lblDescCambio->text(), "Euro");
    ASSERT_EQ(f.lvwImpressora->modelo().numLinhas(), 3);
    EXPECT_EQ(selecionada(f), "Jacto B");

    // ecran true forces 1 copy and locks the box. Document F2 replaces the type's layout, and none
    // of this raises a prompt.
    carregar("FT", true, "", "F2");
    EXPECT_EQ(f.txtVias->text(), "1");
    EXPECT_FALSE(f.txtVias->isEnabled());
    EXPECT_EQ(f.lblPapel->text(), "Factura 2");
    EXPECT_TRUE(respostas.pedidos().empty());
}

TEST_F(ImpVias, ImprimirSoComViasDocumentoECambio)
{
    frmImpVias& f = frmImpVias::Instancia();
    int tentativas = 0;
    // Without a type row or a layout the dialog stays until a layout is given.
    std::function<void()> passo = [&] {
        if (!f.isVisible()) return;
        if (++tentativas == 1) {
            QTest::mouseClick(f.cmdFechar, Qt::LeftButton);
            EXPECT_TRUE(f.isVisible());
            EXPECT_TRUE(f.txtPapel->hasFocus() || QApplication::focusWidget() == nullptr);
            f.txtPapel->setText("F1");
            f.txtPapel_LostFocus();
        }
        QTest::mouseClick(f.cmdFechar, Qt::LeftButton);
    };
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, passo);
    t.start(50);
    QString tipo = "XX", tabela, documento;
    bool ecran = false, mostrar = true;
    f.Carregar(tipo, ecran, tabela, documento, mostrar);
    EXPECT_EQ(tentativas, 1);
    // An unknown type proposes 1 copy.
    EXPECT_EQ(f.txtVias->text(), "1");
    EXPECT_EQ(f.lblPapel->text(), "Factura");

    // No copies ("0" from the type) keeps the dialog; leaving the box makes it 1.
    frmImpVias& g = carregar("NC");
    EXPECT_EQ(g.txtVias->text(), "0");
    g.show();
    QTest::mouseClick(g.cmdFechar, Qt::LeftButton);
    EXPECT_TRUE(g.isVisible());
    g.txtVias_LostFocus();
    EXPECT_EQ(g.txtVias->text(), "1");
}

TEST_F(ImpVias, NumeroDeVias)
{
    // Leaving the box keeps the leading whole number and makes anything below 1 into 1. For
    // example, "2.7" gives 2, "5x" gives 5, "-3" and "abc" give 1, and " 12" gives 12.
    const std::pair<const char*, const char*> casos[] = {
        {"0", "1"}, {"2.7", "2"}, {"-3", "1"}, {"abc", "1"}, {"5x", "5"}, {"0.5", "1"}, {" 12", "12"}};
    frmImpVias& f = carregar("FT");
    for (const auto& [dado, esperado] : casos) {
        f.txtVias->setText(dado);
        f.txtVias_LostFocus();
        EXPECT_EQ(f.txtVias->text(), esperado) << dado;
    }
}

TEST_F(ImpVias, LayoutDeOutraTabelaRecusado)
{
    // F9 belongs to MovFornece and the main table given is MovCliente, so the layout is cleared
    // and a prompt is raised.
    frmImpVias& f = carregar("FT", false, "MovCliente", "F9");
    EXPECT_EQ(f.txtPapel->text(), "");
    EXPECT_EQ(f.lblPapel->text(), "");
    ASSERT_FALSE(respostas.pedidos().empty());
    EXPECT_EQ(respostas.pedidos().back().texto, "Tipo de Documento inexistente ou não se aplica a esta situação");
    // A later call without a main table keeps the earlier one.
    respostas.limpar();
    carregar("FT", false, "", "F9");
    EXPECT_EQ(f.txtPapel->text(), "");
    EXPECT_FALSE(respostas.pedidos().empty());
}

// Every way of cancelling, with the focus left in the copies box: the caller
// reads "0" copies, whatever the box held.
TEST_F(ImpVias, CancelarEFecharDaoZeroVias)
{
    // Four ways of cancelling, each tried with copies "3" and "0", run eight cases in all. The
    // currency and the checkbox are changed beforehand so that the close-box case can check what
    // was saved.
    enum class Como { Rato, Esc, AltC, CaixaDeFechar };
    for (Como como : {Como::Rato, Como::Esc, Como::AltC, Como::CaixaDeFechar})
        for (const char* vias : {"3", "0"}) {
            const int caso = int(como);
            frmImpVias& f = frmImpVias::Instancia();
            f.txtCambio->setText("USD");
            f.chkSelecPrinterNovaAPI->setChecked(true);
            const bool mostrado = mostrarE(f, [&] {
                f.txtVias->setText(vias);
                switch (como) {
                case Como::Rato:
                    QTest::mouseClick(f.cmdCancelar, Qt::LeftButton);
                    break;
                case Como::Esc:
                    QTest::keyClick(f.txtVias, Qt::Key_Escape);
                    break;
                case Como::AltC:
                    QTest::keyClick(f.txtVias, Qt::Key_C, Qt::AltModifier);
                    break;
                case Como::CaixaDeFechar: {
                    QCloseEvent fechar;
                    // A QCloseEvent sent to the window handle stands for the window system's close
                    // box.
                    QCoreApplication::sendEvent(f.windowHandle(), &fechar);
                    break;
                }
                }
            });
            ASSERT_TRUE(mostrado) << caso;
            EXPECT_FALSE(f.isVisible()) << caso;
            EXPECT_EQ(f.txtVias->text(), "0") << caso << " " << vias;
            // Only the close-box case goes on to check the saved settings; the others unload and
            // move to the next case.
            if (como != Como::CaixaDeFechar) {
                frmImpVias::Descarregar();
                continue;
            }
            // The close box also saves the settings, and the next use starts anew.
            EXPECT_EQ(definicao("IMPVIAS", "CAMBIOS"), "USD");
            EXPECT_EQ(Definicoes::GetSetting("WQuorvant", "Impressoras", "AlternativaPrint"), "1");
            frmImpVias& g = frmImpVias::Instancia();
            // After closing, Instancia builds a new dialog, which starts from the saved currency
            // and checkbox.
            EXPECT_NE(&g, &f);
            EXPECT_EQ(g.txtCambio->text(), "USD");
            EXPECT_TRUE(g.chkSelecPrinterNovaAPI->isChecked());
            frmImpVias::Descarregar();
        }
}

TEST_F(ImpVias, ImpressoraEscolhidaEDoProgramaNuncaDoSistema)
{
    // Clicks in either mode change only the program's printer: row 3 gives PDF C and row 1 gives
    // Laser A. The system default is left as it was.
    const QString sistema = QPrinterInfo::defaultPrinterName();
    frmImpVias& f = carregar("FT");
    for (bool alternativa : {false, true}) {
        f.chkSelecPrinterNovaAPI->setChecked(alternativa);
        clicar(f, alternativa ? 1 : 3);
        EXPECT_EQ(impressao::ImpressoraDefeito(), alternativa ? "Laser A" : "PDF C");
    }
    EXPECT_EQ(QPrinterInfo::defaultPrinterName(), sistema);
    // Per-layout control is not switched on in this test, so no printer is remembered.
    EXPECT_EQ(f.txtUltimaImpressora->text(), "");
}

TEST_F(ImpVias, ImpressoraLembradaPorLayout)
{
    // The section is prefixed with the company session string, so remembered printers are kept per
    // company, under the key Papel_Impressora followed by the layout code.
    const QString seccao = strSessaoEmpresa + "IMPVIAS";
    // Control on, nothing remembered: the selected printer is remembered and saved.
    Definicoes::SaveSetting(programa(), seccao, "ActivaControloDocImpressora", "1");
    // A pointer is used because each Descarregar ends the instance, and the next carregar hands
    // out a new one.
    frmImpVias* f = &carregar("FT");
    EXPECT_TRUE(f->chkActivaControloDocImpressora->isChecked());
    EXPECT_EQ(f->txtUltimaImpressora->text(), "Jacto B");
    frmImpVias::Descarregar();
    EXPECT_EQ(definicao(seccao, "Papel_ImpressoraF1"), "Jacto B");

    // Remembered in other letter case: selected and made the program's printer.
    Definicoes::SaveSetting(programa(), seccao, "Papel_ImpressoraF2", "pdf c");
    // The remembered "pdf c" is matched to "PDF C" regardless of letter case.
    f = &carregar("FT", false, "", "F2");
    EXPECT_EQ(selecionada(*f), "PDF C");
    EXPECT_EQ(impressao::ImpressoraDefeito(), "PDF C");
    // A printer no longer installed: no switch, and it is written back.
    Definicoes::SaveSetting(programa(), seccao, "Papel_ImpressoraF1", "Antiga");
    // Leaving the layout box with F1 reads F1's remembered printer again.
    f->txtPapel->setText("F1");
    f->txtPapel_LostFocus();
    EXPECT_EQ(selecionada(*f), "PDF C");
    EXPECT_EQ(f->txtUltimaImpressora->text(), "Antiga");
    // A click is remembered for the layout.
    clicar(*f, 1);
    EXPECT_EQ(f->txtUltimaImpressora->text(), "Laser A");
    frmImpVias::Descarregar();
    EXPECT_EQ(definicao(seccao, "Papel_ImpressoraF1"), "Laser A");

    // Control off: no switch and nothing saved per layout.
    Definicoes::SaveSetting(programa(), seccao, "ActivaControloDocImpressora", "0");
    Definicoes::SaveSetting(programa(), seccao, "Papel_ImpressoraF2", "Jacto B");
    f = &carregar("FT", false, "", "F2");
    EXPECT_EQ(selecionada(*f), "Laser A");
    // The click still changes the program's printer to PDF C, while F2's saved entry keeps Jacto
    // B.
    clicar(*f, 3);
    frmImpVias::Descarregar();
    EXPECT_EQ(definicao(seccao, "Papel_ImpressoraF2"), "Jacto B");
    EXPECT_EQ(impressao::ImpressoraDefeito(), "PDF C");
}

} // namespace
