#pragma once
// The report-style list view of the program's forms. It shows a ModeloLista
// (rows, sub-items, tags, check marks, bold and colour per cell, icons) under
// a header whose widths (twips), alignments and display positions follow the
// model, and turns the user's actions into the list's events:
//   ColumnClick(header number from 1), ItemClick(row), ItemCheck(row),
//   KeyPress(KeyAscii, changeable; 0 swallows the key), KeyUp(KeyCode, Shift)
//   and GotFocus.
// Key codes are the system's: Backspace 8, Enter 13, Esc 27, Ctrl+letter 1..26
// as KeyAscii; Delete 46, End 35, arrows 37..40 as KeyCode.
#include "ui/listas/ModeloLista.h"

#include <QTreeView>

class ListView : public QTreeView {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);

    ModeloLista& modelo() { return *m_modelo; }
    const ModeloLista& modelo() const { return *m_modelo; }

    // The list settings the forms switch.
    void setGridLines(bool v);
    bool gridLines() const { return m_gridLines; }
    void setFullRowSelect(bool v);
    void setLabelEditManual(bool v) { setEditTriggers(v ? NoEditTriggers : DoubleClicked); }
    void setHideSelection(bool v);
    void setAllowColumnReorder(bool v);
    void setMultiSelect(bool v);
    bool multiSelect() const { return m_modelo->multiSelect(); }
    void setCheckboxes(bool v) { m_modelo->setCheckboxes(v); }
    bool checkboxes() const { return m_modelo->checkboxes(); }
    // No shown column narrower than its caption in the screen font (the
    // widths kept in the model stay those given); off unless asked.
    void setLarguraMinimaLegenda(bool v);
    bool larguraMinimaLegenda() const { return m_minimoLegenda; }

    // The width the list needs to show every shown column without scrolling
    // sideways (its frame and the vertical scroll bar included): windows whose
    // design fits the list's columns widen to it when the font is wider.
    int larguraParaColunas() const;
    // Widens a shown column (1-based) to its widest text in the screen font,
    // up to `maximoCaracteres` average characters; never narrows it.
    void alargarAoTexto(int coluna, int maximoCaracteres);

    // Scrolls the row into view.
    void ensureVisible(int linha);

signals:
    void ColumnClick(int coluna);
    void ItemClick(int linha);
    void ItemCheck(int linha);
    void KeyPress(int& KeyAscii);
    void KeyUp(int KeyCode, int Shift);
    void GotFocus();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    double escala() const;
    void aplicarColunas();
    void seccaoMovida(int logica, int deVisual, int paraVisual);
    void seccaoRedimensionada(int logica, int antes, int depois);

    ModeloLista* m_modelo;
    bool m_gridLines = false;
    bool m_minimoLegenda = false;
    bool m_aAplicar = false;
};
