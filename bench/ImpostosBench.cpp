// The other taxes of a 2,000-line client document, three per product: in the
// caller's transaction each line's taxes computed and stored and the
// document's totals written, then the three amounts of each line read back
// as the exchange messages read them; against the same rows inserted (one
// prepared INSERT each) and read back (one keyed SELECT per line) through the
// same connection layer. Within 8 times.
#include "SessaoBench.h"
#include "pricing/Impostos.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

using bench::falha;

// One document of 2,000 lines, each with its own product, so the direct side stores 6,000 tax rows
// a round.
constexpr int Linhas = 2'000;
constexpr int Rondas = 5;
constexpr double RazaoMaxima = 8;

QString produto(int i) {
    // Six-digit product codes: 42 gives P000042. The same code ties together the tax definitions,
    // the movement line and the stored taxes.
    return QString("P%1").arg(i, 6, 10, QChar('0'));
}

bool preparar(db::Ligacao& lig) {
    if (!lig.iniciarTransacao()) return falha("transacção", lig);
    // A single client whose Impostos field names the three tax codes defined for each product
    // below, with the line and document VAT decimal and rounding fields set to 2 and 1.
    if (!lig.executar(
            "INSERT INTO Clientes (Codigo, Impostos, DecIvaLin, ArreIvaLin, DecIvaGeral, ArreIvaGeral) "
            "VALUES ('C1', '§ECO§SELO§TX', 2, 1, 2, 1)"))
        return falha("cliente", lig);
    // Line i gets Identifica i + 1, quantity 1 + i % 5, and a net value of 12.5 times that
    // quantity, with a discount of 1 and VAT table NOR at 23. For example, i = 7 gives Identifica
    // 8, quantity 3 and ValorIliq 37.5.
    for (int i = 0; i < Linhas; ++i) {
        const QString p = produto(i);
        // A unit amount that bears VAT, a percentage of the value and an amount per quantity.
        if (!lig.executar(
                "INSERT INTO ProdutosImpostos (Produto, Codigo, ValorUnitario, ValorResulSujeitoIVA, "
                "CalculaPrecoZero) VALUES (?, 'ECO', 0.35, 1, 1)",
                {p}) ||
            !lig.executar(
                "INSERT INTO ProdutosImpostos (Produto, Codigo, ValorUnitario, Incid_Iliquido, "
                "Incid_Desconto, "
                "Factor1, ValorResulSujeitoIVA, CalculaPrecoZero) VALUES (?, 'SELO', 0, 1, 1, 4, 0, 1)",
                {p}) ||
            !lig.executar("INSERT INTO ProdutosImpostos (Produto, Codigo, ValorUnitario, Incid_Iliquido, "
                          "Incid_Desconto, "
                          "Factor1, Factor2, Factor3, ValorResulSujeitoIVA, CalculaPrecoZero) "
                          "VALUES (?, 'TX', 0, 0, 0, 1.5, 0, 0, 1, 1)",
                          {p}) ||
            !lig.executar("INSERT INTO MovProduto (Tipo, Numero, Ano, Codigo, Terceiro, CliFor, Identifica, "
                          "QuantNormal, "
                          "Preco, ValorIliq, TotalDesconto, IvaTabela, IvaTaxa) "
                          "VALUES ('FT', 1, 2024, ?, 'C1', 'C', ?, ?, 12.5, ?, 1, 'NOR', 23)",
                          {p, i + 1, 1 + i % 5, 12.5 * (1 + i % 5)}))
            return falha("linhas", lig);
    }
    if (!lig.confirmarTransacao()) return falha("confirmação", lig);
    return true;
}

// Empties both tax tables after each round of either side, so every round inserts into empty
// tables and the rows stored by one side never reach the other side's reads.
bool limpar(db::Ligacao& lig) {
    return lig.executarScript("DELETE FROM ImpostosMovProduto; DELETE FROM ImpostosMovTerceiro") ||
           falha("limpeza", lig);
}

} // namespace

