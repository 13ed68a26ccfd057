// Transport guides: active guides, what is left to take over, pending guides.
#include "BaseEmpresaDocumentos.h"
#include "rules/Guias.h"

namespace {

// Every guide line and every reference shares this date; references carry it as DataGuia to point
// at a guide.
const QString kData = QStringLiteral("2014-03-10");

class Guias : public teste::BaseEmpresaDocumentos {
protected:
    // GT and GR are client-module guide types, GF is a supplier one, and FAC is an ordinary type
    // that is not a guide.
    Guias() {
        inserir("TabTipoMov", {{"Codigo", "GT"}, {"GuiaTransp", 1}, {"Modulo", "FC"}});
        inserir("TabTipoMov", {{"Codigo", "GR"}, {"GuiaTransp", 1}, {"Modulo", "FC"}});
        inserir("TabTipoMov", {{"Codigo", "GF"}, {"GuiaTransp", 1}, {"Modulo", "FF"}});
        inserir("TabTipoMov", {{"Codigo", "FAC"}, {"GuiaTransp", 0}, {"Modulo", "FC"}});
    }
    // A closed guide line of client C1 (stock lines keep their numbers as numbers).
    void linha(const QString& tipo, const QString& numero, const QString& produto, const QString& ordem, double q,
               QVariantMap mais = {}) {
        // The number is stored as an int, so "00000001" becomes 1. Entries in mais overwrite these
        // defaults, which is how a test flips one column.
        QVariantMap v{{"Tipo", tipo},       {"Numero", numero.toInt()}, {"Ano", 2014},      {"Data", kData},
                      {"Codigo", produto},  {"NumOrdemGuias", ordem}, {"AfectaStk", "S+"}, {"QuantNormal", q},
                      {"Terceiro", "C1"},   {"CliFor", "C"},    {"Fechado", "S"},     {"Aplic", "FC"}};
        for (auto i = mais.cbegin(); i != mais.cend(); ++i) v.insert(i.key(), i.value());
        inserir("MovProduto", v);
    }
    // A line referring to a guide line: a return ("S-"), or a stock movement that took the guide over.
    void referencia(const QString& numero, const QString& produto, const QString& ordem, const QString& afecta,
                    const QVariant& estado = QVariant()) {
        // Always type DEV number 9. It points at a guide line through TipoGuia GT, NumGuia,
        // DataGuia, product and order number.
        inserir("MovProduto", {{"Tipo", "DEV"},        {"Numero", 9}, {"Codigo", produto},
                               {"NumOrdemGuias", ordem}, {"AfectaStk", afecta},   {"TipoGuia", "GT"},
                               {"NumGuia", numero.toInt()}, {"DataGuia", kData},   {"Estado", estado}});
    }
    void satisfeito(const QString& numero, const QString& produto, const QString& ordem, double q) {
        // A take-over row that covers q units of one guide line.
        inserir("MovClienteGuias", {{"Codigo", produto}, {"NumOrdemGuias", ordem}, {"TipoGuia", "GT"},
                                    {"NumGuia", numero.toInt()}, {"DataGuia", kData}, {"QuantNormal", q}});
    }
    // Always guide type GT of 2014; an empty product asks about the whole guide.
    std::optional<bool> activa(const QString& numero, const QString& produto = {}) {
        return Kilmo::Ver_se_Guia_Activa_bln("GT", numero, "2014", produto, lig());
    }
    // Always asks about GT 00000001 on kData, with order "1" for a product and none for the whole
    // guide. base goes in by reference, and what the call leaves in it is copied out through
    // devolvida. A failed call reads "<falhou>".
    QString falta(const QString& modulo, double base, const QString& produto, bool excepcao = false,
                  Moeda* devolvida = nullptr) {
        Moeda b = Moeda::fromDouble(base);
        const auto r = Kilmo::Ver_se_Guia_Mov_CL_cur(modulo, b, produto, produto.isEmpty() ? "" : "1", "GT",
                                                     "00000001", kData, excepcao);
        if (devolvida) *devolvida = b;
        return r ? r->toString() : QStringLiteral("<falhou>");
    }
};

TEST_F(Guias, ActivaEnquantoUmaLinhaNaoTemDevolucao) {
    linha("GT", "00000001", "P1", "1", 10);
    linha("GT", "00000001", "P2", "2", 15);
    EXPECT_EQ(activa("00000001"), true);
    // P1's return leaves P2's line open, so the guide stays active while P1 alone does not.
    referencia("00000001", "P1", "1", "S-");
    EXPECT_EQ(activa("00000001"), true);
    EXPECT_EQ(activa("00000001", "P1"), false);
    referencia("00000001", "P2", "2", "E-", "A"); // annulled: no return
    EXPECT_EQ(activa("00000001"), true);
    referencia("00000001", "P2", "2", "E-");
    EXPECT_EQ(activa("00000001"), false);
    EXPECT_EQ(Kilmo::Ver_se_ExisteDevolv_Guia_bln("P2", "2", "GT", "00000001", kData, lig()), true);
    EXPECT_EQ(Kilmo::Ver_se_ExisteDevolv_Guia_bln("P2", "3", "GT", "00000001", kData, lig()), false);
}

TEST_F(Guias, SoContamAsLinhasFechadasDeFacturacaoComNumeroDeOrdem) {
    // Each of these five lines fails one condition: not closed, no order number, application ST,
    // stock code NA, annulled. None of them count.
    linha("GT", "00000002", "P1", "1", 10, {{"Fechado", "N"}});
    linha("GT", "00000002", "P1", "", 10);
    linha("GT", "00000002", "P1", "2", 10, {{"Aplic", "ST"}});
    linha("GT", "00000002", "P1", "3", 10, {{"AfectaStk", "NA"}});
    linha("GT", "00000002", "P1", "4", 10, {{"Estado", "A"}});
    EXPECT_EQ(activa("00000002"), false);
    // A supplier-application line with stock code E+ does count.
    linha("GT", "00000002", "P1", "5", 10, {{"Aplic", "FF"}, {"AfectaStk", "E+"}});
    EXPECT_EQ(activa("00000002"), true);
}

TEST_F(Guias, QuantidadePorSatisfazer) {
    linha("GT", "00000001", "P1", "1", 10);
    linha("GT", "00000001", "P2", "2", 15);
    linha("GT", "00000001", "P3", "3", 7, {{"Estado", "A"}});
    EXPECT_EQ(falta("CL", 10, "P1"), "10");
    EXPECT_EQ(falta("FC", 10, "P1"), "10");
    Moeda total;
    // P3 is annulled, so the whole guide leaves 10 + 15 = 25, and that value is also left in base.
    EXPECT_EQ(falta("CL", 99, "", false, &total), "25");
    EXPECT_EQ(total.toString(), "25");
    EXPECT_EQ(falta("FC", 99, ""), "25");
    // The supplier module gets nothing from a client guide.
    EXPECT_EQ(falta("FF", 10, "P1"), "0");

    // Taking 4 units of P1 leaves 10 - 4 = 6 for P1 and 25 - 4 = 21 for the whole guide. FC gets 0
    // unless excepcao is set, and then 6 for P1. An unknown module gets 0.
    satisfeito("00000001", "P1", "1", 4);
    struct Caso {
        const char* modulo;
        double base;
        const char* produto;
        bool excepcao;
        const char* esperado;
    } casos[] = {
        {"CL", 10, "P1", false, "6"},  {"CL", 10, "P2", false, "10"}, {"CL", 99, "", false, "21"},
        {"FC", 10, "P1", false, "0"},  {"FC", 10, "P1", true, "6"},   {"FC", 10, "P2", true, "0"},
        {"FC", 99, "", false, "0"},    {"XX", 10, "P1", false, "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.modulo) + " " + c.produto);
        EXPECT_EQ(falta(c.modulo, c.base, c.produto, c.excepcao), c.esperado);
    }
    // A stock movement that already refers to the guide leaves nothing for "CL".
    referencia("00000001", "P2", "2", "S+");
    // The reference is on P2, yet P1's remainder drops to 0 as well.
    EXPECT_EQ(falta("CL", 10, "P1"), "0");
}

TEST_F(Guias, GuiasPendentesDeUmCliente) {
    linha("GT", "00000001", "P1", "1", 10);
    linha("GT", "00000001", "P2", "2", 5);
    linha("GR", "00000002", "P1", "1", 8);
    linha("GT", "00000003", "P1", "1", 8);
    satisfeito("00000003", "P1", "1", 2); // partly taken over
    linha("GT", "00000004", "P1", "1", 8);
    referencia("00000004", "P1", "1", "S-"); // returned
    linha("GT", "00000005", "P1", "1", 8, {{"Fechado", "N"}});
    linha("FAC", "00000006", "P1", "1", 8);
    linha("GT", "00000007", "P1", "1", 8, {{"Terceiro", "C2"}});
    struct Caso {
        const char* cliFor;
        const char* terceiro;
        int esperado;
    } casos[] = {{"C", "C1", 2}, {"C", "C2", 1}, {"C", "C9", 0}, {"F", "C1", 0}, {"X", "C1", 0}, {"", "C1", 0}, {"C", "", 0}};
    // C1 owns documents 1 to 6, but guide 4 is returned, 5 is not closed and 6 is of type FAC.
    // Guide 7 is the only one of C2. An unknown client, the supplier side, an unknown or empty
    // CliFor and an empty third party all give 0.
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cliFor) + "/" + c.terceiro);
        EXPECT_EQ(Kilmo::NumGuiasPendentes(c.cliFor, c.terceiro, lig()), c.esperado);
    }
    // A supplier's guides come from the supplier guide types.
    linha("GF", "00000001", "P1", "1", 8, {{"Terceiro", "F1"}, {"CliFor", "F"}, {"Aplic", "FF"}, {"AfectaStk", "E+"}});
    EXPECT_EQ(Kilmo::NumGuiasPendentes("F", "F1", lig()), 1);
    // Removing the supplier-module types removes GF as a guide type, so F1's guide no longer
    // counts.
    executar("DELETE FROM TabTipoMov WHERE Modulo = 'FF'");
    EXPECT_EQ(Kilmo::NumGuiasPendentes("F", "F1", lig()), 0);
    // A read that fails is no count.
    executar("DROP TABLE MovClienteGuias");
    EXPECT_EQ(Kilmo::NumGuiasPendentes("C", "C1", lig()), std::nullopt);
}

} // namespace
