#pragma once
// Per-user rights to the program, to each of its forms and to each command
// button of a form, in table acessos of the company database (shared by
// every program of the suite: each key begins with the program's name).
// Rows are only ever added when missing (INSERT ... WHERE NOT EXISTS, with
// bound values); an existing row is never changed here.
#include "platform/db/Db.h"

#include <QList>
#include <QString>

class QWidget;

namespace Acessos {

struct Botao {
    QString nome, caption;
};
// A form of the program as the rights see it: its name, its caption and its
// command buttons.
struct DescricaoForm {
    QString nome, caption;
    QList<Botao> botoes;
};

// The forms that the program's menus open, in menu order.
const QList<DescricaoForm>& formsDoPrograma();
// The description of a loaded form: its objectName, windowTitle and the
// buttons named "cmd..." among its children.
DescricaoForm descrever(const QWidget& form);

// Close, cancel, back and exit buttons (and "." and cmdSim/cmdNao) never get a row.
bool botaoSemDireito(const Botao& b);
// Caption without "&", trimmed.
QString semAcelerador(const QString& caption);

// Creates the form row (value strNew) and its buttons' rows (value 1) where
// missing, for the user, on the main connection. False when a write failed.
bool GetBotoes(const DescricaoForm& form, const QString& utilizador, int strNew);
// Creates every missing row of the user (none for "00" and "01"): the
// program's own row switched off, every form and button switched on.
bool CriaTodososAcessos(const QString& utilizador, int intAcesso = 1);
// Whether the user may use this program (program row present and not 0).
bool CheckUtilizApp(const QString& utilizador);
// Deletes the user's rows of every program; "TODOS" deletes every row.
bool ApagaTodososAcessos(const QString& utilizador);

enum class Direito { SemLinha, Negado, Permitido };
Direito direitoForm(const QString& utilizador, const QString& nome, const QString& caption);

// The gate: "00" and "01" pass without reading the table. A form without a
// row gets its rows (switched off) and is refused; a row of 0 refuses it;
// otherwise each of its command buttons is enabled by its row (no row or 1:
// enabled; close buttons always) and the form is shown when asked.
bool FormAcessos(QWidget& form, const QString& utilizador, const QString& strCaption, const QString& strName,
                 bool blnShowForm);

} // namespace Acessos
