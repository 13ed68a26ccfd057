#pragma once
// The server list (per-user settings of the suite: application "WQuorvant",
// section "Autenticação", entries Servidor<n>, Login<n>, Password<n>
// enciphered, TipoAutenticacao<n>) and the company list of each server: the
// databases named "Quorvant" + 4 characters, with name, year, version, size,
// state and colour.
#include "platform/db/Db.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class ListView;

struct EntradaServidor {
    int n = 0;
    QString servidor, login, passwordCifrada, tipo;
};

namespace ListaServidores {
// Entries 1..maximo whose server, trimmed, is not empty, in order.
QList<EntradaServidor> ler(int maximo = 20);
// Writes entry n (the password given in plain is enciphered). False when
// the settings could not be written; `erro` then receives why.
bool gravar(int n, const QString& servidor, const QString& login, const QString& passwordPlana,
            const QString& tipo, QString* erro = nullptr);
} // namespace ListaServidores

struct LinhaEmpresa {
    enum class Cor { Normal, Vermelho, Azul };
    QString codigo, nome, ano, servidor, login, passwordCifrada, tipo, versao, tamanho;
    Cor cor = Cor::Normal;
};

// What one server answered.
struct ResultadoServidor {
    EntradaServidor entrada;
    bool ligou = false;
    db::Erro erroServidor;                      // when it did not open
    QList<QPair<QString, db::Erro>> errosBases; // databases that refused the connection
    QList<LinhaEmpresa> linhas;
};

namespace Empresa_Validacoes {
inline const QString kColunas =
    "Código,700/Nome da Entidade,3540/Ano,600,C/Servidor,800,C/Login,0/Password,0/Autenticação,0,C/Versão,800,C/"
    "Tamanho,0,D/";

// Lists one server's companies without showing anything (safe on any thread):
// every failure is in the result. `tempoLigacao` bounds the server's connection.
ResultadoServidor listar(const EntradaServidor& e, const QString& strAno, const QString& strNome,
                         const QString& strPrefixoDB = "Quorvant", int tempoLigacao = 10);
// The same with the key of the stored passwords already read (the list of
// several servers reads it once for all).
ResultadoServidor listarComChave(const EntradaServidor& e, const QString& chave, const QString& strAno,
                                 const QString& strNome, const QString& strPrefixoDB = "Quorvant",
                                 int tempoLigacao = 10);
// How many company databases of embedded servers this process has opened to
// list them (a company read before and unchanged since is not opened again).
int basesLidas();

// Builds the list view's columns from the column list, sorted by
// the company's name.
void prepararLista(ListView& lvw);
// Makes the list at least as wide as its shown columns, so none is cut.
void larguraDasColunas(ListView& lvw);
// Appends the rows of one result, reporting its failures through the error reporter.
void mostrar(ListView& lvw, const ResultadoServidor& r);

// The companies of one server appended to the list (it is never cleared).
void Carregar_Empresas_LVW(ListView& lvwListtVieww, const QString& strServer, const QString& strLogin,
                           QString& strPASSWORD_Encriptada, const QString& strTipoAutentica, const QString& strAno,
                           const QString& strNome, const QString& strPrefixoDB = "Quorvant");
// The database's size in whole megabytes followed by " Mb".
QString VerTamanhoDB(db::Ligacao& conn);
// "4.234" for the stored 000400000234.
QString textoVersao(const QString& versao);
QColor cor(LinhaEmpresa::Cor c);
} // namespace Empresa_Validacoes

// Lists several servers at once: each SQL Server is probed on its own thread,
// so unreachable ones do not add up their time-outs, and the embedded servers'
// folders on as many threads as the machine has cores; results come back on
// the thread that owns this object, one server at a time, as they answer.
class ListagemEmpresas : public QObject {
    Q_OBJECT
public:
    explicit ListagemEmpresas(QObject* pai = nullptr);
    ~ListagemEmpresas() override;
    void iniciar(const QList<EntradaServidor>& servidores, const QString& ano, const QString& nome,
                 int tempoLigacao = 10);
    bool emCurso() const { return m_pendentes > 0; }
    int pendentes() const { return m_pendentes; }
    // Waits (letting events run) until every server answered or `ms` passed.
    bool esperar(int ms);

signals:
    void servidorListado(const ResultadoServidor& r);
    void terminada();

private:
    void entregar(const ResultadoServidor& r);
    // Marks the server of an answer as answered (false when it was not waited for).
    bool respondeu(const ResultadoServidor& r);
    int m_pendentes = 0;
    QList<EntradaServidor> m_servidores;
    std::vector<bool> m_respondido; // by position in m_servidores
    std::shared_ptr<int> m_geracao; // results of an earlier run are dropped
};
Q_DECLARE_METATYPE(ResultadoServidor)
