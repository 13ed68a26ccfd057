// The stock balance procedures: the quantity in stock is the sum of
// QuantNormal of the movement lines that match every filter given ("%" or a
// blank filter matches any value); "E+" and "S-" lines add, "E-" and "S+"
// lines subtract, and every other line ("NA") does not count.
#include "core/ProcedimentosEmbutidosComum.h"

#include "platform/Moeda.h"

#include <QDate>
#include <QHash>
#include <QMutex>
#include <algorithm>
#include <cmath>
#include <memory>

using namespace SaldoProdutoDef;

namespace ProcedimentosEmbutidos::detalhe {

namespace {

const QString somaStock =
    QStringLiteral("SELECT COALESCE(SUM(CASE WHEN AfectaStk IN ('E+','S-') THEN QuantNormal "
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

// Quantities carry at most four decimals, so a sum is a whole number of
// ten-thousandths but for the binary fraction's error.
Moeda moeda(double v) {
    const double d = v * double(Moeda::Escala);
    const double inteiro = std::nearbyint(d);
    if (std::fabs(d - inteiro) < 1e-6 && std::fabs(inteiro) < 9e15) return Moeda::fromRaw(int64_t(inteiro));
    return Moeda::fromDouble(v);
}

} // namespace

db::Procedimento saldo(const DefProcedimento& def) {
    QStringList nomes;
    for (Filtro f : def.filtros)
        nomes << parametro(f).nome;
    nomes << ParamExistencia;
    // The statement for each set of filters given, built once.
    struct Textos {
        QMutex mutex;
        QHash<quint32, QString> porFiltros;
    };
    auto textos = std::make_shared<Textos>();
    return
        [def, nomes, textos](db::Ligacao& lig, QList<db::ParamProc>& params, db::Recordset*, db::Erro& erro) {
            QList<db::ParamProc*> ps;
            if (!parametros(def.nome, params, nomes, ps, erro)) return false;
            quint32 dados = 0;
            QVariantList valores;
            valores.reserve(def.filtros.size());
            for (qsizetype i = 0; i < def.filtros.size(); ++i) {
                QString v = ps[i]->valor.toString();
                if (v == "%" || std::all_of(v.begin(), v.end(), [](QChar c) { return c == u' '; })) continue;
                dados |= 1u << i;
                if (parametro(def.filtros[i]).data) {
                    std::optional<QString> d = dataIso(v);
                    if (!d) {
                        erro = db::Erro{db::TipoErro::Outro,
                                        241,
                                        {},
                                        QString("Falha na conversão de '%1' para data.").arg(v)};
                        return false;
                    }
                    valores << *d;
                } else {
                    valores << v;
                }
            }
            QString sql;
            {
                QMutexLocker l(&textos->mutex);
                sql = textos->porFiltros.value(dados);
            }
            if (sql.isEmpty()) {
                QStringList condicoes;
                for (qsizetype i = 0; i < def.filtros.size(); ++i) {
                    if (!(dados & (1u << i))) continue;
                    const DefParametro& p = parametro(def.filtros[i]);
                    condicoes << (p.data ? "substr(" + p.coluna + ", 1, 10) = ?" : p.coluna + " = ?");
                }
                sql = somaStock + (condicoes.isEmpty() ? QString("1 = 1") : condicoes.join(" AND "));
                QMutexLocker l(&textos->mutex);
                textos->porFiltros.insert(dados, sql);
            }
            std::optional<QVariant> soma = lig.escalar(sql, valores);
            if (!soma) {
                erro = lig.lastError();
                return false;
            }
            ps.last()->valor = QVariant::fromValue(moeda(soma->toDouble()));
            return true;
        };
}

} // namespace ProcedimentosEmbutidos::detalhe
