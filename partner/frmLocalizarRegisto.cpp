#include "partner/frmLocalizarRegisto.h"

#include "core/CaixaMensagem.h"
#include "core/KilmoTexto.h"
#include "core/Sessao.h"
#include "partner/Equivalencias.h"
#include "partner/TabelasTmn.h"
#include "ui/EDivFormularios.h"
#include "ui/dialogos/WPesquisaNOVA.h"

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
    txtCodigo->installEventFilter(this);
    connect(cmdPesquisar, &QPushButton::clicked, this, [this] { Pesquisar(true); });
    connect(cmdContinuar, &QPushButton::clicked, this, [this] { Continuar(); });
    connect(cmdFechar, &QPushButton::clicked, this, [this] { Fechar(); });
}

bool frmLocalizarRegisto::eventFilter(QObject* o, QEvent* e) {
    if (o == txtCodigo && e->type() == QEvent::FocusOut && !txtCodigo->text().trimmed().isEmpty())
        Pesquisar(false);
    return QDialog::eventFilter(o, e);
}

void frmLocalizarRegisto::Pesquisar(bool browse) {
    const Tmn::ConfigEquivalencia* cfg = Tmn::Configuracao(lblTabela->text());
    if (!cfg) return;
    const QString t = cfg->tabela;
    const QString nl = ConnEmpresa.dialecto().semBloqueio();
    QString codigo = txtCodigo->text().trimmed();
    if (browse || codigo.startsWith('\\') || codigo.startsWith('/')) {
        // The table's browse window: "\" searches by description, "/" by code.
        const bool porCodigo = codigo.startsWith('/');
        const QString chave = codigo.startsWith('\\') || porCodigo ? codigo.mid(1) : QString();
        QVariantList escolha(9);
        WPesquisaNOVA::Pesquisa(chave, porCodigo ? "Codigo" : "Descricao", "Código,1200/Descrição,7000/", t,
                                "Select Codigo,Descricao from " + t + nl + " ", " and Codigo<>''",
                                " Order by Descricao", {{"Codigo", "Código"}, {"Descricao", "Descrição"}},
                                escolha, &ConnEmpresa, cfg->captionRegisto);
        if (!escolha.value(1).toString().isEmpty()) {
            txtCodigo->setText(escolha.value(1).toString());
            lblDescricao->setText(escolha.value(2).toString());
        }
        txtCodigo->setFocus();
        return;
    }
    if (codigo.isEmpty()) {
        lblDescricao->clear();
        return;
    }
    if (t == Tmn::kClientes)
        codigo = Kilmo::Zerar_Cliente_str(codigo);
    else if (t == Tmn::kFornece)
        codigo = Kilmo::Zerar_Fornece_str(codigo);
    else if (t == Tmn::kProdutos)
        codigo = Kilmo::Zerar_Produto_str(codigo);
    else if (t == Tmn::kArmazens)
        codigo = codigo.rightJustified(3, u'0');
    QString sql = "SELECT Codigo, Descricao FROM " + t + nl + " WHERE Codigo = ?";
    QVariantList params{codigo};
    if (t == Tmn::kTabTipoMov) {
        // The movement types of the initial balances are not for partners.
        sql +=
            " AND Codigo NOT IN (SELECT COALESCE(TipoSICliD,'') FROM ParamGeral UNION SELECT "
            "COALESCE(TipoSICliC,'') "
            "FROM ParamGeral UNION SELECT COALESCE(TipoSIForD,'') FROM ParamGeral UNION SELECT "
            "COALESCE(TipoSIForC,'') FROM ParamGeral UNION SELECT COALESCE(TipoSIBanD,'') FROM ParamGeral "
            "UNION "
            "SELECT COALESCE(TipoSIBanC,'') FROM ParamGeral UNION SELECT COALESCE(TipoSIPro,'') FROM "
            "ParamGeral "
            "UNION SELECT COALESCE(TipoSICaiD,'') FROM ParamGeral UNION SELECT COALESCE(TipoSICaiC,'') FROM "
            "ParamGeral)";
    }
    db::Recordset rs = ConnEmpresa.abrirRs(sql, params);
    if (!rs.aberto() && t == Tmn::kTabTipoMov)
        rs = ConnEmpresa.abrirRs("SELECT Codigo, Descricao FROM " + t + nl + " WHERE Codigo = ?", params);
    if (rs.aberto() && !rs.eof()) {
        txtCodigo->setText(rs.texto(0));
        lblDescricao->setText(rs.texto(1));
        return;
    }
    QString msg = cfg->mensagemInexistente;
    if (t == Tmn::kTabTipoMov) msg += "\r( " + txtCodigo->text() + " )";
    CaixaMensagem::mostrar(msg, "critico");
    txtCodigo->clear();
    lblDescricao->clear();
    txtCodigo->setFocus();
}

void frmLocalizarRegisto::Continuar() {
    if (txtCodigo->text().trimmed().isEmpty()) {
        CaixaMensagem::mostrar("Não definiu um código para continuar a localização!", "exclamacao");
        txtCodigo->setFocus();
        return;
    }
    accept();
}

void frmLocalizarRegisto::Fechar() {
    txtCodigo->clear();
    reject();
}

std::optional<QString> frmLocalizarRegisto::Localizar(const QString& strTabela,
                                                      const QString& strTabela_Caption, QWidget* parent) {
    frmLocalizarRegisto f(parent);
    f.m_tabela = strTabela;
    f.lblTabela->setText(strTabela.toUpper());
    f.lblTabelaCaption->setText(strTabela_Caption);
    EDiv::CenterForm(&f);
    f.exec();
    if (f.txtCodigo->text().trimmed().isEmpty()) return std::nullopt;
    return f.txtCodigo->text();
}

QString frmLocalizarRegisto::Localizar_str(const QString& strTabela, const QString& strTabela_Caption,
                                           QWidget* parent) {
    std::optional<QString> c = Localizar(strTabela, strTabela_Caption, parent);
    if (!c) return {};
    return " and " + strTabela + ".Codigo=" + ConnEmpresa.dialecto().literal(*c);
}
