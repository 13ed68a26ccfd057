/*
 * Shows the overdue-documents alert as a fixed-size tool dialog with a blinking red headline, the
 * refusal text and the client's description. Mensagem_Vencimentos_int builds a dialog, prepares it
 * for one client, runs it modally and answers m_resultado. The unblocking path is desbloquear
 * followed by confirmar: the first opens and enlarges the password frame for the client's
 * authorised user, and the second checks the typed password and sets the result to 1. Both Ok and
 * a good password close the dialog by hiding it, which ends the modal run. The two lookups in
 * Moradas read the company connection directly.
 */
#include "entities/frmClienteBloqueioDocumentos_ALERT.h"

#include "core/CaixaMensagem.h"
#include "core/EDivPassword.h"
#include "core/KilmoConsultas.h"
#include "core/Sessao.h"
#include "entities/JanelasMoradas.h"

namespace {
// Sizes are in twips. The closed height ends just below the buttons, which stop at 1580, so only
// the top of the disabled frame shows. The open height of 3540 takes in the whole frame, which
// ends at 3015.
constexpr int kLargura = 7695;
constexpr int kAlturaFechada = 2100;
constexpr int kAlturaAberta = 3540;

// Each coordinate is converted to pixels on its own, so the rectangle is laid out in the same
// twips as the sizes above.
QRect twips(int x, int y, int w, int h) { return {EDiv::pixels(x), EDiv::pixels(y), EDiv::pixels(w), EDiv::pixels(h)}; }
} // namespace

namespace Moradas {
// Answers nothing when the read fails or the user has no row. Both sides are trimmed and
// upper-cased before comparing, so a stored " abc " matches a typed "ABC".
std::optional<bool> passwordAutorizada(const QString& utilizador, const QString& digitada) {
    db::Recordset rs = ConnEmpresa.abrirRs("SELECT Password FROM Utilizador" + ConnEmpresa.dialecto().semBloqueio() +
                                               " WHERE Codigo = ?",
                                           {utilizador});
    if (!rs.aberto() || rs.eof()) return std::nullopt;
    const QString guardada = EDiv::Decrypt(rs.texto(0)).trimmed().toUpper();
    return !guardada.isEmpty() && guardada == digitada.trimmed().toUpper();
}

// Answers empty when the read fails or the client has no row. An empty answer keeps cmdDesbloquear
// hidden and makes desbloquear do nothing.
QString utilizadorAutorizado(const QString& cliente) {
    db::Recordset rs = ConnEmpresa.abrirRs("SELECT DocVencUtilizador FROM Clientes" +
                                               ConnEmpresa.dialecto().semBloqueio() + " WHERE Codigo = ?",
                                           {cliente});
    return rs.aberto() && !rs.eof() ? rs.texto(0).trimmed() : QString();
}
} // namespace Moradas

