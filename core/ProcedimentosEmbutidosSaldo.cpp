// The stock balance procedures: the quantity in stock is the sum of
// QuantNormal of the movement lines that match every filter given; "E+" and
// "S-" lines add, "E-" and "S+" lines subtract, and every other line ("NA")
// does not count. The product is always an exact filter (a blank product is
// no product). Any other filter given as "%" matches any value; an empty (or
// blank) one matches the empty value (a line without the value too), as the
// caller asks with empty texts in place of "%"; other dates must be dates.
#include "core/ProcedimentosEmbutidosComum.h"

#include "platform/Moeda.h"

#include <QDate>
#include <QHash>
#include <QMutex>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

using namespace SaldoProdutoDef;

namespace ProcedimentosEmbutidos::detalhe {

namespace {

// The stock effect of a line: its code compared byte for byte first, the
// upper-case codes the program writes; any other spelling ("e+") is upper-cased
// and compared again. Neither calls the column's collation for every code of
// the list. The quantities are summed exactly, as every sum of amounts. The
// result has a short name, which the reader copies on every call.
const QString somaStock = [] {
    const QString efeito = QStringLiteral("WHEN 'E+' THEN QuantNormal WHEN 'S-' THEN QuantNormal "
                                          "WHEN 'E-' THEN -QuantNormal WHEN 'S+' THEN -QuantNormal");
    return "SELECT COALESCE(" +
           db::Dialecto(db::Sabor::Sqlite)
               .somaMoeda("CASE AfectaStk COLLATE BINARY " + efeito + " WHEN 'NA' THEN 0 ELSE CASE UPPER(AfectaStk) " +
                          efeito + " ELSE 0 END END") +
           ", 0) AS Existencia FROM MovProduto WHERE ";
}();

// A date filter as "yyyy-mm-dd"; it may come as "yyyy-mm-dd" or "dd-mm-yyyy".
std::optional<QString> dataIso(const QString& texto) {
    const QString t = texto.trimmed();
    for (const char* formato : {"yyyy-MM-dd", "dd-MM-yyyy", "dd/MM/yyyy", "yyyy/MM/dd"}) {
        QDate d = QDate::fromString(t.left(10), QString::fromLatin1(formato));
        if (d.isValid()) return d.toString("yyyy-MM-dd");
    }
    return std::nullopt;
}

// The exact sum comes as a whole number of ten-thousandths over 10,000.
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
        QHash<quint64, QString> porFiltros; // by filters given and filters empty
        const quint64 id = proximoId();     // never the same for two procedures, even one after the other
        static quint64 proximoId() {
            static std::atomic<quint64> n{0};
            return ++n;
        }
    };
    auto textos = std::make_shared<Textos>();
    return
        [def, nomes, textos](db::Ligacao& lig, QList<db::ParamProc>& params, db::Recordset*, db::Erro& erro) {
            QList<db::ParamProc*> ps;
            if (!parametros(def.nome, params, nomes, ps, erro)) return false;
            quint32 dados = 0;
            QVariantList valores;
            valores.reserve(def.filtros.size());
            quint32 vazios = 0;
            for (qsizetype i = 0; i < def.filtros.size(); ++i) {
                const QVariant& bruto = ps[i]->valor;
                QString convertido;
                const QString& v = bruto.typeId() == QMetaType::QString
                                       ? *static_cast<const QString*>(bruto.constData())
                                       : (convertido = bruto.toString());
                const bool produto = def.filtros[i] == Produto;
                if (!produto && v.size() == 1 && v[0] == u'%') continue;
                dados |= 1u << i;
                if (!produto && std::all_of(v.begin(), v.end(), [](QChar c) { return c == u' '; })) {
                    vazios |= 1u << i;
                    continue;
                }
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
            const quint64 forma = quint64(dados) | quint64(vazios) << 32;
            // The statement this thread ran last, found again without the lock.
            struct Ultima {
                quint64 textos = 0, forma = 0;
                QString sql;
            };
            thread_local Ultima ultima;
            QString sql;
            if (ultima.textos == textos->id && ultima.forma == forma) {
                sql = ultima.sql;
            } else {
                {
                    QMutexLocker l(&textos->mutex);
                    sql = textos->porFiltros.value(forma);
                }
                if (sql.isEmpty()) {
                    QStringList condicoes;
                    for (qsizetype i = 0; i < def.filtros.size(); ++i) {
                        if (!(dados & (1u << i))) continue;
                        const DefParametro& p = parametro(def.filtros[i]);
                        if (vazios & (1u << i))
                            condicoes << "COALESCE(" + p.coluna + ", '') = ''";
                        else
                            condicoes << (p.data ? "substr(" + p.coluna + ", 1, 10) = ?" : p.coluna + " = ?");
                    }
                    sql = somaStock + condicoes.join(" AND ");
                    QMutexLocker l(&textos->mutex);
                    textos->porFiltros.insert(forma, sql);
                }
                ultima = {textos->id, forma, sql};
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
