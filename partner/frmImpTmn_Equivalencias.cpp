/*
 * Builds the listing form for one table of partner codes and prints its rows on request. The
 * constructor takes the table's configuration into m_cfg, which supplies the object name, the
 * captions and the order labels, so one class serves every table; it then lays out three order
 * choices and two buttons and wires them. cmdImprimir_Click turns the checked choice into a
 * Tmn::OrdemListagem, reads the rows through Tmn::LinhasListagem on the company connection, asks
 * for screen or printer, and hands it all to Tmn::ImprimirListagem.
 */
#include "partner/frmImpTmn_Equivalencias.h"

#include "core/CaixaMensagem.h"
#include "core/EDivAlert.h"
#include "core/Sessao.h"
#include "partner/Listagem.h"
#include "ui/EDivFormularios.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmImpTmn_Equivalencias::frmImpTmn_Equivalencias(const QString& tabela, QWidget* parent) : QWidget(parent) {
    const Tmn::ConfigEquivalencia* c = Tmn::Configuracao(tabela);
    // A table name with no configuration falls back to the entry at index 1 of Configuracoes(), so
    // m_cfg is always filled.
    m_cfg = c ? *c : Tmn::Configuracoes().at(1);
    setObjectName(m_cfg.nomeFormListagem);
    setWindowTitle(m_cfg.captionListagem);
    setWindowIcon(picIconePrograma);
    // The form frees itself when closed, so a caller must not keep its pointer past that.
    setAttribute(Qt::WA_DeleteOnClose);
    optOrderCodigo = new QRadioButton(m_cfg.ordemCodigo, this);
    optOrderCodigo->setObjectName("optOrderCodigo");
    // Code order is the default, so a listing printed without touching the choices comes out by
    // code.
    optOrderCodigo->setChecked(true);
    optOrderDescricao = new QRadioButton(m_cfg.ordemDescricao, this);
    optOrderDescricao->setObjectName("optOrderDescricao");
    optOrderEquivalencia = new QRadioButton("Ordenação pela Equivalência", this);
    optOrderEquivalencia->setObjectName("optOrderEquivalencia");
    Line1 = new QFrame(this);
    Line1->setObjectName("Line1");
    Line1->setFrameShape(QFrame::HLine);
    cmdImprimir = new QPushButton("&Imprimir", this);
    cmdImprimir->setObjectName("cmdImprimir");
    cmdFechar = new QPushButton("&Fechar", this);
    cmdFechar->setObjectName("cmdFechar");
    auto* v = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(optOrderCodigo), static_cast<QWidget*>(optOrderDescricao),
                       static_cast<QWidget*>(optOrderEquivalencia), static_cast<QWidget*>(Line1)})
        v->addWidget(w);
    auto* h = new QHBoxLayout;
    for (QPushButton* b : {cmdImprimir, cmdFechar}) {
        // Both buttons get one minimum width, given in design units and turned into pixels by
        // EDiv::pixels.
        b->setMinimumWidth(EDiv::pixels(2055));
        h->addWidget(b);
    }
    h->addStretch();
    v->addLayout(h);
    const QList<QWidget*> ordem{optOrderCodigo, optOrderDescricao, optOrderEquivalencia, cmdImprimir,
                                cmdFechar};
    // Chains the tab order pairwise: five widgets give four setTabOrder calls, from the code
    // choice down to the close button.
    for (int i = 0; i + 1 < ordem.size(); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);
    for (QWidget* w : ordem)
        EDiv::setTag(w, "1");
    EDiv::instalarFiltro(this);
    resize(EDiv::pixels(7830), EDiv::pixels(2550));
    connect(cmdImprimir, &QPushButton::clicked, this, [this] { cmdImprimir_Click(); });
    connect(cmdFechar, &QPushButton::clicked, this, &QWidget::close);
}

void frmImpTmn_Equivalencias::cmdImprimir_Click() {
    // Radio buttons in one parent are exclusive; when neither of the first two is checked the
    // equivalence order is taken, so the last branch also stands for "none of the others".
    const Tmn::OrdemListagem o = optOrderCodigo->isChecked()      ? Tmn::OrdemListagem::Codigo
                                 : optOrderDescricao->isChecked() ? Tmn::OrdemListagem::Descricao
                                                                  : Tmn::OrdemListagem::Equivalencia;
    // The checked button's caption travels into the listing header as the text of the order.
    const QString ordem = optOrderCodigo->isChecked()      ? optOrderCodigo->text()
                          : optOrderDescricao->isChecked() ? optOrderDescricao->text()
                                                           : optOrderEquivalencia->text();
    const std::optional<QList<Tmn::LinhaListagem>> linhas = Tmn::LinhasListagem(ConnEmpresa, m_cfg, o);
    // No value at all means the read failed, unlike an empty list; the connection's last error is
    // shown in brackets.
    if (!linhas) {
        CaixaMensagem::mostrar(
            "Não foi possível ler os códigos de parceiro.\nVerifique a ligação à base de dados.\n[ " +
                ConnEmpresa.lastError().mensagem + " ]",
            "critico");
        return;
    }
    if (linhas->isEmpty()) {
        CaixaMensagem::mostrar("Não existem registos para esta Tabela!");
        return;
    }
    // Any answer other than 1 or 2 abandons the listing, and strDestinoListagem then keeps the
    // destination of the previous listing.
    intResposta = EDiv::Alert("Tipo de Listagem?", {"Para o Ecran", "Para a Impressora"});
    if (intResposta != 1 && intResposta != 2) return;
    strDestinoListagem = intResposta == 1 ? "S" : "P";
    std::unique_ptr<Tmn::ImpressoraListagem> prt = Tmn::novaImpressora();
    // Without a printer object nothing is printed and the user is told.
    if (!prt) {
        CaixaMensagem::mostrar("A impressão de listagens não está disponível neste programa.", "critico");
        return;
    }
    // The header triple is the company name, this form's title and the caption of the chosen
    // order.
    Tmn::ImprimirListagem(*prt, m_cfg, {strNomeEmpresaListagem, windowTitle(), ordem}, *linhas,
                          strDestinoListagem);
}
