/*
 * A modal finder that yields one code of a table with partner codes. Localizar puts the table name
 * (in capitals) and its caption on a fresh dialog, runs it, and returns the code only when the
 * dialog was accepted with a non-blank code; Localizar_str wraps that code in a condition text.
 * Inside the dialog, Pesquisar sends the code box to the lookup of the named table, both from
 * "..." and when the code box loses focus, and m_aPesquisar keeps a lookup from starting another
 * one while it runs.
 */
#include "partner/frmLocalizarRegisto.h"

#include "core/CaixaMensagem.h"
#include "core/Sessao.h"
#include "lookups/PesquisaTabelas.h"
#include "ui/EDivFormularios.h"
#include "ui/dialogos/Comum.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmLocalizarRegisto::frmLocalizarRegisto(QWidget* parent) : QDialog(parent) {
    setObjectName("frmLocalizarRegisto");
    setWindowTitle("Localização de Registos");
    setWindowIcon(picIconePrograma);
    lblTabelaCaption = new QLabel("Registo", this);
    lblTabelaCaption->setObjectName("lblTabelaCaption");
    txtCodigo = new QLineEdit(this);
    txtCodigo->setObjectName("txtCodigo");
    cmdPesquisar = new QPushButton("...", this);
    cmdPesquisar->setObjectName("cmdPesquisar");
    // Not an auto-default button, so Enter in the dialog does not open the browse window.
    cmdPesquisar->setAutoDefault(false);
    cmdPesquisar->setFixedWidth(EDiv::pixels(375));
    lblDescricao = new QLabel(this);
    lblDescricao->setObjectName("lblDescricao");
    lblDescricao->setMinimumWidth(EDiv::pixels(4000));
    cmdContinuar = new QPushButton("&Continuar", this);
    cmdContinuar->setObjectName("cmdContinuar");
    cmdFechar = new QPushButton("&Fechar", this);
    cmdFechar->setObjectName("cmdFechar");
    lblTabela = new QLabel("Tabela", this);
    lblTabela->setObjectName("lblTabela");
    auto* l1 = new QHBoxLayout;
    l1->addWidget(lblTabelaCaption);
    l1->addWidget(txtCodigo);
    l1->addWidget(cmdPesquisar);
    l1->addWidget(lblDescricao, 1);
    auto* l2 = new QHBoxLayout;
    l2->addWidget(cmdContinuar);
    l2->addWidget(cmdFechar);
    l2->addStretch();
    l2->addWidget(lblTabela);
    auto* v = new QVBoxLayout(this);
    v->addLayout(l1);
    v->addLayout(l2);
    for (QWidget* w : {static_cast<QWidget*>(txtCodigo), static_cast<QWidget*>(cmdContinuar),
                       static_cast<QWidget*>(cmdFechar)})
        EDiv::setTag(w, "1");
    EDiv::instalarFiltro(this);
    // The dialog filters the code box's own events so that leaving it can check the code.
    txtCodigo->installEventFilter(this);
    connect(cmdPesquisar, &QPushButton::clicked, this, [this] { Pesquisar(true); });
    connect(cmdContinuar, &QPushButton::clicked, this, [this] { Continuar(); });
    connect(cmdFechar, &QPushButton::clicked, this, [this] { Fechar(); });
}

bool frmLocalizarRegisto::eventFilter(QObject* o, QEvent* e) {
    // Focus lost because another window became active does not check the code, so switching away
    // leaves the typed code as it is.
    if (o == txtCodigo && e->type() == QEvent::FocusOut && !Dialogos::janelaTrocada(e)) Pesquisar(false);
    return QDialog::eventFilter(o, e);
}

void frmLocalizarRegisto::Pesquisar(bool browse) {
    // The table's own lookup checks the code, or opens its browse window.
    if (m_aPesquisar) return;
    m_aPesquisar = true;
    const QString t = lblTabela->text();
    bool mostra = browse;
    // A table name that matches none of these five runs no lookup, and the code stays unchecked.
    if (t == QLatin1String("ARMAZENS"))
        PesquisaTabelas::Armazens(txtCodigo, lblDescricao, mostra, QString(), QString(), 8, nullptr);
    else if (t == QLatin1String("CLIENTES"))
        PesquisaTabelas::Clientes(txtCodigo, lblDescricao, mostra, QString(), QString(), 8, QString(),
                                  QString(), nullptr);
    else if (t == QLatin1String("FORNECE"))
        PesquisaTabelas::Fornecedores(txtCodigo, lblDescricao, mostra, QString(), QString(), 8, nullptr);
    else if (t == QLatin1String("PRODUTOS"))
        PesquisaTabelas::Produtos(txtCodigo, lblDescricao, mostra, QString(), QString(), 8, QString(),
                                  QString());
    else if (t == QLatin1String("TABTIPOMOV"))
        PesquisaTabelas::TipoMov(txtCodigo, lblDescricao, nullptr, mostra, QString(), QString(), true,
                                 QString(), nullptr);
    m_aPesquisar = false;
}

void frmLocalizarRegisto::Continuar() {
    // A code of blanks counts as none; focus returns to the box so the user can type one.
    if (txtCodigo->text().trimmed().isEmpty()) {
        CaixaMensagem::mostrar("Não definiu um código para continuar a localização!", "exclamacao");
        txtCodigo->setFocus();
        return;
    }
    accept();
}

void frmLocalizarRegisto::Fechar() {
    // The box is emptied before rejecting, so even a reader of txtCodigo after the dialog sees no
    // code.
    txtCodigo->clear();
    reject();
}

std::optional<QString> frmLocalizarRegisto::Localizar(const QString& strTabela,
                                                      const QString& strTabela_Caption, QWidget* parent) {
    frmLocalizarRegisto f(parent);
    // Pesquisar compares against capitals, so callers may pass the table name in any case.
    f.lblTabela->setText(strTabela.toUpper());
    f.lblTabelaCaption->setText(strTabela_Caption);
    EDiv::CenterForm(&f);
    // Closed by its close box or Esc: no code.
    if (f.exec() != QDialog::Accepted || f.txtCodigo->text().trimmed().isEmpty()) return std::nullopt;
    // The code is returned as typed, untrimmed.
    return f.txtCodigo->text();
}

QString frmLocalizarRegisto::Localizar_str(const QString& strTabela, const QString& strTabela_Caption,
                                           QWidget* parent) {
    std::optional<QString> c = Localizar(strTabela, strTabela_Caption, parent);
    // No code gives the empty text, so a caller can append the result to its condition either way.
    if (!c) return {};
    // For table "Clientes" this gives " and Clientes.Codigo=" followed by the code as a literal of
    // the company dialect; the leading " and " lets it follow an existing WHERE condition.
    return " and " + strTabela + ".Codigo=" + ConnEmpresa.dialecto().literal(*c);
}
