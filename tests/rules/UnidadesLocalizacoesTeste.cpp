// Whole-unit quantities, the customer module's flag, proposed stock
// locations and the time of day of movement lines.
#include "BaseEmpresaDocumentos.h"
#include "core/ProcedimentosEmbutidos.h"
#include "rules/Localizacoes.h"
#include "rules/Unidades.h"

namespace {

class Unidades : public teste::BaseEmpresaDocumentos {
protected:
    Unidades() {
        inserir("TabUnidades", {{"Codigo", "UN"}, {"ApenasUnidade", 1}});
        inserir("TabUnidades", {{"Codigo", "KG"}, {"ApenasUnidade", 0}});
        inserir("TabUnidades", {{"Codigo", "CX"}, {"ApenasUnidade", 1}});
        inserir("Produtos", {{"Codigo", "P1"}, {"UnidadeCompra", "CX"}, {"UnidadeVenda", "KG"}});
    }
};

// Each case passes a unit, a quantity, a side and a stock effect. A refusal happens only for a
// unit that takes whole quantities and a quantity with any fractional part, so 0.0001 is refused
// while -4 passes. Unknown unit ZZ and KG accept 2.5. With an empty unit the product's purchase
// unit CX or sale unit KG is checked instead, and the side is filled in.
TEST_F(Unidades, SoQuantidadesInteirasNasUnidadesQueOExigem) {
    const QString msg = QStringLiteral("A T E N Ç Ã O !\rEsta Unidade apenas permite a movimentação de quantidades unitárias.");
    struct Caso {
        const char* unidade;
        double quantidade;
        const char* compraVenda;
        const char* afectaStk;
        bool permitida;
        const char* compraVendaDepois;
    } casos[] = {
        {"UN", 2.5, "", "", false, ""},     {"UN", 3, "", "", true, ""},        {"UN", -4, "", "", true, ""},
        {"UN", 0.0001, "", "", false, ""},  {"KG", 2.5, "", "", true, ""},      {"ZZ", 2.5, "", "", true, ""},
        {"", 2.5, "", "E+", false, "C"},    {"", 2.5, "", "S-", true, "V"},     {"", 2.5, "", "", true, "V"},
        {"", 2.5, "c", "S+", false, "C"},   {"", 2.5, "X", "", true, "X"},      {"UN", 2.5, "c", "E+", false, "c"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.unidade) + " " + std::to_string(c.quantidade) + " " + c.afectaStk);
        // Clears earlier prompts so textos() holds only what this case showed.
        respostas.limpar();
        // The side is passed by reference, so each case starts from its own copy.
        QString compraVenda = c.compraVenda;
        EXPECT_EQ(Kilmo::ControlaUnidades(lig(), c.unidade, Moeda::fromDouble(c.quantidade), "P1", compraVenda,
                                          c.afectaStk, true),
                  c.permitida);
        // With an empty unit a given side is upper-cased ("c" becomes "C", "X" stays "X"). An
        // empty side becomes "C" for E+ and "V" otherwise. When the unit is given, the side comes
        // back exactly as passed.
        EXPECT_EQ(compraVenda, c.compraVendaDepois);
        // A refusal shows exactly the one whole-units message; an allowed quantity shows nothing.
        EXPECT_EQ(textos(), c.permitida ? QStringList() : QStringList{msg});
    }
    QString cv;
    // With the last argument false, a fractional quantity in UN is still refused.
    EXPECT_FALSE(Kilmo::ControlaUnidades(lig(), "UN", Moeda::fromDouble(2.5), "P1", cv, "", false));
    executar("DROP TABLE TabUnidades");
    respostas.limpar();
    // Once the units table is gone the read fails. The call refuses even for KG and still raises
    // one prompt, though it was called silently.
    EXPECT_FALSE(Kilmo::ControlaUnidades(lig(), "KG", Moeda::fromDouble(2), "P1", cv, "", false));
    EXPECT_EQ(respostas.pedidos().size(), 1u);
}

// blnModuloCorvela is recomputed on every call from the data alone. It is true while CRV_TabMeios
// has a row or a TabTipoMov row has CRV_ObrigMeio set, and false again once that table is dropped.
TEST_F(Unidades, ModuloCorvela) {
    blnModuloCorvela = true;
    Kilmo::ModuloCorvela();
    EXPECT_FALSE(blnModuloCorvela);
    inserir("CRV_TabMeios", {{"Codigo", "M1"}});
    Kilmo::ModuloCorvela();
    EXPECT_TRUE(blnModuloCorvela);
    executar("DROP TABLE CRV_TabMeios");
    Kilmo::ModuloCorvela();
    EXPECT_FALSE(blnModuloCorvela);
    inserir("TabTipoMov", {{"Codigo", "FAC"}, {"CRV_ObrigMeio", 1}});
    Kilmo::ModuloCorvela();
    EXPECT_TRUE(blnModuloCorvela);
    // Resets the global so later tests start with the flag off.
    blnModuloCorvela = false;
}

