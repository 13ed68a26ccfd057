/*
 * Runs the login for the chosen company. Abrir picks the path from the session's authentication
 * type: with SQL the user types a login and password, with Windows the system account logs in at
 * once on first entry. cmdOk_Click passes the credentials to Login::confirmar. When they are
 * accepted it emits aceite and closes; when a password change is required it switches to the
 * change frame, where cmdConfirmar_Click stores the new password. The aceite and voltarSelecao
 * signals hand control to other windows. closeEvent saves the last login and, after a log-off,
 * runs the exit hook and closes the company connection.
 */
#include "session/frmLogin.h"

#include "core/KilmoConsultas.h"
#include "core/KilmoLigacao.h"
#include "core/Sessao.h"
#include "lookups/PesquisaTabelas.h"
#include "platform/Definicoes.h"
#include "platform/Prompt.h"
#include "session/Acessos.h"
#include "session/Ganchos.h"
#include "session/Login.h"
#include "session/Versoes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The "Tag" property "1" is what keyPressEvent checks to move focus to the next control on Enter.
QLineEdit* caixa(QWidget* pai, const char* nome, int maximo, bool password) {
    auto* t = new QLineEdit(pai);
    t->setObjectName(nome);
    t->setMaxLength(maximo);
    t->setProperty("Tag", "1");
    if (password) t->setEchoMode(QLineEdit::Password);
    return t;
}
// autoDefault is off so Enter never fires a button by itself; keyPressEvent decides what Enter
// does.
QPushButton* botao(QWidget* pai, const QString& texto, const char* nome) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}
} // namespace

