// Reading a big table through the connection layer against reading it
// through the SQLite C API directly, both into QStrings. Prints both times,
// the time of a repeated lookup by key, and on its last line
// "ratio X.XX" (layer / C API). A ratio above 1.5 is a defect, said on the
// line before the ratio; the exit code stays 0 (timings on shared machines
// are noisy).
#include "ServidorBench.h"
#include "platform/db/Db.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int kLinhas = 1000000;
constexpr int kColunas = 10;
// Key lookups, timed after the two full reads.
constexpr int kProcuras = 100000;
constexpr double kLimite = 1.5;
const char* kSelect = "SELECT C1, C2, C3, C4, C5, C6, C7, C8, C9, C10 FROM Leitura";

// Result of one full read: its time, the rows read and the total QString length. The last two are
// used to check that both ways read the same data.
struct Leitura {
    qint64 ms = 0;
    qint64 caracteres = 0;
    long linhas = 0;
};

Leitura pelaCamada(db::Ligacao& lig) {
    Leitura r;
    QElapsedTimer t;
    t.start();
    db::Recordset rs = lig.abrirRs(kSelect);
    while (!rs.eof()) {
        for (int i = 0; i < kColunas; ++i) {
            // Each of the ten columns is converted, so the layer's text conversion counts in its
            // time.
            QString s = rs.texto(i);
            r.caracteres += s.size();
        }
        ++r.linhas;
        rs.moveNext();
    }
    r.ms = t.elapsed();
    return r;
}

Leitura pelaApiC(const QString& ficheiro) {
    Leitura r;
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    // Opens the file read-only, alongside the layer's own connection. If opening or preparing
    // fails, the loop is skipped and zero rows come back, which main reports as different
    // readings.
    if (sqlite3_open_v2(ficheiro.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < kColunas; ++i) {
                const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                // The length comes from the column's byte count; a NULL column gives a null
                // pointer and 0 bytes, and so an empty string.
                QString s = QString::fromUtf8(p, sqlite3_column_bytes(st, i));
                r.caracteres += s.size();
            }
            ++r.linhas;
        }
    }
    // Both calls are no-ops on null handles, so this also runs after a failed open or prepare.
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    r.ms = t.elapsed();
    return r;
}

// Prints the step and the layer's last error; 2 is the failure exit code used throughout main.
int falhar(const char* passo, const db::Ligacao& lig) {
    std::printf("falhou: %s: %s\n", passo, lig.lastError().mensagem.toUtf8().constData());
    return 2;
}

} // namespace

int main() {
    QTemporaryDir pasta;
    if (!pasta.isValid()) {
        std::printf("falhou: pasta temporária\n");
        return 2;
    }
    const QString servidor = pasta.path();
    db::Embutido::setHashRapido(true);
    auto servidorCriado = servidorBench(servidor, "QuorvantBNCH", "Bench#1");
    if (!servidorCriado) return 2;
    db::ParamLigacao p = *servidorCriado;
    p.tempoComando = 0;
    db::Ligacao lig;
    if (!lig.abrir(p)) return falhar("abrir", lig);

    QElapsedTimer t;
    t.start();
    QStringList colunas, valores;
    for (int i = 1; i <= kColunas; ++i) {
        colunas << QString("C%1 varchar(20) COLLATE CI_AS").arg(i);
        // SQLite's printf fills each cell: column 3 of row 42 becomes Coluna3-0000042, 15
        // characters, which fits in varchar(20).
        valores << QString("printf('Coluna%1-%07d', i)").arg(i);
    }
    const QString criar =
        QString("CREATE TABLE Leitura (NumRegisto INTEGER PRIMARY KEY, %1);").arg(colunas.join(", "));
    // A recursive CTE counts i from 1 to kLinhas, so the million rows go in through one statement
    // inside one transaction.
    const QString encher =
        QString("INSERT INTO Leitura (C1, C2, C3, C4, C5, C6, C7, C8, C9, C10) "
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "SELECT %2 FROM n")
            .arg(kLinhas)
            .arg(valores.join(", "));
    if (!lig.executarScript(criar)) return falhar("criar", lig);
    if (!lig.iniciarTransacao() || !lig.executar(encher) || !lig.confirmarTransacao())
        return falhar("encher", lig);
    std::printf("base de %d linhas x %d colunas criada em %lld ms\n", kLinhas, kColunas, qint64(t.elapsed()));

    // Each way twice, alternating, the best of each: the first read also
    // brings the file into memory.
    const QString ficheiro = db::Embutido::ficheiroBase(servidor, p.baseDados);
    Leitura api = pelaApiC(ficheiro);
    Leitura camada = pelaCamada(lig);
    api.ms = std::min(api.ms, pelaApiC(ficheiro).ms);
    camada.ms = std::min(camada.ms, pelaCamada(lig).ms);
    // Only the first read of each side is checked: its row count and character total must match
    // the other side's, and both must read the full million rows.
    if (camada.linhas != kLinhas || api.linhas != kLinhas || camada.caracteres != api.caracteres) {
        std::printf("falhou: leituras diferentes (%ld / %ld linhas, %lld / %lld caracteres)\n", camada.linhas,
                    api.linhas, camada.caracteres, api.caracteres);
        return 2;
    }
    std::printf("leitura pela camada: %lld ms\n", camada.ms);
    std::printf("leitura pela API C:  %lld ms\n", api.ms);

    // One value by key, the statement prepared once and reused.
    t.restart();
    qint64 soma = 0;
    for (int i = 0; i < kProcuras; ++i) {
        // The keys are i * 7 % kLinhas + 1: 1, 8, 15, and so on up to 699,994 for i = 99,999.
        // Since i * 7 never reaches a million, no key repeats.
        auto v = lig.escalar("SELECT C5 FROM Leitura WHERE NumRegisto = ?", {qint64(i * 7 % kLinhas + 1)});
        if (!v) return falhar("procura", lig);
        // Column 5 holds 15 characters in every row, so after the loop soma should be 1,500,000.
        soma += v->toString().size();
    }
    const qint64 msProcura = t.elapsed();
    std::printf("procura por chave: %d vezes em %lld ms (%.2f us cada, %lld caracteres)\n", kProcuras,
                msProcura, 1000.0 * double(msProcura) / kProcuras, soma);

    // Each time is raised to at least 1 ms, so a read that takes under a millisecond cannot cause
    // a division by zero.
    const double razao = double(std::max<qint64>(camada.ms, 1)) / double(std::max<qint64>(api.ms, 1));
    if (razao > kLimite) std::printf("ACIMA DO LIMITE de %.2f\n", kLimite);
    std::printf("ratio %.2f\n", razao);
    return 0;
}
