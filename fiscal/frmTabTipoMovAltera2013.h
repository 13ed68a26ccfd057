#pragma once
// The one-time wizard that replaces the sales movement types retired on
// 1 January 2013 by substitute types and points the configuration at them.
// Opened only through ShowFormArranque, which decides whether the wizard is
// shown, only the configuration is re-pointed, or nothing happens. One
// workstation at a time: the wizard holds a server-wide lock while loaded.
#include "platform/db/Db.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <memory>

class CListViewManager;
class ListView;
class QLabel;
class QLineEdit;
class QPushButton;

class frmTabTipoMovAltera2013 : public QDialog {
    Q_OBJECT
public:
    // Loads the wizard, shows it modally when there is work for the user,
    // otherwise re-points the configuration when that is due, and unloads it.
    static void ShowFormArranque();
    // The loaded wizard (null when none).
    static frmTabTipoMovAltera2013* instancia();
    ~frmTabTipoMovAltera2013() override;

    // The list's rows, counted from 1.
    int numLinhas() const;
    bool marcada(int linha) const;
    QString celula(const QString& campo, int linha = 0) const;

    // Event handlers, public so that the wizard can be driven headless.
    void lvwTiposMov_ItemClick(int Item);
    void lvwTiposMov_ItemCheck(int Item);
    void txtTipoSubstitui_LostFocus();
    void cmdPesqTipoMovSubstitui_Click();
    void cmdAtribuir_Click();
    void cmdFechar_Click();

    QLabel* lblMsg;
    std::array<QLabel*, 3> Label1;
    ListView* lvwTiposMov;
    QLabel* lblTipoOld;
    QLineEdit* txtTipoSubstitui;
    QPushButton* cmdPesqTipoMovSubstitui;
    QLineEdit* txtTipoSubstituiDesc;
    QPushButton* cmdAtribuir;
    QPushButton* cmdFechar;
    QLabel* lblTipoSubstitui;
    QLabel* lblTipoMovSubstituiClassifica;

    std::unique_ptr<CListViewManager> lista;
    QString strSituacaoBloqueada;
    QString strSituacaoActiva;
    db::Ligacao connBloqueio;
    bool blnProcessoOcupado = false;
    QStringList aCodigosUsados;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    frmTabTipoMovAltera2013();
    void Form_Load();
    void Form_Activate();
    void Carrega_CodigosUsados();
    void Sugere_TiposSubstitutos();
    QString Proximo_CodigoLivre_str(const QString& Prefixo) const;
    // Frees the lock, the list and the shared instance, and closes the window.
    void Descarregar();
    void setCelula(const QString& campo, const QVariant& valor, int linha = 0);
    void activarCaixas(bool sim);
    // A new substitute code already held by the company's types or by another row.
    bool codigoTomado(const QString& codigo, int linha) const;
    void erro(const QString& operacao, const QString& descricao);
    bool repontar(db::Ligacao& conn, const QString& operacao);

    QStringList m_codigosTabela; // the company's type codes, as last read
    bool m_aVerificar = false;
    bool m_descarregado = false;
};
