// The price, the line discounts and the promotion of every product of a
// product table for one client, as the table transmission to hand-held
// terminals asks for them, against one keyed read of the product's row
// through the same connection layer. 20,000 products, 500 tabled discount
// sets, 20,000 promotion rows; the user's discount setting is "T", so the
// tabled discounts are read on a connection of their own. Within 25 times.
#include "SessaoBench.h"
#include "pricing/GetUID.h"
#include "pricing/KilmoDescontos.h"
#include "pricing/KilmoPrecoProduto.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

using bench::falha;

// Products, each with one promotion row.
constexpr int Produtos = 20'000;
// Tabled discount sets. Product i uses set i % 500.
constexpr int Conjuntos = 500;
constexpr int Rondas = 3;
constexpr double RazaoMaxima = 25;

// Product codes have six digits, so 42 gives "P000042".
QString produto(int i) {
    return QString("P%1").arg(i, 6, 10, QChar('0'));
}
// Set 7 gives "T007", which is the set given to client C1.
QString conjunto(int i) {
    return QString("T%1").arg(i, 3, 10, QChar('0'));
}

// One transaction holds the user's setting (price list "C", discounts "T"), the client C1 with
// PrecoStock 2 and set T007, the 500 sets with discounts i % 20 and i % 7, and then every product
// with its promotion.
bool preparar(db::Ligacao& lig) {
    if (!lig.iniciarTransacao()) return falha("transacção", lig);
    if (!lig.executar("INSERT INTO ParamGeral (NomeEmpresa) VALUES ('Bench')") ||
        !lig.executar(
            "INSERT INTO UtilConfGeral (utilizador, Precario, Descontos) VALUES ('01', 'C', 'T')") ||
        !lig.executar("INSERT INTO Clientes (Codigo, PrecoStock, DescontoTabelado) VALUES ('C1', 2, 'T007')"))
        return falha("cliente", lig);
    for (int i = 0; i < Conjuntos; ++i)
        if (!lig.executar("INSERT INTO TabDescontosTabelados (Codigo, Desconto1, Desconto2, Desconto3) "
                          "VALUES (?, ?, ?, 0)",
                          {conjunto(i), double(i % 20), double(i % 7)}))
            return falha("conjuntos", lig);
    for (int i = 0; i < Produtos; ++i) {
        // Product i is priced 10 + i % 90 and 9 + i % 90 and uses set i % 500. For example, i =
        // 123 gives 43, 42 and "T123".
        if (!lig.executar(
                "INSERT INTO Produtos (Codigo, Descricao, PrecoVenda1, PrecoVenda2, DescontoTabelado) "
                "VALUES (?, ?, ?, ?, ?)",
                {produto(i), QString("Produto %1").arg(i), 10 + i % 90, 9 + i % 90, conjunto(i % Conjuntos)}))
            return falha("produtos", lig);
        // One promotion per product: dated, for two warehouses, in a window of hours.
        if (!lig.executar(
                "INSERT INTO TabDescontos (cliente, produto, Armazem, Tipo, DataInicial, DataFinal, "
                "HoraIni, HoraFim, PrecoDesc, PrecoDigit, Desc1Digit, Desc2Digit, Desc3Digit) "
                "VALUES ('C1', ?, '1;11', '', '2024-01-01', '2024-12-31', '08:00', '20:00', 'P', ?, 5, 0, 0)",
                {produto(i), 8 + i % 80}))
            return falha("promoções", lig);
    }
    if (!lig.confirmarTransacao()) return falha("confirmação", lig);
    return true;
}

} // namespace

int main() {
    QTemporaryDir dir;
    if (!bench::abrirSessao(dir.path(), {"ParamGeral", "UtilConfGeral", "Clientes", "Produtos",
                                         "TabDescontos", "TabDescontosTabelados", "TabTipoMov"}))
        return 1;
    // Both roads use this copy of the session's connection.
    db::Ligacao lig = ConnEmpresa;
    auto t0 = bench::Relogio::now();
    if (!preparar(lig)) return 1;
    std::printf("preparação: %d produtos em %.1f s\n", Produtos, bench::segundosDesde(t0));

    // Both roads add to this checksum, which is printed with the measured road's time.
    double soma = 0;
    const auto transmissao = [&]() {
        for (int i = 0; i < Produtos; ++i) {
            const QString p = produto(i);
            int16_t precario = 0;
            Moeda preco = Kilmo::GET_PrecosProdutos_cur("C", "C1", p, precario, lig);
            Moeda d1, d2, d3;
            Kilmo::GET_DescontosProdutos("C", "C1", p, "FT", preco, d1, d2, d3, lig);
            QString promocao, precoDesc, precoPro;
            int16_t descontoValor = 0;
            // Warehouse "11", 15-06-2024 and 10:30 fall inside every promotion's warehouse list,
            // dates and hours, so each product is expected to get one.
            GetUID::Calcula_Preco_TabDescontos("C1", p, "11", "15-06-2024", promocao, preco, d1, d2, d3,
                                               precoDesc, precoPro, "FT", "10:30", lig, descontoValor);
            // A promotion not starting with "S" stops the round with false, and the benchmark then
            // returns 1.
            if (promocao.left(1) != "S")
                return std::fprintf(stderr, "promoção não aplicada: %s\n", qPrintable(p)), false;
            soma += preco.toDouble() + d1.toDouble() + d2.toDouble();
        }
        return true;
    };
    const auto leitura = [&]() {
        for (int i = 0; i < Produtos; ++i) {
            // The reference is one keyed read per product. A missing row counts as a failure.
            db::Recordset rs = lig.abrirRs(
                "SELECT Codigo, PrecoVenda2, DescontoTabelado FROM Produtos WHERE Codigo=?", {produto(i)});
            if (rs.eof()) return falha("leitura", lig);
            soma += rs.valor(1).toDouble();
        }
        return true;
    };
    // Three alternated rounds are timed per product. The benchmark prints both times and the
    // ratio, and it notes when the ratio is above 25.
    return bench::razaoAlternada(Rondas, Produtos, "preço, descontos e promoção de um produto", transmissao, "leitura da linha do produto pela chave", leitura, RazaoMaxima, soma);
}
