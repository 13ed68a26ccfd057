/*
 * Edits the list of server authentications. The rows come from ListaServidores into a four-column
 * list, and the add and change commands edit them in the overlay frame fraDados. Edits stay in the
 * list only until done, or the destructor if done never ran, writes every row back through
 * ListaAutenticacoes::juntar. The m_gravada flag makes sure the rows are written only once. juntar
 * removes every numbered key from 1 to kMaximoEditor and then writes the rows numbered again from
 * 1.
 */
#include "session/frmSelEmpresas_Validacao.h"

#include "core/CaixaMensagem.h"
#include "crypto/clsEncripta.h"
#include "platform/Definicoes.h"
#include "ui/EDivFormularios.h"
#include "ui/frmMsgBox.h"
#include "ui/listas/Listas.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace ListaAutenticacoes {
// Example: four saved entries with the second one deleted leave three rows. All keys from 1 to the
// maximum are removed, then the rows are written as 1, 2 and 3, so key 4 does not remain and no
// number is skipped.
void juntar(Definicoes::Lote& lote, const QList<EntradaServidor>& linhas) {
    const QString app = "WQuorvant", seccao = QString::fromUtf8("Autenticação");
    for (int n = 1; n <= kMaximoEditor; ++n)
        for (const char* c : {"Servidor", "Login", "Password", "TipoAutenticacao"})
            lote.apagar(app, seccao, c + QString::number(n));
    int n = 0;
    for (const EntradaServidor& e : linhas) {
        const QString s = QString::number(++n);
        lote.guardar(app, seccao, "Servidor" + s, e.servidor)
            .guardar(app, seccao, "Login" + s, e.login)
            .guardar(app, seccao, "Password" + s, e.passwordCifrada)
            .guardar(app, seccao, "TipoAutenticacao" + s, e.tipo);
    }
}

// Writes the rows as a batch with an empty title and returns what gravarSemAvisar returns.
bool regravar(const QList<EntradaServidor>& linhas, QString* erro) {
    Definicoes::Lote lote{QString()};
    juntar(lote, linhas);
    return lote.gravarSemAvisar(erro);
}
} // namespace ListaAutenticacoes

namespace {
// Integer division by kTwipsPorPixel, so fractions of a pixel are dropped.
constexpr int px(int twips) {
    return twips / EDiv::kTwipsPorPixel;
}
// Column indexes in the order of the header given to Cria_lvwLISTA.
enum Coluna { cServidor, cLogin, cPassword, cTipo };
} // namespace

