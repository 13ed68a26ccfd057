/*
 * A street picker: carregar fills the list with the TabPostal rows of one postal code, ordered by
 * street, and AbreRuas runs the dialog modally and turns the outcome into a NumRegisto. Both
 * buttons only hide the dialog, which ends exec, and m_cancelado records which one was used. Any
 * other way of closing leaves the flag true, giving 0.
 */
#include "entities/frmTabPostalRuas.h"

#include "core/Sessao.h"
#include "entities/JanelasMoradas.h"
#include "ui/listas/KilmoListas.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

frmTabPostalRuas::frmTabPostalRuas(QWidget* parent) : QDialog(parent) {
    JanelasMoradas::prepararDialogo(this, "frmTabPostalRuas", QStringLiteral("Lista de Ruas"));
    lvwRuas = JanelasMoradas::criar<ListView>(this, "lvwRuas");
    lvwRuas->setFullRowSelect(true);
    lvwRuas->setMinimumSize(EDiv::pixels(8175), EDiv::pixels(3855));
    cmdSeleccionar = JanelasMoradas::botao(this, "cmdSeleccionar", QStringLiteral("&Seleccionar"));
    cmdCancelar = JanelasMoradas::botao(this, "cmdCancelar", QStringLiteral("&Cancelar"));
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdSeleccionar);
    botoes->addWidget(cmdCancelar);
    botoes->addStretch();
    auto* l = new QVBoxLayout(this);
    l->addWidget(lvwRuas);
    l->addLayout(botoes);
    // Column 0, NumRegisto, has width 0; AbreRuas reads it back from the chosen row.
    Kilmo::Cria_lvwLISTA(*lvwRuas, QStringLiteral("Nº Registo,0/Código,1100/Descrição,3500/Rua,3500/"));
    connect(cmdSeleccionar, &QPushButton::clicked, this, [this] {
        // Selecting from an empty list does nothing and keeps the dialog open.
        if (lvwRuas->modelo().numLinhas() == 0) return;
        m_cancelado = false;
        hide();
    });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] {
        m_cancelado = true;
        hide();
    });
    JanelasMoradas::finalizar(this);
}

void frmTabPostalRuas::carregar(const QString& codigoPostal) {
    ModeloLista& m = lvwRuas->modelo();
    db::Recordset rs = ConnEmpresa.abrirRs("SELECT NumRegisto,Codigo,Descricao,Rua FROM TabPostal" +
                                               ConnEmpresa.dialecto().semBloqueio() + " WHERE Codigo = ? ORDER BY Rua",
                                           {codigoPostal});
    for (; rs.aberto() && !rs.eof(); rs.moveNext()) {
        // NumRegisto becomes the row text, and the other three fields become its sub-items.
        const int linha = m.adicionarLinha(rs.texto(0));
        for (int c = 1; c <= 3; ++c) m.adicionarSubItem(linha, rs.texto(c));
    }
    if (m.numLinhas() > 0) m.setAtual(1);
}

int32_t frmTabPostalRuas::AbreRuas(const QString& CodigoPostal) {
    frmTabPostalRuas f;
    // Starts as cancelled, so closing by the close box or by Esc answers 0.
    f.m_cancelado = true;
    f.carregar(CodigoPostal);
    f.exec();
    if (f.m_cancelado) return 0;
    const int linha = f.lvwRuas->modelo().atual();
    // A value that is not a number also converts to 0.
    return linha > 0 ? f.lvwRuas->modelo().texto(linha, 0).toInt() : 0;
}
