// The tree finder, the progress and wait windows, the change-a-value dialog,
// the calendar, the on-screen keyboard, the about box and the picture store.
#include "EsperaModal.h"
#include "core/Sessao.h"
#include "platform/Moeda.h"
#include "platform/Prompt.h"
#include "platform/Relogio.h"
#include "support/BaseTeste.h"
#include "support/Ficheiros.h"
#include "ui/EDivFormularios.h"
#include "ui/dialogos/frmAbout.h"
#include "ui/dialogos/frmAguardar.h"
#include "ui/dialogos/frmAlterarConteudos.h"
#include "ui/dialogos/frmCalendario.h"
#include "ui/dialogos/frmProcessando.h"
#include "ui/dialogos/frmProcurar.h"
#include "ui/dialogos/frmTeclado.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

using teste::esperarModal;
using teste::tecla;

namespace {
// Pins the shared clock at noon of the given day for as long as the object lives, so the dialogs'
// notion of today is fixed, and the destructor releases it even when an expectation fails.
struct RelogioNoDia {
    explicit RelogioNoDia(QDate d) { Relogio::fixar(QDateTime(d, QTime(12, 0))); }
    ~RelogioNoDia() { Relogio::libertar(); }
};
} // namespace

// ---- tree finder

TEST(ProcuraArvore, PalavrasSeparadasPorMais) {
    // Positions are counted from 1 in this order, and the empty node sits at position 4.
    const QStringList nos = {"Clientes", "Ficha de Clientes", "Ficha de Fornecedores",
                             "",         "CLIENTE - ficha",   "Acção de Formação"};
    // desde is the position the search starts from, and that node itself counts: "   " from 1
    // gives 1. encontrado is the position found, or 0 for none.
    struct Caso {
        QString texto;
        int32_t desde, encontrado;
    } casos[] = {
        {"cliente + ficha", 1, 2},
        {"cliente + ficha", 3, 5},
        {"cliente + ficha", 6, 0},
        {"ficha +", 1, 2},
        {"", 4, 5}, // an empty text qualifies every node but an empty one
        {"   ", 1, 1},
        {"formacao", 1, 0},
        {"FORMAÇÃO", 1, 6},
        {"FORNECEDORES", 1, 3},
        {"clientes", 99, 0},
    };
    // The text is trimmed before the call, so "   " behaves as an empty text. Worked case:
    // "cliente + ficha" from 3 skips positions 3 and 4 and lands on 5, "CLIENTE - ficha", because
    // matching ignores case. "formacao" finds nothing, because accents are not folded. A start of
    // 99, past the end, gives 0 with no wrap-around.
    for (const auto& c : casos)
        EXPECT_EQ(ProcuraArvore::procurar(c.texto.trimmed(), nos, c.desde), c.encontrado)
            << c.texto.toStdString();
}