frmLogin::frmLogin(QWidget* pai) : QWidget(pai) {
    setObjectName("frmLogin");
    // Every close deletes the window, so a closed login window cannot be shown again.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(strSessaoNomeEmpresa);
    if (!picIconePrograma.isNull()) setWindowIcon(picIconePrograma);

    // Hidden box that holds the user code returned by Login::confirmar; cmdConfirmar_Click passes
    // it on to mudarPassword.
    txtCodigo = caixa(this, "txtCodigo", 2, false);
    txtCodigo->hide();
    txtCodigo->setEnabled(false);
    lblLabels0 = new QLabel("Utilizador", this);
    lblLabels0->setObjectName("lblLabels0");
    txtLogin = caixa(this, "txtLogin", 50, false);
    cmdLogin = botao(this, "...", "cmdLogin");
    cmdLogin->setToolTip("Pesquisar Utilizadores");
    cmdLogin->setFixedWidth(26);
    cmdRecarregarAcessos = botao(this, "&A", "cmdRecarregarAcessos");
    cmdRecarregarAcessos->setToolTip("Recarregar Acessos do Utilizador Seleccionado");
    cmdRecarregarAcessos->setFixedWidth(26);
    lblLabels1 = new QLabel("Password", this);
    lblLabels1->setObjectName("lblLabels1");
    txtPassword = caixa(this, "txtPassword", 20, true);
    QFont f("Times New Roman", 18);
    txtPassword->setFont(f);
    // Hidden, but its state is still saved in closeEvent.
    chkUsaTeclado = new QCheckBox(this);
    chkUsaTeclado->setObjectName("chkUsaTeclado");
    chkUsaTeclado->hide();
    cmdOk = botao(this, "O&K", "cmdOk");
    cmdCancel = botao(this, "&Fechar", "cmdCancel");
    QFont negrito = cmdOk->font();
    negrito.setBold(true);
    cmdOk->setFont(negrito);
    cmdCancel->setFont(negrito);
    cmdOk->setMinimumHeight(34);
    cmdCancel->setMinimumHeight(34);

    fraMudaPass = new QFrame(this);
    fraMudaPass->setObjectName("fraMudaPass");
    fraMudaPass->setFrameShape(QFrame::StyledPanel);
    auto* l20 = new QLabel("Nova Password", fraMudaPass);
    l20->setObjectName("Label2_0");
    txtNovaPassword = caixa(fraMudaPass, "txtNovaPassword", 128, true);
    auto* l21 = new QLabel("Confirmação", fraMudaPass);
    l21->setObjectName("Label2_1");
    txtNovaPasswordConfirmacao = caixa(fraMudaPass, "txtNovaPasswordConfirmacao", 128, true);
    auto* l1 = new QLabel("(aplicável na primeira entrada ou por ordem do administrador)", fraMudaPass);
    l1->setObjectName("Label1");
    cmdConfirmar = botao(fraMudaPass, "&Confirmar", "cmdConfirmar");
    cmdCancelar = botao(fraMudaPass, "Cance&lar", "cmdCancelar");
    auto* gf = new QGridLayout(fraMudaPass);
    gf->addWidget(l20, 0, 0);
    gf->addWidget(txtNovaPassword, 0, 1, 1, 2);
    gf->addWidget(l21, 1, 0);
    gf->addWidget(txtNovaPasswordConfirmacao, 1, 1, 1, 2);
    gf->addWidget(cmdConfirmar, 2, 1);
    gf->addWidget(cmdCancelar, 2, 2);
    gf->addWidget(l1, 3, 0, 1, 3);
    fraMudaPass->hide();

    // Created without a parent; it belongs to the window once it is added to pilha.
    auto* g = new QGridLayout;
    g->addWidget(lblLabels0, 0, 0);
    g->addWidget(txtLogin, 0, 1);
    g->addWidget(cmdLogin, 0, 2);
    g->addWidget(cmdRecarregarAcessos, 0, 3);
    g->addWidget(lblLabels1, 1, 0);
    g->addWidget(txtPassword, 1, 1, 1, 3);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(chkUsaTeclado);
    botoes->addWidget(cmdOk);
    botoes->addWidget(cmdCancel);
    g->addLayout(botoes, 2, 1, 1, 3);
    g->setColumnStretch(1, 1);
    // The password-change frame lies over the login controls in a layout of
    // its own: a hidden frame across the controls' grid would take away the
    // spacing between its columns, and the labels would touch their boxes.
    auto* pilha = new QGridLayout(this);
    pilha->addLayout(g, 0, 0);
    // Both share cell 0,0. The frame stays hidden until modoMudarPassword turns it on.
    pilha->addWidget(fraMudaPass, 0, 0);

    // The chain also includes the frame's controls; Qt skips hidden widgets when moving focus, so
    // each mode tabs only through its own controls.
    setTabOrder(txtLogin, txtPassword);
    setTabOrder(txtPassword, cmdOk);
    setTabOrder(cmdOk, cmdCancel);
    setTabOrder(cmdCancel, txtNovaPassword);
    setTabOrder(txtNovaPassword, txtNovaPasswordConfirmacao);
    setTabOrder(txtNovaPasswordConfirmacao, cmdConfirmar);
    setTabOrder(cmdConfirmar, cmdCancelar);
    setTabOrder(cmdCancelar, cmdLogin);
    setTabOrder(cmdLogin, cmdRecarregarAcessos);
    resize(360, 150);

    connect(cmdOk, &QPushButton::clicked, this, &frmLogin::cmdOk_Click);
    // Fechar and Cancelar share this action: both go back to company selection, even from the
    // middle of a password change.
    const auto sair = [this] {
        emit voltarSelecao(); // the next window opens before this one closes
        close();
    };
    connect(cmdCancel, &QPushButton::clicked, this, sair);
    connect(cmdCancelar, &QPushButton::clicked, this, sair);
    connect(cmdConfirmar, &QPushButton::clicked, this, &frmLogin::cmdConfirmar_Click);
    connect(cmdLogin, &QPushButton::clicked, this, &frmLogin::cmdLogin_Click);
    connect(cmdRecarregarAcessos, &QPushButton::clicked, this, &frmLogin::cmdRecarregarAcessos_Click);
    // A login starting with "\" or "/" opens the users picker instead of being used as typed.
    connect(txtLogin, &QLineEdit::editingFinished, this, [this] {
        const QString t = txtLogin->text().trimmed();
        if (t.startsWith('\\') || t.startsWith('/')) cmdLogin_Click();
    });
}

