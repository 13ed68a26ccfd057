// Time of the partner export of one day (the three files) over an embedded
// company of 20,000 serial-tracked products and 100,000 movement lines on
// that day, against the sqlite3 tool selecting the same day's lines with
// their partner codes into a file. The export must stay within 1.5 times the
// tool, and its peak memory within twice the size of its files plus 64 MB.
#include "BaseBench.h"
#include "partner/Exportacao.h"
#include "partner/TabelasTmn.h"
#include "platform/db/Db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using bench::falha;
using bench::Relogio;
using bench::segundosDesde;

constexpr int Produtos = 20'000;
constexpr int Linhas = 100'000;
constexpr int Armazens = 5;
constexpr int Clientes = 200;
constexpr int Fornecedores = 20;
constexpr int Rondas = 3;
// The bound applies to the export's best time divided by the tool's best time.
constexpr double RazaoMaxima = 1.5;
// This is the only day in the data; par.strData later names the same day as day-month-year.
const QString Dia = "2026-03-10";

// For example, produto(42) = "P000042". The same code goes into Produtos, MovProduto and the
// product equivalences.
QString produto(int i) {
    return QString("P%1").arg(i, 6, 10, QChar('0'));
}

// This adds one equivalence row mapping tabela's codigo to eq. An empty mov or venda is stored as
// NULL, and Inventario gets "S" only when mov is given. For example, VD gets Movimento S, Venda S,
// Inventario S, while warehouse, client and supplier rows leave all three NULL.
bool equivalencia(db::Ligacao& lig, const QString& tabela, const QString& codigo, const QString& eq,
                  const QString& mov = {}, const QString& venda = {}) {
    return lig.executar(
        "INSERT INTO Tmn_Equivalencias (Tabela, Codigo, Equivalencia, Movimento, Venda, Inventario) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {tabela, codigo, eq, mov.isEmpty() ? QVariant() : QVariant(mov),
         venda.isEmpty() ? QVariant() : QVariant(venda), mov.isEmpty() ? QVariant() : QVariant("S")});
}

