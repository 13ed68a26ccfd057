#pragma once
// What the business rules share: a read that tells a failed statement from a
// statement without rows, the report of such a failure, and the rules' own
// message box.
#include "platform/db/Db.h"

#include <QString>
#include <QVariantList>
#include <optional>

namespace Regras {

// One statement read forward-only, positioned on its first row.
class Leitura {
public:
    Leitura(db::Ligacao& lig, const QString& sql, const QVariantList& parametros = {});
    // The statement could not run, or its reading broke off.
    bool falhou() const { return !m_rs.aberto() || !m_rs.erro().ok(); }
    bool temLinha() const { return !falhou() && !m_rs.eof(); }
    db::Recordset& rs() { return m_rs; }
    QString texto(const QString& campo) const { return m_rs.texto(campo); }
    // The numeric value of a field (0 for NULL or a text that is not a number).
    int inteiro(const QString& campo) const;
    const db::Erro& erro() const { return m_rs.aberto() ? m_rs.erro() : m_erro; }

private:
    db::Recordset m_rs;
    db::Erro m_erro;
};

// Reports a failed statement through the program-wide error reporter under
// "<caption> -> <operation>".
void reportar(const QString& caption, const QString& opcao, const db::Erro& erro);
// The caption of the reports of the program-wide functions.
inline const QString kCaptionFuncoes = QStringLiteral("FUNC");

// The rules' refusal: the message box with the critical icon, OK and the
// title "A T E N Ç Ã O !".
void avisoCritico(const QString& texto);

// The table name as the catalogue spells it, quoted for a statement; nothing
// for a name the database does not know.
std::optional<QString> tabelaCitada(db::Ligacao& lig, const QString& tabela);
// The same for a column of a table.
std::optional<QString> colunaCitada(db::Ligacao& lig, const QString& tabela, const QString& coluna);

} // namespace Regras
