// Time of 10,000 keyed inserts (Ligacao::inserirLinha) against the same rows
// through one prepared INSERT on the SQLite C API, in a company database of
// 500 tables, each side in one transaction (the inserts are timed, not the
// commit). A keyed write must never list the catalogue: the layer must stay
// within 1.2 times the bare statement.
#include "platform/Moeda.h"
#include "BaseBench.h"
#include "platform/db/Db.h"

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int Linhas = 10'000;
constexpr int Tabelas = 500;
constexpr int Rondas = 40;
constexpr double RazaoMaxima = 1.2;

using namespace bench;

struct Linha {
    QString codigo, descricao;
    double quant;
    Moeda valor;
};

// The same rows on both sides, as a caller holds them.
std::vector<Linha> linhas() {
    std::vector<Linha> r;
    r.reserve(Linhas);
    for (int i = 0; i < Linhas; ++i)
        r.push_back({QString("C%1").arg(i, 6, 10, QChar('0')), QString("Linha número %1").arg(i), 1.25 * (i % 9),
                     Moeda::fromRaw(12345 + i)});
    return r;
}

// One round through the layer; the time of the inserts (the commit's disk
// flush is the same on both sides and left out), or a negative one on failure.
double peloNivel(db::Ligacao& lig, const std::vector<QVariantMap>& valores) {
    if (!lig.iniciarTransacao()) return falha("transacção", lig), -1;
    auto t0 = Relogio::now();
    for (const QVariantMap& v : valores)
        if (!lig.inserirLinha("Linhas", v)) return falha("inserirLinha", lig), -1;
    const double t = segundosDesde(t0);
    if (!lig.confirmarTransacao()) return falha("confirmação", lig), -1;
    return t;
}

// One round through one prepared statement on the C API.
double peloSqlite(sqlite3* db, const std::vector<Linha>& ls) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "INSERT INTO Linhas (Codigo, Descricao, Quant, Valor) VALUES (?, ?, ?, ?)", -1, &st,
                           nullptr) != SQLITE_OK)
        return -1;
    auto t0 = Relogio::now();
    for (const Linha& l : ls) {
        const QByteArray c = l.codigo.toUtf8(), d = l.descricao.toUtf8();
        sqlite3_bind_text(st, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, d.constData(), int(d.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 3, l.quant);
        sqlite3_bind_double(st, 4, l.valor.toDouble());
        if (sqlite3_step(st) != SQLITE_DONE) {
            sqlite3_finalize(st);
            return -1;
        }
        sqlite3_reset(st);
    }
    const double t = segundosDesde(t0);
    sqlite3_finalize(st);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return -1;
    return t;
}

} // namespace

int main() {
    QTemporaryDir dir;
    const QString servidor = dir.path();
    MoedaMeta::registar();
    db::Ligacao lig;
    if (!criarEmpresa(servidor, {"Produtos"}, lig)) return 1;
    QString ddl = "CREATE TABLE Linhas (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, Codigo varchar(15),"
                  " Descricao varchar(60), Quant float, Valor money);";
    for (int t = 0; t < Tabelas; ++t)
        ddl += QString("CREATE TABLE Tabela%1 (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, Codigo varchar(15),"
                       " Valor money);")
                   .arg(t, 3, 10, QChar('0'));
    if (!lig.executarScript(ddl)) return falha("tabelas", lig), 1;

    const std::vector<Linha> ls = linhas();
    std::vector<QVariantMap> valores;
    valores.reserve(ls.size());
    for (const Linha& l : ls)
        valores.push_back({{"Codigo", l.codigo}, {"Descricao", l.descricao}, {"Quant", l.quant},
                           {"Valor", QVariant::fromValue(l.valor)}});

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(db::Embutido::ficheiroBase(servidor, "QuorvantBNCH").toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite3_open_v2 falhou\n");
        return 1;
    }
    sqlite3_busy_timeout(db, 5000);

    // Both sides in alternating rounds over an emptied table, each keeping its best.
    double tNivel = 1e9, tSqlite = 1e9;
    for (int ronda = 0; ronda < Rondas; ++ronda) {
        if (!lig.executar("DELETE FROM Linhas")) return falha("limpeza", lig), 1;
        const double a = peloNivel(lig, valores);
        if (a < 0) return 1;
        tNivel = std::min(tNivel, a);
        if (!lig.executar("DELETE FROM Linhas")) return falha("limpeza", lig), 1;
        const double b = peloSqlite(db, ls);
        if (b < 0) {
            std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
            return 1;
        }
        tSqlite = std::min(tSqlite, b);
    }
    auto n = lig.escalar("SELECT COUNT(*) FROM Linhas");
    sqlite3_close_v2(db);
    if (!n || n->toInt() != Linhas) {
        std::fprintf(stderr, "linhas em falta\n");
        return 1;
    }

    const double razao = tNivel / tSqlite;
    std::printf("%d inserirLinha (base de %d tabelas): %.2f ms\n", Linhas, Tabelas + 1, tNivel * 1e3);
    std::printf("%d INSERT preparado na API do SQLite: %.2f ms\n", Linhas, tSqlite * 1e3);
    if (razao > RazaoMaxima) std::printf("ACIMA DO LIMITE de %.2f\n", RazaoMaxima);
    std::printf("ratio %.2f\n", razao);
    return 0;
}
