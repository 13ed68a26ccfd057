// Time of the pending-guide count of a client with 2,000 closed transport
// guides of five lines (a fifth of the lines returned, half the guides partly
// taken over) in an embedded company of 200,000 movement lines, against
// 2,000 keyed single-row reads through the same connection layer (one per
// guide). The count must stay within 15 times the reads.
#include "BaseBench.h"
#include "core/Sessao.h"
#include "rules/Guias.h"

#include <QDate>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::falha;
using bench::Relogio;
using bench::segundosDesde;

// Linhas is the total of MovProduto rows written, counting the client's guide lines and their
// returns; preparar tops the table up with other clients' movements until this total is reached.
constexpr int Linhas = 200'000;
constexpr int Guias = 2'000;
constexpr int LinhasPorGuia = 5;
constexpr int Clientes = 500;
constexpr int Rondas = 5;
// Compared only against the ratio of the best rounds; going over it prints a warning, but main
// still returns 0.
constexpr double RazaoMaxima = 15;

QString produto(int i) { return QString("P%1").arg(i, 5, 10, QChar('0')); }
QString cliente(int i) { return QString("C%1").arg(i, 4, 10, QChar('0')); }
// Guide g is dated g days after 1 January 2024, wrapping every 365 guides, so guides 0 and 365
// share a date; a guide's returns and partial takeovers reuse that same date.
QString dataGuia(int g) { return db::textoData(QDate(2024, 1, 1).addDays(g % 365)); }

// Inserts the movements and answers the number of the client's pending guides.
std::optional<int> preparar(db::Ligacao& lig) {
    // A negative cache_size is in KiB, so the page cache may grow to 256 MiB while the 200,000
    // rows go in. Each failure is reported through falha, and the comma operator then yields an
    // empty optional.
    if (!lig.executarScript("PRAGMA cache_size = -262144")) return falha("cache", lig), std::nullopt;
    if (!lig.iniciarTransacao()) return falha("transacção", lig), std::nullopt;
    // GT and GR are marked as transport-guide types and FAC is not; the DEV type used by the
    // returns gets no TabTipoMov row.
    for (const char* t : {"GT", "GR"})
        if (!lig.executar("INSERT INTO TabTipoMov (Codigo, GuiaTransp, Modulo) VALUES (?, 1, 'FC')", {t}))
            return falha("tipos", lig), std::nullopt;
    if (!lig.executar("INSERT INTO TabTipoMov (Codigo, GuiaTransp, Modulo) VALUES ('FAC', 0, 'FC')"))
        return falha("tipos", lig), std::nullopt;
    for (int p = 0; p < 1000; ++p)
        if (!lig.executar("INSERT INTO Produtos (Codigo, Descricao) VALUES (?, ?)", {produto(p), QString("Produto %1").arg(p)}))
            return falha("produtos", lig), std::nullopt;
    // Prepared once and rebound for every row; inserir binds its eleven values to the placeholders
    // in order, while the year, client kind, Fechado, Aplic and warehouse are fixed in the
    // statement.
    db::Instrucao linha = lig.preparar(
        "INSERT INTO MovProduto (Codigo, Tipo, Numero, Ano, Data, AfectaStk, QuantNormal, Terceiro, CliFor, Fechado, "
        "Aplic, NumOrdemGuias, TipoGuia, NumGuia, DataGuia, Armazem) VALUES (?, ?, ?, 2024, ?, ?, ?, ?, 'C', 'S', 'FC', "
        "?, ?, ?, ?, 'A1')");
    const auto inserir = [&](const QString& cod, const char* tipo, int numero, const QString& data, const char* afecta,
                             double q, const QString& terceiro, const QString& ordem, const QVariant& tipoGuia,
                             const QVariant& numGuia, const QVariant& dataRef) {
        const QVariantList v{cod, tipo, numero, data, afecta, q, terceiro, ordem, tipoGuia, numGuia, dataRef};
        for (int i = 0; i < v.size(); ++i) linha.ligarValor(i, v[i]);
        return linha.executar();
    };
    const QString c1 = QStringLiteral("C1");
    int escritas = 0, pendentes = 0;
    // A fixed seed for a linear congruential generator, so every run writes the same products and
    // the same returns, and the expected count is repeatable.
    uint32_t x = 4242;
    for (int g = 0; g < Guias; ++g) {
        int devolvidas = 0;
        for (int l = 0; l < LinhasPorGuia; ++l) {
            x = x * 1664525u + 1013904223u;
            // Products are drawn from the 1,000 inserted above, so a guide may repeat a product
            // across its lines; each line keeps its own NumOrdemGuias.
            const QString cod = produto(int((x >> 8) % 1000));
            const QString ordem = QString::number(l + 1);
            if (!inserir(cod, "GT", g + 1, dataGuia(g), "S+", 1 + l, c1, ordem, QVariant(), QVariant(), QVariant()))
                return falha("guias", lig), std::nullopt;
            ++escritas;
            if ((x >> 4) % 5 == 0) { // a fifth of the lines come back
                // The return refers to its guide by TipoGuia GT, number g + 1 and the guide's
                // date, with quantity 1, while the guide line holds 1 + l.
                if (!inserir(cod, "DEV", 90000 + g, dataGuia(g), "S-", 1, c1, ordem, "GT", g + 1, dataGuia(g)))
                    return falha("devoluções", lig), std::nullopt;
                ++escritas;
                ++devolvidas;
            }
            // Only odd guides get a takeover: half a unit on their first line, in MovClienteGuias,
            // keyed the same way as the returns.
            if (l == 0 && g % 2 == 1 &&
                !lig.executar("INSERT INTO MovClienteGuias (Codigo, NumOrdemGuias, TipoGuia, NumGuia, DataGuia, "
                              "QuantNormal) VALUES (?, ?, 'GT', ?, ?, 0.5)",
                              {cod, ordem, g + 1, dataGuia(g)}))
                return falha("satisfeitas", lig), std::nullopt;
        }
        // The expected answer counts only even guides, which have no MovClienteGuias row, and of
        // those only the ones with at least one of their five lines not returned; odd guides are
        // never counted.
        if (g % 2 == 0 && devolvidas < LinhasPorGuia) ++pendentes;
    }
    // The rest of the company: other clients' guides and invoices.
    for (int i = 0; escritas < Linhas; ++i, ++escritas) {
        x = x * 1664525u + 1013904223u;
        // About a third become GR guide lines with order 1 to 5; the rest are FAC invoices with an
        // empty order.
        const bool guia = (x >> 6) % 3 == 0;
        if (!inserir(produto(int((x >> 8) % 1000)), guia ? "GR" : "FAC", 10000 + i / 5, dataGuia(i / 5), "S+", 1,
                     cliente(1 + int((x >> 12) % Clientes)), guia ? QString::number(i % 5 + 1) : QString(), QVariant(),
                     QVariant(), QVariant()))
            return falha("movimentos", lig), std::nullopt;
    }
    if (!lig.confirmarTransacao()) return falha("confirmação", lig), std::nullopt;
    // Statistics are gathered after the commit, so the query planner sees the finished table.
    if (!lig.executarScript("ANALYZE")) return falha("estatísticas", lig), std::nullopt;
    return pendentes;
}

} // namespace

