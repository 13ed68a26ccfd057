/*
 * Builds parameterised INSERT and UPDATE statements, and runs or reads single statements on a
 * db::Ligacao. Each builder first checks names and list lengths with listasValidas, then maps
 * every value through valorLigado. Only when both pass does it quote the names with the dialect
 * and assemble the text. A refusal is an InstrucaoSQL with empty text. GetFieldValue tells "no
 * row" (an invalid QVariant) apart from a failure or a NULL (Nulo). Both readers refuse when the
 * connection is not open.
 */
#include "core/EDivSql.h"

#include "platform/Moeda.h"

#include <QCoreApplication>
#include <optional>

namespace {
// A table name, possibly qualified ("dbo.Artigos"), quoted part by part.
QString citarNome(const QString& nome, const db::Dialecto& d) {
    // Example: " dbo . Artigos " gives citar("dbo") + "." + citar("Artigos"), each part trimmed
    // first.
    QStringList partes;
    for (const QString& p : nome.trimmed().split(u'.'))
        partes << d.citar(p.trimmed());
    return partes.join(u'.');
}

bool nomeValido(const QString& nome) {
    // Refuses blank names and any empty part, such as "dbo." or "a..b".
    if (nome.trimmed().isEmpty()) return false;
    for (const QString& p : nome.trimmed().split(u'.'))
        if (p.trimmed().isEmpty()) return false;
    return true;
}

// The value to bind: yes/no becomes -1 or 0 in the caller's list, an empty
// value (invalid or Null) becomes NULL; a value of a type the database does
// not store gives nothing (the builder refuses).
std::optional<QVariant> valorLigado(QVariant& v) {
    // Invalid and null values both become an invalid QVariant, which is then bound as NULL.
    if (!v.isValid() || v.isNull()) return QVariant();
    switch (v.typeId()) {
    case QMetaType::Bool:
        // This assignment rewrites the caller's element, so after building the caller's list holds
        // qint16 -1 or 0 where it held true or false.
        v = QVariant::fromValue<qint16>(v.toBool() ? -1 : 0);
        return v;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QChar:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QByteArray:
        return v;
    default:
        // Moeda is a user type, so it is matched here rather than in the case list.
        if (v.userType() == qMetaTypeId<Moeda>()) return v;
        return std::nullopt;
    }
}

// The values to bind, or nothing when one of them cannot be stored.
std::optional<QVariantList> valoresLigados(QVariantList& valores) {
    QVariantList r;
    r.reserve(valores.size());
    for (QVariant& v : valores) {
        std::optional<QVariant> l = valorLigado(v);
        // One value of an unsupported type refuses the whole list. Yes/no values met before it
        // have already been rewritten in the caller's list.
        if (!l) return std::nullopt;
        r << *l;
    }
    return r;
}

bool listasValidas(const QString& tabela, const QStringList& campos, const QVariantList& valores) {
    if (!nomeValido(tabela) || campos.isEmpty() || campos.size() != valores.size()) return false;
    for (const QString& c : campos)
        if (c.trimmed().isEmpty()) return false;
    return true;
}
} // namespace

namespace EDiv {

QVariant Nulo() {
    return QVariant::fromValue(nullptr);
}

InstrucaoSQL InsertSQL(const QString& Tabela, const QStringList& ACampos, QVariantList& AValores,
                       const db::Dialecto& dialecto) {
    if (!listasValidas(Tabela, ACampos, AValores)) return {};
    std::optional<QVariantList> valores = valoresLigados(AValores);
    if (!valores) return {};
    InstrucaoSQL r;
    r.parametros = *valores;
    QStringList colunas, marcas;
    for (int i = 0; i < ACampos.size(); ++i) {
        colunas << dialecto.citar(ACampos[i].trimmed());
        // One placeholder per column; three columns give "(?,?,?)".
        marcas << "?";
    }
    r.sql = "INSERT INTO " + citarNome(Tabela, dialecto) + " (" + colunas.join(",") + ") VALUES (" +
            marcas.join(",") + ")";
    return r;
}

InstrucaoSQL UpdateSQL(const QString& Tabela, const QStringList& ACampos, QVariantList& AValores,
                       const QString& sWhere, const db::Dialecto& dialecto,
                       const QVariantList& parametrosWhere) {
    if (!listasValidas(Tabela, ACampos, AValores) || sWhere.trimmed().isEmpty()) return {};
    std::optional<QVariantList> valores = valoresLigados(AValores);
    if (!valores) return {};
    InstrucaoSQL r;
    r.parametros = *valores;
    QStringList pares;
    for (int i = 0; i < ACampos.size(); ++i)
        pares << dialecto.citar(ACampos[i].trimmed()) + "=?";
    // The SET placeholders come before any placeholders in sWhere, so the condition's values are
    // appended after the column values.
    r.parametros << parametrosWhere;
    // sWhere is pasted as given after one blank, so it must begin with its own WHERE.
    r.sql = "UPDATE " + citarNome(Tabela, dialecto) + " SET " + pares.join(",") + " " + sWhere;
    return r;
}

QVariant GetFieldValue(db::Ligacao& ConnTEMP, const QString& strSQL, const QString& strField,
                       const QVariantList& parametros) {
    // Pending events are handled before the query runs.
    QCoreApplication::processEvents();
    if (!ConnTEMP.aberta()) return Nulo();
    db::Recordset rs = ConnTEMP.abrirRs(strSQL, parametros);
    if (!rs.aberto() || !rs.erro().ok()) return Nulo();
    // A query that succeeds but returns no row gives an invalid QVariant, not Nulo.
    if (rs.eof()) return QVariant();
    int i = rs.indice(strField.trimmed());
    if (i < 0) return Nulo();
    QVariant v = rs.valor(i);
    // A NULL column value, or one that cannot be read, answers Nulo.
    return v.isValid() && !rs.nulo(i) ? v : Nulo();
}

bool RunSQL(db::Ligacao& Conn, const QString& strSQL, const QVariantList& parametros) {
    if (!Conn.aberta()) return false;
    return Conn.executar(strSQL, parametros);
}

} // namespace EDiv
