/*
 * Checks how GetUID::Calcula_Preco_TabDescontos picks one promotion row of TabDescontos for a
 * client, product, warehouse, date, hour and movement type. It also checks how the chosen row
 * changes the price, the three discounts and the other outputs. The fixture registers the built-in
 * procedures and seeds P1 (PrecoVenda3 33, discounts 1/2/3) and C1 (discounts 7/8/9). promocao
 * adds one row per call from a default, and periodo writes the date columns. The single test
 * empties the tables for each case, adds stock when asked, inserts its rows and compares every
 * output; 99 and "?" mean the call left a value alone.
 */
#include "PrecosBase.h"

#include "core/ProcedimentosEmbutidos.h"
#include "pricing/GetUID.h"

#include <array>
#include <vector>

namespace {

using Tres = std::array<Moeda, 3>;

class Promocoes : public PrecosTeste {
protected:
    Promocoes()
        : PrecosTeste({"ParamGeral", "TabDescontos", "Produtos", "Clientes", "MovProduto", "ProdutosCodigosBarras",
                       "ProdutosOutrosDados", "movcliente", "cambios"}) {
        ProcedimentosEmbutidos::registar();
        executar("INSERT INTO ParamGeral (NomeEmpresa) VALUES ('Empresa');"
                 "INSERT INTO Produtos (Codigo, PrecoVenda3, DescontoVenda1, DescontoVenda2, DescontoVenda3) "
                 "VALUES ('P1', 33, 1, 2, 3);"
                 "INSERT INTO Clientes (Codigo, Desconto1, Desconto2, Desconto3) VALUES ('C1', 7, 8, 9);");
    }
    // A promotion of C1 for P1 in warehouse 1, whole day, no period, kind "P"
    // at price 10, changed by `colunas` ("Coluna=valor, ...").
    void promocao(const QString& colunas) {
        // Inserts the default row, then updates only the newest row, found by MAX(NumRegisto), so
        // several calls in one case each change their own row. The default has warehouse list
        // '1;', the whole-day window 00:00 to 00:00, empty dates (no period), kind P and price 10.
        // colunas is pasted into the SQL as is.
        executar("INSERT INTO TabDescontos (cliente, produto, Armazem, Tipo, DataInicial, DataFinal, HoraIni, "
                 "HoraFim, ControloQuant, PrecoDesc, PrecoDigit, PrecoPro, Desc1Digit, Desc2Digit, Desc3Digit, "
                 "DescCli, DescPro, DescontoValor) VALUES ('C1', 'P1', '1;', '', '', '', '00:00', '00:00', 0, 'P', "
                 "10, '', 0, 0, 0, '', '', 0);"
                 "UPDATE TabDescontos SET " +
                 colunas + " WHERE NumRegisto=(SELECT MAX(NumRegisto) FROM TabDescontos)");
    }
};

// Builds the date assignment for promocao: periodo("2014-03-01", "2014-03-31") gives
// DataInicial='2014-03-01', DataFinal='2014-03-31'. The text is kept in a function-static vector
// that grows by one entry per call.
const char* periodo(const char* ini, const char* fim) {
    static std::vector<std::string> guardados;
    guardados.push_back(std::string("DataInicial='") + ini + "', DataFinal='" + fim + "'");
    return guardados.back().c_str();
}

} // namespace

