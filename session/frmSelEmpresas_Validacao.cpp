#include "session/frmSelEmpresas_Validacao.h"

#include "core/CaixaMensagem.h"
#include "crypto/clsEncripta.h"
#include "platform/Definicoes.h"
#include "ui/EDivFormularios.h"
#include "ui/frmMsgBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace ListaAutenticacoes {
void regravar(const QList<EntradaServidor>& linhas) {
    const QString app = "WQuorvant", seccao = QString::fromUtf8("Autenticação");
    for (int n = 1; n <= kMaximoEditor; ++n)
        for (const char* c : {"Servidor", "Login", "Password", "TipoAutenticacao"})
            Definicoes::DeleteSetting(app, seccao, c + QString::number(n));
    int n = 0;
    for (const EntradaServidor& e : linhas) {
        const QString s = QString::number(++n);
        Definicoes::SaveSetting(app, seccao, "Servidor" + s, e.servidor);
        Definicoes::SaveSetting(app, seccao, "Login" + s, e.login);
        Definicoes::SaveSetting(app, seccao, "Password" + s, e.passwordCifrada);
        Definicoes::SaveSetting(app, seccao, "TipoAutenticacao" + s, e.tipo);
    }
}
} // namespace ListaAutenticacoes

namespace {
constexpr int px(int twips) {
    return twips / EDiv::kTwipsPorPixel;
}
enum Coluna { cServidor, cLogin, cPassword, cTipo };
} // namespace

