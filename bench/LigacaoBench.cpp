// Time of opening and closing a company connection of the embedded server
// with a login and password already verified in this process, against
// opening and closing the same file through the SQLite C API with the same
// pragmas. Opening must stay within 3 times the bare open.
#include "ServidorBench.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int Aberturas = 200;
constexpr int Rondas = 7;
constexpr double RazaoMaxima = 3.0;

using Relogio = std::chrono::steady_clock;

double segundosDesde(Relogio::time_point t) {
    return std::chrono::duration<double>(Relogio::now() - t).count();
}

int inteiro(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    int v = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return v;
}

} // namespace

int main() {
    QTemporaryDir dir;
    const QString servidor = dir.path();
    auto criado = servidorBench(servidor, "QuorvantBENCH", "Segredo#1");
    if (!criado) return 1;
    const db::ParamLigacao p = *criado;
    // The program keeps its own connection open, as the main window does;
    // this one verifies the login (one password hash) for those that follow.
    db::Ligacao principal;
    if (!principal.abrir(p) || !db::Esquema::criarTabelas(principal)) {
        std::fprintf(stderr, "base: %s\n", principal.lastError().mensagem.toUtf8().constData());
        return 1;
    }
    const QByteArray ficheiro = db::Embutido::ficheiroBase(servidor, "QuorvantBENCH").toUtf8();

    double tLigacao = 1e9, tSqlite = 1e9;
    for (int ronda = 0; ronda < Rondas; ++ronda) {
        auto t0 = Relogio::now();
        for (int i = 0; i < Aberturas; ++i) {
            db::Ligacao l;
            if (!l.abrir(p)) {
                std::fprintf(stderr, "abrir: %s\n", l.lastError().mensagem.toUtf8().constData());
                return 1;
            }
        }
        tLigacao = std::min(tLigacao, segundosDesde(t0));

        t0 = Relogio::now();
        for (int i = 0; i < Aberturas; ++i) {
            sqlite3* h = nullptr;
            if (sqlite3_open_v2(ficheiro.constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
                SQLITE_OK) {
                std::fprintf(stderr, "sqlite3_open_v2 falhou\n");
                return 1;
            }
            sqlite3_extended_result_codes(h, 1);
            sqlite3_busy_timeout(h, 30000);
            if (inteiro(h, "PRAGMA application_id") < 0 || inteiro(h, "PRAGMA user_version") < 0 ||
                sqlite3_exec(h, "PRAGMA journal_mode=WAL; PRAGMA journal_size_limit=8388608;", nullptr, nullptr,
                             nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "pragmas: %s\n", sqlite3_errmsg(h));
                return 1;
            }
            sqlite3_close_v2(h);
        }
        tSqlite = std::min(tSqlite, segundosDesde(t0));
    }

    const double razao = tLigacao / tSqlite;
    std::printf("%d ligações com a password já verificada: %.2f ms\n", Aberturas, tLigacao * 1e3);
    std::printf("%d sqlite3_open_v2 com os mesmos pragmas: %.2f ms\n", Aberturas, tSqlite * 1e3);
    if (razao > RazaoMaxima) std::printf("ACIMA DO LIMITE de %.2f\n", RazaoMaxima);
    std::printf("ratio %.2f\n", razao);
    return 0;
}
