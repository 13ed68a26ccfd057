/*
 * Checks for tables and columns and adds a column, answering false rather than failing on a closed
 * connection.
 */
#include "core/TabelasColunas.h"

#include <QRegularExpression>

bool Existe_Coluna(db::Ligacao& Conn, const QString& strTabela, const QString& strColuna) {
    return Conn.aberta() && Conn.existeColuna(strTabela, strColuna);
}

bool Existe_Tabela(db::Ligacao& Conn, const QString& strTabela) {
    return Conn.aberta() && Conn.existeTabela(strTabela);
}

// Adds the column only when the table is found under some name, the column name is a plain
// identifier and the definition is one column's type and options; the table is then named as
// nomeTabela answers it, and both names are quoted by the dialect. varchar(50) NOT NULL DEFAULT ''
// passes, while int, b int is refused.
bool Adiciona_Coluna(db::Ligacao& Conn, const QString& strTabela, const QString& strColuna,
                     const QString& strDefinicao) {
    if (!Conn.aberta()) return false;
    std::optional<QString> tabela = Conn.nomeTabela(strTabela);
    if (!tabela) return false;
    static const QRegularExpression nomeValido("^[A-Za-z_][A-Za-z0-9_]*$");
    if (!nomeValido.match(strColuna).hasMatch()) return false;
    // A column definition and nothing else: a type with its size, a collation,
    // NULL or NOT NULL and a literal default value.
    static const QRegularExpression definicaoValida(
        R"(^\s*[A-Za-z][A-Za-z0-9_]*(\s*\(\s*(\d+|max)\s*(,\s*\d+\s*)?\))?)"
        R"((\s+COLLATE\s+[A-Za-z0-9_]+)?(\s+(NOT\s+)?NULL)?)"
        R"((\s+DEFAULT\s+(\(\s*)*(-?\d+(\.\d+)?|'[^']*')(\s*\))*)?(\s+(NOT\s+)?NULL)?\s*$)",
        QRegularExpression::CaseInsensitiveOption);
    if (!definicaoValida.match(strDefinicao).hasMatch()) return false;

    QString definicao = strDefinicao;
    // Texts compare as on the suite's server: without regard to case.
    static const QRegularExpression texto(R"(^\s*n?(var)?char\b)", QRegularExpression::CaseInsensitiveOption);
    // On SQLite a char, varchar, nchar or nvarchar column without a collation gets COLLATE CI_AS
    // appended.
    if (Conn.dialecto().sabor() == db::Sabor::Sqlite && texto.match(definicao).hasMatch() &&
        !definicao.contains("COLLATE", Qt::CaseInsensitive))
        definicao += " COLLATE CI_AS";
    return Conn.executar("ALTER TABLE " + Conn.dialecto().citar(*tabela) + " ADD " +
                         Conn.dialecto().citar(strColuna) + " " + definicao);
}