// The tree is searched in the order Menu 1, Ficha de Clientes 2, Gravar 3, Cliente: ficha rápida
// 4. The search finds the node, makes it current, expands it and records its position in lngPos.
TEST(frmProcurar, ProcurarProximoECancelar) {
    QTreeWidget arvore;
    auto* raiz = new QTreeWidgetItem(&arvore, {"Menu"});
    auto* fichas = new QTreeWidgetItem(raiz, {"Ficha de Clientes"});
    new QTreeWidgetItem(fichas, {"Gravar"});
    auto* outra = new QTreeWidgetItem(&arvore, {"Cliente: ficha rápida"});
    arvore.setCurrentItem(raiz);
    // The recorder captures each Prompt request instead of showing a window, so the "no more
    // items" message can be counted.
    Prompt::RespostasGravadas respostas;
    frmProcurar f;
    f.setArvore(&arvore);

    // The handler is armed before exec() because exec() blocks. The polling timer runs the lambda
    // once the dialog is the active modal window.
    esperarModal([](QDialog* d) {
        auto* f = static_cast<frmProcurar*>(d);
        EXPECT_TRUE(f->optApartir->isChecked());
        f->txtTexto->setText("cliente+FICHA");
        tecla(Qt::Key_Return); // the default button
    });
    // "cliente+FICHA" matches position 2 first, so the dialog ends with fichas current and lngPos
    // = 2.
    f.exec();
    EXPECT_EQ(arvore.currentItem(), fichas);
    EXPECT_TRUE(fichas->isExpanded());
    EXPECT_EQ(f.lngPos, 2);

    // Find next goes on after it; past the last, the message and the first node.
    esperarModal([](QDialog* d) { static_cast<frmProcurar*>(d)->cmdProcProx->click(); });
    // The search resumes after lngPos 2 and skips Gravar, which lacks "cliente", to reach position
    // 4.
    f.exec();
    EXPECT_EQ(arvore.currentItem(), outra);
    esperarModal([](QDialog* d) { static_cast<frmProcurar*>(d)->cmdProcProx->click(); });
    // Nothing matches after position 4, so the dialog posts one message, goes back to the first
    // node and resets lngPos to 1.
    f.exec();
    EXPECT_EQ(arvore.currentItem(), raiz);
    EXPECT_EQ(f.lngPos, 1);
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].texto, "Não há mais Items com esta condição !");

    // "do Início": Find next always starts from the first node.
    esperarModal([](QDialog* d) {
        auto* f = static_cast<frmProcurar*>(d);
        f->optInicio->setChecked(true);
        f->cmdProcProx->click();
    });
    // With optInicio chosen, the search ignores lngPos and starts at position 1, so fichas at 2 is
    // found again.
    f.exec();
    EXPECT_EQ(arvore.currentItem(), fichas);

    // Cancel keeps the text for the next opening, and "Apartir da Posição" comes back.
    esperarModal([](QDialog* d) {
        auto* f = static_cast<frmProcurar*>(d);
        f->txtTexto->setText("gravar");
        tecla(Qt::Key_Escape);
    });
    // Escape cancels the dialog, yet gstrTexto keeps the typed text. The next opening shows that
    // text again with the "from position" option selected, not the "do Início" choice made
    // earlier.
    f.exec();
    EXPECT_EQ(f.gstrTexto, "gravar");
    esperarModal([](QDialog* d) {
        auto* f = static_cast<frmProcurar*>(d);
        EXPECT_EQ(f->txtTexto->text(), "gravar");
        EXPECT_TRUE(f->optApartir->isChecked());
        f->cmdCancelar->click();
    });
    f.exec();
}

// ---- progress window

TEST(frmProcessando, CentradoLimitesEDescarregar) {
    // The window is centred inside the rectangle. y = 500 + (9000 − 1410) / 2 = 4295 and x = 1000
    // + (12000 − 4905) / 2 = 4547.5. No rounding happens, hence the half unit.
    const QPointF p = frmProcessando::posicaoCentrada(QRectF(1000, 500, 12000, 9000), QSizeF(4905, 1410));
    EXPECT_DOUBLE_EQ(p.y(), 4295);
    EXPECT_DOUBLE_EQ(p.x(), 4547.5);

    // instancia() hands out one shared window, created on first use, and the same pointer comes
    // back until UnloadForm.
    frmProcessando* w = frmProcessando::instancia();
    EXPECT_EQ(frmProcessando::instancia(), w);
    EXPECT_EQ(w->Label1->text(), "Processando Dados.  Aguarde Por Favor!");
    w->pgMin(0);
    w->pgMax(60);
    EXPECT_TRUE(w->ShowForm());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    w->SetValor(30);
    EXPECT_EQ(w->pgBar->value(), 30);
    // A value above the maximum of 60 is ignored, and the bar stays at 30.
    w->SetValor(61);
    EXPECT_EQ(w->pgBar->value(), 30);
    w->Frame1->setTitle("Clientes");
    w->pgMin(10);
    w->pgMax(5);
    // A minimum above the maximum makes ShowForm report failure.
    EXPECT_FALSE(w->ShowForm());
    // After UnloadForm the window no longer exists. A fresh instancia() builds a new one with the
    // default maximum of 100 and an empty frame title, so nothing set before carries over.
    w->UnloadForm();
    EXPECT_FALSE(frmProcessando::existe());
    frmProcessando* novo = frmProcessando::instancia();
    EXPECT_EQ(novo->pgBar->maximum(), 100);
    EXPECT_EQ(novo->Frame1->title(), "");
    novo->UnloadForm();
}

// ---- wait window and picture store

