// The address editor, the street fill through the street picker and the
// geographic position dialog.
#include "BaseMoradas.h"
#include "Modais.h"
#include "entities/KilmoMoradas.h"
#include "entities/frmLocalizacaoGeografica.h"
#include "entities/frmMoradasADD.h"
#include "entities/frmTabPostalRuas.h"
#include "ui/listas/ModeloLista.h"

#include <QTest>

using namespace Moradas;

namespace teste {
namespace {

class Editor : public BaseMoradas {
protected:
    QStringList mensagens() {
        QStringList r;
        for (const auto& p : respostas.pedidos()) r << p.texto;
        respostas.limpar();
        return r;
    }
};

// With "002" as the highest address code, the next code is proposed unpadded as "3". The fields
// start from the client's own record, except the mobile number, and the postal label shows the
// TabPostal description.
TEST_F(Editor, NovaMoradaComecaComoAFichaEVerificaOCodigo) {
    morada("Cliente", "C1", "002");
    frmMoradasADD f(gemeo(Tipo::Cliente));
    f.preparar("C1", "");
    EXPECT_EQ(f.txtCodigo->text(), "3");
    EXPECT_TRUE(f.txtCodigo->isEnabled());
    EXPECT_EQ(f.txtDescricao->text(), "Cliente Um");
    EXPECT_EQ(f.txtMorada->text(), "Rua Direita 1");
    EXPECT_EQ(f.lblCodPost->text(), "LISBOA");
    EXPECT_EQ(f.txtTelemovel->text(), "");
    EXPECT_EQ(f.txtFax->text(), "210000001");
    // Each row gives the typed code, the text left after `validarCodigo` and the expected message.
    // Codes are left-padded with zeros to three characters ("7" becomes "007", "A" becomes "00A").
    // "0" and "000" pad to the reserved code and are cleared. "2" pads to the existing "002" and
    // is cleared.
    const struct {
        const char* typed;
        const char* left;
        const char* message;
    } casos[] = {{"7", "007", nullptr},
                 {"0", "", "Código Reservado!"},
                 {"000", "", "Código Reservado!"},
                 {"2", "", "Registo Já Existente!"},
                 {"A", "00A", nullptr}};
    for (const auto& c : casos) {
        f.txtCodigo->setText(c.typed);
        f.validarCodigo();
        EXPECT_EQ(f.txtCodigo->text(), QString(c.left)) << c.typed;
        EXPECT_EQ(mensagens(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList()) << c.typed;
    }
}

// When an address is edited, its code cannot change. Latitude is not on the form, so it is carried
// in `strLatitude` and written back unchanged. Utilizador takes the session user "07".
TEST_F(Editor, AlteracaoReescreveDadosENaoOCodigo) {
    morada("Cliente", "C1", "005", {{"Morada", "M"}, {"CodPost", "1000-001"}, {"Latitude", "38.7"}});
    frmMoradasADD f(gemeo(Tipo::Cliente));
    f.preparar("C1", "005");
    EXPECT_FALSE(f.txtCodigo->isEnabled());
    EXPECT_FALSE(f.cmdProximoCodigo->isEnabled());
    EXPECT_EQ(f.strLatitude, "38.7");
    f.txtDescricao->setText("Nova");
    f.gravar();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(valor("SELECT Descricao || '|' || Latitude || '|' || Utilizador FROM ClientesMoradas WHERE Codigo='005'"),
              "Nova|38.7|07");
}

TEST_F(Editor, GravarRecusadoDeixaOEditorComOsDados) {
    morada("Cliente", "C1", "999");
    frmMoradasADD f(gemeo(Tipo::Cliente));
    // The highest code "999" makes the proposal "1000", which `gravar` refuses because it is
    // longer than three characters.
    f.preparar("C1", "");
    // A proposal past "999" is shown whole and never stored.
    EXPECT_EQ(f.txtCodigo->text(), "1000");
    f.gravar();
    EXPECT_EQ(mensagens(), QStringList{"O Código da Morada não pode ter mais de 3 caracteres (1000)!"});
    // A required field left blank takes the focus: no message, nothing written.
    f.show();
    QApplication::setActiveWindow(&f);
    f.txtCodigo->setText("010");
    f.txtMorada->setText(" ");
    f.txtCodPost->clear();
    f.txtTelefone->setFocus();
    f.gravar();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.txtMorada));
    EXPECT_EQ(mensagens(), QStringList());
    f.txtCodPost->setText("1000-001");
    f.txtMorada->setText("Rua X");
    // Another user stores the same code meanwhile: refused, never overwritten.
    db::Ligacao o = outra();
    ASSERT_TRUE(o.executar("INSERT INTO ClientesMoradas (Cliente, Codigo, Descricao) VALUES ('C1', '010', 'Dele')"));
    f.gravar();
    EXPECT_EQ(mensagens(), QStringList{"Registo Já Existente!"});
    EXPECT_EQ(valor("SELECT Descricao FROM ClientesMoradas WHERE Codigo='010'"), "Dele");
    // Another connection holds a write lock: the failure is reported.
    f.txtCodigo->setText("011");
    // The open transaction with a delete holds the write lock while `gravar` runs. Only the count
    // of messages is fixed, not their text. The rollback then releases the lock and keeps "999".
    ASSERT_TRUE(o.iniciarTransacao());
    ASSERT_TRUE(o.executar("DELETE FROM ClientesMoradas WHERE Codigo='999'"));
    f.gravar();
    const QStringList m = mensagens();
    ASSERT_EQ(m.size(), 1);
    ASSERT_TRUE(o.anularTransacao());
    // The entity deleted meanwhile.
    ASSERT_TRUE(o.executar("DELETE FROM Clientes"));
    f.gravar();
    EXPECT_EQ(mensagens(), QStringList{"Cliente Eliminado por outro Utilizador"});
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.txtMorada->text(), "Rua X");
    // The two rows left are "999" and the other user's "010".
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ClientesMoradas"), 2);
}