frmSelEmpresas_Validacao::frmSelEmpresas_Validacao(QWidget* pai) : QDialog(pai) {
    setObjectName("frmSelEmpresas_Validacao");
    setWindowTitle(QString::fromUtf8("Definição de Autenticações"));

    fraGeral = new QGroupBox(this);
    fraGeral->setObjectName("fraGeral");
    lvwDBases = new ListView(fraGeral);
    lvwDBases->setObjectName("lvwDBases");
    // The Password column is declared with width 0; it holds the enciphered text.
    Kilmo::Cria_lvwLISTA(*lvwDBases, QString::fromUtf8("Servidor,2000/Login,2900/Password,0/Autenticação,1500,C/"));
    lvwDBases->setUniformRowHeights(true);
    lvwDBases->setMinimumSize(px(6855), px(3735));
    Empresa_Validacoes::larguraDasColunas(*lvwDBases);

    const auto botao = [this](QWidget* pai, const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, pai);
        b->setObjectName(nome);
        b->setAutoDefault(false);
        b->setMinimumSize(px(1620), px(370));
        return b;
    };
    cmdAdicionar = botao(fraGeral, "cmdAdicionar", "&Adicionar Servidor");
    cmdAlterar = botao(fraGeral, "cmdAlterar", "A&lterar Servidor");
    cmdEliminar = botao(fraGeral, "cmdEliminar", "&Eliminar Servidor");
    cmdFechar = botao(fraGeral, "cmdFechar", "&Fechar");
    auto* g = new QGridLayout(fraGeral);
    g->addWidget(lvwDBases, 0, 0, 1, 4);
    g->addWidget(cmdAdicionar, 1, 0);
    g->addWidget(cmdAlterar, 1, 1);
    g->addWidget(cmdEliminar, 1, 2);
    g->addWidget(cmdFechar, 1, 3);
    auto* principal = new QHBoxLayout(this);
    principal->addWidget(fraGeral);

    // The entry panel lies over the list, where the add and change commands place it.
    fraDados = new QGroupBox(this);
    fraDados->setObjectName("fraDados");
    // Fills its own background so the list does not show through while the frame lies over it.
    fraDados->setAutoFillBackground(true);
    optAutenticaSQL = new QRadioButton("Autenticação SQL Server", fraDados);
    optAutenticaSQL->setObjectName("optAutenticaSQL");
    optAutenticaWindows = new QRadioButton("Autenticação Windows", fraDados);
    optAutenticaWindows->setObjectName("optAutenticaWindows");
    const auto caixa = [this](const char* nome, bool password) {
        auto* t = new QLineEdit(fraDados);
        t->setObjectName(nome);
        t->setMaxLength(50);
        if (password) t->setEchoMode(QLineEdit::Password);
        return t;
    };
    txtServidor = caixa("txtServidor", false);
    txtLogin = caixa("txtLogin", false);
    txtPassword = caixa("txtPassword", true);
    cmdGravar = botao(fraDados, "cmdGravar", "&Gravar");
    cmdCancelar = botao(fraDados, "cmdCancelar", "&Cancelar");
    auto* d = new QGridLayout(fraDados);
    d->addWidget(optAutenticaSQL, 0, 0, 1, 2);
    d->addWidget(optAutenticaWindows, 0, 2, 1, 2);
    d->addWidget(new QLabel("Servidor", fraDados), 1, 0);
    d->addWidget(txtServidor, 1, 1, 1, 3);
    d->addWidget(new QLabel("Login", fraDados), 2, 0);
    d->addWidget(txtLogin, 2, 1, 1, 3);
    d->addWidget(new QLabel("Password", fraDados), 3, 0);
    d->addWidget(txtPassword, 3, 1, 1, 3);
    d->addWidget(cmdGravar, 4, 2);
    d->addWidget(cmdCancelar, 4, 3);
    // At least the given size, or larger if the contents need it.
    fraDados->resize(std::max(px(5545), fraDados->sizeHint().width()),
                     std::max(px(2075), fraDados->sizeHint().height()));
    fraDados->hide();

    // Every control gets Tag "1" and joins one tab chain in this order.
    QWidget* ordem[] = {lvwDBases, cmdAdicionar,    cmdAlterar,          cmdEliminar,
                        cmdFechar, optAutenticaSQL, optAutenticaWindows, txtServidor,
                        txtLogin,  txtPassword,     cmdGravar,           cmdCancelar};
    for (size_t i = 0; i < std::size(ordem); ++i) {
        EDiv::setTag(ordem[i], "1");
        if (i > 0) setTabOrder(ordem[i - 1], ordem[i]);
    }
    EDiv::instalarFiltro(this);

    connect(cmdAdicionar, &QPushButton::clicked, this, &frmSelEmpresas_Validacao::cmdAdicionar_Click);
    connect(cmdAlterar, &QPushButton::clicked, this, &frmSelEmpresas_Validacao::cmdAlterar_Click);
    connect(lvwDBases, &ListView::doubleClicked, this, &frmSelEmpresas_Validacao::cmdAlterar_Click);
    connect(cmdEliminar, &QPushButton::clicked, this, &frmSelEmpresas_Validacao::cmdEliminar_Click);
    connect(cmdFechar, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(cmdGravar, &QPushButton::clicked, this, &frmSelEmpresas_Validacao::cmdGravar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmSelEmpresas_Validacao::cmdCancelar_Click);
    // Only the button that turns on acts. Windows authentication empties and disables login and
    // password.
    connect(optAutenticaSQL, &QRadioButton::toggled, this, [this](bool on) {
        if (on) autenticacao(true);
    });
    connect(optAutenticaWindows, &QRadioButton::toggled, this, [this](bool on) {
        if (on) autenticacao(false);
    });

    // Turning on SQL also enables the login and password boxes through its toggled handler.
    optAutenticaSQL->setChecked(true);
    carregar();
    adjustSize();
    EDiv::CenterForm(this);
}

frmSelEmpresas_Validacao::~frmSelEmpresas_Validacao() {
    // Destroyed without closing (the program ending): no window is shown
    // any more, a failure is only on the standard error.
    if (!m_gravada) ListaAutenticacoes::regravar(linhas());
}

// Adds a row and returns its 1-based index.
int frmSelEmpresas_Validacao::novaLinha(const EntradaServidor& e) {
    ModeloLista& m = lvwDBases->modelo();
    const int n = m.adicionarLinha(e.servidor);
    m.setTexto(n, cLogin, e.login);
    m.setTexto(n, cPassword, e.passwordCifrada);
    m.setTexto(n, cTipo, e.tipo);
    return n;
}

void frmSelEmpresas_Validacao::carregar() {
    lvwDBases->modelo().limparLinhas();
    for (const EntradaServidor& e : ListaServidores::ler(ListaAutenticacoes::kMaximoEditor))
        novaLinha(e);
    if (lvwDBases->modelo().numLinhas() > 0) lvwDBases->modelo().setAtual(1);
}

QList<EntradaServidor> frmSelEmpresas_Validacao::linhas() const {
    QList<EntradaServidor> l;
    const ModeloLista& m = lvwDBases->modelo();
    for (int i = 1; i <= m.numLinhas(); ++i)
        l.append({i, m.texto(i, cServidor), m.texto(i, cLogin), m.texto(i, cPassword), m.texto(i, cTipo)});
    return l;
}

bool frmSelEmpresas_Validacao::aEditar() const {
    // isHidden reflects only an explicit hide, so the answer is right even before the dialog is
    // shown.
    return !fraDados->isHidden();
}

void frmSelEmpresas_Validacao::autenticacao(bool sql) {
    if (!sql) {
        txtLogin->clear();
        txtPassword->clear();
    }
    txtLogin->setEnabled(sql);
    txtPassword->setEnabled(sql);
}

