/*
 * Shows a ModeloLista in a header-driven tree view and maps the user's actions to the list's
 * events, with rows and columns counted from 1. Column widths in twips, hidden state and display
 * order are pushed from the model to the header whenever the model's columns change. Header drags
 * and resizes by the user are written back into the model. The m_aAplicar flag marks either
 * direction while it runs, so the header signals caused by one pass do not start the other. Qt key
 * events are turned into the system's KeyAscii, KeyCode and Shift values.
 */
#include "ui/listas/ListView.h"

#include "ui/EDivFormularios.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

namespace {
// Ctrl+letter gives 1..26 (Ctrl+C gives 3), the listed keys get fixed codes, and any other key
// gives the first UTF-16 unit of its text, or 0 when it types nothing, such as an arrow.
int keyAscii(const QKeyEvent* e) {
    const int k = e->key();
    if ((e->modifiers() & Qt::ControlModifier) && k >= Qt::Key_A && k <= Qt::Key_Z) return k - Qt::Key_A + 1;
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    const QString t = e->text();
    return t.isEmpty() ? 0 : int(t.at(0).unicode());
}

// Letters and digits give their upper-case ASCII codes whether or not Shift is held, F1..F12 give
// 112..123, and unlisted keys give 0.
int keyCode(const QKeyEvent* e) {
    const int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 65 + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return 48 + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Menu: return 93;
    default: return 0;
    }
}

// A bit mask: Shift 1, Ctrl 2, Alt 4, so Ctrl+Shift gives 3.
int shift(const QKeyEvent* e) {
    int s = 0;
    if (e->modifiers() & Qt::ShiftModifier) s |= 1;
    if (e->modifiers() & Qt::ControlModifier) s |= 2;
    if (e->modifiers() & Qt::AltModifier) s |= 4;
    return s;
}
} // namespace

// The view takes the model's own selection model, so both work on the same selection.
ListView::ListView(QWidget* parent) : QTreeView(parent), m_modelo(new ModeloLista(this)) {
    setModel(m_modelo);
    setSelectionModel(m_modelo->selecao());
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    header()->setHighlightSections(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setMinimumSectionSize(1);

    // Sections are logical indexes, so after a reorder the number sent is still the model's
    // column, plus one.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int logica) { emit ColumnClick(logica + 1); });
    connect(header(), &QHeaderView::sectionMoved, this, &ListView::seccaoMovida);
    connect(header(), &QHeaderView::sectionResized, this, &ListView::seccaoRedimensionada);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) emit ItemClick(i.row() + 1);
    });
    // Every change to the model's columns reapplies widths, hidden state and positions to the
    // header.
    connect(m_modelo, &ModeloLista::marcaAlterada, this, &ListView::ItemCheck);
    connect(m_modelo, &ModeloLista::colunasAlteradas, this, &ListView::aplicarColunas);
    connect(m_modelo, &QAbstractItemModel::columnsInserted, this, &ListView::aplicarColunas);
    connect(m_modelo, &QAbstractItemModel::columnsRemoved, this, &ListView::aplicarColunas);
    connect(m_modelo, &QAbstractItemModel::modelReset, this, &ListView::aplicarColunas);
}

void ListView::setGridLines(bool v) {
    m_gridLines = v;
    viewport()->update();
}

void ListView::setFullRowSelect(bool v) { setSelectionBehavior(v ? SelectRows : SelectItems); }

void ListView::setHideSelection(bool v) {
    // The selection keeps its colour when the list loses the focus unless asked.
    QPalette p = palette();
    // When v is true the palette is set back unchanged, and the style's inactive highlight
    // applies.
    if (!v) {
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    }
    setPalette(p);
}

void ListView::setLarguraMinimaLegenda(bool v) {
    m_minimoLegenda = v;
    aplicarColunas();
}

void ListView::setAllowColumnReorder(bool v) { header()->setSectionsMovable(v); }

void ListView::setMultiSelect(bool v) {
    m_modelo->setMultiSelect(v);
    setSelectionMode(v ? ExtendedSelection : SingleSelection);
}

// Header length, the frame on both sides and one vertical scroll bar's width.
int ListView::larguraParaColunas() const {
    const int barra = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return header()->length() + 2 * frameWidth() + barra;
}

void ListView::alargarAoTexto(int coluna, int maximoCaracteres) {
    QHeaderView* h = header();
    // Out-of-range or hidden columns are left alone.
    if (coluna < 1 || coluna > h->count() || h->isSectionHidden(coluna - 1)) return;
    const QFontMetrics fm = fontMetrics();
    int texto = 0;
    for (int i = 1; i <= m_modelo->numLinhas(); ++i)
        texto = std::max(texto, fm.horizontalAdvance(m_modelo->texto(i, coluna - 1)));
    // the item's text margins on both sides, as the style draws them
    const int margem = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
    // Capped by width in average characters: 30 characters at an average of 7 px is at most 210
    // px.
    const int px = std::min(texto + margem, maximoCaracteres * fm.averageCharWidth());
    if (px > h->sectionSize(coluna - 1)) h->resizeSection(coluna - 1, px);
}