TEST(frmAguardar, LegendaSemTocarNaEmpresaEBarra) {
    // The session's company name is saved here and restored at the end, because it feeds the
    // window title and is shared with other tests.
    const QString antes = strSessaoNomeEmpresa;
    strSessaoNomeEmpresa.clear();
    frmAguardar* w = frmAguardar::instancia();
    EXPECT_EQ(w->windowTitle(), "Em Processamento");
    EXPECT_EQ(strSessaoNomeEmpresa, ""); // the session's company name is left alone
    EXPECT_TRUE(w->prgBarras->isHidden());
    // Here the third argument acts as the bar's maximum and the fourth as its value. With both at
    // 0 the bar stays hidden and keeps its maximum of 100.
    EXPECT_TRUE(w->A_Mensagem("A copiar", "Clientes", 0, 0));
    EXPECT_EQ(w->lblMensagem->text(), "A copiar");
    EXPECT_TRUE(w->prgBarras->isHidden());
    EXPECT_EQ(w->prgBarras->maximum(), 100);
    EXPECT_TRUE(w->A_Mensagem("A copiar", "Produtos", 40, 10));
    EXPECT_FALSE(w->prgBarras->isHidden());
    EXPECT_EQ(w->prgBarras->value(), 10);
    // A value of 41 with a zero maximum is refused: the call returns false and the bar keeps 10.
    EXPECT_FALSE(w->A_Mensagem("A copiar", "Produtos", 0, 41));
    EXPECT_EQ(w->prgBarras->value(), 10);
    // The window is unloaded so that the next instancia() reads the company name again, and the
    // title follows it.
    frmAguardar::descarregar();

    strSessaoNomeEmpresa = "Empresa Demo";
    EXPECT_EQ(frmAguardar::instancia()->windowTitle(), "Empresa Demo");
    frmAguardar::descarregar();
    strSessaoNomeEmpresa = antes;
}

// Each named toolbar picture is 16×16, the two larger pictures keep their own sizes, and an
// unknown name yields a null pixmap instead of failing.
TEST(AAA_frm_Suport, ImagensPorNome) {
    for (const char* nome :
         {"picAdicionar", "picAgenda",    "picAlterar",  "picAnalise", "picAnterior",  "picCalcular",
          "picCancelar",  "picCopiar",    "picEliminar", "picFechar",  "picFicheiro",  "picGravar",
          "picImportar",  "picImprimir",  "picInverter", "picOk",      "picPesquisar", "picRefresh",
          "picSeguinte",  "picSelectAll", "picVer"}) {
        const QPixmap p = AAA_frm_Suport::imagem(nome);
        EXPECT_EQ(p.size(), QSize(16, 16)) << nome;
    }
    EXPECT_EQ(AAA_frm_Suport::imagem("picAnulado").size(), QSize(474, 418));
    EXPECT_EQ(AAA_frm_Suport::imagem("picCarro").size(), QSize(640, 356));
    EXPECT_TRUE(AAA_frm_Suport::imagem("picNada").isNull());
    EXPECT_FALSE(AAA_frm_Suport::instancia()->isVisible());
    // The hidden support window holds no vehicle picture here, so this call returns an invalid
    // value.
    EXPECT_FALSE(AAA_frm_Suport::instancia()->CarregaImagemViatura().isValid());
    AAA_frm_Suport::descarregar();
    EXPECT_FALSE(AAA_frm_Suport::existe());
}

TEST(AAA_frm_Suport, ImagemGuardadaELidaNumaColuna) {
    // The test server provides a database connection, and the test creates the Fotos table with
    // one row named "logo" to address with the "Nome=?" filter.
    teste::ServidorTeste s({"Clientes"});
    ASSERT_TRUE(s.lig().executar("CREATE TABLE Fotos (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, Nome "
                                 "varchar(20), Imagem image)"));
    ASSERT_TRUE(s.lig().inserirLinha("Fotos", {{"Nome", "logo"}}).has_value());
    QTemporaryDir dir;
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(dir.filePath("logo.png")));
    Prompt::RespostasGravadas respostas;

    // gravarImagem writes the file into the row's Imagem column. It also loads the file into the
    // named picture slot, so the 30×20 size is visible at once, before any read.
    ASSERT_TRUE(AAA_frm_Suport::gravarImagem("imgImagem", dir.filePath("logo.png"), s.lig(), "Fotos",
                                             "Imagem", "Nome=?", {QString("logo")}));
    EXPECT_EQ(AAA_frm_Suport::imagem("imgImagem").size(), QSize(30, 20));
    AAA_frm_Suport::descarregar();
    // Unloading the support window empties its slots, so the picture comes back only through
    // lerImagem from the stored row.
    EXPECT_TRUE(AAA_frm_Suport::imagem("imgImagem").isNull());
    ASSERT_TRUE(
        AAA_frm_Suport::lerImagem("imgImagem", s.lig(), "Fotos", "Imagem", "Nome=?", {QString("logo")}));
    EXPECT_EQ(AAA_frm_Suport::imagem("imgImagem").size(), QSize(30, 20));
    // No such row clears it; an unknown picture name is refused.
    ASSERT_TRUE(
        AAA_frm_Suport::lerImagem("imgImagem", s.lig(), "Fotos", "Imagem", "Nome=?", {QString("outra")}));
    EXPECT_TRUE(AAA_frm_Suport::imagem("imgImagem").isNull());
    EXPECT_FALSE(
        AAA_frm_Suport::lerImagem("picNada", s.lig(), "Fotos", "Imagem", "Nome=?", {QString("logo")}));
    EXPECT_TRUE(respostas.pedidos().empty());
    AAA_frm_Suport::descarregar();
}