// The stored postal code "9999-999" is not in TabPostal, so loading clears the field and its label
// and reports the code. Saving then leaves the stored value alone until a known code is entered
// and validated.
TEST_F(Editor, CodigoPostalSoFicaQuandoATabelaOTem) {
    morada("Fornece", "F1", "003", {{"Morada", "M"}, {"CodPost", "9999-999"}});
    frmMoradasADD f(gemeo(Tipo::Fornecedor));
    f.preparar("F1", "003");
    EXPECT_EQ(f.txtCodPost->text(), "");
    EXPECT_EQ(f.lblCodPost->text(), "");
    EXPECT_EQ(mensagens(), QStringList{"Código Postal Inexistente (9999-999)"});
    f.gravar(); // the address cannot be saved again without a postal code
    EXPECT_EQ(valor("SELECT CodPost FROM ForneceMoradas"), "9999-999");
    f.txtCodPost->setText("1000-001");
    f.validarCodPost();
    EXPECT_EQ(f.lblCodPost->text(), "LISBOA");
    f.gravar();
    EXPECT_EQ(valor("SELECT CodPost FROM ForneceMoradas"), "1000-001");
}

// The supplier editor has no geographic position button. For an owner that does not exist, no code
// is proposed, and saving with every required field filled reports the owner's table name as
// deleted.
TEST_F(Editor, FornecedorSemPosicaoGeograficaEEntidadeInexistente) {
    frmMoradasADD f(gemeo(Tipo::Fornecedor));
    EXPECT_EQ(f.cmdLocalizacaoGeografica, nullptr);
    EXPECT_EQ(f.windowTitle(), "Morada do Fornecedor (Manutenção)");
    f.preparar("NAOHA", "");
    EXPECT_EQ(f.txtCodigo->text(), "");
    for (auto* c : {f.txtCodigo, f.txtDescricao, f.txtMorada, f.txtCodPost}) c->setText("001");
    f.gravar();
    EXPECT_EQ(mensagens(), QStringList{"Fornece Eliminado por outro Utilizador"});
}