// promocao reads "N" when no row applies and "S" plus the period as dd-mm/dd-mm-yyyy for a row
// with dates. It reads "S/" for a row without dates, and "N/" when a dateless row is found but
// sets no price. On 12/03, the period 10/03 to 15/03 wins over 01/03 to 31/03, but a longer period
// wins when the shorter one has the longer hour window. A window of 22:00 to 02:00 holds 23:30 but
// not 03:00, and a start of 09:05 holds 9:05.
TEST_F(Promocoes, EscolhaEAplicacao) {
    struct Resultado {
        const char* promocao;
        const char* precoDesc;
        Moeda preco;
        Tres descontos;
        const char* precoPro;
        int16_t descontoValor;
    };
    const Moeda x = M("99"); // untouched
    const Tres xxx{x, x, x}, zeros{};
    // Stock must reach ControloQuant: 4 against 10 gives no row, 10 applies. Warehouse and type
    // lists match whole entries, so 1 is not in '11;' and FAC is not in 'FACX;'. With mandaVazia
    // "1", the dateless row (price 3) is returned although its 10:00 to 11:00 window does not hold
    // 09:30. With "0" the period row wins. With "", the dateless row is used when no period covers
    // the date. For kinds D and T, DescCli and DescPro take the client's 7/8/9 or the product's
    // 1/2/3 instead of the typed discounts.
    struct Caso {
        std::vector<QString> linhas;
        const char *data, *hora, *armazem, *tipo, *mandaVazia;
        double stock;
        Resultado r;
    } casos[] = {
        {{}, "12-03-2014", "09:30", "1", "", "", 0, {"N", "", x, xxx, "?", 99}},
        {{periodo("2014-03-01", "2014-03-31"), QString(periodo("2014-03-10", "2014-03-15")) + ", PrecoDigit=2"},
         "12-03-2014", "09:30", "1", "", "", 0, {"S10-03/15-03-2014", "P", M("2"), xxx, "?", 99}},
        {{periodo("2014-03-01", "2014-03-10"), QString(periodo("2014-03-05", "2014-03-14")) + ", PrecoDigit=2"},
         "07-03-2014", "09:30", "1", "", "", 0, {"S05-03/14-03-2014", "P", M("2"), xxx, "?", 99}},
        // A shorter period wins when its hours are not longer...
        {{periodo("2014-03-10", "2014-03-19"),
          QString(periodo("2014-03-08", "2014-03-12")) + ", HoraIni='08:00', HoraFim='12:00', PrecoDigit=2"},
         "12-03-2014", "09:30", "1", "", "", 0, {"S08-03/12-03-2014", "P", M("2"), xxx, "?", 99}},
        // ... and loses when they are.
        {{QString(periodo("2014-03-10", "2014-03-19")) + ", HoraIni='09:00', HoraFim='10:00'",
          QString(periodo("2014-03-08", "2014-03-12")) + ", PrecoDigit=2"},
         "12-03-2014", "09:30", "1", "", "", 0, {"S10-03/19-03-2014", "P", M("10"), xxx, "?", 99}},
        {{QString(periodo("2014-03-10", "2014-03-19")) + ", HoraIni='08:00', HoraFim='12:00'"}, "12-03-2014",
         "13:00", "1", "", "", 0, {"N", "", x, xxx, "?", 99}},
        {{QString(periodo("2014-03-10", "2014-03-19")) + ", HoraIni='09:05', HoraFim='12:00'"}, "12-03-2014",
         "9:05", "1", "", "", 0, {"S10-03/19-03-2014", "P", M("10"), xxx, "?", 99}},
        // An hour window past midnight holds the hours inside it.
        {{QString(periodo("2014-03-10", "2014-03-19")) + ", HoraIni='22:00', HoraFim='02:00'"}, "12-03-2014",
         "23:30", "1", "", "", 0, {"S10-03/19-03-2014", "P", M("10"), xxx, "?", 99}},
        {{QString(periodo("2014-03-10", "2014-03-19")) + ", HoraIni='22:00', HoraFim='02:00'"}, "12-03-2014",
         "03:00", "1", "", "", 0, {"N", "", x, xxx, "?", 99}},
        // Stock condition.
        {{QString(periodo("2014-03-10", "2014-03-19")) + ", ControloQuant=10"}, "12-03-2014", "09:30", "1", "", "",
         4, {"N", "", x, xxx, "?", 99}},
        {{QString(periodo("2014-03-10", "2014-03-19")) + ", ControloQuant=10"}, "12-03-2014", "09:30", "1", "", "",
         10, {"S10-03/19-03-2014", "P", M("10"), xxx, "?", 99}},
        // Rows without a period.
        {{"HoraIni='10:00', HoraFim='11:00', Tipo='X;', ControloQuant=100, PrecoDigit=3",
          periodo("2014-03-10", "2014-03-19")},
         "12-03-2014", "09:30", "1", "FAC", "1", 0, {"S/", "P", M("3"), xxx, "?", 99}},
        {{"PrecoDigit=3", periodo("2014-03-10", "2014-03-19")}, "12-03-2014", "09:30", "1", "", "0", 0,
         {"S10-03/19-03-2014", "P", M("10"), xxx, "?", 99}},
        {{"PrecoDigit=3", periodo("2014-04-10", "2014-04-19")}, "12-03-2014", "09:30", "1", "", "", 0,
         {"S/", "P", M("3"), xxx, "?", 99}},
        {{"PrecoDigit=3, HoraIni='08:00'"}, "12-03-2014", "09:30", "1", "", "", 0, {"N", "", x, xxx, "?", 99}},
        // Warehouses and movement types are whole entries of their lists.
        {{"Armazem='11;'"}, "12-03-2014", "09:30", "1", "", "", 0, {"N", "", x, xxx, "?", 99}},
        {{"Armazem='2;11;'"}, "12-03-2014", "09:30", "11", "", "", 0, {"S/", "P", M("10"), xxx, "?", 99}},
        {{"Tipo='FACX;'"}, "12-03-2014", "09:30", "1", "FAC", "", 0, {"N", "", x, xxx, "?", 99}},
        {{"Tipo='VD;FAC;'"}, "12-03-2014", "09:30", "1", "FAC", "", 0, {"S/", "P", M("10"), xxx, "?", 99}},
        // Kinds.
        {{"PrecoDigit=0, PrecoPro='8'"}, "12-03-2014", "", "1", "", "", 0, {"N/", "P", x, xxx, "8", 99}},
        {{"PrecoDigit=NULL, PrecoPro='3'"}, "12-03-2014", "", "1", "", "", 0, {"S/", "P", M("33"), xxx, "3", 99}},
        {{"PrecoDesc='D', DescontoValor=1"}, "12-03-2014", "", "1", "", "", 0, {"S/", "D", x, zeros, "?", 1}},
        {{"PrecoDesc='T', PrecoDigit=0"}, "12-03-2014", "", "1", "", "", 0, {"N/", "T", x, zeros, "?", 0}},
        {{"PrecoDesc='T', Desc2Digit=5, DescCli='S', DescontoValor=1"}, "12-03-2014", "", "1", "", "", 0,
         {"S/", "T", M("10"), {M("7"), M("8"), M("9")}, "?", 1}},
        {{"PrecoDesc='T', PrecoDigit=0, Desc2Digit=5"}, "12-03-2014", "", "1", "", "", 0,
         {"S/", "T", x, {M("0"), M("5"), M("0")}, "?", 0}},
        {{"PrecoDesc='D', DescCli='S', DescontoValor=1"}, "12-03-2014", "", "1", "", "", 0,
         {"S/", "D", x, {M("7"), M("8"), M("9")}, "?", 0}},
        {{"PrecoDesc='D', DescPro='S'"}, "12-03-2014", "", "1", "", "", 0,
         {"S/", "D", x, {M("1"), M("2"), M("3")}, "?", 0}},
        {{"PrecoDesc='X'"}, "12-03-2014", "", "1", "", "", 0, {"N/", "", x, xxx, "?", 99}},
    };
    // Numbers the cases for the failure messages.
    int n = 0;
    for (const Caso& c : casos) {
        ++n;
        // Every case starts from empty promotion and movement tables, with its own
        // TabDescontosMandaDataVazia value.
        executar(QString("DELETE FROM TabDescontos; DELETE FROM MovProduto; UPDATE ParamGeral SET "
                         "TabDescontosMandaDataVazia='%1'")
                     .arg(c.mandaVazia));
        // Stock comes from one incoming movement (AfectaStk E+) of P1 in warehouse 1; a zero stock
        // inserts nothing.
        if (c.stock > 0) {
            ASSERT_TRUE(srv.lig()
                            .inserirLinha("MovProduto", {{"Codigo", "P1"},
                                                         {"Armazem", "1"},
                                                         {"AfectaStk", "E+"},
                                                         {"QuantNormal", c.stock}})
                            .has_value());
        }
        for (const QString& l : c.linhas) promocao(l);
        // Outputs start at the sentinels, so the checks below can tell an untouched value from a
        // cleared one.
        QString promo = "?", precoDesc = "?", precoPro = "?";
        Moeda preco = x;
        Tres d = xxx;
        int16_t dv = 99;
        db::Ligacao lig;
        // The outputs are promo, preco, the three discounts, precoDesc, precoPro and dv. The date
        // is dd-mm-yyyy text, and the hour may be empty.
        GetUID::Calcula_Preco_TabDescontos("C1", "P1", c.armazem, c.data, promo, preco, d[0], d[1], d[2], precoDesc,
                                           precoPro, c.tipo, c.hora, lig, dv);
        EXPECT_EQ(promo, c.r.promocao) << "case " << n;
        EXPECT_EQ(precoDesc, c.r.precoDesc) << "case " << n;
        EXPECT_EQ(preco, c.r.preco) << "case " << n;
        EXPECT_EQ(d, c.r.descontos) << "case " << n;
        EXPECT_EQ(precoPro, c.r.precoPro) << "case " << n;
        EXPECT_EQ(dv, c.r.descontoValor) << "case " << n;
    }
}