// Entry, transfer and exit types, plus a fixed location FIX for P1 in A1, give VerLocalizacao a
// choice between the fixed location and the movement history.
class Localizacoes : public teste::BaseEmpresaDocumentos {
protected:
    Localizacoes() {
        ProcedimentosEmbutidos::registar();
        inserir("TabTipoMov", {{"Codigo", "ENT"}, {"AfectaStk", "E+"}});
        inserir("TabTipoMov", {{"Codigo", "TRF"}, {"AfectaStk", "TR"}});
        inserir("TabTipoMov", {{"Codigo", "VD"}, {"AfectaStk", "S-"}});
        inserir("ProdutosLocalizacoes", {{"Produto", "P1"}, {"Armazem", "A1"}, {"Localizacao", "FIX"}});
    }
    void movimento(const QString& local, double q, const QString& data, const QString& lote = "",
                   const QString& afecta = "E+") {
        inserir("MovProduto", {{"Codigo", "P1"}, {"Armazem", "A1"}, {"Localizacao", local}, {"Lote", lote},
                               {"QuantNormal", q}, {"AfectaStk", afecta}, {"Data", data}});
    }
    // Hands over a connection that is not yet open; the last check of LocalizacaoProposta shows
    // VerLocalizacao opens it.
    QString local(const QString& tipo, bool existencia, bool recente = false, const QString& lote = "") {
        db::Ligacao fechada;
        return Kilmo::VerLocalizacao("P1", "A1", tipo, existencia, recente, fechada, lote);
    }
};

TEST_F(Localizacoes, LocalizacaoProposta) {
    // Entry and transfer types propose the fixed location, whatever the stock flag says.
    EXPECT_EQ(local("ENT", false), "FIX");
    EXPECT_EQ(local("TRF", true), "FIX");
    // An exit type or no type ignores FIX, and "0" means no location was found.
    EXPECT_EQ(local("VD", false), "0");
    EXPECT_EQ(local("", false), "0");
    movimento("L1", 5, "2014-03-02");
    movimento("L3", 5, "2014-03-01");
    movimento("L2", 5, "2014-03-02");
    movimento("L9", 3, "2014-03-03", "LT1");
    movimento("L9", 3, "2014-03-04", "LT1", "S+"); // goes out
    // Without the stock flag the latest movement wins, even an exit. Here that is L9 on
    // 2014-03-04.
    EXPECT_EQ(local("VD", false), "L9");
    EXPECT_EQ(local("VD", false, false, "LT1"), "L9");
    // Filtering by a lot with no movements gives "0".
    EXPECT_EQ(local("VD", false, false, "LT2"), "0");
    // Most stock; among equals the greatest code.
    EXPECT_EQ(local("", true), "L3");
    movimento("L1", 1, "2014-03-05");
    // One more unit makes L1 hold 6 against 5 in L2 and L3, so it wins outright.
    EXPECT_EQ(local("", true), "L1");
    // L9 is the only location of lot LT1, and its stock is 3 - 3 = 0, so no location is proposed.
    EXPECT_EQ(local("", true, false, "LT1"), "0");
    // With the recent flag, the lot's latest location is returned even though its stock is zero.
    EXPECT_EQ(local("", true, true, "LT1"), "L9");
    db::Ligacao fechada;
    Kilmo::VerLocalizacao("P1", "A1", "", false, false, fechada);
    EXPECT_TRUE(fechada.aberta());
}

// The document header has time 14:05:09 and every line has 09:01:02, so the tests can tell which
// source each hour came from.
TEST_F(Localizacoes, HoraDasLinhasDoDocumento) {
    inserir("movcliente", {{"Tipo", "FAC"}, {"Numero", "00000001"}, {"ano", "2014"},
                           {"DataSys", QDateTime(QDate(2014, 3, 10), QTime(14, 5, 9))}});
    const auto linha = [&](int numero) {
        inserir("MovProduto", {{"Codigo", "P1"}, {"Tipo", "FAC"}, {"Numero", numero}, {"Ano", 2014},
                               {"DataSys", QDateTime(QDate(2014, 3, 10), QTime(9, 1, 2))}});
    };
    linha(1);
    linha(1);
    linha(2);
    const auto horas = [&]() {
        // Lists each line's Hora in NumRegisto order, writing "-" for a null.
        return valor("SELECT group_concat(COALESCE(Hora, '-'), ',') FROM (SELECT Hora FROM MovProduto ORDER BY NumRegisto)");
    };
    QString hora;
    // Side "C" with record 0 takes the hour from the client document's DataSys. It writes that
    // hour to both lines numbered 1 and leaves the line numbered 2 unset.
    EXPECT_TRUE(Kilmo::Actualiza_Hora_MovPro(lig(), "C", 0, "FAC", "00000001", "2014", hora));
    EXPECT_EQ(hora, "14:05:09");
    EXPECT_EQ(horas(), "14:05:09,14:05:09,-");
    hora.clear();
    // With an empty side and record 3 the hour comes from that line's own DataSys, and only the
    // third row changes.
    EXPECT_TRUE(Kilmo::Actualiza_Hora_MovPro(lig(), "", 3, "FAC", "00000001", "2014", hora));
    EXPECT_EQ(hora, "09:01:02");
    EXPECT_EQ(horas(), "14:05:09,14:05:09,09:01:02");
    hora = "10:00:00";
    // A hour already given is written as is, here to the second row only.
    EXPECT_TRUE(Kilmo::Actualiza_Hora_MovPro(lig(), "C", 2, "FAC", "00000001", "2014", hora));
    EXPECT_EQ(horas(), "14:05:09,10:00:00,09:01:02");
    hora = " ";
    // Side "F" with a blank hour finds no header to read from. The hour comes back empty and no
    // row changes.
    EXPECT_TRUE(Kilmo::Actualiza_Hora_MovPro(lig(), "F", 0, "FAC", "00000001", "2014", hora));
    EXPECT_EQ(hora, "");
    EXPECT_EQ(horas(), "14:05:09,10:00:00,09:01:02");
    EXPECT_TRUE(respostas.pedidos().empty());
}

} // namespace
