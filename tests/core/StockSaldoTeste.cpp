/*
 * Tests the product-balance stored-procedure call. SaldoProdutoChamada::montar picks a procedure
 * and its parameters from the filled filters, and SaldoProduto_SP_cur runs that call and returns
 * the stock. The helpers build filter values for one product, print a call as text, and run
 * SaldoProduto_SP_cur with every filter in its fixed order. The StockSaldo fixture seeds
 * MovProduto rows whose entry and exit codes give known sums. Further tests cover a closed
 * connection falling back to the main connection and failures reported once instead of being
 * returned as zero. One test covers the embedded procedure's own parameter checks.
 */
#include "StockBase.h"

#include "core/SaldoProdutoChamada.h"
#include "core/SaldoProduto_SP.h"
#include "platform/Prompt.h"

#include <map>

using namespace SaldoProdutoDef;

namespace {

using Filtros = std::map<Filtro, QString>;

// The product is always set; an entry in f for Produto would override it.
SaldoProdutoChamada::Valores valores(const Filtros& f, const QString& produto = "P1") {
    SaldoProdutoChamada::Valores v;
    v[Produto] = produto;
    for (const auto& [k, s] : f)
        v[k] = s;
    return v;
}

// "Procedure(@A=x,@B=y)" with the filters between RETURN_VALUE and @Existencia.
QString descrever(const SaldoProdutoChamada::Chamada& c) {
    // Index 0 (RETURN_VALUE) and the last entry (@Existencia) are left out, so only the filter
    // parameters are printed.
    QStringList ps;
    for (qsizetype i = 1; i + 1 < c.parametros.size(); ++i)
        ps << c.parametros[i].nome + "=" + c.parametros[i].valor.toString();
    return c.procedimento + "(" + ps.join(",") + ")";
}

std::optional<Moeda> saldo(const Filtros& f, db::Ligacao& conn, bool vazias = false,
                           const QString& produto = "P1") {
    SaldoProdutoChamada::Valores v = valores(f, produto);
    // The filters are passed in the procedure's order, product first and the two dates last.
    return SaldoProduto_SP_cur(v[Produto], v[Armazem], v[Localizacao], v[Lote], v[Estacao], v[Sexo],
                               v[Referencia], v[Modelo], v[Cor], v[Tamanho], v[Comprimento], v[Fornece],
                               v[DataFabrico], v[DataValidade], conn, vazias);
}

// The eight variant parameters as the general SaldoProduto call sends them when none is filled.
const QString variantesPct =
    "@Estacao=%,@Sexo=%,@Referencia=%,@Modelo=%,@Cor=%,@Tamanho=%,@Comprimento=%,@Fornece=%";

} // namespace

