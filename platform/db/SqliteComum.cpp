#include "platform/db/SqliteComum.h"

#include "platform/Moeda.h"
#include "platform/Relogio.h"
#include "platform/db/Backend.h"
#include "platform/db/ColacaoCiAs.h"

#include <QDateTime>
#include <QDir>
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

void fReplicate(sqlite3_context* ctx, int, sqlite3_value** v) {
    int n = std::clamp(sqlite3_value_int(v[1]), 0, 8000);
    resultadoTexto(ctx, textoArg(v[0]).repeated(n).left(8000));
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
}

int ligarValorSqlite(sqlite3_stmt* st, int pos, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return sqlite3_bind_null(st, pos);
    auto texto = [&](const QString& t) {
        QByteArray u = t.toUtf8();
        return sqlite3_bind_text(st, pos, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    };
    switch (tipoDoValor(v)) {
    case TipoCampo::Booleano: return sqlite3_bind_int(st, pos, v.toBool() ? 1 : 0);
    case TipoCampo::Inteiro: return sqlite3_bind_int64(st, pos, v.toLongLong());
    case TipoCampo::Decimal: return sqlite3_bind_double(st, pos, v.toDouble());
    case TipoCampo::Moeda: return sqlite3_bind_double(st, pos, v.value<Moeda>().toDouble());
    case TipoCampo::Binario: {
        QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(st, pos, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case TipoCampo::DataHora: {
        if (v.typeId() == QMetaType::QDate) return texto(textoData(v.toDate()));
        // Midnight is kept as a plain date, so that "= 'yyyy-mm-dd'" finds it.
        QDateTime d = v.toDateTime();
        return texto(d.time() == QTime(0, 0) ? textoData(d.date()) : textoDataHora(d));
    }
    default: return texto(v.toString());
    }
}

} // namespace db::detalhe
