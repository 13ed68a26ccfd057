// The order partner's product table through the real price services: the
// client's price list, the product's discounts and the promotions of the
// warehouse, VAT included or not, the pharmacy rule, each field at its
// column, and the values that cannot be turned into text.
#include "../BaseTroca.h"
#include "core/ParametrosEmpresa.h"
#include "core/ProcedimentosEmbutidos.h"
#include "pricing/LigacaoPrecos.h"

namespace {

using namespace teste;

// The query stored as the send order for C1PRODUTOS. Ordering by Codigo puts P0 before P1 before
// P2, which fixes the record numbers in the refusal messages.
const char* const Consulta =
    "SELECT Codigo, Descricao, IvaTabVenda, IvaTaxaVenda, Medic, Medic_RetiraIvaCompras, IvaTaxaCompra "
    "FROM Produtos ORDER BY Codigo";

class ParceiroPrecos : public BaseTroca {
protected:
    // Opens the test server with these tables and copies its company, server, login and password
    // into the session globals that the price services read.
    ParceiroPrecos()
        : BaseTroca({"UtilConfGeral", "TabIVA", "ParamGeral", "TabDescontos", "MovProduto", "ProdutosCodigosBarras",
                     "ProdutosOutrosDados", "movcliente", "cambios"}) {
        ProcedimentosEmbutidos::registar();
        strSessaoEmpresa = srv.empresa();
        strSessaoServidor = srv.servidor();
        strSessaoLogin = srv.login();
        strSessaoPassword = srv.password();
        strSessaoTipoAutentica = "SQL";
        strArmazemDefeito = "1";
        // Seeds the send-order table, the company name, user U1's price settings, VAT code I
        // (included) and N (not included) at 23, client C1 with partner code ENC1, and client C2
        // whose partner code is only blanks.
        executar("CREATE TABLE TarvoComNetTabelasEnviar_EncoTCN (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, "
                 "Chave varchar(100), Activo varchar(5), SelectEnviar text);"
                 "INSERT INTO ParamGeral (NomeEmpresa) VALUES ('Empresa');"
                 "INSERT INTO UtilConfGeral (Utilizador, Precario, PVP, Descontos, Desconto1, Desconto2, Desconto3) "
                 "VALUES ('U1', 'P', 1, 'P', '1', '2', '3');"
                 "INSERT INTO TabIVA (Codigo, Taxa, Incluido) VALUES ('I', 23, 1);"
                 "INSERT INTO TabIVA (Codigo, Taxa, Incluido) VALUES ('N', 23, 0);"
                 "INSERT INTO Clientes (Codigo, Descricao, ID_TarvoComNet) VALUES ('C1', 'Farmácia', 'ENC1');"
                 "INSERT INTO Clientes (Codigo, Descricao, ID_TarvoComNet) VALUES ('C2', 'Sem código', '  ');");
        // Exactly one active order: C1's product table with the query above.
        ordem("C1PRODUTOS", "SIM", Consulta);
    }
    // The session globals and LigacaoPropria outlive the fixture, so they are emptied here before
    // the next test builds its own.
    ~ParceiroPrecos() override {
        LigacaoPropria::esvaziar();
        strArmazemDefeito.clear();
        strSessaoEmpresa.clear();
    }
    void executar(const QString& sql) {
        // ASSERT in a void helper only leaves the helper. The message shows the engine's last
        // error.
        ASSERT_TRUE(srv.lig().executarScript(sql)) << srv.lig().lastError().mensagem.toStdString();
    }
    void ordem(const QString& chave, const QString& activo, const QString& consulta) {
        ASSERT_TRUE(srv.lig().inserirLinha("TarvoComNetTabelasEnviar_EncoTCN",
                                           {{"Chave", chave}, {"Activo", activo}, {"SelectEnviar", consulta}}));
    }
    // The product P1, changed by `colunas` ("Coluna=valor, ...").
    void produto(const QString& colunas) {
        executar("INSERT INTO Produtos (Codigo, Descricao, PrecoVenda1, DescontoVenda1, DescontoVenda2, "
                 "DescontoVenda3, IvaTabVenda, IvaTaxaVenda, IvaTaxaCompra) "
                 "VALUES ('P1', 'Pomada', 12.3, 5, 10, 100, 'I', 23, 6);"
                 "UPDATE Produtos SET " +
                 colunas + " WHERE Codigo='P1'");
    }
    // A whole-day promotion of C1 for P1 in warehouse `armazem`.
    void promocao(const QString& tipo, const QString& armazem = "1;") {
        // The promotion kind goes to PrecoDesc, with price 20 and discounts 1, 2 and 3. Kind P
        // changes only the price, D only the discounts, and T both, as the cases below expect.
        executar("INSERT INTO TabDescontos (cliente, produto, Armazem, Tipo, DataInicial, DataFinal, HoraIni, "
                 "HoraFim, ControloQuant, PrecoDesc, PrecoDigit, PrecoPro, Desc1Digit, Desc2Digit, Desc3Digit, "
                 "DescCli, DescPro, DescontoValor) VALUES ('C1', 'P1', '" +
                 armazem + "', '', '', '', '00:00', '00:00', 0, '" + tipo + "', 20, '', 1, 2, 3, '', '', 0)");
    }
    bool enviar(const QString& cliente = "C1", const QString& tabela = "PRODUTOS") {
        // Clears the recorded prompts first, so that mensagens() shows only what this send raised.
        respostas.limpar();
        QString c = cliente, t = tabela;
        return troca.Enviar_Tabela_Para_EncoTCN_bln(c, t);
    }
    // The product records of the only queued message (after its carrier line).
    QStringList registos() {
        // Expects exactly one queued message, of type 5019, addressed to ENC1.
        const auto f = fila();
        EXPECT_EQ(f.size(), 1u);
        if (f.size() != 1) return {};
        EXPECT_EQ(f[0].value("Tipo").toString(), "5019");
        EXPECT_EQ(f[0].value("Receptor").toString(), "ENC1");
        const QString t = decifrado(f[0]);
        EXPECT_TRUE(t.endsWith("\r\n"));
        // Splitting on CR LF leaves the carrier line first and an empty string last, because the
        // text ends with CR LF. Both are dropped.
        QStringList l = t.split("\r\n");
        l.removeFirst();
        l.removeLast();
        return l;
    }
    // Joins every recorded prompt text with " | ", so a failed expectation shows all of them.
    QString mensagens() const {
        QStringList r;
        for (const auto& p : respostas.pedidos()) r << p.texto;
        return r.join(" | ");
    }
    Prompt::RespostasGravadas respostas;
};

TEST_F(ParceiroPrecos, PrecosDescontosEIva) {
    // One line per case. The columns of P1, an optional promotion kind and warehouse, then the
    // expected net price, gross price, three discounts and rate as they appear in the record.
    struct Caso {
        const char* nome;
        const char* produto; // columns of P1
        const char* promo;   // kind of a promotion, or nullptr
        const char* armazem;
        const char *liquido, *bruto, *d1, *d2, *d3;
        // Field 10 carries the rate as written in IvaTaxaVenda, 23 unless the case says otherwise.
        const char* taxa = "23"; // field 10, as the column holds it
    } casos[] = {
        {"IVA incluído", "IvaTabVenda='I'", nullptr, "", "10.00", "12.30", "5.00", "10.00", "100.00"},
        {"IVA não incluído", "IvaTabVenda='N', PrecoVenda1=10", nullptr, "", "10.00", "12.30", "5.00", "10.00",
         "100.00"},
        {"farmácia", "Medic='1', Medic_RetiraIvaCompras=1, IvaTabVenda='N', PrecoVenda1=10.6", nullptr, "", "10.00",
         "10.60", "5.00", "10.00", "100.00"},
        {"farmácia sem Medic", "Medic=NULL, Medic_RetiraIvaCompras=1, IvaTabVenda='N', PrecoVenda1=10", nullptr, "",
         "10.00", "12.30", "5.00", "10.00", "100.00"},
        {"farmácia com Medic 0", "Medic='0', Medic_RetiraIvaCompras=1, IvaTaxaCompra=NULL", nullptr, "", "10.00",
         "12.30", "5.00", "10.00", "100.00"},
        {"promoção P", "IvaTabVenda='N'", "P", "1;", "20.00", "24.60", "5.00", "10.00", "100.00"},
        {"promoção D", "IvaTabVenda='N', PrecoVenda1=10", "D", "1;", "10.00", "12.30", "1.00", "2.00", "3.00"},
        {"promoção T", "IvaTabVenda='N'", "T", "1;", "20.00", "24.60", "1.00", "2.00", "3.00"},
        {"promoção doutro armazém", "IvaTabVenda='N', PrecoVenda1=10", "T", "2;", "10.00", "12.30", "5.00", "10.00",
         "100.00"},
        {"preço negativo", "IvaTabVenda='N', PrecoVenda1=-10", nullptr, "", "-10.00", "-12.30", "5.00", "10.00",
         "100.00"},
        {"taxa com três decimais", "IvaTabVenda='N', PrecoVenda1=100, IvaTaxaVenda=13.555", nullptr, "", "100.00",
         "113.56", "5.00", "10.00", "100.00", "13.555"},
        {"arredondamento", "IvaTabVenda='I', PrecoVenda1=0.05", nullptr, "", "0.04", "0.05", "5.00", "10.00",
         "100.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts with no products, no promotions and an empty outgoing queue, so
        // registos() sees only this case's message.
        executar("DELETE FROM Produtos; DELETE FROM TabDescontos;");
        ASSERT_TRUE(tcn.executar("DELETE FROM FicheirosEnviar"));
        produto(c.produto);
        if (c.promo) promocao(c.promo, c.armazem);
        ASSERT_TRUE(enviar()) << mensagens().toStdString();
        EXPECT_TRUE(respostas.pedidos().empty()) << mensagens().toStdString();
        const QStringList r = registos();
        ASSERT_EQ(r.size(), 1);
        const QString& l = r[0];
        // The 135 characters break down as tag 5, partner 10, code 15, description 50, net 15,
        // gross 15, three discounts of 6, the one-character VAT code at 128, and the rate of 6 at
        // 129.
        EXPECT_EQ(l.size(), 135);
        EXPECT_EQ(l.mid(0, 5), "<Pro>");
        EXPECT_EQ(l.mid(5, 10), "ENC1      ");
        EXPECT_EQ(l.mid(15, 15), "P1             ");
        EXPECT_EQ(l.mid(30, 50), QString("Pomada").leftJustified(50));
        EXPECT_EQ(l.mid(80, 15), QString(c.liquido).rightJustified(15));
        EXPECT_EQ(l.mid(95, 15), QString(c.bruto).rightJustified(15));
        EXPECT_EQ(l.mid(110, 6), QString(c.d1).rightJustified(6));
        EXPECT_EQ(l.mid(116, 6), QString(c.d2).rightJustified(6));
        EXPECT_EQ(l.mid(122, 6), QString(c.d3).rightJustified(6));
        EXPECT_EQ(l.mid(129, 6), QString(c.taxa).rightJustified(6));
    }
}

// A line break in a description becomes a blank, so that the record stays
// one line; a rate with decimals is written as the column holds it.
TEST_F(ParceiroPrecos, QuebraDeLinhaFicaUmBranco) {
    // CR and LF each become one blank, so "Pomada\r\ngorda" turns into "Pomada  gorda" with two
    // blanks.
    produto("IvaTabVenda='N', Descricao='Pomada\r\ngorda'");
    executar("INSERT INTO Produtos (Codigo, Descricao, PrecoVenda1, IvaTabVenda, IvaTaxaVenda) "
             "VALUES ('P2', 'Outro', 1, 'I', 6.5)");
    ASSERT_TRUE(enviar()) << mensagens().toStdString();
    const QStringList r = registos();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].size(), 135);
    EXPECT_EQ(r[0].mid(30, 50), QString("Pomada  gorda").leftJustified(50));
    EXPECT_EQ(r[1].size(), 135);
    // P2 costs 1 with 6.5% VAT included: 1 / 1.065 ≈ 0.939 is written as 0.94 net and 1.00 gross.
    EXPECT_EQ(r[1].mid(80, 30), QString("0.94").rightJustified(15) + QString("1.00").rightJustified(15));
    EXPECT_EQ(r[1].mid(128, 7), "I   6.5");
}

