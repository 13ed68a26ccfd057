/*
 * Exercises two utility windows of company selection. frmEmpresaManual turns a typed
 * four-character code and a chosen stored server into connection values. frmSelEmpresa's server
 * menu opens frmSelEmpresas_Validacao modally and lists the companies again afterwards.
 * Screenshots of the manual and path windows are saved under /tmp.
 */
#include "SessaoBase.h"
#include "crypto/clsEncripta.h"
#include "session/JanelasManutencao.h"
#include "session/SelEmpresa.h"
#include "session/frmSelEmpresas_Validacao.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include "ui/listas/ListView.h"

namespace {

class MenuUtilitariosTeste : public teste::SessaoBase {};

TEST_F(MenuUtilitariosTeste, EscolhaManualDaEmpresa) {
    clsEncripta porta;
    // Two stored servers: the first with an encrypted password containing a quote, the second with
    // no login or password and type "Win".
    ListaAutenticacoes::regravar(
        {{1, "srvA", "sa", porta.Encripta(0, clsEncripta::ChaveServidores(), "x'y"), ""},
         {2, "srvB", "", "", "Win"}});
    frmEmpresaManual w;
    ASSERT_EQ(w.cboServidor->count(), 2);
    QString base, tipo, servidor, login, password;
    w.txtEmpresa->setText("001");
    // A three-character code is refused and leaves the output strings untouched.
    EXPECT_FALSE(w.escolha(base, tipo, servidor, login, password)) << "a code has four characters";
    EXPECT_TRUE(servidor.isEmpty());
    w.txtEmpresa->setText("0001");
    ASSERT_TRUE(w.escolha(base, tipo, servidor, login, password));
    // The base name is a fixed prefix followed by the four-character code.
    EXPECT_EQ(base, "Quorvant0001");
    EXPECT_EQ(tipo, "SQL");
    EXPECT_EQ(servidor, "srvA");
    EXPECT_EQ(password, "x'y") << "the chooser hands over the plain password";
    w.cboServidor->setCurrentIndex(1);
    ASSERT_TRUE(w.escolha(base, tipo, servidor, login, password));
    EXPECT_EQ(tipo, "Win");
    EXPECT_TRUE(password.isEmpty());
    w.show();
    ASSERT_TRUE(w.grab().save("/tmp/frmEmpresaManual.png"));
    frmCaminho c;
    c.txtCaminho->setText("/home/utilizador/empresas/");
    c.show();
    ASSERT_TRUE(c.grab().save("/tmp/frmCaminho.png"));
}

TEST_F(MenuUtilitariosTeste, ConfiguracoesAbremOEditorEListamDeNovo) {
    frmSelEmpresa f;
    ASSERT_TRUE(f.mnuConfigServer->isEnabled());
    EXPECT_FALSE(f.mnuDESACTIVAR->isVisible()) << "only under the program that owns the commands";
    f.txtAno->clear(); // every year
    bool editor = false;
    // The zero-delay timer runs inside the modal editor's event loop: it adds the test server,
    // saves and closes. editor records whether the active modal widget was the editor.
    QTimer::singleShot(0, [&] {
        auto* e = qobject_cast<frmSelEmpresas_Validacao*>(QApplication::activeModalWidget());
        editor = e != nullptr;
        if (!e) return;
        e->cmdAdicionar->click();
        e->txtServidor->setText(srv.servidor());
        e->txtLogin->setText(srv.login());
        e->txtPassword->setText(srv.password());
        e->cmdGravar->click();
        e->cmdFechar->click();
    });
    f.mnuConfigServer->trigger();
    EXPECT_TRUE(editor);
    // The listing finishes asynchronously, so the test waits up to 20000 ms before counting rows.
    ASSERT_TRUE(f.listagem().esperar(20000));
    EXPECT_EQ(f.lvwEmpresas->modelo().numLinhas(), 1) << "the company of the server just added";
}

} // namespace
