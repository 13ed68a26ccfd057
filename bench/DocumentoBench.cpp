// A 3,000-line document (12 line elements, a memo every tenth line, a
// page-count field) printed to PDF by the document printer from its layout,
// against the same texts drawn at the same places straight through cPrinter
// into a PDF. Prints both times and the ratio of the best times last.
#include "BaseBench.h"
#include "Razao.h"
#include "core/Sessao.h"
#include "documents/PrintDoc_2004.h"
#include "printing/cPrinter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

namespace {
// The document has 3,000 lines of 12 elements each, which is enough to run over many pages on both
// sides.
constexpr int kLinhas = 3000, kElementos = 12;
// S is the first line's y, J the step from one line to the next, and B the bottom of the band. The
// layout stores them as linhainicial S, alturalinhas B - S and saltolinhas J. direto applies the
// same numbers itself: lines with no memo go 40, 45, …, and reaching 270 after 46 lines starts a
// new page.
constexpr int16_t S = 40, J = 5, B = 270; // the lines band
// This is the bound handed to bench::razaoMelhores together with both measurements.
constexpr double kLimite = 2.0;
// Each element is 14 units wide. Columns are 16 apart (see colunaX), so neighbouring elements keep
// a 2-unit gap.
constexpr float kComprimento = 14;

// This gives the same text as the layout's field expression on MovProduto.Codigo. For example,
// codigo(7) = "P00007", and element 3 of that line reads "P00007-3".
QString codigo(int i) { return QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')); }
QString textoElemento(int i, int k) { return codigo(i) + QStringLiteral("-") + QString::number(k); }
// Only every tenth line has a memo; the others get an empty string. The memo is stored in
// MovProduto.Referencia, which the layout's memo element reads, and direto draws it only when it
// is non-empty.
QString observacao(int i)
{
    return i % 10 == 0 ? QStringLiteral("Observação da linha %1: entregar no armazém central, de manhã, com a "
                                        "guia de transporte e o certificado do lote.")
                             .arg(i)
                       : QString();
}
int colunaX(int k) { return 5 + k * 16; }

// The document definition, its elements and all the lines go in within one transaction. Elements
// with posdoc 0 form the header; elements with posdoc 1 repeat once per line.
bool preparar(db::Ligacao& lig)
{
    bool ok = lig.iniciarTransacao();
    ok = ok && lig.inserirLinha(QStringLiteral("PDocumentos"),
                                {{"Codigo", "BN"}, {"MainTable", "MovCliente"}, {"TPapelSt", 1}, {"OriPort", 1},
                                 {"SemQuebraPagina", 0}, {"linhainicial", S}, {"alturalinhas", B - S},
                                 {"saltolinhas", J},
                                 {"ligacoes", "INNER JOIN MovProduto ON MovProduto.Tipo=MovCliente.Tipo AND "
                                              "MovProduto.Numero=MovCliente.Numero"}});
    // Every element starts from these defaults (Arial 8, enabled), and the given map overrides or
    // adds keys.
    auto elemento = [&](const QVariantMap& v) {
        QVariantMap e{{"codigodoc", "BN"}, {"enabled", 1}, {"fname", "Arial"}, {"fsize", 8}, {"fcolor", 0},
                      {"align", 0}, {"extenso", 0}, {"obsc", 0}};
        for (auto it = v.begin(); it != v.end(); ++it) e[it.key()] = it.value();
        return lig.inserirLinha(QStringLiteral("PCampos"), e).has_value();
    };
    ok = ok && elemento({{"posdoc", 0}, {"tipo", 0}, {"fieldid", "FACTURA"}, {"x", 10}, {"y", 20}});
    ok = ok && elemento({{"posdoc", 0}, {"tipo", 1}, {"fieldid", "MovCliente.Numero"}, {"x", 60}, {"y", 20}});
    // This page-count element sits at (170, 20) with width 20, the same place where direto's
    // OpcoesShow prints the page total.
    ok = ok && elemento({{"posdoc", 0}, {"tipo", 5}, {"special", 2}, {"x", 170}, {"y", 20}, {"comprimento", 20}});
    for (int k = 0; k < kElementos; ++k)
        ok = ok && elemento({{"posdoc", 1}, {"tipo", 1}, {"x", colunaX(k)}, {"comprimento", kComprimento},
                             {"fieldid", QStringLiteral("MovProduto.Codigo || '-%1'").arg(k)}});
    // The memo element is 150 wide at x 20 and allows two memo lines. direto draws memos with the
    // same position and width, and a height of two lines.
    ok = ok && elemento({{"posdoc", 1}, {"tipo", 1}, {"obsc", 1}, {"x", 20}, {"nlobs", 2}, {"comprimento", 150},
                         {"fieldid", "MovProduto.Referencia"}});
    // This is the single FT/1 header that every movement line joins to through the document's
    // ligacoes.
    ok = ok && lig.inserirLinha(QStringLiteral("movcliente"), {{"Tipo", "FT"}, {"Numero", "1"}}).has_value();
    // One prepared insert is rebound for each line instead of being parsed 3,000 times.
    auto ins = lig.preparar(QStringLiteral("insert into MovProduto (Codigo, Tipo, Numero, Referencia) values (?, 'FT', 1, ?)"));
    for (int i = 1; ok && i <= kLinhas; ++i) {
        ins.ligarValor(0, codigo(i));
        ins.ligarValor(1, observacao(i));
        ok = ins.executar();
    }
    ok = ok && lig.confirmarTransacao();
    return ok || bench::falha("dados", lig);
}

// Success is judged only by the PDF existing at caminho; otherwise the result is -1. The where
// clause orders by MovProduto.Codigo, so the lines come out in the same order direto draws them.
qint64 pelaImpressora(const QString& caminho)
{
    QElapsedTimer t;
    t.start();
    documentos::PrintDoc_2004 doc;
    QString config = "BN", where = "MovCliente.Tipo='FT' and MovCliente.Numero='1' order by MovProduto.Codigo",
            cambio, tabela = "MovCliente", vazio, tipo = "FT", numero = "1", ano = "2014", data, nome = caminho, email;
    doc.Imprime(config, where, true, cambio, tabela, vazio, vazio, vazio, tipo, numero, ano, data, nome, email, false,
                false);
    return QFile::exists(caminho) ? t.elapsed() : -1;
}

qint64 direto(const QString& caminho)
{
    QElapsedTimer t;
    t.start();
    cPrinter p;
    QString prt = QStringLiteral("S");
    // Any non-zero return from init counts as a failure.
    if (p.init(nullptr, QStringLiteral("Impressão de Documentos"), 1, prt, 0)) return -1;
    p.setPrintPageNumbers(false);
    // L takes y before x, so "FACTURA" lands at x 10, y 20, matching the layout's header element.
    // The header is redrawn on every new page.
    auto cabecalho = [&] {
        p.SetMargens(6.5, 6.5, 0, 7, 0, 0);
        p.PFont(QStringLiteral("Arial"), 8, false, false, false);
        p.L(QStringLiteral("FACTURA"), 20, 10, 0.0);
        p.L(QStringLiteral("1"), 20, 60, 0.0);
    };
    cabecalho();
    int16_t y = S;
    for (int i = 1; i <= kLinhas; ++i) {
        for (int k = 0; k < kElementos; ++k) p.L(textoElemento(i, k), y, colunaX(k), double(kComprimento));
        int16_t seguinte = int16_t(y + J);
        const QString obs = observacao(i);
        if (!obs.isEmpty()) {
            // The memo box is two lines of one character's height plus 10%. For example, a height
            // of 3 gives h = 6.6. The next line then goes J + 1 below the y that m returns.
            const double h = double(p.HeightOfString(obs.left(1))) * 2 * 1.1;
            seguinte = int16_t(p.m(obs, y, 20, h, 150, 9, false, {}, true, true) + J + 1);
        }
        y = seguinte;
        // A page is broken only while lines remain, so the last line never leaves an empty
        // trailing page; the new page restarts at S.
        if (i < kLinhas && y >= B) {
            p.PNP();
            cabecalho();
            y = S;
        }
    }
    // The options write the PDF to caminho and print the page total in the layout's spot and font.
    // All values are given as strings.
    OpcoesShow o;
    o.strNomeFicheiro = caminho;
    o.ConfDoc_PrintPageCount = true;
    o.ConfDoc_TotPag_X = "170";
    o.ConfDoc_TotPag_Y = "20";
    o.ConfDoc_TotPag_Comp = "20";
    o.ConfDoc_TotPagAlign = "0";
    o.ConfDoc_TotPagFontName = "Arial";
    o.ConfDoc_TotPagFontSize = "8";
    o.ConfDoc_TotPag_Bold = o.ConfDoc_TotPag_Italic = o.ConfDoc_TotPag_Underline = "False";
    o.ConfDoc_TotPag_Color = "0";
    if (!p.Show(o)) return -1;
    return t.elapsed();
}
} // namespace

int main(int argc, char** argv)
{
    // This is set before QApplication is built, so the run needs no display unless a platform is
    // already chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // A setup failure exits with 2, distinct from the result that razaoMelhores returns.
    if (!bench::criarEmpresa(dir.filePath(QStringLiteral("srv")),
                             {"PDocumentos", "PCampos", "MovHistPrintDoc", "movcliente", "MovProduto", "ParamGeral",
                              "log_movcliente", "LOG_MovFornece", "cambios"},
                             ConnEmpresa) || !preparar(ConnEmpresa)) return 2;
    strSepDecimal = QStringLiteral(".");
    // Each run gets its index, so every run writes its own PDF (doc0.pdf, direto0.pdf, …).
    const int r = bench::razaoMelhores(
        "documento pelo layout", [&](int i) { return pelaImpressora(dir.filePath(QStringLiteral("doc%1.pdf").arg(i))); },
        "cPrinter direto", [&](int i) { return direto(dir.filePath(QStringLiteral("direto%1.pdf").arg(i))); }, kLimite);
    // This releases the global connection to the company database before dir is destroyed at the
    // end of main.
    ConnEmpresa = db::Ligacao();
    return r;
}
