#pragma once
// The company search "Selector de Empresas": every company of every server
// of the list (entries 1 to 100), probed in parallel and sorted by name, for
// callers that need the chosen company's connection data in fields of their
// own. It changes no session value.
#include "session/Empresas.h"

#include <QDialog>
#include <optional>

class QPushButton;
class ListView;

class frmSelEmpresaPesquisar : public QDialog {
    Q_OBJECT
public:
    explicit frmSelEmpresaPesquisar(QWidget* pai = nullptr);

    // Empties the seven targets (objects with a "text" property: text boxes,
    // labels), lets the user choose, and fills them from the chosen row:
    // server, code, login, the password as stored (enciphered), name, year,
    // authentication type. Cancel or closing the window leaves them empty.
    static void CarregarDados(QObject* strServidor, QObject* strCodEmpresa, QObject* strLogin,
                              QObject* strPassword, QObject* strAno, QObject* strTipoAutentica,
                              QObject* strNomeEmpresa);
    // The row chosen in a window shown modally, if any.
    static std::optional<LinhaEmpresa> escolher(QWidget* pai = nullptr);

    // The row selected now, if the list has any.
    std::optional<LinhaEmpresa> selecionada() const;
    ListagemEmpresas& listagem() { return *m_listagem; }

    ListView* lvwEmpresas;
    QPushButton* cmdOk;
    QPushButton* cmdCancelar;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void carregar();
    void cmdOk_Click();
    void cmdCancelar_Click();
    ListagemEmpresas* m_listagem;
};