void frmLogin::Abrir(bool blnPrimeiraEntrada) {
    // closeEvent reads this flag to decide whether to run the exit hook and close the company
    // connection.
    m_blnAposLogOff = !blnPrimeiraEntrada;
    if (strSessaoTipoAutentica.toUpper() == "SQL") {
        txtLogin->setEnabled(true);
        cmdLogin->setEnabled(true);
        // The login saved by closeEvent is filled in; when one is present, focus goes straight to
        // the password.
        txtLogin->setText(Definicoes::GetSetting(Programa::nome(), "frmLogin", "NomeUtilizador"));
        show();
        if (!txtLogin->text().trimmed().isEmpty())
            txtPassword->setFocus();
        else
            txtLogin->setFocus();
        return;
    }
    // Windows authentication: the account of the session, logged in at once.
    txtLogin->setEnabled(false);
    cmdLogin->setEnabled(false);
    txtLogin->setText(db::Embutido::contaSistema());
    if (blnPrimeiraEntrada) {
        show();
        // Lets the window paint before the login attempt blocks the event loop.
        QCoreApplication::processEvents();
        cmdOk_Click();
    } else {
        // After a log-off under Windows authentication no login is shown. Closing then finds
        // m_blnAposLogOff set, so the exit hook runs and the connection closes.
        emit voltarSelecao();
        close();
    }
}

void frmLogin::cmdOk_Click() {
    // The window stays disabled while confirmar runs, so a second OK or Enter arriving during that
    // time does nothing.
    if (!isEnabled()) return;
    setEnabled(false);
    Login::Estado estado;
    const Login::Resultado r = Login::confirmar(txtLogin->text(), txtPassword->text(), estado);
    setEnabled(true);
    switch (r) {
    case Login::Resultado::Aceite:
        // The login box takes the login as stored, which closeEvent then saves.
        txtLogin->setText(estado.loginGravado);
        // Cleared before close so closeEvent keeps the connection that was just opened.
        m_blnAposLogOff = false;
        m_aceite = true;
        emit aceite();
        close();
        return;
    case Login::Resultado::MudarPassword:
        txtCodigo->setText(estado.codigo);
        modoMudarPassword(true);
        return;
    // For any other result the password is selected for retyping.
    default:
        txtPassword->setFocus();
        txtPassword->selectAll();
        return;
    }
}

void frmLogin::modoMudarPassword(bool ligar) {
    // Hides every login control while the change frame is on and shows them again when it is off.
    for (QWidget* w : std::initializer_list<QWidget*>{txtLogin, txtPassword, cmdLogin, cmdRecarregarAcessos, cmdCancel,
                                                      cmdOk, lblLabels0, lblLabels1})
        w->setVisible(!ligar);
    fraMudaPass->setVisible(ligar);
    if (ligar) {
        fraMudaPass->raise();
        txtNovaPassword->clear();
        txtNovaPasswordConfirmacao->clear();
        txtNovaPassword->setFocus();
    }
}

void frmLogin::cmdConfirmar_Click() {
    if (txtNovaPassword->text() != txtNovaPasswordConfirmacao->text()) {
        Prompt::Pedido p;
        p.tipo = Prompt::Tipo::Mensagem;
        p.texto = "A Password e a Confirmação são diferentes!";
        p.botoes = {"OK"};
        p.extra.insert("icone", "exclamacao");
        Prompt::perguntar(p);
        txtNovaPasswordConfirmacao->setFocus();
        return;
    }
    // If the change fails, the frame stays open with the typed values.
    if (!Login::mudarPassword(txtLogin->text(), txtCodigo->text(), txtNovaPassword->text())) return;
    // After a change the company connection is closed and the user has to log in again with the
    // new password.
    Kilmo::Fecha_Conneccao(ConnEmpresa);
    modoMudarPassword(false);
    txtPassword->clear();
    txtPassword->setFocus();
}