// Each worker control does its work: rich text, the file chooser's answers,
// an archive made and unpacked.
TEST(AAA_frm_Suport, ControlosDeTrabalho) {
    AAA_frm_Suport* s = AAA_frm_Suport::instancia();
    // Each worker control must be a direct child of the support window under its own object name.
    for (QObject* c : std::initializer_list<QObject*>{s->rtfTEMP, s->dlgFiles, s->Zip, s->UnZip})
        EXPECT_EQ(s->findChild<QObject*>(c->objectName(), Qt::FindDirectChildrenOnly), c);

    s->rtfTEMP->setHtml("<p><b>Anulado</b> em 2014</p>");
    EXPECT_EQ(s->rtfTEMP->toPlainText(), "Anulado em 2014");
    QTextCursor cursor(s->rtfTEMP->document());
    // After one step the cursor sits just after the "A", and charFormat() reports the format of
    // the character before the cursor, so the bold tag on "Anulado" is checked.
    cursor.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);

    QTemporaryDir dir;
    teste::escrever(dir.filePath("a.txt"), "primeiro");
    // The user types a name in the chooser and presses Enter, or cancels it.
    auto responder = [](const QString& titulo, const QString& nome) {
        esperarModal([titulo, nome](QDialog* d) {
            EXPECT_NE(qobject_cast<QFileDialog*>(d), nullptr);
            EXPECT_EQ(d->windowTitle(), titulo);
            QTest::keyClicks(QApplication::focusWidget(), nome);
            tecla(Qt::Key_Return);
        });
    };
    responder("Escolha o ficheiro", "a.txt");
    EXPECT_EQ(s->dlgFiles->abrir(nullptr, "Escolha o ficheiro", dir.path(), "Texto (*.txt)"),
              dir.filePath("a.txt"));
    // Rejecting the dialog makes gravar return an empty string.
    esperarModal([](QDialog* d) { d->reject(); });
    EXPECT_EQ(s->dlgFiles->gravar(nullptr, "Gravar como", dir.path()), "");
    responder("Gravar como", "novo.zip");
    // gravar returns the full path of a file that does not exist yet.
    const QString arquivo = s->dlgFiles->gravar(nullptr, "Gravar como", dir.path());
    EXPECT_EQ(arquivo, dir.filePath("novo.zip"));

    QString erro;
    // Each pair is the name inside the archive and the source file, so the folder "pasta" exists
    // only in the archive.
    ASSERT_TRUE(s->Zip->comprimir(arquivo, {{"pasta/a.txt", dir.filePath("a.txt")}}, &erro))
        << erro.toStdString();
    ASSERT_TRUE(QDir(dir.path()).mkdir("saida"));
    QStringList extraidos;
    ASSERT_TRUE(s->UnZip->extrair(arquivo, dir.filePath("saida"), &extraidos, &erro)) << erro.toStdString();
    // Extraction keeps the archive's folder, and extraidos lists full paths under the target
    // folder.
    EXPECT_EQ(extraidos, QStringList{dir.filePath("saida/pasta/a.txt")});
    EXPECT_EQ(teste::lerTudo(dir.filePath("saida/pasta/a.txt")), "primeiro");
    AAA_frm_Suport::descarregar();
}

// ---- change-a-value dialog

