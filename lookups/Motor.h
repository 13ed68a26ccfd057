#pragma once
// The lookup engine behind the members of PesquisaTabelas. A member ties a
// form's code box and description label to one table: validating checks the
// typed code (trimmed, padded or otherwise prepared) against the table and
// shows its description, or refuses it; browsing opens the search dialog on
// the table and copies the chosen row back. A "\" or "/" typed in front of
// the code asks for the search dialog searching by description or by code.
//
// Most members differ only in data: they are rows of the definitions table
// (Definicoes.cpp) run by `executar`. Members with logic of their own use the
// same pieces (prefix, browse, messages, the rights gate).
//
// The typed code and the search text always travel as bound parameters; the
// extra conditions, joins and DISTINCT words that callers pass are program
// text. The caller's extra condition is never written back.
#include "platform/db/Db.h"
#include "ui/dialogos/ConsultaPesquisa.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

class QWidget;

namespace Lookups {

// An optional by-reference argument: bound to the caller's variable, or a
// private copy when the caller passes a value (or leaves it out).
template <class T> class Ref {
public:
    Ref(T& v) : m_p(&v) {}
    Ref(T&& v) : m_copia(std::move(v)), m_p(&m_copia) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T& operator*() { return *m_p; }
    T* operator->() { return m_p; }

private:
    T m_copia{};
    T* m_p;
};

// What a lookup did, so that callers can tell the cases apart.
enum class Resultado {
    Vazio,       // nothing typed: label emptied (then the default label)
    Encontrado,  // the code exists: box and label show the stored row
    Inexistente, // the code does not exist (or a condition excludes it): message, both emptied
    Recusado,    // the code exists but the user may not use it: message, both emptied
    Erro,        // the validation could not run: reported; the label is emptied
    Escolhido,   // a row was chosen in the search dialog
    Cancelado,   // the search dialog was closed without a choice: box and label emptied
    Multiplo     // a list of several codes was left as it stands
};

// The control adapter: the lookups reach any widget through its value
// property (Qt's user property: a text box's text, a combo box's current
// text, a spin box's value), or else its "text" property (a label's
// caption). A control without either reads as "" and is not written; a null
// control is absent.
QString texto(const QWidget* controlo);
void escrever(QWidget* controlo, const QString& texto);
// Repaints a control at once (nothing for null).
void repintar(QWidget* controlo);
// Focus back into a control (nothing for null) after pending events run.
void focar(QWidget* controlo);
void pendentes();

// The search dialog as the lookups call it.
struct PedidoNavegacao {
    QString chave;   // search text
    QString campo;   // search field
    QString colunas; // column list
    QString tabela;
    QString select;
    QString where; // condition appended to the table's row condition ("?" for each value)
    QVariantList parametros;
    QString order;
    QList<Pesquisa::Campo> campos;
    db::Ligacao* ligacao = nullptr; // null: the main connection
    QString legenda;
    bool multiSeleccao = false;
};
// Shows the dialog and fills varRetorno as WPesquisaNOVA does. False when
// the list's statement cannot run: the failure has been reported and
// nothing was shown (varRetorno untouched).
using Navegador = std::function<bool(const PedidoNavegacao&, QVariantList& varRetorno)>;
// Installs another navigator (tests); returns the one replaced.
Navegador instalarNavegador(Navegador n);
bool navegar(const PedidoNavegacao& p, QVariantList& varRetorno);

// The user's rights over a lookup: may the user take this code of this
// member? The program installs the session's rights at login
// (direitosDoUtilizador); until then every code is allowed.
using Direito = std::function<bool(const QString& membro, const QString& codigo)>;
Direito instalarDireito(Direito d);
bool permitido(const QString& membro, const QString& codigo);
// The message a refused code gives.
QString mensagemRecusado(const QString& codigo);

// Shows a not-found message: critical icon, the program's title.
void mensagemCritica(const QString& texto);
// Reports a validation that could not run, with the failing connection's error.
void reportarErro(const QString& membro, const db::Erro& erro);

// How the typed code is prepared before validation.
enum class Preparacao {
    Nenhuma,      // as typed (trimmed)
    Zeros,        // left-filled with "0" to the width (never cut)
    Maiusculas,   // upper case
    ZerarCliente, // the company's customer-code rule
    ZerarFornece, // the company's supplier-code rule
    Produto,      // product rule, then resolved (alternative code, barcode)
    TiraPontos,   // dots removed, also from an empty text
    Intacto       // as typed, blanks included: the box is neither trimmed nor rewritten
};

// Where a row's lookup reads.
enum class Base {
    Chamador,     // the call's connection: the main connection unless the caller gives one
    Manutencao,   // the maintenance product's company database, opened for the call
    Contabilidade // the accounting database (its "SNC" settings), opened for the call
};

// The browse flag of a member whose callers may leave it out: bound to the
// caller's variable, a value of the call, or absent (the row's default).
class Navegar {
public:
    Navegar() = default;
    Navegar(bool& v) : m_p(&v) {}
    Navegar(bool&& v) : m_copia(v), m_p(&m_copia) {}
    Navegar(const Navegar&) = delete;
    Navegar& operator=(const Navegar&) = delete;
    bool* ponteiro() { return m_p; }

private:
    bool m_copia = false;
    bool* m_p = nullptr;
};

// One lookup member that differs from the others only in data.
struct Definicao {
    const char* membro;
    const char* tabela;                       // table handed to the dialog ("%T": the call's table)
    const char* selectBrowse;                 // "%D": the DISTINCT word, "%J": the join, "%T": the table
    const char* selectValida;                 // ends with the row condition, e.g. "... Where NumRegisto>0 "
    const char* colunas;                      // column list of the dialog
    QList<Pesquisa::Campo> campos;            // the dialog's field table, rows 1..n
    const char* mensagem;                     // not-found message ("%1": the code)
    const char* campoCodigo = "Codigo";       // searched after "/" and by default
    const char* campoDescricao = "Descricao"; // searched after "\"
    const char* lidoCodigo = "Codigo";        // fields read back after validation
    const char* lidoDescricao = "Descricao";
    const char* condicaoCodigo = " And Codigo=?"; // every "?" takes the code
    Preparacao preparacao = Preparacao::Zeros;
    int largura = 0;                    // width for Preparacao::Zeros
    const char* situacoes = "";         // table whose Situacao the user's filter restricts on browsing
    const char* campoDefeito = nullptr; // empty search field (null: campoCodigo)
    int elementoCodigo = 1;             // elements of the dialog's answer copied back
    int elementoDescricao = 2;
    const char* legenda = ""; // the dialog's caption (empty: its own)
    // The message of a code the user's rights refuse ("%1": the code); null:
    // mensagemRecusado.
    const char* recusado = nullptr;
    // The browse flag of a call that leaves it out.
    bool navegarPorDefeito = true;
    // The call's further control (a year, a series, a revision): the element
    // of the dialog's answer it takes (0: none) and the field the validation
    // reads into it (null: the validation leaves it alone).
    int elementoExtra = 0;
    const char* lidoExtra = nullptr;
    // "%K" in a select: these expressions ("|" between them) joined by the
    // connection's concatenation.
    const char* concatenacao = nullptr;
    Base base = Base::Chamador;
};

// The definitions table and a row by member name (null when none).
const QList<Definicao>& definicoes();
const Definicao* definicao(const QString& membro);
// The row of a member that has one row per table.
const Definicao* definicao(const QString& membro, const QString& tabela);

// One call of a lookup.
struct Chamada {
    QWidget* TXTtext = nullptr; // null: no code box
    QWidget* lblLabel = nullptr;
    bool* Mostra_Browse = nullptr;
    QString strSQL_Adicional;
    QString strDefault_Label;
    db::Ligacao* ligacao = nullptr; // null: the main connection
    QString distinct, join, tabela;
    int largura = -1; // overrides the row's width when >= 0
    // Further conditions of the member (a "?" per value in extraParametros).
    QString extra;
    QVariantList extraParametros;
    bool multiSeleccao = false;
    // Forced browse with this search text and field (no code box).
    bool navegarSempre = false;
    QString chaveInicial, campoInicial;
    // Member hooks: the found row, the chosen row, clearing further controls.
    std::function<void(const db::Recordset&)> aoEncontrar;
    std::function<void(const QVariantList&)> aoEscolher;
    std::function<void()> aoLimpar;
    bool limparNoVazio = true; // aoLimpar also when nothing was typed
    // The further control of the row (elementoExtra, lidoExtra).
    QWidget* controloExtra = nullptr;
    // A label that is a variable of the caller: takes what the label would.
    QVariant* rotuloValor = nullptr;
    // Runs once the connection of the call is open, before the code is prepared.
    std::function<void(db::Ligacao&)> aoLigar;
};

// A call with the five standard arguments.
Chamada chamada(QWidget* TXTtext, QWidget* lblLabel, bool& Mostra_Browse, const QString& strSQL_Adicional,
                const QString& strDefault_Label);
// A call of a member whose browse flag may be left out (the row's default).
Chamada chamada(QWidget* TXTtext, QWidget* lblLabel, Navegar& Mostra_Browse, const QString& strSQL_Adicional,
                const QString& strDefault_Label);
// Runs the row of that member (Erro when the table has none).
Resultado correr(const char* membro, Chamada& c);
// The default label, when both the code and the label are blank.
void aplicarDefeito(QWidget* TXTtext, QWidget* lblLabel, const QString& strDefault_Label);

// The prefix of a typed text: "\" searches the description, "/" the code.
struct Prefixo {
    bool tem = false;
    QString chave;
    bool porDescricao = false;
};
Prefixo prefixo(const QString& texto);

// The code as the row prepares it (the box's text trimmed).
QString preparar(const Definicao& d, const QString& texto, int largura);

// Runs the member's lookup.
Resultado executar(const Definicao& d, Chamada& c);
// True when the call will validate the typed code (no prefix, no browse).
bool vaiValidar(const Definicao& d, const Chamada& c);

// The class's return array: eleven values, element 0 unused.
QVariantList& varRetorno();

// Hands the lookups to the windows below them that use one: the on-screen
// keyboard's standard notes (Observacoes_str).
void instalarJanelas();

} // namespace Lookups