frmClienteBloqueioDocumentos_ALERT::frmClienteBloqueioDocumentos_ALERT(QWidget* parent) : QDialog(parent) {
    JanelasMoradas::prepararDialogo(this, "frmClienteBloqueioDocumentos_ALERT",
                             QStringLiteral("Controlo de Documentos Vencidos"));
    // Removes the title bar's close button, leaving Ok and the password as the intended ways out.
    setWindowFlags((windowFlags() & ~Qt::WindowCloseButtonHint) | Qt::Tool);
    QFont grande = font();
    grande.setPointSizeF(9.75);
    lblMensagem1 = JanelasMoradas::criar<QLabel>(this, "lblMensagem1", QString());
    lblMensagem1->setGeometry(twips(120, 120, 7455, 375));
    QFont negrito = grande;
    negrito.setBold(true);
    lblMensagem1->setFont(negrito);
    lblMensagem1->setStyleSheet(QStringLiteral("color: red"));
    lblMensagem2 = JanelasMoradas::criar<QLabel>(this, "lblMensagem2", QString());
    lblMensagem2->setGeometry(twips(120, 600, 7455, 615));
    lblMensagem2->setFont(grande);
    lblMensagem2->setWordWrap(true);
    cmdOk = JanelasMoradas::botao(this, "cmdOk", QStringLiteral("Ok"));
    cmdOk->setGeometry(twips(120, 1280, 1335, 300));
    QFont botao = cmdOk->font();
    botao.setBold(true);
    cmdOk->setFont(botao);
    cmdDesbloquear = JanelasMoradas::botao(this, "cmdDesbloquear", QStringLiteral("&Desbloquear Lançamento"));
    cmdDesbloquear->setGeometry(twips(1560, 1280, 6015, 300));
    cmdDesbloquear->hide();
    fraControlo = JanelasMoradas::criar<QGroupBox>(this, "fraControlo", QString());
    fraControlo->setGeometry(twips(120, 1680, 7455, 1335));
    fraControlo->setEnabled(false);
    auto* l1 = new QLabel(QStringLiteral("Utilizador"), fraControlo);
    l1->setObjectName(QStringLiteral("Label1"));
    l1->setGeometry(twips(120, 240, 1335, 255));
    lblUtilizadorCodigo = JanelasMoradas::criar<QLabel>(fraControlo, "lblUtilizadorCodigo", QString());
    lblUtilizadorCodigo->setGeometry(twips(1560, 240, 855, 255));
    lblUtilizadorLogin = JanelasMoradas::criar<QLabel>(fraControlo, "lblUtilizadorLogin", QString());
    lblUtilizadorLogin->setGeometry(twips(2520, 240, 4815, 255));
    // Boxes the two read-only values on the base background so they look like fields.
    for (QLabel* l : {lblUtilizadorCodigo, lblUtilizadorLogin}) {
        l->setFrameShape(QFrame::Box);
        l->setAutoFillBackground(true);
        l->setBackgroundRole(QPalette::Base);
    }
    auto* l2 = new QLabel(QStringLiteral("Password"), fraControlo);
    l2->setObjectName(QStringLiteral("Label1"));
    l2->setGeometry(twips(120, 600, 1335, 255));
    txtPassword = JanelasMoradas::criar<QLineEdit>(fraControlo, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setGeometry(twips(1560, 600, 5775, 285));
    cmdConfirma = JanelasMoradas::botao(fraControlo, "cmdConfirma", QStringLiteral("&Confirmação"));
    cmdConfirma->setGeometry(twips(1560, 960, 1335, 255));
    setTabOrder(cmdOk, cmdDesbloquear);
    setTabOrder(cmdDesbloquear, txtPassword);
    setTabOrder(txtPassword, cmdConfirma);

    tmrMensagem = new QTimer(this);
    tmrMensagem->setObjectName(QStringLiteral("tmrMensagem"));
    tmrMensagem->setInterval(500);
    // Each tick flips the headline's visibility every 500 ms. The timer starts at the end of the
    // constructor and runs for the dialog's whole life.
    connect(tmrMensagem, &QTimer::timeout, this, [this] { lblMensagem1->setVisible(lblMensagem1->isHidden()); });
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        m_resultado = 0;
        hide();
    });
    connect(cmdDesbloquear, &QPushButton::clicked, this, &frmClienteBloqueioDocumentos_ALERT::desbloquear);
    connect(cmdConfirma, &QPushButton::clicked, this, &frmClienteBloqueioDocumentos_ALERT::confirmar);
    setFixedSize(EDiv::pixels(kLargura), EDiv::pixels(kAlturaFechada));
    if (!blnInibeFormLoad) EDiv::CenterForm(this);
    tmrMensagem->start();
}

// Resets the result and keeps the client for desbloquear. When the client's row is found, its
// description is appended on a new line in parentheses, e.g. "Mensagem2\r\n( Name )".
void frmClienteBloqueioDocumentos_ALERT::preparar(const QString& strMensagem1, const QString& Mensagem2,
                                                  const QString& Cliente) {
    m_resultado = 0;
    m_cliente = Cliente;
    QString detalhe = Mensagem2;
    db::Recordset rs = ConnEmpresa.abrirRs("SELECT Descricao FROM Clientes" + ConnEmpresa.dialecto().semBloqueio() +
                                               " WHERE Codigo = ?",
                                           {Cliente});
    if (rs.aberto() && !rs.eof()) detalhe += "\r\n( " + rs.texto(0) + " )";
    rs.fechar();
    lblMensagem1->setText(strMensagem1);
    lblMensagem2->setText(detalhe);
    cmdDesbloquear->setVisible(!Moradas::utilizadorAutorizado(Cliente).isEmpty());
}

// Reads the authorised user again instead of keeping it from preparar. The user's login is shown
// next to the code.
void frmClienteBloqueioDocumentos_ALERT::desbloquear() {
    const QString utilizador = Moradas::utilizadorAutorizado(m_cliente);
    if (utilizador.isEmpty()) return;
    fraControlo->setEnabled(true);
    setFixedSize(EDiv::pixels(kLargura), EDiv::pixels(kAlturaAberta));
    lblUtilizadorCodigo->setText(utilizador);
    lblUtilizadorLogin->setText(Procura_Campo("Utilizador", "Login", "Codigo", utilizador));
    txtPassword->setFocus();
}

// Answers nothing when the user's row is missing or the read fails, and then the dialog silently
// stays open. A wrong password keeps the result at 0 and returns focus to the field.
void frmClienteBloqueioDocumentos_ALERT::confirmar() {
    const std::optional<bool> certa = Moradas::passwordAutorizada(lblUtilizadorCodigo->text(), txtPassword->text());
    if (!certa) return;
    if (*certa) {
        m_resultado = 1;
        hide();
        return;
    }
    CaixaMensagem::mostrar(QStringLiteral("Password Inválida!"), "critico");
    txtPassword->setFocus();
}

// Builds a fresh dialog on every call, so no state carries over between alerts.
int16_t frmClienteBloqueioDocumentos_ALERT::Mensagem_Vencimentos_int(const QString& strMensagem1,
                                                                    const QString& Mensagem2, const QString& Cliente) {
    frmClienteBloqueioDocumentos_ALERT f;
    f.preparar(strMensagem1, Mensagem2, Cliente);
    f.exec();
    return f.m_resultado;
}