int main() {
    QTemporaryDir dir;
    if (!bench::abrirSessao(dir.path(), {"Clientes", "ProdutosImpostos", "MovProduto", "ImpostosMovProduto",
                                         "ImpostosMovTerceiro"}))
        return 1;
    // A copy of the session's company connection; all the work below goes through it.
    db::Ligacao lig = ConnEmpresa;
    auto t0 = bench::Relogio::now();
    if (!preparar(lig)) return 1;
    std::printf("preparação: %d linhas em %.1f s\n", Linhas, bench::segundosDesde(t0));

    // The tax engine is one shared instance, reused in every round.
    Impostos& imp = Impostos::instancia();
    double soma = 0;
    // The taxes of all lines and the totals are written inside one transaction, and the three
    // readers run only after the commit.
    const auto documento = [&]() {
        if (!lig.iniciarTransacao()) return falha("transacção", lig);
        for (int i = 0; i < Linhas; ++i)
            if (!imp.CalculaImposto("C", "C1", produto(i), "MovProduto", i + 1, "", "FT", "1", "2024", lig))
                return falha("impostos da linha", lig);
        if (!imp.Calcula_Impostos_MovTerceiro("C", "C1", "FT", "1", "2024", "", "", "", lig))
            return falha("totais", lig);
        if (!lig.confirmarTransacao()) return falha("confirmação", lig);
        for (int i = 0; i < Linhas; ++i) {
            const QString p = produto(i), identifica = QString::number(i + 1);
            // The readers are handed a Ligacao that was never opened.
            db::Ligacao nenhuma;
            const auto comIva = imp.Get_Imposto_ImpostosMovProduto(p, identifica, "C", "C1", "FT", "1",
                                                                   "2024", true, "", nenhuma);
            const auto iva =
                imp.Get_IVA_ImpostosMovProduto(p, identifica, "C", "C1", "FT", "1", "2024", nenhuma);
            const auto semIva = imp.Get_Imposto_ImpostosMovProduto(p, identifica, "C", "C1", "FT", "1",
                                                                   "2024", false, "", nenhuma);
            // A missing result, or a zero amount with or without VAT, counts as a failure; the VAT
            // amount alone may be zero.
            if (!comIva || !iva || !semIva || *comIva == Moeda() || *semIva == Moeda())
                return falha("leitores", lig);
            // The amounts add up in soma, which is handed to razaoAlternada along with both sides.
            soma += comIva->toDouble() + iva->toDouble() + semIva->toDouble();
        }
        return limpar(lig);
    };
    const auto direto = [&]() {
        if (!lig.iniciarTransacao()) return falha("transacção", lig);
        // Inserts the same row shape for each of the three codes, with the document, client and
        // audit fields fixed in the statement.
        db::Instrucao ins = lig.preparar(
            "INSERT INTO ImpostosMovProduto "
            "(Tipo,Numero,Ano,CliFor,Terceiro,Produto,Identifica,CodigoImposto,"
            "ValorUnitario,Factor1,Factor2,Factor3,Incidencia,Imposto,ValorIVA,TaxaIVA,TabIVA,Processa,Act_"
            "UPC,"
            "Utilizador,DataSys) VALUES ('FT','1','2024','C','C1',?,?,?,0,0,0,0,0,?,?,23,?,'S','N','01',"
            "'2024-06-15 10:30:00')");
        const char* codigos[] = {"ECO", "SELO", "TX"};
        for (int i = 0; i < Linhas; ++i) {
            const QString p = produto(i), identifica = QString::number(i + 1);
            for (int k = 0; k < 3; ++k) {
                ins.ligarValor(0, p);
                ins.ligarValor(1, identifica);
                ins.ligarValor(2, QString::fromLatin1(codigos[k]));
                // The amounts are 0.35, 0.70 and 1.05 for ECO, SELO and TX. SELO gets no VAT
                // amount and no VAT table; the other two get 0.08 under NOR.
                ins.ligarValor(3, 0.35 * (k + 1));
                ins.ligarValor(4, k == 1 ? 0.0 : 0.08);
                ins.ligarValor(5, k == 1 ? QString() : QString("NOR"));
                if (!ins.executar()) return falha("inserção", lig);
            }
        }
        if (!lig.confirmarTransacao()) return falha("confirmação", lig);
        // One keyed SELECT per line returns its three rows; only the tax and VAT amounts go into
        // soma.
        for (int i = 0; i < Linhas; ++i) {
            db::Recordset rs =
                lig.abrirRs("SELECT Imposto, ValorIVA, TabIVA FROM ImpostosMovProduto WHERE Tipo=? AND "
                            "Numero=? AND Ano=? AND CliFor=? AND Terceiro=? AND Produto=? AND "
                            "Identifica=?",
                            {"FT", "1", "2024", "C", "C1", produto(i), QString::number(i + 1)});
            for (; !rs.eof(); rs.moveNext())
                soma += rs.valor(0).toDouble() + rs.valor(1).toDouble();
        }
        return limpar(lig);
    };
    // Runs both sides for Rondas rounds over the 2,000 lines, with their labels, the limit of 8
    // and soma.
    return bench::razaoAlternada(Rondas, Linhas, "impostos, totais e leitura de uma linha", documento, "inserção e leitura das mesmas linhas", direto, RazaoMaxima, soma);
}