// Opens the company database, named from a fixed prefix plus the session's company code, with the
// login and password typed in the window.
bool frmLogin::ligarComoUtilizador(db::Ligacao& lig, int16_t tempoLigacao) {
    QString pw = txtPassword->text(), tipo = strSessaoTipoAutentica;
    return Kilmo::Abre_Connexao(lig, strSessaoServidor, "Quorvant" + strSessaoEmpresa, txtLogin->text(), pw, QString(),
                                tipo, 0, tempoLigacao);
}

void frmLogin::cmdLogin_Click() {
    // The company's users, listed on a connection of the session's own
    // credentials; the chosen user's login goes into the login box. A "\" or
    // "/" in front of the box's text searches by login or by code.
    db::Ligacao lig;
    QString pw = strSessaoPassword, tipo = strSessaoTipoAutentica;
    // If the session's own credentials do not connect, both boxes are cleared and no picker opens.
    if (!Kilmo::Abre_Connexao(lig, strSessaoServidor, "Quorvant" + strSessaoEmpresa, strSessaoLogin, pw, QString(),
                              tipo, 0, 60)) {
        txtLogin->clear();
        txtPassword->clear();
        return;
    }
    // The picker writes the chosen login into txtLogin and runs on this connection, which is
    // closed right after.
    PesquisaTabelas::Utilizadores(nullptr, txtLogin, true, QString(), QString(), &lig);
    lig.fechar();
}

void frmLogin::cmdRecarregarAcessos_Click() {
    // Only for the user whose own credentials the server accepts.
    db::Ligacao lig;
    if (!ligarComoUtilizador(lig, 30)) {
        txtLogin->setFocus();
        return;
    }
    const QString codigo = Procura_Campo("Utilizador", "Codigo", "Login", txtLogin->text(), QString(), lig).trimmed();
    // Rights are rebuilt only for a user code that was found and is neither "00" nor "01".
    if (!codigo.isEmpty() && codigo != "00" && codigo != "01") {
        // ConnEmpresa is temporarily replaced by the user's own connection so that
        // CriaTodososAcessos writes through it, and it is restored right after.
        db::Ligacao anterior = ConnEmpresa;
        ConnEmpresa = lig;
        Acessos::CriaTodososAcessos(codigo, 1);
        ConnEmpresa = anterior;
    }
    lig.fechar();
    txtLogin->setFocus();
}

void frmLogin::closeEvent(QCloseEvent* e) {
    // The login and the check box state are saved together in one batch each time the window
    // closes.
    Definicoes::Lote(windowTitle())
        .guardar(Programa::nome(), "frmLogin", "NomeUtilizador", txtLogin->text())
        .guardar(Programa::nome(), "frmLogin", "chkUsaTeclado", chkUsaTeclado->isChecked() ? "1" : "0")
        .gravar();
    if (m_blnAposLogOff) {
        Ganchos::verificarCopias("AUTO", "Saida");
        m_blnAposLogOff = false;
        Kilmo::Fecha_Conneccao(ConnEmpresa);
    }
    e->accept();
}

void frmLogin::keyPressEvent(QKeyEvent* e) {
    // Escape means Cancelar in password-change mode and Fechar otherwise; both end in
    // voltarSelecao.
    if (e->key() == Qt::Key_Escape) {
        if (fraMudaPass->isVisible())
            cmdCancelar->click();
        else
            cmdCancel->click();
        return;
    }
    // Enter clicks a focused button or moves on from a box tagged "1"; anything else goes to the
    // default handling.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QWidget* w = focusWidget();
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            b->click();
            return;
        }
        if (w && w->property("Tag").toString() == "1") {
            focusNextChild();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}