// The cases show the rules. Dates count only alongside warehouse, location and lot. A lot with a
// warehouse but no location is dropped. A location without a warehouse, or any variant filter,
// falls back to the general SaldoProduto with "%" in every unfilled slot, or "" when vazias is
// set. A value of blanks only counts as unfilled.
TEST(StockEscolha, ProcedimentoEParametrosPelosFiltrosPreenchidos) {
    const struct {
        Filtros filtros;
        bool vazias;
        QString produto;
        QString esperado;
    } casos[] = {
        {{}, false, "P1", "SaldoProduto_Pro(@Produto=P1)"},
        {{}, false, "", "SaldoProduto_Pro(@Produto=)"},
        {{{DataFabrico, "2024-01-10"}, {DataValidade, "2025-01-10"}},
         false,
         "P1",
         "SaldoProduto_Pro(@Produto=P1)"},
        {{{Armazem, "A1"}, {Lote, "L1"}}, false, "P1", "SaldoProduto_ProArm(@Produto=P1,@Armazem=A1)"},
        {{{Armazem, "A1"}, {Localizacao, "LC1"}},
         false,
         "P1",
         "SaldoProduto_ProArmLoc(@Produto=P1,@Armazem=A1,@Localizacao=LC1)"},
        {{{Armazem, "A1"}, {Localizacao, "LC1"}, {Lote, "L1"}, {DataFabrico, "2024-01-10"}},
         false,
         "P1",
         "SaldoProduto_ProArmLocLote(@Produto=P1,@Armazem=A1,@Localizacao=LC1,@Lote=L1)"},
        {{{Armazem, "A1"},
          {Localizacao, "LC1"},
          {Lote, "L1"},
          {DataFabrico, "2024-01-10"},
          {DataValidade, "x"}},
         false,
         "P1",
         "SaldoProduto_ProArmLocLote_DtFabricoValidade(@Produto=P1,@Armazem=A1,@Localizacao=LC1,@Lote=L1,"
         "@DataFabrico=2024-01-10,@DataValidade=x)"},
        {{{Lote, "L1"}}, false, "P1", "SaldoProduto_ProLote(@Produto=P1,@Lote=L1)"},
        {{{Localizacao, "LC1"}},
         false,
         "P1",
         "SaldoProduto(@Produto=P1,@Armazem=%,@Localizacao=LC1,@Lote=%," + variantesPct + ")"},
        {{{Localizacao, "LC1"}, {Lote, "L1"}},
         false,
         "P1",
         "SaldoProduto(@Produto=P1,@Armazem=%,@Localizacao=LC1,@Lote=L1," + variantesPct + ")"},
        // The partner export: product, warehouse and serial number.
        {{{Armazem, "A1"}, {Referencia, "SN1"}},
         false,
         "P1",
         "SaldoProduto(@Produto=P1,@Armazem=A1,@Localizacao=%,@Lote=%,@Estacao=%,@Sexo=%,@Referencia=SN1,"
         "@Modelo=%,@Cor=%,@Tamanho=%,@Comprimento=%,@Fornece=%)"},
        {{{Armazem, "A1"}, {Referencia, "SN1"}},
         true,
         "P1",
         "SaldoProduto(@Produto=P1,@Armazem=A1,@Localizacao=%,@Lote=%,@Estacao=,@Sexo=,@Referencia=SN1,"
         "@Modelo=,@Cor=,@Tamanho=,@Comprimento=,@Fornece=)"},
        {{{Armazem, "A1"}, {Referencia, ""}}, false, "P1", "SaldoProduto_ProArm(@Produto=P1,@Armazem=A1)"},
        {{{Cor, "AZ"},
          {Armazem, "A1"},
          {Localizacao, "LC1"},
          {Lote, "L1"},
          {DataFabrico, "d"},
          {DataValidade, "d"}},
         false,
         "P1",
         "SaldoProduto(@Produto=P1,@Armazem=A1,@Localizacao=LC1,@Lote=L1,@Estacao=%,@Sexo=%,@Referencia=%,"
         "@Modelo=%,@Cor=AZ,@Tamanho=%,@Comprimento=%,@Fornece=%)"},
        // Blanks only count as empty; a filled value keeps its blanks.
        {{{Armazem, "   "}}, false, "P1", "SaldoProduto_Pro(@Produto=P1)"},
        {{{Armazem, " A1 "}}, false, "P1", "SaldoProduto_ProArm(@Produto=P1,@Armazem= A1 )"},
        {{{Localizacao, " LC1"}, {Sexo, "  "}},
         false,
         "P1",
         "SaldoProduto(@Produto=P1,@Armazem=%,@Localizacao= LC1,@Lote=%," + variantesPct + ")"},
    };
    for (const auto& c : casos) {
        SaldoProdutoChamada::Chamada ch =
            SaldoProdutoChamada::montar(valores(c.filtros, c.produto), c.vazias);
        EXPECT_EQ(descrever(ch), c.esperado);
        // Every call, even one with an empty product, starts with RETURN_VALUE and ends with an
        // in/out @Existencia of 0.
        ASSERT_GE(ch.parametros.size(), 3);
        EXPECT_EQ(ch.parametros.first().nome, "RETURN_VALUE");
        EXPECT_EQ(ch.parametros.first().direcao, db::Direcao::Retorno);
        EXPECT_EQ(ch.parametros.last().nome, "@Existencia");
        EXPECT_EQ(ch.parametros.last().direcao, db::Direcao::EntradaSaida);
        EXPECT_EQ(ch.parametros.last().valor.toInt(), 0);
        for (qsizetype i = 1; i + 1 < ch.parametros.size(); ++i) {
            const db::ParamProc& p = ch.parametros[i];
            EXPECT_EQ(p.direcao, db::Direcao::Entrada);
            EXPECT_EQ(p.tipo, db::TipoCampo::Texto);
            // The expected size comes from the parametro table looked up by name; -1 would mean
            // montar sent a name the table lacks.
            int tamanho = -1;
            for (int f = 0; f < NumFiltros; ++f)
                if (parametro(Filtro(f)).nome == p.nome) tamanho = parametro(Filtro(f)).tamanho;
            EXPECT_EQ(p.tamanho, tamanho) << p.nome.toStdString();
        }
    }
}

