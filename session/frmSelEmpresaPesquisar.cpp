/*
 * Lists companies for the caller to pick from. When blnGruposEmpresas is set, the list is filled
 * in one step from the grouped companies. Otherwise ListagemEmpresas queries the servers of the
 * authentication list, and each servidorListado adds that server's rows as it arrives. escolher
 * runs the dialog modally and returns the current row when the dialog is accepted. CarregarDados
 * copies that row's fields into the caller's objects through their "text" property.
 */
#include "session/frmSelEmpresaPesquisar.h"

#include "core/CaixaMensagem.h"
#include "core/ParametrosEmpresa.h"
#include "core/Sessao.h"
#include "session/SelEmpresa.h"
#include "session/frmSelEmpresas_Validacao.h"
#include "ui/EDivFormularios.h"
#include "ui/listas/Listas.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QPushButton>

frmSelEmpresaPesquisar::frmSelEmpresaPesquisar(QWidget* pai) : QDialog(pai) {
    setObjectName("frmSelEmpresaPesquisar");
    setWindowTitle("Selector de Empresas");
    if (!picIconePrograma.isNull()) setWindowIcon(picIconePrograma);
    lvwEmpresas = new ListView(this);
    lvwEmpresas->setObjectName("lvwEmpresas");
    Empresa_Validacoes::prepararLista(*lvwEmpresas);
    cmdOk = new QPushButton("O&K", this);
    cmdOk->setObjectName("cmdOk");
    cmdCancelar = new QPushButton("&Cancelar", this);
    cmdCancelar->setObjectName("cmdCancelar");
    for (QPushButton* b : {cmdOk, cmdCancelar})
        b->setAutoDefault(false);
    auto* g = new QGridLayout(this);
    g->addWidget(lvwEmpresas, 0, 0, 1, 3);
    g->addWidget(cmdOk, 1, 1);
    g->addWidget(cmdCancelar, 1, 2);
    g->setColumnStretch(0, 1);
    setTabOrder(lvwEmpresas, cmdOk);
    setTabOrder(cmdOk, cmdCancelar);
    resize(560, 340);
    EDiv::instalarFiltro(this);

    m_listagem = new ListagemEmpresas(this);
    connect(m_listagem, &ListagemEmpresas::servidorListado, this,
            [this](const ResultadoServidor& r) { Empresa_Validacoes::mostrar(*lvwEmpresas, r); });
    connect(cmdOk, &QPushButton::clicked, this, &frmSelEmpresaPesquisar::cmdOk_Click);
    connect(lvwEmpresas, &ListView::doubleClicked, this, &frmSelEmpresaPesquisar::cmdOk_Click);
    connect(lvwEmpresas, &ListView::ColumnClick, this,
            [this](int coluna) { Kilmo::OrdenaLista(*lvwEmpresas, int16_t(coluna)); });
    connect(cmdCancelar, &QPushButton::clicked, this, &frmSelEmpresaPesquisar::cmdCancelar_Click);

    EDiv::CenterForm(this);
    // With blnInibeFormLoad set, nothing is loaded; the list stays empty and OK does nothing.
    if (blnInibeFormLoad) return;
    carregar();
}

void frmSelEmpresaPesquisar::carregar() {
    lvwEmpresas->modelo().limparLinhas();
    if (blnGruposEmpresas) {
        QString vazia;
        Empresa_Validacoes::Carregar_Empresas_LVW(*lvwEmpresas, QString(), QString(), vazia, QString(),
                                                  QString(), QString());
        return;
    }
    // Every server at once: one that does not answer holds up none of the others.
    m_listagem->iniciar(ListaServidores::ler(ListaAutenticacoes::kMaximoEditor), QString(), QString());
}

std::optional<LinhaEmpresa> frmSelEmpresaPesquisar::selecionada() const {
    const ModeloLista& m = lvwEmpresas->modelo();
    // Rows are numbered from 1; a current row of 0 means nothing is selected, and the result is
    // then empty.
    if (m.numLinhas() == 0 || m.atual() == 0) return std::nullopt;
    return SelEmpresa::linha(m, m.atual());
}

void frmSelEmpresaPesquisar::cmdOk_Click() {
    // OK on an empty list does nothing. With rows but none current, the dialog is accepted and
    // escolher returns nothing.
    if (lvwEmpresas->modelo().numLinhas() == 0) return;
    accept();
}

void frmSelEmpresaPesquisar::cmdCancelar_Click() {
    // Clearing the rows first makes selecionada empty, so a cancel can never pass on a row.
    lvwEmpresas->modelo().limparLinhas();
    QCoreApplication::processEvents();
    reject();
}

void frmSelEmpresaPesquisar::closeEvent(QCloseEvent* e) {
    // Closing by the title bar is a cancel: the caller receives nothing.
    lvwEmpresas->modelo().limparLinhas();
    e->accept();
    QDialog::closeEvent(e);
}

std::optional<LinhaEmpresa> frmSelEmpresaPesquisar::escolher(QWidget* pai) {
    frmSelEmpresaPesquisar f(pai);
    if (f.exec() != QDialog::Accepted) return std::nullopt;
    // Read before the dialog on the stack is destroyed.
    return f.selecionada();
}

void frmSelEmpresaPesquisar::CarregarDados(QObject* strServidor, QObject* strCodEmpresa, QObject* strLogin,
                                           QObject* strPassword, QObject* strAno, QObject* strTipoAutentica,
                                           QObject* strNomeEmpresa) {
    const auto definir = [](QObject* alvo, const QString& texto) {
        // On an object without a declared "text" property, setProperty adds a dynamic property of
        // that name.
        if (alvo) alvo->setProperty("text", texto);
    };
    for (QObject* alvo :
         {strServidor, strCodEmpresa, strLogin, strPassword, strNomeEmpresa, strAno, strTipoAutentica})
        definir(alvo, QString());
    const auto l = escolher();
    if (!l) return;
    definir(strServidor, l->servidor);
    definir(strCodEmpresa, l->codigo);
    definir(strLogin, l->login);
    definir(strPassword, l->passwordCifrada);
    definir(strNomeEmpresa, l->nome);
    definir(strAno, l->ano);
    definir(strTipoAutentica, l->tipo);
}
