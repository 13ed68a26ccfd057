// The point-of-sale type change-over: open client lines follow each user's
// re-pointed document types.
#include "BaseEmpresaDocumentos.h"
#include "core/KilmoConfigUtilizador.h"
#include "rules/MudancaTiposPOS.h"

namespace {

// Tests MeiaNoite_MudaTiposPOS, which runs a type migration and then moves open client lines onto
// the document types each user's configuration now points to. The fixture gives users 07 and 08
// configuration rows and seeds five MovProduto lines that differ in type, closed flag,
// client/supplier side and user. It installs a recorder as the migration start-up: the recorder
// counts its calls and runs the SQL in migracao. The destructor reinstalls the previous start-up.
// Results are read back as the types of the lines in insertion order.
class MudancaTiposPOS : public teste::BaseEmpresaDocumentos {
protected:
    MudancaTiposPOS() {
        inserir("UtilConfGeral", {{"utilizador", "07"}, {"VendaPronto", "VD"}, {"VendaCredito", "VD"}, {"TipoFac", "FAC"}});
        inserir("UtilConfGeral", {{"utilizador", "08"}, {"VendaPronto", "VD"}});
        linha("VD", "C", "N", "07");
        linha("VD", "C", "S", "07"); // closed
        linha("VD", "F", "N", "07"); // supplier
        linha("VD", "C", "N", "08"); // another user
        linha("FAC", "C", "N", "07");
        // The migration, played by a recorder: re-points what the test says.
        m_arranque = Kilmo::instalarArranqueMigracaoTipos([this] {
            ++chamadas;
            for (const QString& sql : migracao) executar(sql);
        });
    }
    ~MudancaTiposPOS() override { Kilmo::instalarArranqueMigracaoTipos(m_arranque); }
    void linha(const QString& tipo, const QString& cliFor, const QString& fechado, const QString& utilizador) {
        inserir("MovProduto", {{"Codigo", "P1"}, {"Tipo", tipo}, {"CliFor", cliFor}, {"Fechado", fechado},
                               {"Utilizador", utilizador}});
    }
    QString tipos() {
        // Ordering by NumRegisto keeps the insertion order, so the untouched fixture reads
        // "VD,VD,VD,VD,FAC".
        return valor("SELECT group_concat(Tipo, ',') FROM (SELECT Tipo FROM MovProduto ORDER BY NumRegisto)");
    }
    void jaActualizou(int v) {
        // This writes the JaUpdateTipos flag that, as the tests below show, decides the answer
        // when nothing changes.
        ASSERT_TRUE(Kilmo::UtilConfig_Div_Guarda_bln("", "frmTabTipoMovAltera2013", "JaUpdateTipos", v));
    }
    int chamadas = 0;
    QStringList migracao;

private:
    std::function<void()> m_arranque;
};

TEST_F(MudancaTiposPOS, LinhasAbertasDoUtilizadorSeguemONovoTipo) {
    // VendaPronto and VendaCredito both held VD: the first column moves the lines, the second finds none left.
    migracao = {"UPDATE UtilConfGeral SET VendaPronto = 'VD13', VendaCredito = 'VC13' WHERE utilizador = '07'"};
    EXPECT_TRUE(Kilmo::MeiaNoite_MudaTiposPOS());
    EXPECT_EQ(chamadas, 1);
    // Only the first line moves. The closed line, the supplier line and user 08's line stay VD,
    // and FAC stays because TipoFac did not change.
    EXPECT_EQ(tipos(), "VD13,VD,VD,VD,FAC");
}

TEST_F(MudancaTiposPOS, SemMudancasAResposta) {
    struct Caso {
        int jaActualizou;
        bool terminal;
        bool esperado;
    } casos[] = {{0, false, false}, {1, false, true}, {1, true, true}, {0, true, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.jaActualizou) + (c.terminal ? " terminal" : ""));
        chamadas = 0;
        jaActualizou(c.jaActualizou);
        if (c.terminal) comoTerminal();
        EXPECT_EQ(Kilmo::MeiaNoite_MudaTiposPOS(), c.esperado);
        EXPECT_EQ(chamadas, c.terminal ? 0 : 1);
    }
    // migracao stays empty, so no line changes in any case.
    EXPECT_EQ(tipos(), "VD,VD,VD,VD,FAC");
}

TEST_F(MudancaTiposPOS, NulosEUtilizadoresNovosOuRemovidosFicam) {
    migracao = {"UPDATE UtilConfGeral SET VendaPronto = NULL WHERE utilizador = '07'",
                "UPDATE UtilConfGeral SET TipoFac = 'FT' WHERE utilizador = '07'",
                "DELETE FROM UtilConfGeral WHERE utilizador = '08'",
                "INSERT INTO UtilConfGeral (utilizador, VendaPronto) VALUES ('09', 'VD')"};
    // A NULL new type moves nothing. TipoFac FAC→FT moves the fifth line. Deleting user 08 and
    // adding user 09 both leave user 08's line as it was.
    EXPECT_TRUE(Kilmo::MeiaNoite_MudaTiposPOS());
    EXPECT_EQ(tipos(), "VD,VD,VD,VD,FT");
}

TEST_F(MudancaTiposPOS, UmaFalhaDesfazTudo) {
    // The trigger aborts the update to VD13. The FT change on the FAC line is rolled back as well,
    // so every type reads as before.
    migracao = {"UPDATE UtilConfGeral SET TipoFac = 'FT', VendaPronto = 'VD13' WHERE utilizador = '07'",
                "CREATE TRIGGER recusa BEFORE UPDATE ON MovProduto WHEN NEW.Tipo = 'VD13' "
                "BEGIN SELECT RAISE(ABORT, 'tipo recusado'); END"};
    // The flag is set so that the false can come only from the failure.
    jaActualizou(1);
    EXPECT_FALSE(Kilmo::MeiaNoite_MudaTiposPOS());
    EXPECT_EQ(tipos(), "VD,VD,VD,VD,FAC");
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    // The database's error text reaches the single message.
    EXPECT_TRUE(respostas.pedidos()[0].texto.contains("tipo recusado"));
}

} // namespace