class StockSaldo : public teste::BaseStock {
protected:
    // From the sums the tests expect, E+ and S- add while E- and S+ subtract, and NA does not
    // count. The last row spells its codes in lower case with a trailing blank and still counts as
    // P1 in A1/LC1/L1.
    StockSaldo() {
        struct Linha {
            const char* codigo;
            const char* armazem;
            const char* loc;
            const char* lote;
            const char* ref;
            const char* cor;
            const char* afecta;
            double quant;
            const char* fabrico;
            const char* validade;
        };
        const Linha linhas[] = {
            {"P1", "A1", "LC1", "L1", "SN1", "AZ", "E+", 10, "2024-01-10", "2025-01-10"},
            {"P1", "A1", "LC1", "L1", "SN2", "VD", "S-", 2.5, "2024-01-10", "2025-01-10"},
            {"P1", "A1", "LC2", "L2", "SN1", "AZ", "E-", 3, "2024-02-01", "2025-02-01"},
            {"P1", "A2", "LC1", "L1", "SN1", "AZ", "S+", 4, nullptr, nullptr},
            {"P1", "A1", "LC1", "L1", "SN1", "AZ", "NA", 100, nullptr, nullptr},
            {"P2", "A1", "LC1", "L1", "SN1", "AZ", "E+", 7, nullptr, nullptr},
            // Codes compare without regard to case or trailing blanks.
            {"p1 ", "a1", "lc1", "l1", "sn1", "", "e+", 1, nullptr, nullptr},
        };
        for (const Linha& l : linhas)
            inserir("MovProduto", {{"Codigo", l.codigo},
                                   {"Armazem", l.armazem},
                                   {"Localizacao", l.loc},
                                   {"Lote", l.lote},
                                   {"Referencia", l.ref},
                                   {"Cor", l.cor},
                                   {"AfectaStk", l.afecta},
                                   {"QuantNormal", l.quant},
                                   {"DataFabrico", l.fabrico ? QVariant(l.fabrico) : QVariant()},
                                   {"DataValidade", l.validade ? QVariant(l.validade) : QVariant()}});
    }
};

// All of P1 is 10 + 2.5 - 3 - 4 + 1 = 6.5. Warehouse A1 alone is 10 + 2.5 - 3 + 1 = 10.5. The date
// case keeps only the two dated A1/LC1/L1 rows, 10 + 2.5 = 12.5, with "10-01-2024" matching
// 2024-01-10. With vazias set, only the last row, whose colour is empty, counts, giving 1.
TEST_F(StockSaldo, SomaAsEntradasMenosAsSaidasDasLinhasQueCumpremOsFiltros) {
    const struct {
        Filtros filtros;
        bool vazias;
        QString produto;
        double esperado;
    } casos[] = {
        {{}, false, "P1", 6.5},
        {{{Armazem, "A1"}}, false, "P1", 10.5},
        {{{Armazem, "A1"}, {Localizacao, "LC1"}}, false, "P1", 13.5},
        {{{Armazem, "A1"}, {Localizacao, "LC2"}, {Lote, "L2"}}, false, "P1", -3},
        {{{Lote, "L1"}}, false, "P1", 9.5},
        {{{Armazem, "A1"},
          {Localizacao, "LC1"},
          {Lote, "L1"},
          {DataFabrico, "10-01-2024"},
          {DataValidade, "2025-01-10"}},
         false,
         "P1",
         12.5},
        {{{Armazem, "A1"}, {Referencia, "SN1"}}, false, "P1", 8},
        // Empty texts in place of "%" ask for the lines whose other variants are empty.
        {{{Armazem, "A1"}, {Referencia, "SN1"}}, true, "P1", 1},
        {{{Cor, "AZ"}}, false, "P1", 3},
        {{{Localizacao, "LC1"}}, false, "P1", 9.5},
        {{{Armazem, "A1"}}, false, "P2", 7},
        {{}, false, "P3", 0},
        {{}, false, "P1' OR '1'='1", 0},
        // The product is always an exact filter: a blank or "%" one is no product.
        {{}, false, "", 0},
        {{}, false, "  ", 0},
        {{}, false, "%", 0},
        {{{Cor, "AZ"}}, false, "", 0},
    };
    for (const auto& c : casos) {
        Prompt::RespostasGravadas respostas;
        db::Ligacao conn = lig();
        std::optional<Moeda> r = saldo(c.filtros, conn, c.vazias, c.produto);
        // Every case yields a value and shows no prompt, including a blank or "%" product, which
        // yields 0.
        ASSERT_TRUE(r.has_value()) << c.produto.toStdString();
        EXPECT_EQ(*r, Moeda::fromDouble(c.esperado))
            << c.produto.toStdString() << " " << r->toString().toStdString();
        EXPECT_TRUE(respostas.pedidos().empty());
    }
}

