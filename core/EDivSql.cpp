#include "core/EDivSql.h"

#include "platform/Moeda.h"

#include <QCoreApplication>

namespace {
// A table name, possibly qualified ("dbo.Artigos"), quoted part by part.
QString citarNome(const QString& nome, const db::Dialecto& d) {
    QStringList partes;
    for (const QString& p : nome.trimmed().split(u'.'))
        partes << d.citar(p.trimmed());
    return partes.join(u'.');
}

bool nomeValido(const QString& nome) {
    if (nome.trimmed().isEmpty()) return false;
    for (const QString& p : nome.trimmed().split(u'.'))
        if (p.trimmed().isEmpty()) return false;
    return true;
}

// The value to bind: yes/no becomes -1 or 0 in the caller's list, values
// without a type of their own become NULL.
QVariant valorLigado(QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        v = QVariant::fromValue<qint16>(v.toBool() ? -1 : 0);
        return v;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return v;
    default:
        if (v.userType() == qMetaTypeId<Moeda>()) return v;
        return QVariant();
    }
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
    InstrucaoSQL r;
    QStringList colunas, marcas;
    for (int i = 0; i < ACampos.size(); ++i) {
        colunas << dialecto.citar(ACampos[i].trimmed());
        marcas << "?";
        r.parametros << valorLigado(AValores[i]);
    }
    r.sql = "INSERT INTO " + citarNome(Tabela, dialecto) + " (" + colunas.join(",") + ") VALUES (" +
            marcas.join(",") + ")";
    return r;
}

InstrucaoSQL UpdateSQL(const QString& Tabela, const QStringList& ACampos, QVariantList& AValores,
                       const QString& sWhere, const db::Dialecto& dialecto,
                       const QVariantList& parametrosWhere) {
    if (!listasValidas(Tabela, ACampos, AValores) || sWhere.trimmed().isEmpty()) return {};
    InstrucaoSQL r;
    QStringList pares;
    for (int i = 0; i < ACampos.size(); ++i) {
        pares << dialecto.citar(ACampos[i].trimmed()) + "=?";
        r.parametros << valorLigado(AValores[i]);
    }
    r.parametros << parametrosWhere;
    r.sql = "UPDATE " + citarNome(Tabela, dialecto) + " SET " + pares.join(",") + " " + sWhere;
    return r;
}

QVariant GetFieldValue(db::Ligacao& ConnTEMP, const QString& strSQL, const QString& strField,
                       const QVariantList& parametros) {
    QCoreApplication::processEvents();
    if (!ConnTEMP.aberta()) return Nulo();
    db::Recordset rs = ConnTEMP.abrirRs(strSQL, parametros);
    if (!rs.aberto() || !rs.erro().ok()) return Nulo();
    if (rs.eof()) return QVariant();
    int i = rs.indice(strField.trimmed());
    if (i < 0) return Nulo();
    QVariant v = rs.valor(i);
    return v.isValid() && !rs.nulo(i) ? v : Nulo();
}

bool RunSQL(db::Ligacao& Conn, const QString& strSQL, const QVariantList& parametros) {
    if (!Conn.aberta()) return false;
    return Conn.executar(strSQL, parametros);
}

} // namespace EDiv