// All rows go in within one transaction; ANALYZE then runs after the commit, so both the export
// and the tool plan their joins with the same statistics.
bool preparar(db::Ligacao& lig) {
    if (!lig.iniciarTransacao()) return falha("transacção", lig);
    // These are the four movement types the lines use; only VD is marked as a sale.
    for (auto [t, m, v] : {std::tuple{"CFT", "S", "N"}, std::tuple{"VD", "S", "S"},
                           std::tuple{"TRA", "S", "N"}, std::tuple{"DEV", "S", "N"}})
        if (!equivalencia(lig, "TabTipoMov", t, QString("T-%1").arg(t), m, v)) return falha("tipos", lig);
    for (int a = 1; a <= Armazens; ++a)
        if (!equivalencia(lig, "Armazens", QString("A%1").arg(a), QString("ARM-%1").arg(a)))
            return falha("a", lig);
    for (int c = 0; c < Clientes; ++c)
        if (!equivalencia(lig, "Clientes", QString("C%1").arg(c), QString("CLI-%1").arg(c)))
            return falha("c", lig);
    for (int f = 0; f < Fornecedores; ++f)
        if (!equivalencia(lig, "Fornece", QString("F%1").arg(f), QString("FOR-%1").arg(f)))
            return falha("f", lig);
    // Every product gets both a Produtos row and a TMN equivalence, so no line is dropped by the
    // query's inner join on the product's equivalence.
    for (int p = 0; p < Produtos; ++p) {
        if (!lig.executar("INSERT INTO Produtos (Codigo, Descricao, Referencia) VALUES (?, ?, 1)",
                          {produto(p), QString("Produto %1").arg(p)}) ||
            !equivalencia(lig, "Produtos", produto(p), QString("TMN%1").arg(p, 6, 10, QChar('0'))))
            return falha("produtos", lig);
    }
    // The day: purchases of serial numbers, sales of half of them, transfers and returns.
    const QString insercao =
        "INSERT INTO MovProduto (Codigo, Tipo, Data, AfectaStk, Terceiro, QuantNormal, Armazem, "
        "ArmazemDest, Referencia, Referencia_Troca, Utilizador, DataSys) "
        "VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, '', '01', ?)";
    // A fixed seed with a linear congruential step (wrapping at 2^32 in uint32_t) gives the same
    // lines on every run.
    uint32_t x = 12345;
    for (int i = 0; i < Linhas; ++i) {
        x = x * 1664525u + 1013904223u;
        // The product comes from the higher bits and the warehouse (1 to 5) from the low bits of
        // the same value.
        const int p = int((x >> 8) % Produtos);
        const int arm = 1 + int(x % Armazens);
        // Serials are drawn from at most 500,000 numbers behind a fixed prefix, so across 100,000
        // lines some serials can repeat.
        const QString serie = QString("35693803%1").arg((x >> 4) % 500000, 7, 10, QChar('0'));
        // The hour runs from 8 to 17 by i % 10 and the minute is i % 60. For example, i = 23 gives
        // "2026-03-10 11:23:00".
        const QString hora =
            QString("%1 %2:%3:00").arg(Dia).arg(8 + i % 10, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0'));
        // k = i % 10 splits the lines: 0–4 CFT, 5–7 VD, 8 TRA and 9 DEV. That makes half of them
        // purchases and 30% sales.
        const int k = i % 10;
        const char* tipo = k < 5 ? "CFT" : k < 8 ? "VD" : k < 9 ? "TRA" : "DEV";
        const char* afecta = k < 5 ? "E+" : k < 8 ? "S+" : k < 9 ? (i % 2 ? "S+" : "E+") : "E-";
        // Sales name one of the 200 clients; every other type names one of the 20 suppliers.
        // Either way the query's left joins find an equivalence.
        const QString terceiro =
            k >= 5 && k < 8 ? QString("C%1").arg(i % Clientes) : QString("F%1").arg(i % Fornecedores);
        // The destination is the next warehouse in a cycle; for example, A5 goes to A1.
        if (!lig.executar(insercao, {produto(p), tipo, Dia, afecta, terceiro, QString("A%1").arg(arm),
                                     QString("A%1").arg(1 + (arm % Armazens)), serie, hora}))
            return falha("movimentos", lig);
    }
    if (!lig.confirmarTransacao()) return falha("confirmação", lig);
    return lig.executarScript("ANALYZE") || falha("analyze", lig);
}

// The peak resident memory of this process, in bytes, since the last reset.
long long picoMemoria() {
    // This reads VmHWM from Linux's /proc, which is given in kB. For example, "VmHWM:   123456 kB"
    // becomes 123456 × 1024 bytes. The result is -1 when the file cannot be read or the line is
    // absent.
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}
// Writing "5" to clear_refs resets the process's peak resident size to its current size. If the
// file cannot be opened, the peak keeps counting from process start.
void reiniciarPico() {
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

} // namespace

int main() {
    QTemporaryDir dir;
    const QString servidor = dir.path() + "/servidor";
    db::Ligacao lig;
    if (!bench::criarEmpresa(servidor, {"MovProduto", "Produtos"}, lig) ||
        (!Tmn::CriarTabelas(lig) && bench::falha("tabelas", lig)))
        return 1;
    // Preparation is timed and printed on its own and takes no part in the ratio.
    auto t0 = Relogio::now();
    if (!preparar(lig)) return 1;
    std::printf("preparação: %d produtos e %d movimentos em %.1f s\n", Produtos, Linhas, segundosDesde(t0));

    const QString ficheiroBase = db::Embutido::ficheiroBase(servidor, "QuorvantBNCH");
    // This is the tool's side of the comparison: the day's lines with their product, type,
    // warehouse, client and supplier codes. Lines whose AfectaStk is 'NA' and products with an
    // empty equivalence are left out. Rows are ordered by product, date and record number.
    const QString consulta =
        "SELECT m.Referencia, t.Equivalencia, a.Equivalencia, c.Equivalencia, f.Equivalencia, m.Data, "
        "m.DataSys, "
        "p.Equivalencia FROM Tmn_Equivalencias p JOIN MovProduto m ON m.Codigo = p.Codigo "
        "LEFT JOIN Tmn_Equivalencias t ON t.Tabela = 'TabTipoMov' AND t.Codigo = m.Tipo "
        "LEFT JOIN Tmn_Equivalencias a ON a.Tabela = 'Armazens' AND a.Codigo = m.Armazem "
        "LEFT JOIN Tmn_Equivalencias c ON c.Tabela = 'Clientes' AND c.Codigo = m.Terceiro "
        "LEFT JOIN Tmn_Equivalencias f ON f.Tabela = 'Fornece' AND f.Codigo = m.Terceiro "
        "WHERE p.Tabela = 'Produtos' AND p.Equivalencia <> '' AND m.Data = '" +
        Dia + "' AND m.AfectaStk <> 'NA' ORDER BY p.Codigo, m.Data, m.NumRegisto;";

    // Each side keeps its best time over the rounds; pico keeps the largest growth of memory seen
    // in any round.
    double tExporta = 1e9, tFerramenta = 1e9;
    qint64 tamanhoFicheiros = 0, linhasFerramenta = 0;
    long long pico = 0;
    for (int ronda = 0; ronda < Rondas; ++ronda) {
        // Each round writes into a fresh folder, which is removed when the round ends.
        QTemporaryDir saida;
        Tmn::ParametrosExportacao par;
        par.strCodigoAgente = "AG01";
        par.strFicheiro_M = par.strFicheiro_V = par.strFicheiro_I = "x";
        par.strExtensao_M = par.strExtensao_V = par.strExtensao_I = "TXT";
        par.strLocalizacaoExporta = saida.path();
        par.strData = "10-03-2026";
        // After the reset the peak equals the current resident size, so pico measures only the
        // growth during the export.
        reiniciarPico();
        const long long antes = picoMemoria();
        t0 = Relogio::now();
        Tmn::ProgressoExportacao pr;
        auto tSeccao = Relogio::now();
        // Section start and end times are printed only in the first round and are measured from
        // just before the export starts. A passo call with an empty legend is taken as the end of
        // a section.
        pr.inicioSeccao = [&](char s, int) {
            if (ronda == 0) std::printf("  secção %c começa aos %.3f s\n", s, segundosDesde(tSeccao));
        };
        pr.passo = [&](char s, int, const QString& legenda) {
            if (ronda == 0 && legenda.isEmpty())
                std::printf("  secção %c acaba aos %.3f s\n", s, segundosDesde(tSeccao));
        };
        Tmn::ResultadoExportacao r = Tmn::Exportar(
            lig, par, [] { return QDateTime::currentDateTime(); }, pr);
        // The measured time includes the section callbacks, which print only in round 0.
        tExporta = std::min(tExporta, segundosDesde(t0));
        pico = std::max(pico, picoMemoria() - antes);
        if (!r.ok || r.ficheirosEscritos.size() != 3) {
            std::fprintf(stderr, "exportação: %s\n", r.mensagem.toUtf8().constData());
            return 1;
        }
        // The sizes are recounted every round, so the memory bound uses the last round's files.
        tamanhoFicheiros = 0;
        for (const QString& f : r.ficheirosEscritos)
            tamanhoFicheiros += QFileInfo(f).size();

        const QString destino = saida.filePath("ferramenta.txt");
        t0 = Relogio::now();
        QProcess sqlite;
        // The query is the last argument and runs after .output sends its rows to destino. The
        // database is opened read-only, and the tool gets up to 120 s.
        sqlite.start("sqlite3", {"-batch", "-readonly", "-cmd", ".load " + db::Embutido::ficheiroExtensao(),
                                 ficheiroBase, ".output " + destino, consulta});
        if (!sqlite.waitForFinished(120000) || sqlite.exitCode() != 0) {
            std::fprintf(stderr, "sqlite3: %s\n", sqlite.readAllStandardError().constData());
            return 1;
        }
        tFerramenta = std::min(tFerramenta, segundosDesde(t0));
        QFile f(destino);
        // Rows are counted by newlines, giving 0 if the file cannot be read.
        linhasFerramenta = f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
    }
    // The bound is twice the files plus 64 MB; for example, 10 MB of files allows 84 MB of peak
    // growth.
    const long long limiteMemoria = 2 * tamanhoFicheiros + 64ll * 1024 * 1024;
    std::printf("ficheiros: %.1f MB; linhas da ferramenta: %lld\n", tamanhoFicheiros / 1048576.0,
                linhasFerramenta);
    std::printf("memória de pico da exportação: %.1f MB (limite %.1f MB)%s\n", pico / 1048576.0,
                limiteMemoria / 1048576.0, pico > limiteMemoria ? " ACIMA DO LIMITE" : "");
    std::printf("exportação (três ficheiros): %.3f s\n", tExporta);
    std::printf("sqlite3 (linhas do dia com os códigos): %.3f s\n", tFerramenta);
    // Going above either bound is only printed; main still returns 0.
    const double razao = tExporta / tFerramenta;
    if (razao > RazaoMaxima) std::printf("ACIMA DO LIMITE de %.2f\n", RazaoMaxima);
    std::printf("ratio %.2f\n", razao);
    return 0;
}