void ListView::ensureVisible(int linha) {
    if (linha >= 1 && linha <= m_modelo->numLinhas() && m_modelo->numColunas() > 0)
        scrollTo(m_modelo->index(linha - 1, 0));
}

// Widths are given in twips for the system's small 8-point screen font; a
// wider font widens the columns in proportion so that their texts still fit.
double ListView::escala() const { return std::max(1.0, fontMetrics().averageCharWidth() / 5.0); }

void ListView::aplicarColunas() {
    // resizeSection and moveSection emit sectionResized and sectionMoved; with the flag set, those
    // handlers return instead of writing back into the model.
    if (m_aAplicar) return;
    m_aAplicar = true;
    QHeaderView* h = header();
    for (int c = 1; c <= m_modelo->numColunas(); ++c) {
        const ColunaLista& col = m_modelo->coluna(c);
        // Twips become pixels and are scaled by the font, then rounded: 100 px at an average width
        // of 6 (scale 1.2) becomes 120. A width of 0 or less hides the column.
        int px = int(EDiv::pixels(col.largura) * escala() + 0.5);
        if (px > 0 && m_minimoLegenda) {
            const int margem = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 4;
            px = std::max(px, h->fontMetrics().horizontalAdvance(col.texto) + std::max(12, margem));
        }
        h->setSectionHidden(c - 1, px <= 0);
        if (px > 0 && h->sectionSize(c - 1) != px) h->resizeSection(c - 1, px);
        const int visual = h->visualIndex(c - 1);
        // posicao is a 1-based display position, applied only while it lies inside the header.
        if (visual >= 0 && visual != col.posicao - 1 && col.posicao - 1 < h->count()) h->moveSection(visual, col.posicao - 1);
    }
    m_aAplicar = false;
}

void ListView::seccaoMovida(int, int, int) {
    if (m_aAplicar) return;
    // The user dragged a header: the model learns every header's new place.
    m_aAplicar = true;
    std::vector<int> ordem;
    // Positions are rebuilt from the header's visual order: dragging column 3 to the front gives
    // column 3 position 1, column 1 position 2 and column 2 position 3.
    for (int v = 0; v < header()->count(); ++v) ordem.push_back(header()->logicalIndex(v) + 1);
    for (size_t p = 0; p < ordem.size(); ++p) m_modelo->setPosicaoColuna(ordem[p], int(p) + 1);
    m_aAplicar = false;
}

void ListView::seccaoRedimensionada(int logica, int, int depois) {
    // Resizes of hidden sections are not stored, so a hidden column keeps the width kept in the
    // model.
    if (m_aAplicar || header()->isSectionHidden(logica)) return;
    m_aAplicar = true;
    // Dividing by the same scale as aplicarColunas lets the stored twips reproduce this pixel
    // width.
    m_modelo->setLarguraColuna(logica + 1, EDiv::twips(int(depois / escala() + 0.5)));
    m_aAplicar = false;
}

void ListView::keyPressEvent(QKeyEvent* e) {
    int k = keyAscii(e);
    if (k != 0) {
        emit KeyPress(k);
        // KeyPress handlers get k by reference and may set it to 0; the key is then swallowed
        // before the tree view sees it.
        if (k == 0) return;
    }
    const int antes = m_modelo->atual();
    QTreeView::keyPressEvent(e);
    const int depois = m_modelo->atual();
    // Moving the current row with the keyboard raises ItemClick as a click would, but only for a
    // real row.
    if (depois != antes && depois > 0) emit ItemClick(depois);
}

void ListView::keyReleaseEvent(QKeyEvent* e) {
    // Auto-repeat releases are skipped, so a held key raises a single KeyUp.
    if (!e->isAutoRepeat()) emit KeyUp(keyCode(e), shift(e));
    QTreeView::keyReleaseEvent(e);
}

void ListView::focusInEvent(QFocusEvent* e) {
    QTreeView::focusInEvent(e);
    emit GotFocus();
}

void ListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QTreeView::drawRow(painter, option, index);
    if (!m_gridLines) return;
    painter->save();
    painter->setPen(palette().color(QPalette::Mid));
    const QRect r = option.rect;
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    // Vertical lines are drawn at the right edge of each shown section in display order. save and
    // restore keep the painter's pen unchanged for the rows after.
    for (int v = 0; v < header()->count(); ++v) {
        const int logica = header()->logicalIndex(v);
        if (header()->isSectionHidden(logica)) continue;
        const int x = header()->sectionViewportPosition(logica) + header()->sectionSize(logica) - 1;
        painter->drawLine(x, r.top(), x, r.bottom());
    }
    painter->restore();
}