frmSelEmpresas_Validacao::frmSelEmpresas_Validacao(QWidget* pai) : QDialog(pai) {
    setObjectName("frmSelEmpresas_Validacao");
    setWindowTitle(QString::fromUtf8("Definição de Autenticações"));

    fraGeral = new QGroupBox(this);
    fraGeral->setObjectName("fraGeral");
    lvwDBases = new QTreeWidget(fraGeral);
    lvwDBases->setObjectName("lvwDBases");
    lvwDBases->setColumnCount(4);
    lvwDBases->setHeaderLabels({"Servidor", "Login", "Password", QString::fromUtf8("Autenticação")});
    lvwDBases->setRootIsDecorated(false);
    lvwDBases->setAllColumnsShowFocus(true);
    lvwDBases->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwDBases->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwDBases->setColumnWidth(cServidor, px(2000));
    lvwDBases->setColumnWidth(cLogin, px(2900));
    lvwDBases->setColumnHidden(cPassword, true);
    lvwDBases->setColumnWidth(cTipo, px(1500));
    lvwDBases->headerItem()->setTextAlignment(cTipo, Qt::AlignHCenter);
    lvwDBases->setMinimumSize(px(6855), px(3735));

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
    fraDados->resize(std::max(px(5545), fraDados->sizeHint().width()),
                     std::max(px(2075), fraDados->sizeHint().height()));
    fraDados->hide();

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
    connect(lvwDBases, &QTreeWidget::itemDoubleClicked, this, &frmSelEmpresas_Validacao::cmdAlterar_Click);
    connect(cmdEliminar, &QPushButton::clicked, this, &frmSelEmpresas_Validacao::cmdEliminar_Click);
    connect(cmdFechar, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(cmdGravar, &QPushButton::clicked, this, &frmSelEmpresas_Validacao::cmdGravar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmSelEmpresas_Validacao::cmdCancelar_Click);
    connect(optAutenticaSQL, &QRadioButton::toggled, this, [this](bool on) {
        if (on) autenticacao(true);
    });
    connect(optAutenticaWindows, &QRadioButton::toggled, this, [this](bool on) {
        if (on) autenticacao(false);
    });

    optAutenticaSQL->setChecked(true);
    carregar();
    adjustSize();
    EDiv::CenterForm(this);
}

frmSelEmpresas_Validacao::~frmSelEmpresas_Validacao() {
    if (!m_gravada) ListaAutenticacoes::regravar(linhas());
}

QTreeWidgetItem* frmSelEmpresas_Validacao::novaLinha(const EntradaServidor& e) {
    auto* it = new QTreeWidgetItem(QStringList{e.servidor, e.login, e.passwordCifrada, e.tipo});
    it->setTextAlignment(cTipo, Qt::AlignHCenter | Qt::AlignVCenter);
    lvwDBases->addTopLevelItem(it);
    return it;
}

void frmSelEmpresas_Validacao::carregar() {
    lvwDBases->clear();
    for (const EntradaServidor& e : ListaServidores::ler(ListaAutenticacoes::kMaximoEditor))
        novaLinha(e);
    if (lvwDBases->topLevelItemCount() > 0) lvwDBases->setCurrentItem(lvwDBases->topLevelItem(0));
}

QList<EntradaServidor> frmSelEmpresas_Validacao::linhas() const {
    QList<EntradaServidor> l;
    for (int i = 0; i < lvwDBases->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = lvwDBases->topLevelItem(i);
        l.append({i + 1, it->text(cServidor), it->text(cLogin), it->text(cPassword), it->text(cTipo)});
    }
    return l;
}

bool frmSelEmpresas_Validacao::aEditar() const {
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
    strModoEdicao = "N";
    mostrarDados();
    txtServidor->setEnabled(true);
    txtServidor->setFocus();
}

void frmSelEmpresas_Validacao::cmdAlterar_Click() {
    QTreeWidgetItem* it = lvwDBases->currentItem();
    if (lvwDBases->topLevelItemCount() == 0 || !it) return;
    strModoEdicao = "A";
    mostrarDados();
    txtServidor->setText(it->text(cServidor));
    txtServidor->setEnabled(false);
    txtLogin->setText(it->text(cLogin));
    txtPassword->clear();
    const QString tipo = it->text(cTipo).toUpper();
    if (tipo == "WIN")
        optAutenticaWindows->setChecked(true);
    else if (tipo == "SQL")
        optAutenticaSQL->setChecked(true);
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
    QTreeWidgetItem* it = nullptr;
    if (strModoEdicao == "N") {
        // Names are compared without regard to case or surrounding blanks.
        for (int i = 0; i < lvwDBases->topLevelItemCount(); ++i) {
            if (lvwDBases->topLevelItem(i)->text(cServidor).trimmed().toUpper() == servidor.toUpper()) {
                CaixaMensagem::mostrar(QString::fromUtf8("Servidor já Existente!"), "critico");
                txtServidor->setFocus();
                return;
            }
        }
        it = novaLinha({0, servidor, QString(), QString(), QString()});
    } else if (strModoEdicao == "A") {
        it = lvwDBases->currentItem();
    }
    if (!it) return;
    const bool sql = optAutenticaSQL->isChecked();
    it->setText(cLogin, txtLogin->text().trimmed());
    // A changed entry keeps its stored password unless a new one is typed;
    // a Windows entry has none.
    clsEncripta porta;
    const QString cifrada = porta.Encripta(0, clsEncripta::ChaveServidores(), txtPassword->text());
    if (!sql)
        it->setText(cPassword, QString());
    else if (strModoEdicao == "N" || !txtPassword->text().isEmpty())
        it->setText(cPassword, cifrada);
    it->setText(cTipo, sql ? "SQL" : "Win");
    it->setTextAlignment(cTipo, Qt::AlignHCenter | Qt::AlignVCenter);
    lvwDBases->setCurrentItem(it);
    txtServidor->clear();
    txtLogin->clear();
    txtPassword->clear();
    cmdCancelar_Click();
}

void frmSelEmpresas_Validacao::cmdCancelar_Click() {
    fraGeral->setEnabled(true);
    fraDados->hide();
    lvwDBases->setFocus();
}

void frmSelEmpresas_Validacao::cmdEliminar_Click() {
    QTreeWidgetItem* it = lvwDBases->currentItem();
    if (lvwDBases->topLevelItemCount() == 0 || !it) return;
    if (frmMsgBox::Mensagem_int(QString::fromUtf8("Confirma a Eliminação?"), 2, "&Sim",
                                QString::fromUtf8("&Não"), true, QString(), QString(), nullptr, 0) == 1)
        delete it;
    lvwDBases->setFocus();
}

void frmSelEmpresas_Validacao::done(int r) {
    if (!m_gravada) {
        m_gravada = true;
        ListaAutenticacoes::regravar(linhas());
    }
    QDialog::done(r);
}
