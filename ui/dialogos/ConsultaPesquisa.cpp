/*
 * Builds the search dialog's statement and its bound values from a PedidoConsulta, the list of
 * search-field captions, and the reading of the records box. compor strips the caller's select
 * text of its leading keywords and writes the row limit in each engine's form: Top after Select on
 * SQL Server, LIMIT at the end on SQLite. It then adds the row condition, the base condition, the
 * key and the order in that sequence, so the key's value follows parametrosBase just as its "?"
 * follows whereBase.
 */
#include "ui/dialogos/ConsultaPesquisa.h"

#include "core/ConversaoTexto.h"

#include <QRegularExpression>
#include <cmath>

namespace Pesquisa {

QString padraoChave(const QString& chave) {
    QString r;
    for (QChar c : chave) {
        // Only "\" and "[" are escaped, so "%" and "_" stay wildcards; for example "a*b[" gives
        // "a%b\[%".
        if (c == u'\\' || c == u'[') r += u'\\';
        r += c == u'*' ? QChar(u'%') : c;
    }
    return r + u'%';
}

Consulta compor(const PedidoConsulta& p, db::Sabor sabor) {
    static const QRegularExpression inicio(QStringLiteral("^\\s*select\\b\\s*(distinct\\b)?"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString resto = p.select;
    bool distinct = false;
    // Without a leading Select the whole text follows the written keyword unchanged.
    if (const auto m = inicio.match(resto); m.hasMatch()) {
        distinct = m.capturedLength(1) > 0;
        qsizetype fim = m.capturedEnd();
        while (fim < resto.size() && resto.at(fim).isSpace())
            ++fim;
        resto = QStringLiteral(" ") + resto.mid(fim);
    }
    if (sabor == db::Sabor::Sqlite) {
        static const QRegularExpression semBloqueio(QStringLiteral("\\bwith\\s*\\(\\s*nolock\\s*\\)"),
                                                    QRegularExpression::CaseInsensitiveOption);
        resto.replace(semBloqueio, QString());
    }
    // A negative count limits to 0 rows rather than writing a negative Top or LIMIT.
    const int32_t n = std::max<int32_t>(p.registos, 0);
    QString sql = distinct ? QStringLiteral("Select Distinct ") : QStringLiteral("Select ");
    if (sabor == db::Sabor::SqlServer) sql += QStringLiteral("Top %1 ").arg(n);
    sql += resto;
    // The Where is always written, so whereBase must be empty or start with " and".
    sql += QStringLiteral(" Where ") + p.tabelaBase +
           (p.tabelaBase.compare(QLatin1String("PDOCUMENTOS"), Qt::CaseInsensitive) == 0
                ? QStringLiteral(".Record>0 ")
                : QStringLiteral(".NumRegisto>0 "));
    sql += p.whereBase;
    Consulta c;
    c.parametros = p.parametrosBase;
    // A blank key adds neither a condition nor a value.
    if (!ConversaoTexto::emBranco(p.chave)) {
        sql += QStringLiteral(" and ") + p.campoChave + QStringLiteral(" like ? ESCAPE '\\' ");
        c.parametros << padraoChave(p.chave);
    }
    sql += p.order;
    if (sabor == db::Sabor::Sqlite) sql += QStringLiteral(" LIMIT %1").arg(n);
    c.sql = sql;
    return c;
}

ListaCampos listaCampos(const QList<Campo>& campos, const QString& strCampoPesquisa,
                        const QString& tabelaBase) {
    ListaCampos r;
    const QString procurado = strCampoPesquisa.trimmed().toUpper();
    const QString tabela = tabelaBase.trimmed().toUpper();
    for (const Campo& c : campos) {
        // Captionless rows are skipped, so the index counts only rows that are offered.
        if (c.legenda.trimmed().isEmpty()) continue;
        r.legendas << c.legenda;
        const QString campo = c.campo.trimmed().toUpper();
        // A later match overwrites an earlier one. For example, table "Produtos" and search
        // "Codigo" match the field "Produtos.Codigo" by the third test.
        if (campo == procurado || tabela + u'.' + campo == procurado || campo == tabela + u'.' + procurado)
            r.selecionado = int(r.legendas.size() - 1);
    }
    return r;
}

namespace {
bool numerico(const QString& texto) {
    if (ConversaoTexto::deTexto(texto)) return true;
    QString semMilhares = texto;
    semMilhares.remove(u',');
    // A text such as "1,500" counts as a number when it reads once its commas are removed.
    return texto.contains(u',') && ConversaoTexto::deTexto(semMilhares).has_value();
}
} // namespace

QString normalizarRegistos(const QString& texto, int32_t lngRegistosVisualizar) {
    if (!numerico(texto)) return QString::number(lngRegistosVisualizar);
    const double n = ConversaoTexto::paraDouble(ConversaoTexto::numeroInicial(texto));
    if (n >= 399999999) return QStringLiteral("999999999");
    return QString::number(n, 'g', 15);
}

int32_t registosDe(const QString& texto) {
    const double n = ConversaoTexto::paraDouble(ConversaoTexto::numeroInicial(texto));
    // Zero, negative and unreadable values (NaN included) all give 0, and fractions are cut down,
    // so 12.7 gives 12.
    if (!(n > 0)) return 0;
    return n >= 999999999 ? 999999999 : int32_t(std::floor(n));
}

} // namespace Pesquisa
