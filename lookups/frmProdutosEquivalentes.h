#pragma once
// frmProdutosEquivalentes ("Produtos Equivalentes"): for one base product,
// the products recorded as its equivalents, each with its descriptions,
// situation and stock, and the base product's own stock. The user picks the
// base product or one of the equivalents; Equivalencias_Produtos answers the
// code picked, or "" when nothing was.
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class ListView;

class frmProdutosEquivalentes : public QDialog {
    Q_OBJECT
public:
    // Shows the window modally. With strProdutoConfirmado_ the equivalents of
    // that product are listed at once (nothing to list: no window, ""); else
    // a non-blank strProduto is put in the base box as a description search.
    static QString Equivalencias_Produtos(const QString& strProduto, const QString& strProdutoConfirmado_);
    // What Equivalencias_Produtos runs (tests put a scripted answer here).
    static std::function<QString(const QString&, const QString&)> janela;
    // The window itself, shown modally.
    static QString mostrar(const QString& strProduto, const QString& strProdutoConfirmado_);

    explicit frmProdutosEquivalentes(QWidget* parent = nullptr);
    ~frmProdutosEquivalentes() override;

    // (Re)loads the list and the base product's stock for the base box's
    // code, replacing that code by its base product when it is only an
    // equivalent.
    void CarregaEquivalencias();

    QLabel* Label4_0;
    QLabel* Label4_1;
    QLineEdit* txtProdutoBase;
    QPushButton* cmdProdutoBase;
    QLabel* lblProdutoBase;
    QLabel* lblExistencia;
    ListView* lvwProdutos;
    QPushButton* cmdSeleccionar_Equivalencia;
    QPushButton* cmdSeleccionar_Base;
    QPushButton* cmdFechar;

    bool blnCancelou = true;
    QString strProdutoEscolhido;
    QString strProdutoConfirmado;

    void cmdProdutoBase_Click();
    void cmdSeleccionar_Base_Click();
    void cmdSeleccionar_Equivalencia_Click();
    void cmdFechar_Click();
    void txtProdutoBase_LostFocus();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void guardarLarguras();
    bool m_larguras = false;
};