// A value longer than its field would move every later field: the send
// ends, naming the table, the field and the record, and nothing is queued.
TEST_F(ParceiroPrecos, ValorMaisLongoQueOCampoNadaEnvia) {
    // leftJustified only pads and never cuts. The description is therefore at least 51 characters
    // long, which the message expects exactly.
    const QString descricao =
        QString("Pomada gorda de cinquenta e um caracteres, a mais ").leftJustified(51, u'!');
    struct Caso {
        const char* nome;
        QString produto; // columns of P1, the second record
        QString mensagem;
    } casos[] = {
        {"descrição de 51", "Descricao='" + descricao + "'",
         "O valor \"" + descricao +
             "\" da coluna Descricao da tabela PRODUTOS (registo 2 do ficheiro \"5019\" para ENC1) tem 51 "
             "caracteres e o campo só tem 50: nada foi enviado."},
        {"desconto de 1000", "DescontoVenda1=1000",
         "O valor \"1000.00\" do desconto 1 da tabela PRODUTOS (registo 2 do ficheiro \"5019\" para ENC1) "
         "tem 7 caracteres e o campo só tem 6: nada foi enviado."},
        {"código de IVA de dois", "IvaTabVenda='NN'",
         "O valor \"NN\" da coluna IvaTabVenda da tabela PRODUTOS (registo 2 do ficheiro \"5019\" para ENC1) "
         "tem 2 caracteres e o campo só tem 1: nada foi enviado."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // P0 is valid and comes first, so the refused P1 is record 2. Nothing at all is queued,
        // not even record 1.
        executar("DELETE FROM Produtos;"
                 "INSERT INTO Produtos (Codigo, Descricao, PrecoVenda1, IvaTabVenda, IvaTaxaVenda) "
                 "VALUES ('P0', 'Outro', 1, 'I', 6.5)");
        produto(c.produto);
        EXPECT_FALSE(enviar());
        EXPECT_TRUE(fila().empty());
        ASSERT_EQ(respostas.pedidos().size(), 1u) << mensagens().toStdString();
        EXPECT_TRUE(respostas.pedidos()[0].texto.contains(c.mensagem)) << mensagens().toStdString();
    }
}

// A null in a column the record needs ends the send with one prompt naming that column, and leaves
// the queue empty.
TEST_F(ParceiroPrecos, NuloTerminaSemEnviar) {
    struct Caso {
        const char* sql;
        const char* coluna;
    } casos[] = {
        {"UPDATE Produtos SET Descricao=NULL", "Descricao"},
        {"UPDATE Produtos SET IvaTaxaVenda=NULL", "IvaTaxaVenda"},
        {"UPDATE Produtos SET Medic='1', Medic_RetiraIvaCompras=1, IvaTaxaCompra=NULL", "IvaTaxaCompra"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.coluna);
        executar("DELETE FROM Produtos");
        produto("IvaTabVenda='N'");
        executar(c.sql);
        EXPECT_FALSE(enviar());
        EXPECT_TRUE(fila().empty());
        ASSERT_EQ(respostas.pedidos().size(), 1u) << mensagens().toStdString();
        EXPECT_TRUE(respostas.pedidos()[0].texto.contains(c.coluna)) << mensagens().toStdString();
    }
}

// A ";" or a writing word inside a quoted text is no second statement.
TEST_F(ParceiroPrecos, TextosEntreAspasNaoContam) {
    produto("IvaTabVenda='N'");
    // The doubled quotes store "a; delete" as a quoted text inside the query, followed by a
    // closing ";". The send must still accept it and return P1, whose description differs from
    // that text.
    executar("UPDATE TarvoComNetTabelasEnviar_EncoTCN SET SelectEnviar='SELECT Codigo, Descricao, IvaTabVenda, "
             "IvaTaxaVenda, Medic, Medic_RetiraIvaCompras, IvaTaxaCompra FROM Produtos WHERE Descricao <> ''a; delete'' "
             "ORDER BY Codigo;'");
    ASSERT_TRUE(enviar()) << mensagens().toStdString();
    EXPECT_EQ(registos().size(), 1);
}

} // namespace
