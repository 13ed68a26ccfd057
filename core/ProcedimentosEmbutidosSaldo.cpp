// The stock balance procedures: the quantity in stock is the sum of
// QuantNormal of the movement lines that match every filter given ("%" or a
// blank filter matches any value); "E+" and "S-" lines add, "E-" and "S+"
// lines subtract, and every other line ("NA") does not count.
#include "core/ProcedimentosEmbutidosComum.h"

#include "platform/Moeda.h"

#include <QDate>

using namespace SaldoProdutoDef;

namespace ProcedimentosEmbutidos::detalhe {

namespace {

const QString somaStock = QStringLiteral(
    "SELECT COALESCE(SUM(CASE WHEN AfectaStk IN ('E+','S-') THEN QuantNormal "
    "WHEN AfectaStk IN ('E-','S+') THEN -QuantNormal ELSE 0 END), 0) FROM MovProduto WHERE ");

// A date filter as "yyyy-mm-dd"; it may come as "yyyy-mm-dd" or "dd-mm-yyyy".
std::optional<QString> dataIso(const QString& texto) {
    const QString t = texto.trimmed();
    for (const char* formato : {"yyyy-MM-dd", "dd-MM-yyyy", "dd/MM/yyyy", "yyyy/MM/dd"}) {
        QDate d = QDate::fromString(t.left(10), QString::fromLatin1(formato));
        if (d.isValid()) return d.toString("yyyy-MM-dd");
    }
    return std::nullopt;
}

} // namespace

db::Procedimento saldo(const DefProcedimento& def) {
    QStringList nomes;
    for (Filtro f : def.filtros) nomes << parametro(f).nome;
    nomes << ParamExistencia;
    return [def, nomes](db::Ligacao& lig, QList<db::ParamProc>& params, db::Recordset*, db::Erro& erro) {
        QList<db::ParamProc*> ps;
        if (!parametros(def.nome, params, nomes, ps, erro)) return false;
        QString sql = somaStock;
        QVariantList valores;
        for (qsizetype i = 0; i < def.filtros.size(); ++i) {
            const DefParametro& p = parametro(def.filtros[i]);
            QString v = ps[i]->valor.toString();
            if (v.trimmed().isEmpty() || v == "%") continue;
            if (!valores.isEmpty()) sql += " AND ";
            if (p.data) {
                std::optional<QString> d = dataIso(v);
                if (!d) {
                    erro = db::Erro{db::TipoErro::Outro, 241, {},
                                    QString("Falha na conversão de '%1' para data.").arg(v)};
                    return false;
                }
                sql += "substr(" + p.coluna + ", 1, 10) = ?";
                valores << *d;
            } else {
                sql += p.coluna + " = ?";
                valores << v;
            }
        }
        if (valores.isEmpty()) sql += "1 = 1";
        std::optional<QVariant> soma = lig.escalar(sql, valores);
        if (!soma) {
            erro = lig.lastError();
            return false;
        }
        ps.last()->valor = QVariant::fromValue(Moeda::fromDouble(soma->toDouble()));
        return true;
    };
}

} // namespace ProcedimentosEmbutidos::detalhe
