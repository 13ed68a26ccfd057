#include "core/KilmoConsultas.h"

#include "core/KilmoLigacaoComum.h"
#include "core/KilmoTabelas.h"
#include "core/Sessao.h"
#include "platform/Moeda.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <optional>

namespace {

// A table that a caller names, checked against the catalogue (whose answer
// the connection keeps), and its columns.
struct Tabela {
    QString nome;   // as the caller wrote it, without the owner
    QString citada; // quoted for the statement
    QList<db::InfoCampo> colunas;
    const db::Dialecto* dialecto = nullptr;

    // The column that `campo` names (optionally as "<table>.<column>"),
    // quoted as the catalogue spells it; nothing when the table has none.
    std::optional<QString> coluna(const QString& campo) const {
        QString c = campo.trimmed();
        if (c.startsWith(nome + ".", Qt::CaseInsensitive)) c = c.mid(nome.size() + 1);
        for (const db::InfoCampo& i : colunas)
            if (i.nome.compare(c, Qt::CaseInsensitive) == 0) return dialecto->citar(i.nome);
        return std::nullopt;
    }
};

std::optional<Tabela> tabela(db::Ligacao& lig, const QString& nome) {
    Tabela t;
    t.nome = nome.trimmed();
    if (t.nome.startsWith("dbo.", Qt::CaseInsensitive)) t.nome = t.nome.mid(4);
    t.colunas = lig.colunas(t.nome);
    if (t.colunas.isEmpty()) return std::nullopt;
    t.dialecto = &lig.dialecto();
    t.citada = t.dialecto->citar(t.nome);
    return t;
}

// A value as text, the way the suite has always shown a value of any type:
// numbers in the C locale, dates as "dd-mm-yyyy" (with the time when it has
// one), yes/no as "True"/"False", NULL as empty text.
QString textoValor(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? "True" : "False";
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString("dd-MM-yyyy");
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        return d.time() == QTime(0, 0) ? d.toString("dd-MM-yyyy") : d.toString("dd-MM-yyyy HH:mm:ss");
    }
    default:
        break;
    }
    if (v.typeId() == qMetaTypeId<Moeda>()) return v.value<Moeda>().toString();
    return v.toString();
}

// The number that the leading characters of a text make (0 when none).
int numeroInicial(const QString& s) {
    static const QRegularExpression re("^[+-]?\\d+");
    QString t = s;
    t.remove(' ');
    const QRegularExpressionMatch m = re.match(t);
    return m.hasMatch() ? m.captured().toInt() : 0;
}

bool dataValida(const QString& s) {
    return QDate::fromString(s, "dd-MM-yyyy").isValid() || QDate::fromString(s, "d-M-yyyy").isValid();
}

} // namespace

QString Procura_Campo(const QString& table, const QString& field, const QString& keyField,
                      const QString& keyValue, const QString& extraCondition, db::Ligacao& connection,
                      const QVariantList& parametros) {
    if (!connection.aberta()) connection = ConnEmpresa;
    db::Ligacao& lig = connection;
    const std::optional<Tabela> t = tabela(lig, table);
    if (!t) return {};
    const std::optional<QString> campo = t->coluna(field);
    if (!campo) return {};
    QString sql = "SELECT " + *campo + " FROM " + t->citada + lig.dialecto().semBloqueio();
    QVariantList valores;
    if (!keyField.isEmpty() || !keyValue.isEmpty()) {
        const std::optional<QString> chave = t->coluna(keyField);
        if (!chave) return {};
        sql += " WHERE " + *chave + " = ? " + extraCondition;
        valores << keyValue << parametros;
    }
    db::Recordset rs = lig.abrirRs(sql, valores);
    if (!rs.aberto() || Recordset_Vazio(rs)) return {};
    return textoValor(rs.valor(0));
}

QString Procura_Campo(const QString& table, const QString& field, const QString& keyField,
                      const QString& keyValue, const QString& extraCondition,
                      const QVariantList& parametros) {
    db::Ligacao nenhuma;
    return Procura_Campo(table, field, keyField, keyValue, extraCondition, nenhuma, parametros);
}

