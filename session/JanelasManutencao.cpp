/*
 * Builds two small dialogs. The folder dialog is a text box that a folder picker can fill. The
 * manual company dialog lists the servers of the stored server list and takes a four-character
 * company code. escolha turns its current choice into connection data. SeleccionarEmpresa_MANUAL
 * shows the dialog and reads that data only when OK closes it.
 */
#include "session/JanelasManutencao.h"

#include "crypto/clsEncripta.h"
#include "session/Empresas.h"
#include "session/frmSelEmpresas_Validacao.h"
#include "ui/EDivFormularios.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Auto-default is off for every button here, so Enter goes to the one button marked as default
// (OK) and not to whichever button has focus.
QPushButton* botaoManutencao(QWidget* pai, const char* nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}
} // namespace

frmCaminho::frmCaminho(QWidget* pai) : QDialog(pai) {
    setObjectName("frmCaminho");
    setWindowTitle("Pasta de Origem");
    txtCaminho = new QLineEdit(this);
    txtCaminho->setObjectName("txtCaminho");
    txtCaminho->setMinimumWidth(320);
    cmdProcurar = botaoManutencao(this, "cmdProcurar", "...");
    cmdProcurar->setFixedWidth(32);
    cmdOk = botaoManutencao(this, "cmdOk", "O&K");
    cmdOk->setDefault(true);
    cmdCancelar = botaoManutencao(this, "cmdCancelar", "&Cancelar");
    EDiv::setCancel(cmdCancelar, true);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel("Pasta com os ficheiros da empresa", this), 0, 0, 1, 4);
    g->addWidget(txtCaminho, 1, 0, 1, 3);
    g->addWidget(cmdProcurar, 1, 3);
    g->addWidget(cmdOk, 2, 1);
    g->addWidget(cmdCancelar, 2, 2, 1, 2);
    g->setColumnStretch(0, 1);
    EDiv::instalarFiltro(this, {false, true});
    connect(cmdProcurar, &QPushButton::clicked, this, [this] {
        // The picker opens at the folder already typed. If it is cancelled, the picker returns an
        // empty path and the text is left as it was.
        const QString p = QFileDialog::getExistingDirectory(this, windowTitle(), txtCaminho->text());
        if (!p.isEmpty()) txtCaminho->setText(p);
    });
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    EDiv::CenterForm(this, pai);
}

frmEmpresaManual::frmEmpresaManual(QWidget* pai) : QDialog(pai) {
    setObjectName("frmEmpresaManual");
    setWindowTitle(QString::fromUtf8("Selecção Manual de Empresa"));
    cboServidor = new QComboBox(this);
    cboServidor->setObjectName("cboServidor");
    cboServidor->setMinimumWidth(260);
    // Each item shows the trimmed server name and carries four texts in a fixed order: server,
    // login, enciphered password, type. escolha reads them back by that position.
    for (const EntradaServidor& e : ListaServidores::ler(ListaAutenticacoes::kMaximoEditor))
        cboServidor->addItem(e.servidor.trimmed(),
                             QStringList{e.servidor, e.login, e.passwordCifrada, e.tipo});
    txtEmpresa = new QLineEdit(this);
    txtEmpresa->setObjectName("txtEmpresa");
    // Four characters at most, and escolha refuses fewer: " 12 " trims to "12" and is refused.
    txtEmpresa->setMaxLength(4);
    txtEmpresa->setFixedWidth(60);
    cmdOk = botaoManutencao(this, "cmdOk", "O&K");
    cmdOk->setDefault(true);
    cmdCancelar = botaoManutencao(this, "cmdCancelar", "&Cancelar");
    EDiv::setCancel(cmdCancelar, true);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel("Servidor", this), 0, 0);
    g->addWidget(cboServidor, 0, 1, 1, 2);
    g->addWidget(new QLabel(QString::fromUtf8("Código da Empresa"), this), 1, 0);
    g->addWidget(txtEmpresa, 1, 1);
    g->addWidget(cmdOk, 2, 1);
    g->addWidget(cmdCancelar, 2, 2);
    setTabOrder(cboServidor, txtEmpresa);
    setTabOrder(txtEmpresa, cmdOk);
    setTabOrder(cmdOk, cmdCancelar);
    EDiv::instalarFiltro(this, {false, true});
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    EDiv::CenterForm(this, pai);
}

bool frmEmpresaManual::escolha(QString& base, QString& tipo, QString& servidor, QString& login,
                               QString& password) const {
    const QString codigo = txtEmpresa->text().trimmed();
    const QStringList e = cboServidor->currentData().toStringList();
    // With no server in the list, the current data is an empty list, so this check fails. On a
    // false return the five outputs are left as the caller passed them.
    if (codigo.size() != 4 || e.size() != 4) return false;
    clsEncripta porta;
    base = "Quorvant" + codigo;
    // A blank authentication type becomes "SQL".
    tipo = e[3].trimmed().isEmpty() ? QString("SQL") : e[3];
    servidor = e[0];
    login = e[1];
    // A blank stored password stays empty, and so does one that cannot be deciphered.
    password = e[2].trimmed().isEmpty()
                   ? QString()
                   : porta.Desencripta(0, clsEncripta::ChaveServidores(), e[2]).value_or(QString());
    return true;
}

void frmEmpresaManual::SeleccionarEmpresa_MANUAL(QString& base, QString& tipo, QString& servidor,
                                                 QString& login, QString& password) {
    // Cancelling, or OK with an incomplete choice, leaves the outputs untouched.
    if (exec() == QDialog::Accepted) escolha(base, tipo, servidor, login, password);
}