void frmSelEmpresas_Validacao::mostrarDados() {
    fraGeral->setEnabled(false);
    fraDados->move(px(720), px(1200));
    fraDados->show();
    fraDados->raise();
}

void frmSelEmpresas_Validacao::cmdAdicionar_Click() {
    // Mode "N" marks a new entry for cmdGravar_Click. The boxes keep whatever they held before.
    strModoEdicao = "N";
    mostrarDados();
    txtServidor->setEnabled(true);
    txtServidor->setFocus();
}

void frmSelEmpresas_Validacao::cmdAlterar_Click() {
    const ModeloLista& m = lvwDBases->modelo();
    const int it = m.atual();
    if (m.numLinhas() == 0 || it == 0) return;
    strModoEdicao = "A";
    mostrarDados();
    txtServidor->setText(m.texto(it, cServidor));
    // The server name cannot be changed. The password box is emptied so that leaving it blank
    // keeps the stored password.
    txtServidor->setEnabled(false);
    txtLogin->setText(m.texto(it, cLogin));
    txtPassword->clear();
    const QString tipo = m.texto(it, cTipo).toUpper();
    // A type other than WIN or SQL leaves the option buttons as they were.
    if (tipo == "WIN")
        optAutenticaWindows->setChecked(true);
    else if (tipo == "SQL")
        optAutenticaSQL->setChecked(true);
    // Called directly because setChecked on a button that is already checked emits no toggled
    // signal.
    autenticacao(optAutenticaSQL->isChecked());
    txtLogin->setFocus();
}

void frmSelEmpresas_Validacao::cmdGravar_Click() {
    const QString servidor = txtServidor->text().trimmed();
    if (servidor.isEmpty()) {
        txtServidor->setFocus();
        return;
    }
    if (optAutenticaSQL->isChecked() && txtLogin->text().trimmed().isEmpty()) {
        txtLogin->setFocus();
        return;
    }
    ModeloLista& m = lvwDBases->modelo();
    int it = 0;
    // Example: an existing " srv1 " and a typed "SRV1" both compare as "SRV1", so the entry is
    // refused as a duplicate.
    if (strModoEdicao == "N") {
        // Names are compared without regard to case or surrounding blanks.
        for (int i = 1; i <= m.numLinhas(); ++i) {
            if (m.texto(i, cServidor).trimmed().toUpper() == servidor.toUpper()) {
                CaixaMensagem::mostrar(QString::fromUtf8("Servidor já Existente!"), "critico");
                txtServidor->setFocus();
                return;
            }
        }
        it = novaLinha({0, servidor, QString(), QString(), QString()});
    } else if (strModoEdicao == "A") {
        it = m.atual();
    }
    // Nothing is written unless the mode is "N" or "A" and a row is current.
    if (it == 0) return;
    const bool sql = optAutenticaSQL->isChecked();
    m.setTexto(it, cLogin, txtLogin->text().trimmed());
    // A changed entry keeps its stored password unless a new one is typed;
    // a Windows entry has none.
    clsEncripta porta;
    // Always computed, but only stored for SQL entries that are new or have a typed password.
    const QString cifrada = porta.Encripta(0, clsEncripta::ChaveServidores(), txtPassword->text());
    if (!sql)
        m.setTexto(it, cPassword, QString());
    else if (strModoEdicao == "N" || !txtPassword->text().isEmpty())
        m.setTexto(it, cPassword, cifrada);
    // Stored as "Win", which cmdAlterar_Click still recognises because it compares in upper case.
    m.setTexto(it, cTipo, sql ? "SQL" : "Win");
    m.setAtual(it);
    txtServidor->clear();
    txtLogin->clear();
    txtPassword->clear();
    // Hides the frame and enables the list again.
    cmdCancelar_Click();
}

void frmSelEmpresas_Validacao::cmdCancelar_Click() {
    fraGeral->setEnabled(true);
    fraDados->hide();
    lvwDBases->setFocus();
}

void frmSelEmpresas_Validacao::cmdEliminar_Click() {
    ModeloLista& m = lvwDBases->modelo();
    const int it = m.atual();
    if (m.numLinhas() == 0 || it == 0) return;
    // The row is removed only when the message answers 1.
    if (frmMsgBox::Mensagem_int(QString::fromUtf8("Confirma a Eliminação?"), 2, "&Sim",
                                QString::fromUtf8("&Não"), true, QString(), QString(), nullptr, 0) == 1) {
        m.removerLinha(it);
        // The row that took its place (or the new last one) becomes current.
        if (m.numLinhas() > 0) m.setAtual(std::min(it, m.numLinhas()));
    }
    lvwDBases->setFocus();
}

// Every way of closing passes through done (Fechar, Escape, the title bar), so the rows are
// written once here under the window's title, and the destructor then skips its own write.
void frmSelEmpresas_Validacao::done(int r) {
    if (!m_gravada) {
        m_gravada = true;
        Definicoes::Lote lote(windowTitle());
        ListaAutenticacoes::juntar(lote, linhas());
        lote.gravar();
    }
    QDialog::done(r);
}
