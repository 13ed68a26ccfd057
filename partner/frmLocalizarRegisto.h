#pragma once
// The record finder: a small modal window in which the user types or
// browses one code of a table with partner codes. The table's lookup of
// PesquisaTabelas checks the code when the code box is left and opens the
// table's browse window from "..." (or a "\" or "/" typed in front).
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

    // The lookup of the table named by lblTabela (in capitals) on the code
    // box and the description: with `browse` the table's browse window.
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
    bool m_aPesquisar = false;
};