TEST(frmAlterarConteudos, ValoresPorTipo) {
    // The fixed day and the "," thousands separator make typed and formatted texts predictable.
    // The separator is shared state, so the test restores it at the end.
    RelogioNoDia relogio(QDate(2014, 3, 10));
    const QString milhares = strSepMilhares;
    strSepMilhares = ",";
    struct Caso {
        bool valor, inteiro, data, texto, txtValor;
        QString escrito;
        QVariant resultado;
        QString mostrado;
    } casos[] = {
        {true, false, false, false, false, "1,234.5", QVariant::fromValue(Moeda::fromDouble(1234.5)),
         "1,234.50"},
        {false, true, false, false, false, "12.7", 12.7, "12.7"},
        {false, false, true, false, false, "150314", "15-03-2014", "15-03-2014"},
        {false, false, false, true, false, "O'Neil", "O`Neil",
         "O`Neil"}, // the apostrophe becomes a grave accent
        {false, false, false, false, true, "99999.999", "100,000.00", "100,000.00"},
        {true, false, false, true, false, "abc", "abc", "abc"}, // two kinds: the later one
    };
    for (const auto& c : casos) {
        QVariant r;
        esperarModal([&c](QDialog* d) {
            auto* f = static_cast<frmAlterarConteudos*>(d);
            // The box is chosen with the same precedence as the dialog, so the typed text reaches
            // the visible field.
            QLineEdit* caixa = c.texto      ? f->txtTexto
                               : c.txtValor ? f->txtValor
                               : c.data     ? f->edatData
                               : c.inteiro  ? f->eintInteiro
                                            : f->evalValor;
            EXPECT_TRUE(caixa->isVisible());
            caixa->setFocus();
            caixa->selectAll();
            QTest::keyClicks(caixa, c.escrito);
            tecla(Qt::Key_Return); // Enter moves on to the next control
            // Formatting happens when focus leaves the box, so the displayed text is read only
            // after the poll sees the focus gone.
            EXPECT_TRUE(QTest::qWaitFor([caixa] { return !caixa->hasFocus(); }));
            EXPECT_EQ(caixa->text(), c.mostrado) << c.escrito.toStdString();
            f->cmdAceitar->click();
        });
        // Carregar runs the dialog modally and returns a type that depends on the kind: a Moeda
        // for a value, a double for the integer box (12.7 keeps its fraction), and strings
        // otherwise.
        r = frmAlterarConteudos::Carregar("Preço", "0", c.valor, c.inteiro, c.data, c.texto, "Alterar",
                                          c.txtValor, 2);
        EXPECT_EQ(r, c.resultado) << c.escrito.toStdString();
    }
    strSepMilhares = milhares;
}

// Leaving by Cancel or by the close box returns the "*VAZIO*" marker for all five kinds. So does
// Accept when no kind is chosen, and the empty caption then leaves the title blank.
TEST(frmAlterarConteudos, CancelarFecharENenhumTipo) {
    const std::function<void(frmAlterarConteudos*)> saidas[] = {
        [](frmAlterarConteudos* f) { f->cmdCancelar->click(); },
        [](frmAlterarConteudos* f) { f->close(); },
    };
    for (const auto& sair : saidas)
        for (int tipo = 0; tipo < 5; ++tipo) {
            esperarModal([sair](QDialog* d) { sair(static_cast<frmAlterarConteudos*>(d)); });
            const QVariant r = frmAlterarConteudos::Carregar("Campo", "5", tipo == 0, tipo == 1, tipo == 2,
                                                             tipo == 3, "", tipo == 4, 2);
            EXPECT_EQ(r, "*VAZIO*") << tipo;
        }
    esperarModal([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "");
        static_cast<frmAlterarConteudos*>(d)->cmdAceitar->click();
    });
    EXPECT_EQ(frmAlterarConteudos::Carregar("Campo", "5", false, false, false, false, "", false, 2),
              "*VAZIO*");

    // Only the text kind widens the dialog, to EDiv::pixels(7000). A value box keeps the width the
    // dialog was built with.
    frmAlterarConteudos f;
    const int largura = f.width();
    f.preparar("Nome", "abc", false, false, false, true, "Nome", false, 0);
    EXPECT_EQ(f.width(), EDiv::pixels(7000));
    frmAlterarConteudos g;
    g.preparar("Nome", "abc", true, false, false, false, "Nome", false, 0);
    EXPECT_EQ(g.width(), largura);
}