int main() {
    QTemporaryDir dir;
    db::Ligacao lig;
    if (!bench::criarEmpresa(dir.path(), {"MovProduto", "MovClienteGuias", "TabTipoMov", "Produtos"}, lig)) return 1;
    // The same connection is also stored as the global company connection.
    ConnEmpresa = lig;

    auto t0 = Relogio::now();
    const std::optional<int> esperado = preparar(lig);
    if (!esperado) return 1;
    std::printf("preparação: %d movimentos em %.1f s\n", Linhas, segundosDesde(t0));

    // The guides' line keys, for the single-row reads.
    std::vector<qint64> chaves;
    {
        // Only the first line of each guide has NumOrdemGuias '1', so this yields one key per
        // guide, in insertion order.
        db::Recordset rs = lig.abrirRs("SELECT NumRegisto FROM MovProduto WHERE Tipo = 'GT' AND Terceiro = 'C1' "
                                       "AND NumOrdemGuias = '1' ORDER BY NumRegisto");
        for (; !rs.eof(); rs.moveNext()) chaves.push_back(rs.valor(0).toLongLong());
    }
    if (int(chaves.size()) != Guias) return std::fprintf(stderr, "guias: %zu\n", chaves.size()), 1;

    // Both are timed in alternating rounds, and each keeps its best round.
    double tGuias = 1e9, tLeituras = 1e9;
    int lidas = 0;
    for (int ronda = 0; ronda < Rondas; ++ronda) {
        t0 = Relogio::now();
        // The count is recomputed every round and compared with preparar's answer; any mismatch
        // ends the run with exit code 1.
        const std::optional<int32_t> n = Kilmo::NumGuiasPendentes("C", "C1", lig);
        tGuias = std::min(tGuias, segundosDesde(t0));
        if (!n || *n != *esperado) {
            std::fprintf(stderr, "guias pendentes: %d, esperadas %d\n", n.value_or(-1), *esperado);
            return 1;
        }

        t0 = Relogio::now();
        for (qint64 k : chaves) {
            auto v = lig.escalar("SELECT Tipo FROM MovProduto WHERE NumRegisto = ?", {k});
            if (!v) return falha("leitura", lig), 1;
            // Counts the reads that returned a valid value; if every key is found, it reaches
            // 10,000 over the five rounds and is printed beside the read time.
            lidas += v->isValid();
        }
        tLeituras = std::min(tLeituras, segundosDesde(t0));
    }

    // Best count time over best read time; for example, 30 ms against 4 ms gives 7.50.
    const double razao = tGuias / tLeituras;
    std::printf("guias pendentes de um cliente (%d de %d): %.1f ms\n", *esperado, Guias, tGuias * 1e3);
    std::printf("%d leituras de uma linha pela chave: %.1f ms (%d)\n", Guias, tLeituras * 1e3, lidas);
    if (razao > RazaoMaxima) std::printf("ACIMA DO LIMITE de %.0f\n", RazaoMaxima);
    std::printf("ratio %.2f\n", razao);
    return 0;
}
