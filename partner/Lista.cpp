/*
 * Builds list-view columns from a slash-separated specification and sorts a list by one column,
 * marking that column's header with its direction. The direction flag in ordenar is a single
 * static, so it alternates across every call on every list, not per list or column.
 */
#include "partner/Lista.h"

#include "ui/EDivFormularios.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QTreeWidget>
#include <algorithm>

namespace Tmn::Lista {

void criarColunas(QTreeWidget* lista, const QString& especificacao) {
    QStringList captions;
    QList<int> larguras;
    QList<bool> centradas;
    // Each entry is "caption,width[,C]". A missing or non-numeric width becomes 0 and hides the
    // column: "Nome,1500,C" gives a visible centred column, "Id,0" a hidden one.
    for (const QString& e : especificacao.split(u'/', Qt::SkipEmptyParts)) {
        const QStringList p = e.split(u',');
        captions << p.value(0);
        larguras << p.value(1).toInt();
        centradas << (p.value(2).trimmed().compare("C", Qt::CaseInsensitive) == 0);
    }
    lista->setColumnCount(int(captions.size()));
    lista->setHeaderLabels(captions);
    lista->setRootIsDecorated(false);
    lista->setUniformRowHeights(true);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setAllColumnsShowFocus(true);
    for (int i = 0; i < captions.size(); ++i) {
        if (larguras[i] == 0)
            lista->setColumnHidden(i, true);
        else
            // Never narrower than its caption in today's screen font.
            lista->setColumnWidth(i, std::max(EDiv::pixels(larguras[i]),
                                              lista->header()->fontMetrics().horizontalAdvance(captions[i]) + 12));
        if (centradas[i]) lista->headerItem()->setTextAlignment(i, Qt::AlignCenter);
    }
}

void ordenar(QTreeWidget* lista, int coluna) {
    static bool ascendente = true; // flipped before the first sort, which is descending
    ascendente = !ascendente;
    static const QRegularExpression marca("\\s*\\((Des|Asc)\\.\\)$");
    QTreeWidgetItem* h = lista->headerItem();
    // Strips any earlier (Asc.)/(Des.) mark from every header, so only the column just sorted
    // carries one.
    for (int i = 0; i < lista->columnCount(); ++i)
        h->setText(i, h->text(i).remove(marca).trimmed());
    lista->sortItems(coluna, ascendente ? Qt::AscendingOrder : Qt::DescendingOrder);
    h->setText(coluna, h->text(coluna) + " " + (ascendente ? "(Asc.)" : "(Des.)"));
    lista->setFocus();
}

} // namespace Tmn::Lista
