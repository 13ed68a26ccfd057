#pragma once
// The record finder: a small modal window in which the user types or
// browses one code of a table with partner codes; the code is checked
// against the table when the code box is left.
#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class frmLocalizarRegisto : public QDialog {
    Q_OBJECT
public:
    explicit frmLocalizarRegisto(QWidget* parent = nullptr);

    // The code chosen, or nothing when the user closed the window.
    static std::optional<QString> Localizar(const QString& strTabela, const QString& strTabela_Caption,
                                            QWidget* parent = nullptr);
    // The condition text " and <table>.Codigo='<code>'" of the chosen code (a
    // quote in the code doubled), or the empty text.
    static QString Localizar_str(const QString& strTabela, const QString& strTabela_Caption,
                                 QWidget* parent = nullptr);

    // The table's lookup of the code box: with `browse` the list of the
    // table's records (narrowed by the code box's text) to choose from.
    void Pesquisar(bool browse);
    void Continuar();
    void Fechar();

    QLabel* lblTabelaCaption;
    QLineEdit* txtCodigo;
    QPushButton* cmdPesquisar;
    QLabel* lblDescricao;
    QPushButton* cmdContinuar;
    QPushButton* cmdFechar;
    QLabel* lblTabela;

private:
    bool eventFilter(QObject* o, QEvent* e) override;
    QString m_tabela;
};
