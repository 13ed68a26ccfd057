#pragma once
// Company selection: the window frmSelEmpresa "Selecção de Empresas" and its
// confirmation, which takes a company into the session only once it is
// accepted (connection open, database converted, versions equal).
#include "session/Empresas.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QProgressBar;
class ListView;
class ModeloLista;
class QKeyEvent;

namespace SelEmpresa {
// Steps of the confirmation apart from the window: true when the session now
// holds the company and its open main connection; on any refusal the session
// and the main connection are as they were.
bool confirmar(const LinhaEmpresa& linha);
// A row of the company list (rows from 1).
LinhaEmpresa linha(const ModeloLista& m, int linha);
// Writes the server list entries of the old company list (table Firmas of
// Empresas.mdb in `pasta`), one per server; false when it could not be read.
bool migrarListaAntiga(const QString& pasta);
// The folder a command line names for that migration ("C|\Programas\Gestao /x" -> "C:\Programas\Gestao").
QString pastaDaLinhaComando(const QString& linha);
} // namespace SelEmpresa

class frmSelEmpresa : public QWidget {
    Q_OBJECT
public:
    explicit frmSelEmpresa(QWidget* pai = nullptr);
    ~frmSelEmpresa() override;

    // Clears the list and lists every configured server (1 to 20) at once.
    void Listar();
    ListagemEmpresas& listagem() { return *m_listagem; }
    bool ocupado() const { return m_blnOcupado; }

    ListView* lvwEmpresas;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    QLineEdit* txtPescaNomeEmpresa;
    QLineEdit* txtAno;
    QPushButton* cmdFiltrar;
    QLabel* lblStatuss;
    QProgressBar* pgBar;
    QLabel* imgActualizacoes;
    QLabel* lblVersao;
    QMenu* mnuUtilitarios;
    QAction* mnuConfigServer;
    QAction* mnuREABRIR;
    QAction* mnuIMPORTAR;
    QAction* mnuDESACTIVAR;

    // The confirmation ("O&K", double-click, Enter on the list).
    void Confirmar();

signals:
    void aceite();   // a company was taken into the session
    void fechar();   // "&Fechar": the program ends

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    ListagemEmpresas* m_listagem;
    bool m_blnOcupado = false;
    bool m_aceite = false;
};
