// Time of one stock balance (product, warehouse and serial number) through the
// balance service against one keyed single-value lookup through the same
// connection layer, over an embedded database of 1,000,000 movement lines.
// The balance must stay within 1.5 times the lookup.
#include "BaseBench.h"
#include "core/SaldoProduto_SP.h"
#include "platform/db/Db.h"

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using bench::falha;
using bench::Relogio;
using bench::segundosDesde;

constexpr int Linhas = 1'000'000;
constexpr int Produtos = 2'000;
constexpr int Armazens = 5;
constexpr int Series = 20; // serial numbers per product
constexpr int Rondas = 10;
constexpr int Repeticoes = 10'000; // per round
constexpr double RazaoMaxima = 1.5;

QString produto(int i) {
    return QString("P%1").arg(i, 6, 10, QChar('0'));
}
QString armazem(int i) {
    return QString("A%1").arg(i + 1);
}
QString serie(int i) {
    return QString("SN%1").arg(i, 4, 10, QChar('0'));
}

// The indexes of the movement table, as the schema declares them.
QStringList indicesMovimentos() {
    QStringList r;
    for (const QString& s : db::Esquema::ddl("MovProduto").split(';'))
        if (s.trimmed().contains("CREATE INDEX", Qt::CaseInsensitive)) r << s.trimmed();
    return r;
}

bool preparar(db::Ligacao& lig) {
    const char* afectas[] = {"E+", "E+", "S+", "E-", "S-", "NA"};
    // The rows go in first and the indexes are built once, over all of them.
    const QStringList indices = indicesMovimentos();
    for (const QString& i : indices) {
        const QString nome = i.section("CREATE INDEX", 1).section(" ON ", 0, 0).trimmed();
        if (!lig.executarScript("DROP INDEX " + nome)) return falha("índices", lig);
    }
    if (!lig.executarScript("PRAGMA cache_size = -262144")) return falha("cache", lig);
    if (!lig.iniciarTransacao()) return falha("transacção", lig);
    for (int p = 0; p < Produtos; ++p)
        if (!lig.executar("INSERT INTO Produtos (Codigo, Descricao, Referencia) VALUES (?, ?, 1)",
                          {produto(p), QString("Produto %1").arg(p)}))
            return falha("produtos", lig);
    const QString insercao =
        "INSERT INTO MovProduto (Codigo, Tipo, Data, AfectaStk, QuantNormal, Armazem, Localizacao, Lote, "
        "Referencia, Utilizador) VALUES (?, 'MOV', '2024-01-01', ?, ?, ?, ?, ?, ?, '01')";
    uint32_t x = 12345;
    for (int i = 0; i < Linhas; ++i) {
        x = x * 1664525u + 1013904223u;
        const int p = int((x >> 8) % Produtos);
        const int s = int((x >> 3) % Series);
        if (!lig.executar(insercao,
                          {produto(p), afectas[i % 6], double(1 + i % 7), armazem(int(x % Armazens)),
                           QString("L%1").arg(i % 3), QString("LT%1").arg(i % 4), serie(s)}))
            return falha("movimentos", lig);
    }
    for (const QString& i : indices)
        if (!lig.executarScript(i)) return falha("índices", lig);
    if (!lig.confirmarTransacao()) return falha("confirmação", lig);
    return true;
}

} // namespace

int main() {
    QTemporaryDir dir;
    const QString servidor = dir.path();
    db::Ligacao lig;
    if (!bench::criarEmpresa(servidor, {"MovProduto", "Produtos"}, lig)) return 1;

    auto t0 = Relogio::now();
    if (!preparar(lig)) return 1;
    std::printf("preparação: %d movimentos em %.1f s\n", Linhas, segundosDesde(t0));

    // The keys asked, spread over the products, warehouses and serial numbers.
    struct Chave {
        QString produto, armazem, serie;
    };
    std::vector<Chave> chaves;
    uint32_t y = 777;
    for (int i = 0; i < 1024; ++i) {
        y = y * 1664525u + 1013904223u;
        chaves.push_back(
            {produto(int((y >> 8) % Produtos)), armazem(int(y % Armazens)), serie(int((y >> 3) % Series))});
    }

    // The answer is checked against a plain sum first.
    const Chave& c0 = chaves[0];
    auto esperado = lig.escalar("SELECT SUM(CASE WHEN AfectaStk IN ('E+','S-') THEN QuantNormal "
                                "WHEN AfectaStk IN ('E-','S+') THEN -QuantNormal ELSE 0 END) FROM MovProduto "
                                "WHERE Codigo = ? AND Armazem = ? AND Referencia = ?",
                                {c0.produto, c0.armazem, c0.serie});
    const QString v;
    auto saldo =
        SaldoProduto_SP_cur(c0.produto, c0.armazem, v, v, v, v, c0.serie, v, v, v, v, v, v, v, lig, false);
    if (!esperado || !saldo || Moeda::fromDouble(esperado->toDouble()) != *saldo) {
        std::fprintf(stderr, "saldo errado\n");
        return 1;
    }

    // Both are timed in alternating rounds, and each keeps its best round, so
    // that a burst of load on the machine does not fall on one side only.
    double soma = 0, tSaldo = 1e9, tConsulta = 1e9;
    int encontrados = 0;
    size_t k = 0;
    for (int ronda = 0; ronda < Rondas; ++ronda) {
        t0 = Relogio::now();
        for (int i = 0; i < Repeticoes; ++i) {
            const Chave& c = chaves[(k + size_t(i)) % chaves.size()];
            auto s = SaldoProduto_SP_cur(c.produto, c.armazem, v, v, v, v, c.serie, v, v, v, v, v, v, v, lig,
                                         false);
            if (!s) return 1;
            soma += s->toDouble();
        }
        tSaldo = std::min(tSaldo, segundosDesde(t0) / Repeticoes);

        t0 = Relogio::now();
        for (int i = 0; i < Repeticoes; ++i) {
            const Chave& c = chaves[(k + size_t(i)) % chaves.size()];
            auto d = lig.escalar("SELECT Descricao FROM Produtos WHERE Codigo = ?", {c.produto});
            if (!d) return falha("consulta", lig), 1;
            encontrados += d->isValid();
        }
        tConsulta = std::min(tConsulta, segundosDesde(t0) / Repeticoes);
        k += Repeticoes;
    }

    const double razao = tSaldo / tConsulta;
    std::printf("saldo (produto, armazém, série): %.2f us (soma %.0f)\n", tSaldo * 1e6, soma);
    std::printf("consulta de um valor pela chave: %.2f us (%d)\n", tConsulta * 1e6, encontrados);
    if (razao > RazaoMaxima) std::printf("ACIMA DO LIMITE de %.2f\n", RazaoMaxima);
    std::printf("ratio %.2f\n", razao);
    return 0;
}