TEST_F(StockSaldo, LigacaoFechadaUsaALigacaoPrincipal) {
    Prompt::RespostasGravadas respostas;
    db::Ligacao conn;
    // A closed connection is replaced by the main one and left open.
    EXPECT_EQ(saldo({{Armazem, "A1"}}, conn), Moeda::fromDouble(10.5));
    EXPECT_TRUE(conn.aberta());
    EXPECT_EQ(conn.impl(), ConnEmpresa.impl());

    // A closed main connection is opened with the session's values and left open.
    ConnEmpresa = db::Ligacao();
    db::Ligacao outra;
    EXPECT_EQ(saldo({}, outra), Moeda::fromDouble(6.5));
    EXPECT_TRUE(ConnEmpresa.aberta());
    EXPECT_EQ(outra.impl(), ConnEmpresa.impl());
    EXPECT_TRUE(respostas.pedidos().empty());
}

// Each failure gives an empty optional and exactly one prompt under the same title, so a caller
// can tell a failure from a stock of zero.
TEST_F(StockSaldo, FalhaMostraOErroENaoSeConfundeComZero) {
    const QString titulo = "SP Saldo do Produto -> SP Saldo do Produto";
    struct Caso {
        QString nome;
        std::function<void()> preparar;
        QString texto;
    };
    const Caso casos[] = {
        {"existência nula",
         [] {
             // A replacement procedure that succeeds but leaves @Existencia null.
             db::registarProcedimento("SaldoProduto_Pro",
                                      [](db::Ligacao&, QList<db::ParamProc>& ps, db::Recordset*, db::Erro&) {
                                          ps.last().valor = QVariant();
                                          return true;
                                      });
         },
         "Campo com conteúdo Nulo"},
        {"tabela inexistente", [this] { ASSERT_TRUE(lig().executar("DROP TABLE MovProduto")); },
         "Tabela Inexistente ou Base de Dados"},
        {"sem ligação",
         [] {
             // No server name in the session, so the main connection cannot be opened.
             ConnEmpresa = db::Ligacao();
             strSessaoServidor.clear();
         },
         "Falha na Ligação ao Servidor"},
        {"ligação recusada",
         [this] {
             // A server is named, but the password is wrong, so the server refuses the connection.
             ConnEmpresa = db::Ligacao();
             strSessaoServidor = srv.servidor();
             strSessaoPassword = "errada";
         },
         "O Utilizador(Login) ou Password é Inválido!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        // Registers the built-in procedures again so the previous case's replacement does not
        // carry over.
        ProcedimentosEmbutidos::registar();
        c.preparar();
        Prompt::RespostasGravadas respostas;
        // A copy of the main connection; in the last two cases it is closed, which forces the
        // reopening path.
        db::Ligacao conn = ConnEmpresa;
        EXPECT_FALSE(saldo({}, conn).has_value());
        ASSERT_EQ(respostas.pedidos().size(), 1u);
        EXPECT_EQ(respostas.pedidos()[0].titulo, titulo);
        EXPECT_TRUE(respostas.pedidos()[0].texto.contains(c.texto))
            << respostas.pedidos()[0].texto.toStdString();
    }
}

TEST_F(StockSaldo, ProcedimentoEmbutidoExigeOsSeusParametros) {
    // The result is 0 on success, otherwise the native error code of the failed call.
    auto chamar = [this](QList<db::ParamProc> ps) {
        bool ok = lig().chamarProcedimento("SaldoProduto_ProArm", ps);
        return ok ? 0 : lig().lastError().nativo;
    };
    const db::ParamProc produto{"@Produto", "P1"}, armazem{"@Armazem", "A1"}, lote{"@Lote", "L1"},
        existencia{"@Existencia", 0, db::Direcao::EntradaSaida, db::TipoCampo::Moeda};
    // SaldoProduto_ProArm needs @Produto, @Armazem and @Existencia. A missing one fails with 201,
    // and an extra @Lote fails with 8145.
    EXPECT_EQ(chamar({produto, armazem, existencia}), 0);
    EXPECT_EQ(chamar({produto, existencia}), 201);
    EXPECT_EQ(chamar({produto, armazem}), 201);
    EXPECT_EQ(chamar({produto, armazem, lote, existencia}), 8145);
}
