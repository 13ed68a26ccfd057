#include "platform/db/SqliteComum.h"

#include "platform/Moeda.h"
#include "platform/Relogio.h"
#include "platform/db/Backend.h"
#include "platform/db/ColacaoCiAs.h"

#include <QDateTime>
#include <QDir>
#include <QStringEncoder>
#include <cmath>
#include <cstring>
#include <sqlite3.h>

namespace db::detalhe {

namespace {

// SQLite keeps its memory statistics under one process-wide mutex, taken at
// every allocation and release of every connection. Nothing here reads
// them, and with several connections at work on threads of their own (the
// company list opens every server's databases at once) that mutex made them
// take turns. It is only switched off before SQLite starts: at load time.
const bool g_semEstatisticasMemoria = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
}();

QString textoArg(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v)) : QString();
}

void resultadoTexto(sqlite3_context* ctx, const QString& s) {
    QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void fGetDate(sqlite3_context* ctx, int, sqlite3_value**) {
    resultadoTexto(ctx, Relogio::agora().toString("yyyy-MM-dd HH:mm:ss"));
}

void fIsNumeric(sqlite3_context* ctx, int, sqlite3_value** v) {
    int t = sqlite3_value_type(v[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        sqlite3_result_int(ctx, 1);
        return;
    }
    if (t != SQLITE_TEXT) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    QString s = textoArg(v[0]).trimmed();
    bool ok = false;
    if (!s.isEmpty()) {
        QString limpo = s;
        limpo.remove(',');
        if (limpo.startsWith('$')) limpo = limpo.mid(1);
        limpo.toDouble(&ok);
        if (limpo == "." || limpo == "-" || limpo == "+") ok = true;
    }
    sqlite3_result_int(ctx, ok ? 1 : 0);
}

void fLen(sqlite3_context* ctx, int, sqlite3_value** v) {
    if (sqlite3_value_type(v[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    QString s = textoArg(v[0]);
    int n = int(s.size());
    while (n > 0 && s[n - 1] == u' ') --n;
    sqlite3_result_int(ctx, n);
}

void fSpace(sqlite3_context* ctx, int, sqlite3_value** v) {
    resultadoTexto(ctx, QString(std::clamp(sqlite3_value_int(v[0]), 0, 8000), u' '));
}

// At most 8000 characters, and never more built than that: the text is read
// only as far as those characters go, and repeated only as often as needed.
void fReplicate(sqlite3_context* ctx, int, sqlite3_value** v) {
    constexpr int Maximo = 8000;
    const int n = std::clamp(sqlite3_value_int(v[1]), 0, Maximo);
    const unsigned char* t = sqlite3_value_text(v[0]);
    if (!t || n == 0) return resultadoTexto(ctx, QString());
    const int bytes = std::min(sqlite3_value_bytes(v[0]), Maximo * 4);
    const QString parte = QString::fromUtf8(reinterpret_cast<const char*>(t), bytes).left(Maximo);
    if (parte.isEmpty()) return resultadoTexto(ctx, QString());
    const qsizetype vezes = std::min<qsizetype>(n, (Maximo + parte.size() - 1) / parte.size());
    resultadoTexto(ctx, parte.repeated(vezes).left(Maximo));
}

// Money: every amount is taken as a whole number of ten-thousandths (reals
// rounded, integers and number texts exact), so that sums and comparisons
// give the decimal result. A text that is not a number, or a sum beyond the
// money range, is an error, never a silent 0.
bool moedaDe(sqlite3_context* ctx, sqlite3_value* v, int64_t& raw) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 i = sqlite3_value_int64(v);
        if (!__builtin_mul_overflow(int64_t(i), Moeda::Escala, &raw)) return true;
        break;
    }
    case SQLITE_FLOAT: {
        const double d = std::nearbyint(sqlite3_value_double(v) * double(Moeda::Escala));
        if (d > -9.2e18 && d < 9.2e18) {
            raw = int64_t(d);
            return true;
        }
        break;
    }
    case SQLITE_TEXT: {
        std::optional<Moeda> m = Moeda::fromString(textoArg(v));
        if (m) {
            raw = m->raw();
            return true;
        }
        const QString erro = QString("O valor '%1' não é um montante.").arg(textoArg(v).left(50));
        sqlite3_result_error(ctx, erro.toUtf8().constData(), -1);
        return false;
    }
    default: {
        sqlite3_result_error(ctx, "O valor não é um montante.", -1);
        return false;
    }
    }
    sqlite3_result_error(ctx, "O montante está fora dos limites do tipo money.", -1);
    return false;
}

void resultadoMoeda(sqlite3_context* ctx, int64_t raw) {
    sqlite3_result_double(ctx, double(raw) / double(Moeda::Escala));
}

void fMoeda(sqlite3_context* ctx, int, sqlite3_value** v) {
    if (sqlite3_value_type(v[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    int64_t raw = 0;
    if (moedaDe(ctx, v[0], raw)) resultadoMoeda(ctx, raw);
}

struct SomaMoeda {
    int64_t soma;
    bool alguma;
    bool falhou;
};

void fSomaMoedaPasso(sqlite3_context* ctx, int, sqlite3_value** v) {
    auto* s = static_cast<SomaMoeda*>(sqlite3_aggregate_context(ctx, sizeof(SomaMoeda)));
    if (!s) return sqlite3_result_error_nomem(ctx);
    if (s->falhou || sqlite3_value_type(v[0]) == SQLITE_NULL) return;
    int64_t raw = 0;
    if (!moedaDe(ctx, v[0], raw)) {
        s->falhou = true;
        return;
    }
    if (__builtin_add_overflow(s->soma, raw, &s->soma)) {
        sqlite3_result_error(ctx, "O montante está fora dos limites do tipo money.", -1);
        s->falhou = true;
        return;
    }
    s->alguma = true;
}

void fSomaMoedaFim(sqlite3_context* ctx) {
    auto* s = static_cast<SomaMoeda*>(sqlite3_aggregate_context(ctx, 0));
    if (s && s->falhou) return; // the error is already set
    if (!s || !s->alguma) return sqlite3_result_null(ctx);
    resultadoMoeda(ctx, s->soma);
}

void fCharIndex(sqlite3_context* ctx, int, sqlite3_value** v) {
    QString agulha = textoArg(v[0]), palheiro = textoArg(v[1]);
    sqlite3_result_int(ctx, int(palheiro.indexOf(agulha, 0, Qt::CaseInsensitive)) + 1);
}

template <int Parte>
void fParteData(sqlite3_context* ctx, int, sqlite3_value** v) {
    if (sqlite3_value_type(v[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    QString s = textoArg(v[0]);
    QDate d = QDate::fromString(s.left(10), "yyyy-MM-dd");
    if (!d.isValid()) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, Parte == 0 ? d.year() : Parte == 1 ? d.month() : d.day());
}

} // namespace

void prepararLigacaoSqlite(sqlite3* db) {
    // The server's comparisons under a name of their own: SQLite's NOCASE
    // stays as every other SQLite program knows it.
    sqlite3_create_collation(db, Embutido::kColacao, SQLITE_UTF8, nullptr, wt_comparar_ci_as);
    const int f = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "GETDATE", 0, SQLITE_UTF8, nullptr, fGetDate, nullptr, nullptr);
    sqlite3_create_function(db, "ISNUMERIC", 1, f, nullptr, fIsNumeric, nullptr, nullptr);
    sqlite3_create_function(db, "LEN", 1, f, nullptr, fLen, nullptr, nullptr);
    sqlite3_create_function(db, "SPACE", 1, f, nullptr, fSpace, nullptr, nullptr);
    sqlite3_create_function(db, "REPLICATE", 2, f, nullptr, fReplicate, nullptr, nullptr);
    sqlite3_create_function(db, "CHARINDEX", 2, f, nullptr, fCharIndex, nullptr, nullptr);
    sqlite3_create_function(db, "YEAR", 1, f, nullptr, fParteData<0>, nullptr, nullptr);
    sqlite3_create_function(db, "MONTH", 1, f, nullptr, fParteData<1>, nullptr, nullptr);
    sqlite3_create_function(db, "DAY", 1, f, nullptr, fParteData<2>, nullptr, nullptr);
    sqlite3_create_function(db, "WT_MOEDA", 1, f, nullptr, fMoeda, nullptr, nullptr);
    sqlite3_create_function(db, "WT_SOMA_MOEDA", 1, f, nullptr, nullptr, fSomaMoedaPasso, fSomaMoedaFim);
}

int ligarValorSqlite(sqlite3_stmt* st, int pos, const QVariant& v, bool semCopia) {
    // The type and the null mark read once, in place (QVariant::isNull()
    // would look the type up again).
    const QVariant::Private& d = v.data_ptr();
    const QMetaType tipo = d.type();
    const int id = tipo.id();
    if (id == QMetaType::UnknownType || d.is_null || ((tipo.flags() & QMetaType::IsPointer) && v.isNull()))
        return sqlite3_bind_null(st, pos);
    // Short texts go through a buffer on the stack: no allocation of ours.
    auto texto = [&](const QString& t) {
        if (t.size() <= 512) {
            char buf[512 * 3];
            QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
            char* fim = utf8.appendToBuffer(buf, t);
            return sqlite3_bind_text(st, pos, buf, int(fim - buf), SQLITE_TRANSIENT);
        }
        QByteArray u = t.toUtf8();
        return sqlite3_bind_text(st, pos, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    };
    // The types keyed writes carry most, told apart by one look at the type.
    switch (id) {
    case QMetaType::QString: return texto(*static_cast<const QString*>(v.constData()));
    case QMetaType::Double: return sqlite3_bind_double(st, pos, *static_cast<const double*>(v.constData()));
    case QMetaType::Int: return sqlite3_bind_int64(st, pos, *static_cast<const int*>(v.constData()));
    case QMetaType::LongLong: return sqlite3_bind_int64(st, pos, *static_cast<const qlonglong*>(v.constData()));
    default:
        if (id == qMetaTypeId<Moeda>())
            return sqlite3_bind_double(st, pos, static_cast<const Moeda*>(v.constData())->toDouble());
        if (id == qMetaTypeId<TextoUtf8>()) {
            const QByteArray& b = static_cast<const TextoUtf8*>(v.constData())->bytes;
            return sqlite3_bind_text64(st, pos, b.isNull() ? "" : b.constData(), sqlite3_uint64(b.size()),
                                       semCopia ? SQLITE_STATIC : SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        break;
    }
    switch (tipoDoValor(v)) {
    case TipoCampo::Booleano: return sqlite3_bind_int(st, pos, v.toBool() ? 1 : 0);
    case TipoCampo::Inteiro: return sqlite3_bind_int64(st, pos, v.toLongLong());
    case TipoCampo::Decimal: return sqlite3_bind_double(st, pos, v.toDouble());
    case TipoCampo::Moeda: return sqlite3_bind_double(st, pos, v.value<Moeda>().toDouble());
    case TipoCampo::Binario: {
        const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
        return sqlite3_bind_blob(st, pos, b.constData(), int(b.size()), semCopia ? SQLITE_STATIC : SQLITE_TRANSIENT);
    }
    case TipoCampo::DataHora: {
        if (v.typeId() == QMetaType::QDate) return texto(textoData(v.toDate()));
        // Midnight is kept as a plain date, so that "= 'yyyy-mm-dd'" finds it.
        QDateTime d = v.toDateTime();
        return texto(d.time() == QTime(0, 0) ? textoData(d.date()) : textoDataHora(d));
    }
    default:
        if (v.typeId() == QMetaType::QString) return texto(*static_cast<const QString*>(v.constData()));
        return texto(v.typeId() == QMetaType::QTime ? v.toTime().toString("HH:mm:ss") : v.toString());
    }
}

} // namespace db::detalhe