// Three streets for "4000-001" are inserted out of order, and the picker must list them sorted.
// "5000-001" has one street with an empty name, and "9999-999" has none.
TEST_F(Editor, RuaPeloCodigoPostal) {
    inserir("TabPostal", {{"Codigo", "4000-001"}, {"Descricao", "PORTO"}, {"Rua", "Rua C"}});
    inserir("TabPostal", {{"Codigo", "4000-001"}, {"Descricao", "PORTO"}, {"Rua", "Rua A"}});
    inserir("TabPostal", {{"Codigo", "4000-001"}, {"Descricao", "PORTO"}, {"Rua", "Rua B"}});
    inserir("TabPostal", {{"Codigo", "5000-001"}, {"Descricao", "VILA"}, {"Rua", ""}});
    enum Picker { None, Choose2, Cancel, CloseBox };
    const struct {
        const char* postal;
        Picker picker;
        const char* rua;
        const char* morada;
    } casos[] = {{"1000-001", None, "Rua Direita", "Rua Direita, 12"},
                 {"4000-001", Choose2, "Rua B", "Rua B, 12"},
                 {"4000-001", Cancel, "typed", "typed 12"},
                 {"4000-001", CloseBox, "typed", "typed 12"},
                 {"5000-001", None, "", ", 12"},
                 {"9999-999", None, "", ", 12"}};
    for (const auto& c : casos) {
        frmMoradasADD f(gemeo(Tipo::Cliente));
        f.preparar("C1", "");
        f.txtCodPost->setText(c.postal);
        f.txtRua->setText("typed");
        f.txtPolicia->setText("12");
        f.txtMorada->setText("typed 12");
        QStringList ruas;
        bool hidden = false;
        if (c.picker != None)
            quandoAparecer<frmTabPostalRuas>("frmTabPostalRuas", [&](frmTabPostalRuas* p) {
                const ModeloLista& m = p->lvwRuas->modelo();
                // Model rows are counted from 1, and column 3 holds the street name.
                for (int i = 1; i <= m.numLinhas(); ++i) ruas << m.texto(i, 3);
                hidden = p->lvwRuas->isColumnHidden(0) || p->lvwRuas->columnWidth(0) == 0;
                if (c.picker == Choose2) {
                    // Row 2 of the sorted list is "Rua B".
                    p->lvwRuas->modelo().setAtual(2);
                    QTest::mouseClick(p->cmdSeleccionar, Qt::LeftButton);
                } else if (c.picker == Cancel) {
                    QTest::mouseClick(p->cmdCancelar, Qt::LeftButton);
                } else {
                    p->close();
                }
            });
        f.actualizaMorada();
        EXPECT_EQ(f.txtRua->text(), QString(c.rua)) << c.postal << c.picker;
        EXPECT_EQ(f.txtMorada->text(), QString(c.morada)) << c.postal << c.picker;
        if (c.picker != None) {
            EXPECT_EQ(ruas, QStringList({"Rua A", "Rua B", "Rua C"}));
            EXPECT_TRUE(hidden);
        }
    }
    // `CodigoPostalRuas_lng` counts the streets of a postal code: 1 for "1000-001", 0 for an
    // unknown one.
    EXPECT_EQ(Kilmo::CodigoPostalRuas_lng("1000-001"), 1);
    EXPECT_EQ(Kilmo::CodigoPostalRuas_lng("9999-999"), 0);
}

// On an empty list, Seleccionar does nothing and the window stays open; closing it with Cancelar
// makes `AbreRuas` return 0.
TEST_F(Editor, SeleccionarInerteNaListaVazia) {
    int chamadas = 0;
    quandoAparecer<frmTabPostalRuas>("frmTabPostalRuas", [&](frmTabPostalRuas* p) {
        ++chamadas;
        QTest::mouseClick(p->cmdSeleccionar, Qt::LeftButton);
        EXPECT_TRUE(p->isVisible());
        QTest::mouseClick(p->cmdCancelar, Qt::LeftButton);
    });
    EXPECT_EQ(frmTabPostalRuas::AbreRuas("NAOHA"), 0);
    EXPECT_EQ(chamadas, 1);
}

// Continuar copies the three fields back. The latitude keeps its comma. keyClicks appends to the
// "2" already in the field, and the longitude is cut at 20 characters: "2-9.14 graus 1234567". The
// cleared altitude comes back empty.
TEST_F(Editor, PosicaoGeograficaSoComContinuar) {
    QString lat = "1", lon = "2", alt = "3";
    quandoAparecer<frmLocalizacaoGeografica>("frmLocalizacaoGeografica", [](frmLocalizacaoGeografica* d) {
        d->txtLatitude->setText("38,71");
        QTest::keyClicks(d->txtLongitude, "-9.14 graus 123456789012345");
        d->txtAltitude->clear();
        QTest::mouseClick(d->cmdContinuar, Qt::LeftButton);
    });
    frmLocalizacaoGeografica::Abrir(lat, lon, alt);
    EXPECT_EQ(QStringList({lat, lon, alt}), QStringList({"38,71", "2-9.14 graus 1234567", ""}));
    // The dialog opens with the current values. Cancelar and the close box both leave them
    // unchanged even after an edit.
    for (bool fecho : {false, true}) {
        quandoAparecer<frmLocalizacaoGeografica>("frmLocalizacaoGeografica", [fecho](frmLocalizacaoGeografica* d) {
            EXPECT_EQ(d->txtLatitude->text(), "38,71");
            d->txtLatitude->setText("x");
            if (fecho)
                d->close();
            else
                QTest::mouseClick(d->cmdCancelar, Qt::LeftButton);
        });
        frmLocalizacaoGeografica::Abrir(lat, lon, alt);
        EXPECT_EQ(lat, "38,71");
    }
}

} // namespace
} // namespace teste
