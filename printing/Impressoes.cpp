/*
 * Two listing helpers. Cabecalho_Listagem draws a rule, the date of issue and the company line at
 * fixed offsets from the printer's current Y. Divide_SQL scans a SQL text for names written after
 * a dot and requalifies them with a given table prefix.
 */
#include "core/Sessao.h"
#include "printing/cPrinter.h"

#include <QDate>

namespace Impressoes {

QVariant Cabecalho_Listagem(cPrinter* ObjPrinter, const QVariant& Direita, const QVariant& Esquerda)
{
    // Without a printer or its underlying control, nothing is drawn.
    if (!ObjPrinter || !ObjPrinter->VSPrinter()) return {};
    bool ok1 = false, ok2 = false;
    const double dir = Direita.toString().trimmed().toDouble(&ok1);
    const double esq = Esquerda.toString().trimmed().toDouble(&ok2);
    ObjPrinter->PFont({}, 8, false);
    // The rule needs both margins to be numeric; the two text lines need only the left one.
    if (ok1 && ok2) ObjPrinter->pLine(ObjPrinter->mY() - 14, esq, ObjPrinter->mY() - 14, dir, 1);
    if (!ok2) return {};
    ObjPrinter->L(QStringLiteral("Data Emissão : ") + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")),
                  ObjPrinter->mY() - 10, esq, {}, {}, false, true);
    ObjPrinter->L(QStringLiteral("Processado por Computador") + QStringLiteral("  -  ") + strNomeEmpresaListagem
                      + QStringLiteral("  / WQuorvant - Tarvo, Ldª"),
                  ObjPrinter->mY() - 5, esq, {}, {}, false, true);
    return {};
}

// Each '.' starts a candidate, which grows until one of the characters <=>(), or a blank ends it;
// it is then added as tabela + candidate. Example: tabela "T" and "SELECT a.x, a.y FROM a" give
// "T.x,T.y".
QString Divide_SQL(const QString& tabela, const QString& sql)
{
    QString token, candidato, saida;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        token += sql[i];
        const QString cinco = sql.mid(i, 5).trimmed().toUpper();
        const QString dois = sql.mid(i, 2).trimmed().toUpper();
        if (cinco == QLatin1String("ORDER") || dois == QLatin1String("BY") || cinco == QLatin1String("GROUP")
            || cinco == QLatin1String("INNER"))
            break;
        if (sql[i] == QLatin1Char('.')) {
            token = QStringLiteral(".");
            candidato = token;
        }
        if (!candidato.isEmpty()) {
            const QChar u = token.back();
            if (!QStringLiteral("<=>(), ").contains(u)) {
                candidato = token;
            } else {
                saida += tabela + candidato + QLatin1Char(',');
                token.clear();
                candidato.clear();
            }
        }
    }
    // When nothing was collected the result is empty; otherwise the trailing comma is removed.
    if (saida.trimmed().isEmpty()) return QString();
    saida.chop(1);
    return saida;
}

} // namespace Impressoes