bool Recordset_Vazio(const db::Recordset& recordset) {
    return recordset.bof() && recordset.eof();
}

namespace Kilmo {

int32_t ContaRegistos_lng(const QString& strTabela, QString& strCampoContador, const QString& strWhere_Geral,
                          db::Ligacao* Connass, const QString& strInnerJoin, bool blnComDistinct,
                          const QVariantList& parametros) {
    detalhe::Ampulheta ampulheta;
    // A given connection is used even when closed (the count is then 0).
    db::Ligacao& lig = Connass ? *Connass : ConnEmpresa;

    // The table's key column; LinRec's is spelt both ways in the suite's databases.
    QString chave = ColunaChave(strTabela);
    if (strTabela.toUpper() == "LINREC" && !lig.existeColuna("LinRec", chave)) chave = "NumRegisto";
    if (strCampoContador.trimmed().isEmpty()) strCampoContador = chave;

    const std::optional<Tabela> tab = tabela(lig, strTabela);
    if (!tab) return 0;
    const QString& tq = tab->citada;
    QString contado = "*";
    if (strCampoContador != "*") {
        const std::optional<QString> c = tab->coluna(strCampoContador);
        if (!c) return 0;
        contado = tq + "." + *c;
    } else if (blnComDistinct) {
        contado = tq + ".*"; // refused by the server, as a distinct count of every column must be
    }
    QString onde;
    if (!strWhere_Geral.trimmed().isEmpty()) {
        const std::optional<QString> k = tab->coluna(chave);
        if (!k) return 0;
        onde = " WHERE " + tq + "." + *k + ">0 " + strWhere_Geral;
    }
    const QString sql = QString("SELECT COUNT(%1%2) AS TotReg FROM %3%4 %5%6")
                            .arg(blnComDistinct ? "DISTINCT " : "", contado, tq, lig.dialecto().semBloqueio(),
                                 strInnerJoin, onde);
    db::Recordset rs = lig.abrirRs(sql, parametros);
    if (!rs.aberto() || rs.eof() || rs.nulo(0)) return 0;
    return int32_t(rs.valor(0).toLongLong());
}

QVariant Select_Retorna_Campo_var(const QString& strSelect_Completo, const QString& strCampo_Retorno,
                                  db::Ligacao& connectyon, bool blnRetornaCampoValor,
                                  const QVariantList& parametros) {
    const QVariant vazio = blnRetornaCampoValor ? QVariant(0) : QVariant(QString());
    db::Recordset rs = connectyon.abrirRs(strSelect_Completo, parametros);
    if (!rs.aberto() || Recordset_Vazio(rs)) return vazio;
    const int i = rs.indice(strCampo_Retorno);
    if (i < 0 || rs.nulo(i)) return vazio;
    return rs.valor(i);
}

QString Select_Retorna_GData(const QString& strCampo, QString& strCampoRet) {
    if (strCampoRet.trimmed().isEmpty()) strCampoRet = "M" + strCampo;
    const db::Dialecto& d = ConnEmpresa.dialecto();
    QStringList partes;
    for (const QString& p : strCampo.split('.'))
        partes << d.citar(p.trimmed());
    const QString campo = partes.join('.');
    return d.concatenar({d.subtexto(campo, "9", "2"), "'-'", d.subtexto(campo, "6", "2"), "'-'",
                         d.subtexto(campo, "1", "4")}) +
           " AS " + d.citar(strCampoRet);
}

QString ValidarGData(const QString& strGData, int16_t intDiasParaCorreccao) {
    QString s = strGData;
    if (s.isEmpty()) return s;
    // Enough passes to walk any day number through a whole month and back.
    for (int passo = 0; passo < 100; ++passo) {
        if (dataValida(s)) return s;
        const int dia = numeroInicial(s.left(2)) + intDiasParaCorreccao;
        s = QString::number(dia).rightJustified(2, '0') + s.mid(2, 10);
    }
    return strGData;
}

} // namespace Kilmo