// 31-02-2014 is not a date, so the field is emptied when focus leaves it, a "Data Inválida!"
// message is recorded and Carregar returns an empty string.
TEST(frmAlterarConteudos, DataImpossivelAvisada) {
    Prompt::RespostasGravadas respostas;
    esperarModal([](QDialog* d) {
        auto* f = static_cast<frmAlterarConteudos*>(d);
        f->edatData->setFocus();
        QTest::keyClicks(f->edatData, "31022014");
        f->cmdAceitar->setFocus();
        EXPECT_EQ(f->edatData->text(), "");
        f->cmdAceitar->click();
    });
    EXPECT_EQ(frmAlterarConteudos::Carregar("Data", "", false, false, true, false, "Data", false, 0), "");
    ASSERT_FALSE(respostas.pedidos().empty());
    EXPECT_EQ(respostas.pedidos()[0].texto, "Data Inválida!");
}

// ---- calendar

TEST(frmCalendario, EscolherCancelarESemData) {
    // strAnoCalculo sets the working year. The calendar refuses earlier dates, and both globals
    // are restored at the end.
    RelogioNoDia relogio(QDate(2014, 3, 10));
    const QString ano = strAnoCalculo;
    strAnoCalculo = "2014";
    struct Caso {
        QString referencia;
        std::function<void(frmCalendario*)> acao;
        QString resultado;
    } casos[] = {
        {"",
         [](frmCalendario* f) {
             // With no reference date the calendar opens on today, which is fixed at 10-03-2014,
             // yet cancelling still returns the empty reference.
             EXPECT_EQ(f->MthCalendario->selectedDate(), QDate(2014, 3, 10));
             f->cmdCancelar->click();
         },
         ""},
        {"05-06-2014", [](frmCalendario* f) { f->cmdCancelar->click(); }, "05-06-2014"},
        {"05-06-2014", [](frmCalendario* f) { f->close(); }, "05-06-2014"},
        {"05-06-2014", [](frmCalendario* f) { f->cmdSemData->click(); }, ""},
        {"05-06-2014", [](frmCalendario* f) { f->cmdSelecionar->click(); }, "05-06-2014"},
        {"05-06-2014",
         [](frmCalendario* f) {
             f->MthCalendario->setSelectedDate(QDate(2014, 6, 20));
             // Emitting clicked, not just selecting, is what moves focus to cmdSelecionar, so that
             // Return then accepts the date.
             emit f->MthCalendario->clicked(QDate(2014, 6, 20));
             EXPECT_TRUE(f->cmdSelecionar->hasFocus());
             tecla(Qt::Key_Return);
         },
         "20-06-2014"},
        {"15-12-2013",
         [](frmCalendario* f) {
             // 31-12-2013 falls before the working year 2014, so the selection is clamped to
             // 01-01-2014, and that is the date returned.
             f->MthCalendario->setSelectedDate(QDate(2013, 12, 31)); // before the working year: refused
             EXPECT_EQ(f->MthCalendario->selectedDate(), QDate(2014, 1, 1));
             f->cmdSelecionar->click();
         },
         "01-01-2014"},
    };
    for (const auto& c : casos) {
        // Capturing c by reference is sound here, because Calendario blocks until the dialog
        // closes, before the loop moves on.
        esperarModal([&c](QDialog* d) { c.acao(static_cast<frmCalendario*>(d)); });
        EXPECT_EQ(frmCalendario::Calendario(c.referencia, "Data de Entrega"), c.resultado)
            << c.referencia.toStdString();
    }
    strAnoCalculo = ano;
}

// ---- on-screen keyboard

