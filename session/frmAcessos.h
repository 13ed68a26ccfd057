#pragma once
// The rights editor "Manutenção de Acessos por Utilizador": one user's rows
// of acessos as a tree with check marks (programs, their forms, the forms'
// buttons), saved in one transaction by a user allowed to edit rights.
#include <QDialog>

class QMenu;
class frmProcurar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmAcessos : public QDialog {
    Q_OBJECT
public:
    explicit frmAcessos(QWidget* pai = nullptr);

    void setUtilizador(const QString& u) { m_utilizador = u; }
    const QString& utilizador() const { return m_utilizador; }

    // Builds the tree and shows the window modally; false when the user has no rows.
    bool ShowForm();
    // Builds the tree from the user's rows; false when there are none.
    bool construirArvore();
    // Writes every node's mark, in one transaction; false (with its message)
    // when the session's user may not edit rights or a write failed.
    bool gravar();
    // The find window over the tree, created on first use and kept (it keeps the text last searched).
    frmProcurar* procura();

    // Whether the session's user may change rights: the administrator and support users.
    static bool podeEditar();

    QTreeWidget* TreeView1;
    QPushButton* cmdGravar;
    QPushButton* cmdRecarregar;
    QPushButton* cmdProcurar;
    QPushButton* cmdCancelar;
    QMenu* Menu;
    QAction* LigaDesliga;
    QAction* LigaDesligatodos;
    QAction* expandir;
    QAction* fechaexp;

private:
    QString m_utilizador;
    frmProcurar* m_procura = nullptr;
};
