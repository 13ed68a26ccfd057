#pragma once
// The server list editor "Definição de Autenticações": the per-user list of
// servers with their logins, enciphered passwords and authentication types,
// edited as a copy in the window and written back whole, numbered from 1,
// when the window closes. Passwords are never shown or held in plain.
#include "platform/Definicoes.h"
#include "session/Empresas.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ListView;

namespace ListaAutenticacoes {
// How many entries the editor (and the company search) read; company
// selection reads only the first 20.
inline constexpr int kMaximoEditor = 100;
// Deletes entries 1 to kMaximoEditor and writes `linhas` as entries 1..n,
// each password as given (already enciphered): gathered into `lote`, or
// written at once by regravar, which tells nobody but `erro`.
void juntar(Definicoes::Lote& lote, const QList<EntradaServidor>& linhas);
bool regravar(const QList<EntradaServidor>& linhas, QString* erro = nullptr);
} // namespace ListaAutenticacoes

class frmSelEmpresas_Validacao : public QDialog {
    Q_OBJECT
public:
    explicit frmSelEmpresas_Validacao(QWidget* pai = nullptr);
    ~frmSelEmpresas_Validacao() override;

    // The rows of the list, as they will be written.
    QList<EntradaServidor> linhas() const;
    const QString& modoEdicao() const { return strModoEdicao; }
    bool aEditar() const;

    QGroupBox* fraGeral;
    ListView* lvwDBases;
    QPushButton* cmdAdicionar;
    QPushButton* cmdAlterar;
    QPushButton* cmdEliminar;
    QPushButton* cmdFechar;
    QGroupBox* fraDados;
    QRadioButton* optAutenticaSQL;
    QRadioButton* optAutenticaWindows;
    QLineEdit* txtServidor;
    QLineEdit* txtLogin;
    QLineEdit* txtPassword;
    QPushButton* cmdGravar;
    QPushButton* cmdCancelar;

    void cmdAdicionar_Click();
    void cmdAlterar_Click();
    void cmdGravar_Click();
    void cmdCancelar_Click();
    void cmdEliminar_Click();

public slots:
    // Every way of closing writes the list back.
    void done(int r) override;

private:
    void carregar();
    void mostrarDados();
    void autenticacao(bool sql);
    // Appends the entry's row; answers its number.
    int novaLinha(const EntradaServidor& e);

    QString strModoEdicao;
    bool m_gravada = false;
};