TEST(frmTeclado, AcentosMaiusculasEFim) {
    struct Caso {
        bool caps;
        QStringList teclas;
        QString texto;
    } casos[] = {
        {true, {"cmdAcentoDir", "cmdE"}, "É"},
        {true, {"cmdTilo", "cmdO"}, "Õ"},
        {true, {"cmdTilo", "cmdE"}, "E"},
        {false, {"cmdAcentoDir", "cmdE"}, "é"},
        {false, {"cmdTilo", "cmdA", "cmdAcentoEsq", "cmdO"}, "ãò"},
        {true, {"cmdAcentoDir", "cmdAcentoEsq", "cmdA"}, "À"},
        {true, {"cmdAcentoDir", "cmd5", "cmdA"}, "5A"},
        {true, {"cmdAcentoDir", "cmdBack", "cmdA"}, "A"},
        {false, {"cmdÇ", "cmdQ", "cmdEspaco", "cmdEuro"}, "çq €"},
        {true, {"cmdBack"}, ""},
    };
    // preparar(false, false) starts in capitals, and clicking chkCapsLock switches to lower case.
    // An accent key waits for the next key. The tilde on E is dropped, a second accent replaces
    // the first, and a digit or Back cancels the pending accent.
    for (const auto& c : casos) {
        frmTeclado t;
        t.preparar(false, false);
        if (!c.caps) t.chkCapsLock->click();
        for (const QString& n : c.teclas) {
            // tecla() looks a key up by object name and returns null for none, so the check stops
            // on a misspelt key.
            ASSERT_NE(t.tecla(n), nullptr) << n.toStdString();
            t.tecla(n)->click();
        }
        EXPECT_EQ(t.txtResultado->text(), c.texto) << c.teclas.join(' ').toStdString();
    }
    // Keys append at the end, whatever the caret; at most 100 characters.
    frmTeclado t;
    t.preparar(false, false);
    // With 99 characters and the caret at 3, the key is still appended at the end, the caret moves
    // to 100, and the next key is refused at the 100-character limit.
    t.txtResultado->setText(QString(99, 'x'));
    t.txtResultado->setCursorPosition(3);
    t.tecla("cmdB")->click();
    EXPECT_TRUE(t.txtResultado->text().endsWith("B"));
    EXPECT_EQ(t.txtResultado->cursorPosition(), 100);
    t.tecla("cmdC")->click();
    EXPECT_EQ(t.txtResultado->text().size(), 100);
}

TEST(frmTeclado, EnterPalavraPasseObservacoesEFechar) {
    esperarModal([](QDialog* d) {
        auto* t = static_cast<frmTeclado*>(d);
        // Teclado(true, …) masks the typed text, and Escape neither cancels nor closes.
        EXPECT_EQ(t->txtResultado->echoMode(), QLineEdit::Password);
        t->tecla("cmd1")->click();
        t->tecla("cmdA")->click();
        tecla(Qt::Key_Escape); // no cancel key
        EXPECT_TRUE(t->isVisible());
        t->cmdEnter->click();
    });
    EXPECT_EQ(frmTeclado::Teclado(true, false), "1A");

    const auto anterior = frmTeclado::escolherObservacao;
    // escolherObservacao is a replaceable chooser. It is swapped here for a 120-character text,
    // which the keyboard cuts to 100, and it is restored at the end.
    frmTeclado::escolherObservacao = [] { return QString(120, 'n'); };
    esperarModal([](QDialog* d) {
        auto* t = static_cast<frmTeclado*>(d);
        // The second argument of Teclado shows Frame2; with false it stays hidden.
        EXPECT_TRUE(t->Frame2->isHidden());
        t->tecla("cmd7")->click();
        t->cmdTemplates->click();
        tecla(Qt::Key_Return);
    });
    EXPECT_EQ(frmTeclado::Teclado(false, true), QString(100, 'n'));
    frmTeclado::escolherObservacao = [] { return QString(); };
    esperarModal([](QDialog* d) {
        auto* t = static_cast<frmTeclado*>(d);
        t->tecla("cmd7")->click();
        // An empty choice still replaces the text, so the "7" typed before it is lost.
        t->cmdTemplates->click();
        EXPECT_EQ(t->txtResultado->text(), "");
        t->tecla("cmd8")->click();
        // Closing the window discards the "8" typed after, and Teclado returns an empty string.
        t->close();
    });
    EXPECT_EQ(frmTeclado::Teclado(false, false), "");
    frmTeclado::escolherObservacao = anterior;
}

// ---- about box

TEST(frmAbout, VersaoEFecho) {
    struct Caso {
        QString versao, texto;
    } casos[] = {{"4.0.311", "Versão 4.0.311"},
                 {"04.00.0311", "Versão 4.0.311"},
                 {"2", "Versão 2.0.0"},
                 {"", "Versão 0.0.0"}};
    // Each part is read as a number, so leading zeros drop. Missing parts become 0: "2" gives
    // "2.0.0" and "" gives "0.0.0".
    for (const auto& c : casos)
        EXPECT_EQ(frmAbout::textoVersao(c.versao), c.texto);

    // Return and Escape each close the about box.
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Escape}) {
        frmAbout a;
        EXPECT_EQ(a.lblTitle->text(), "WQuorvant 2000");
        esperarModal([k](QDialog*) { tecla(k); });
        a.exec();
        EXPECT_FALSE(a.isVisible());
    }
}
