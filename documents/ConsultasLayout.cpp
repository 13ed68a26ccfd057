/*
 * Builds the SQL text of a document layout's data queries. lerLayoutConsulta and
 * lerElementosConsulta read the layout row and its enabled elements, and montaSQL combines them
 * with the caller's condition into the main or lines-B SELECT. posicaoPalavra and trocarTabela
 * scan condition text outside quoted literals through percorrerForaDeAspas and match whole words
 * through palavraEm. cortarOrder uses that word search to split off the ORDER clause.
 */
#include "documents/ConsultasLayout.h"

namespace documentos {

namespace {
bool letraDePalavra(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Calls `f(i)` for every position i of `texto` outside a quoted literal
// ('...' or "...", a doubled quote staying inside) until it answers true.
template <typename F> qsizetype percorrerForaDeAspas(const QString& texto, F f)
{
    // aspa holds the quote that opened the current literal and is null outside one. Quote
    // characters are never passed to f. A doubled quote closes and then reopens the literal, so
    // 'a''b' stays inside throughout.
    QChar aspa;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (!aspa.isNull()) {
            if (c == aspa) aspa = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            aspa = c;
            continue;
        }
        if (f(i)) return i;
    }
    return -1;
}

bool palavraEm(const QString& texto, qsizetype i, const QString& palavra)
{
    // The match ignores case. At i = 1 in "xorder by", ORDER matches the letters but is rejected
    // because the x before it is a word character.
    if (texto.mid(i, palavra.size()).compare(palavra, Qt::CaseInsensitive) != 0) return false;
    if (i > 0 && letraDePalavra(texto[i - 1])) return false;
    const qsizetype fim = i + palavra.size();
    return fim >= texto.size() || !letraDePalavra(texto[fim]);
}
} // namespace

qsizetype posicaoPalavra(const QString& texto, const QString& palavra)
{
    if (palavra.isEmpty()) return -1;
    return percorrerForaDeAspas(texto, [&](qsizetype i) { return palavraEm(texto, i, palavra); });
}

QString trocarTabela(const QString& texto, const QString& tabela, const QString& nova)
{
    const QString t = tabela.trimmed();
    if (t.isEmpty()) return texto;
    QString saida;
    qsizetype copiado = 0;
    // The callback always answers false, so the walk covers the whole text. copiado marks how far
    // the original has been copied, and positions before it belong to a word already replaced.
    // Example: "Mov.Tipo='Mov'" with Mov → Mov2 gives "Mov2.Tipo='Mov'", since '.' ends the word
    // and the quoted Mov is skipped.
    percorrerForaDeAspas(texto, [&](qsizetype i) {
        if (i < copiado || !palavraEm(texto, i, t)) return false;
        saida += texto.mid(copiado, i - copiado) + nova;
        copiado = i + t.size();
        return false;
    });
    return saida + texto.mid(copiado);
}

CondicaoCortada cortarOrder(const QString& condicaoMaiusculas)
{
    CondicaoCortada c;
    // "A=1 ORDER BY B" gives where "A=1 " and order "ORDER BY B". An ORDER inside quotes, or
    // inside a word such as XORDER, does not cut.
    const qsizetype n = posicaoPalavra(condicaoMaiusculas, QStringLiteral("ORDER"));
    if (n < 0) {
        c.where = condicaoMaiusculas;
    } else {
        c.where = condicaoMaiusculas.left(n);
        c.order = condicaoMaiusculas.mid(n);
    }
    return c;
}

QString montaSQL(bool linhasB, const LayoutConsulta& layout, const std::vector<ElementoConsulta>& elementos,
                 const QString& whereText, const QString& orderText, const QString& colunasWhere,
                 const db::Dialecto& dialecto)
{
    if (elementos.empty()) return QString();
    const bool agrupado = linhasB ? layout.agrupado2 : layout.agrupado;
    const QString T = linhasB ? layout.maintable2 : layout.maintable;
    const QString J = QStringLiteral(" ") + (linhasB ? layout.ligacoes2 : layout.ligacoes);
    // Lines B run on maintable2, so every mention of the main table's name in the caller's
    // condition is rewritten to it.
    const QString W = linhasB ? trocarTabela(whereText, layout.maintable, layout.maintable2) : whereText;
    QString S, G;
    if (agrupado) {
        // Grouped queries lead with colunasWhere in both SELECT DISTINCT and GROUP BY, and their
        // condition later goes after HAVING instead of WHERE.
        S = QStringLiteral("SELECT DISTINCT ") + colunasWhere + QStringLiteral(",");
        G = QStringLiteral(" group by ") + colunasWhere + QStringLiteral(",");
    } else {
        S = QStringLiteral("SELECT ");
    }
    for (const auto& e : elementos) {
        if (agrupado && !e.agrupa) G += e.fieldid + QStringLiteral(" ,");
        // Each selected element becomes a column ID<id> followed by " ,"; for id 5 and fieldid
        // Cli.Nome the text is "Cli.Nome AS ID5 ,". Elements without a fieldid add no column.
        if (!e.fieldid.isEmpty())
            S += e.fieldid + QStringLiteral(" AS ID") + QString::number(e.id) + QStringLiteral(" ,");
    }
    // Drops the last comma, either the final element's or the one after colunasWhere. G's chop
    // below works the same way and does nothing when G is empty.
    S.chop(1);
    // Only the main query gets the dialect's no-lock hint.
    if (linhasB) S += QStringLiteral(" FROM ") + T;
    else S += QStringLiteral(" FROM ") + T + dialecto.semBloqueio() + QStringLiteral(" ");
    G.chop(1);
    if (!agrupado) {
        // The ungrouped main query always writes WHERE and the caller's order. Lines B add WHERE
        // only when the condition is not blank, and they take Ordem2 from the layout.
        if (!linhasB) return S + J + QStringLiteral(" WHERE ") + W + orderText;
        QString q = S + J;
        if (!W.trimmed().isEmpty()) q += QStringLiteral(" WHERE ") + W;
        return q + layout.ordem2;
    }
    return S + J + QStringLiteral(" ") + G + QStringLiteral(" HAVING ") + W + (linhasB ? layout.ordem2 : orderText);
}

LayoutConsulta lerLayoutConsulta(db::Ligacao& lig, const QString& codigo)
{
    LayoutConsulta l;
    auto rs = lig.abrirRs(QStringLiteral("select MainTable, ligacoes, agrupado, MainTable2, ligacoes2, Ordem2, "
                                         "agrupado2 from PDocumentos")
                              + lig.dialecto().semBloqueio() + QStringLiteral(" where Codigo=?"),
                          {codigo});
    // With no PDocumentos row, existe stays false and every field keeps its default.
    if (rs.eof()) return l;
    l.existe = true;
    l.maintable = rs.texto(0);
    l.ligacoes = rs.texto(1);
    // Only the value 1 counts as grouped, here and for agrupado2.
    l.agrupado = rs.valor(2).toInt() == 1;
    l.maintable2 = rs.texto(3);
    l.ligacoes2 = rs.texto(4);
    l.ordem2 = rs.texto(5);
    l.agrupado2 = rs.valor(6).toInt() == 1;
    return l;
}

std::vector<ElementoConsulta> lerElementosConsulta(db::Ligacao& lig, const QString& codigo, bool linhasB)
{
    std::vector<ElementoConsulta> v;
    auto rs = lig.abrirRs(QStringLiteral("select fieldid, ID, agrupa from PCampos") + lig.dialecto().semBloqueio()
                              + QStringLiteral(" where codigodoc=? and tipo=1 and ")
                              + (linhasB ? QStringLiteral("posdoc=3") : QStringLiteral("posdoc<=2"))
                              + QStringLiteral(" and COALESCE(enabled,0)=1 order by posdoc,y,x,ID"),
                          {codigo});
    // The layout code is bound as a parameter, and agrupa is true only for the value 1.
    for (; !rs.eof(); rs.moveNext()) v.push_back({rs.texto(0), rs.valor(1).toInt(), rs.valor(2).toInt() == 1});
    return v;
}

} // namespace documentos
