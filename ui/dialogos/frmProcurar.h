#pragma once
// frmProcurar: finds, in the rights tree (frmAcessos.TreeView1), the next
// node whose text holds every word of a "+"-separated text, in any case.
// A search selects and expands the node found and hides the finder, which
// ends its modal display. Positions count the tree's nodes from 1, from the
// top, each node before its children.
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ProcuraArvore {
// The 1-based position of the first text, from lngPos on, that holds every
// word of T (split at "+", trimmed, upper-cased); an empty text never
// qualifies. 0 when none does.
int32_t procurar(const QString& T, const QStringList& textos, int32_t lngPos);
} // namespace ProcuraArvore

class frmProcurar : public QDialog {
    Q_OBJECT
public:
    explicit frmProcurar(QWidget* parent = nullptr);

    // The search text kept for the next opening (written on cancel).
    QString gstrTexto;
    // Where the next search starts; the position found by the last one.
    int32_t lngPos = 0;

    // The tree searched; by default the rights form's TreeView1.
    void setArvore(QTreeWidget* arvore);
    QTreeWidget* arvore() const;

    QLabel* Label1;
    QLineEdit* txtTexto;
    QPushButton* cmdProcurar;
    QPushButton* cmdCancelar;
    QPushButton* cmdProcProx;
    QRadioButton* optInicio;
    QRadioButton* optApartir;

    void reject() override;

protected:
    void showEvent(QShowEvent* ev) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void procurar(bool proximo);
    QTreeWidgetItem* Procura_Proximo(const QString& T, QTreeWidget* V);
    QList<QTreeWidgetItem*> nos(QTreeWidget* V) const;

    QPointer<QTreeWidget> m_arvore;
    bool m_carregado = false;
};
