/*
 * Tests Carrega_Parametros, Verifica_Configuracao and the Acessos functions against SessaoBase's
 * server. Carrega_Parametros reads ParamGeral, the session user's UtilConfGeral row, that user's
 * warehouse row and ConfigObras into session globals. So the tests set the session user first,
 * then read the globals, and a later load must reset what an earlier one left. ConfiguracaoTeste
 * seeds locations, a warehouse, users and user configurations, so Verifica_Configuracao can be led
 * to each failure in turn. The Acessos tests cover the rights rows written for forms, buttons and
 * users.
 */
#include "SessaoBase.h"
#include "core/ParametrosEmpresa.h"
#include "session/Acessos.h"
#include "session/Configuracao.h"
#include "session/Parametros.h"

#include <QPushButton>
#include <QWidget>

namespace {

class ParametrosTeste : public teste::SessaoBase {
protected:
    void SetUp() override {
        SessaoBase::SetUp();
        strSessaoUtilizador = "02";
    }
    // The text is pasted into an UPDATE with no WHERE, so it changes every ParamGeral row.
    void param(const QString& sets) { ASSERT_TRUE(srv.lig().executar("UPDATE ParamGeral SET " + sets)); }
};

TEST_F(ParametrosTeste, ConversoesDosCampos) {
    param("registosvisualizar = 0, casadec = 2, taxajuromora = 12.34567, cambiodef = 'EUR', "
          "zerarclientes = -1, GridLine = 1, ImpCabecalhos = 1, cliarrevalor = 7, bandec = 3, NomeCor = 'Cor'");
    ASSERT_TRUE(srv.lig().executar("INSERT INTO UtilConfGeral (utilizador, armazem, caixa, docaberto) "
                                   "VALUES ('02', '001', 'C1', '  D1  ')"));
    ASSERT_TRUE(srv.lig().executar("INSERT INTO Armazens (Codigo, linha2, linha3) VALUES ('001', 'L2', '  L3  ')"));
    ASSERT_TRUE(srv.lig().executar("INSERT INTO ConfigObras (TipoControlo, PapelAutos) VALUES (4, 'A4')"));
    Carrega_Parametros();
    // A stored 0 for registosvisualizar loads as 50.
    EXPECT_EQ(lngRegistosVisualizar, 50);
    EXPECT_EQ(lngCasaDec, 2);
    // 12.34567 is rounded to four decimals, 12.3457, which is raw 123457.
    EXPECT_EQ(taxajuromora.raw(), 123457) << "rounded at the fourth decimal";
    EXPECT_EQ(strCambioDef, "EUR");
    EXPECT_EQ(blnZerarClientes, -1);
    EXPECT_TRUE(blnGridLine);
    EXPECT_TRUE(blnImpCabecalhos);
    EXPECT_EQ(ArredondamentosEmpresa::valor("cliarrevalor"), 7);
    EXPECT_EQ(ArredondamentosEmpresa::valor("bandec"), 3);
    // NomeCor lands at index 5 of strNomesReferencia.
    EXPECT_EQ(strNomesReferencia[5], "Cor");
    EXPECT_EQ(strArmazemDefeito, "001");
    // docaberto and the warehouse's linha3 are trimmed on load.
    EXPECT_EQ(docaberto, "D1");
    EXPECT_EQ(linha3, "L3");
    EXPECT_EQ(TipoControlo, 4);
    EXPECT_EQ(PapelAutos, "A4");
    EXPECT_TRUE(respostas.pedidos().empty());

    // Another user of another company: nothing is left from the earlier load.
    strSessaoUtilizador = "09";
    // NULL fields load as empty or zero; GridLine 2 loads as false and raises one IntToBool
    // warning.
    param("registosvisualizar = 120, cambiodef = NULL, GridLine = 2, ImpCabecalhos = NULL, taxajuromora = NULL");
    Carrega_Parametros();
    EXPECT_EQ(lngRegistosVisualizar, 120);
    EXPECT_EQ(strCambioDef, "");
    EXPECT_EQ(taxajuromora.raw(), 0);
    EXPECT_FALSE(blnGridLine);
    EXPECT_EQ(respostas.pedidos().size(), 1u) << "IntToBool's warning for 2";
    EXPECT_FALSE(blnImpCabecalhos);
    // User 09 has no UtilConfGeral row, so the warehouse and its lines go back to empty.
    EXPECT_EQ(strArmazemDefeito, "");
    EXPECT_EQ(linha3, "");
}

TEST_F(ParametrosTeste, SemLinhaDeParamGeral) {
    ASSERT_TRUE(srv.lig().executar("DELETE FROM ParamGeral"));
    Carrega_Parametros();
    // With no ParamGeral row, 50 records and printed headers are the defaults.
    EXPECT_EQ(lngRegistosVisualizar, 50);
    EXPECT_TRUE(blnImpCabecalhos);
}

class ConfiguracaoTeste : public ParametrosTeste {
protected:
    void SetUp() override {
        ParametrosTeste::SetUp();
        strSimbolo = "%";
        param("cambiodef = 'EUR', cambioeuro = 'EUR', mes = '01'");
        ASSERT_TRUE(srv.lig().executar("INSERT INTO Localizacao (Codigo) VALUES ('A1')"));
        ASSERT_TRUE(srv.lig().executar("INSERT INTO Armazens (Codigo) VALUES ('001')"));
        // Users 00 to 03 exist, but only 01 and 02 have UtilConfGeral rows.
        ASSERT_TRUE(srv.lig().executar("INSERT INTO Utilizador (Codigo, Login) VALUES ('00', 'TARVO'), ('01', 's'), "
                                       "('02', 'j'), ('03', 'k')"));
        ASSERT_TRUE(srv.lig().executar("INSERT INTO UtilConfGeral (utilizador, codigo, armazem, caixa) VALUES "
                                       "('01', '01', '001', '1'), ('02', '02', '001', '1')"));
    }
    // Loads parameters for that user and clears earlier prompts, so textos() holds only
    // Verifica_Configuracao's messages.
    QStringList verificar(const QString& utilizador) {
        strSessaoUtilizador = utilizador;
        Carrega_Parametros();
        respostas.limpar();
        Verifica_Configuracao();
        return textos();
    }
};

TEST_F(ConfiguracaoTeste, PrimeiraFalhaPorOrdem) {
    // User 01 is told about 03, which has no configuration row, and never about 00; 02 hears
    // nothing about other users.
    EXPECT_EQ(verificar("01"), QStringList({"Tem que Configurar o Utilizador -> 03 !"})) << "00 never reported";
    EXPECT_TRUE(verificar("02").isEmpty()) << "other users are the administrator's business";
    // User 05 has no row, so the first failure reported is the missing warehouse.
    EXPECT_EQ(verificar("05"), QStringList({"Não tem o Armazém Definido!"}));
    param("mes = NULL");
    EXPECT_EQ(verificar("02"), QStringList({"Não tem o Mês Definido!"}));
    param("mes = '01', cambiodef = ' '");
    // A blank cambiodef is accepted.
    EXPECT_TRUE(verificar("02").isEmpty()) << "a blank passes";
    ASSERT_TRUE(srv.lig().executar("DELETE FROM Localizacao"));
    EXPECT_EQ(verificar("02"), QStringList({"Não tem Localizações definidas!"}));
    // Verifica_Configuracao also returns false when a check fails.
    EXPECT_FALSE(Verifica_Configuracao());
}

TEST_F(ParametrosTeste, PortaDosFormularios) {
    strSessaoUtilizador = "02";
    QWidget form;
    form.setObjectName("frmTmn_Armazens");
    form.setWindowTitle(QString::fromUtf8("Equivalências para Armazéns"));
    auto* localizar = new QPushButton("&Localizar Armazém", &form);
    localizar->setObjectName("cmdLocalizar");
    auto* actualizar = new QPushButton("&Actualizar", &form);
    actualizar->setObjectName("cmdActualizar");
    auto* fechar = new QPushButton("&Fechar", &form);
    fechar->setObjectName("cmdFechar");
    const QString nome = form.objectName(), caption = form.windowTitle();

    // With no rows the form is refused and three rows are written: the form's own row, off, and
    // two button rows.
    EXPECT_FALSE(Acessos::FormAcessos(form, "02", caption, nome, false)) << "no row: refused";
    EXPECT_EQ(srv.lig().escalar("SELECT COUNT(*) FROM acessos WHERE utilizador = '02'")->toInt(), 3)
        << "form row (off) and its two buttons";
    // The second call adds no rows and still refuses.
    EXPECT_FALSE(Acessos::FormAcessos(form, "02", caption, nome, false));

    // The form's key joins a fixed prefix, the object name and the caption; a button's key adds
    // the button's object name.
    const QString chave = "WTarvoTmn" + nome + caption;
    // A value of 2 opens the form, but on a button it disables that button; the close button is
    // enabled regardless of its state before.
    ASSERT_TRUE(srv.lig().executar("UPDATE acessos SET value = 2 WHERE chave = ?", {chave}));
    ASSERT_TRUE(srv.lig().executar("UPDATE acessos SET value = 2 WHERE chave = ?", {chave + "cmdActualizar"}));
    fechar->setEnabled(false);
    EXPECT_TRUE(Acessos::FormAcessos(form, "02", caption, nome, false));
    EXPECT_TRUE(localizar->isEnabled());
    EXPECT_FALSE(actualizar->isEnabled()) << "only 1 enables a button";
    EXPECT_TRUE(fechar->isEnabled()) << "close buttons always";

    strSessaoUtilizador = "01";
    QWidget outro;
    outro.setObjectName("frmOutro");
    // For user 01 the form is allowed and no acessos rows are written.
    EXPECT_TRUE(Acessos::FormAcessos(outro, "01", "", "", false));
    EXPECT_EQ(srv.lig().escalar("SELECT COUNT(*) FROM acessos WHERE utilizador = '01'")->toInt(), 0);
}

TEST_F(ParametrosTeste, DireitosDoUtilizador) {
    const struct {
        const char* u;
        int linhas;
    } casos[] = {{"00", 0}, {"01", 0}, {"07", 33}};
    for (const auto& c : casos) {
        EXPECT_TRUE(Acessos::CriaTodososAcessos(c.u));
        EXPECT_TRUE(Acessos::CriaTodososAcessos(c.u)) << "a second run adds nothing";
        EXPECT_EQ(srv.lig().escalar("SELECT COUNT(*) FROM acessos WHERE utilizador = ?", {c.u})->toInt(), c.linhas);
        EXPECT_FALSE(Acessos::CheckUtilizApp(c.u));
    }
    // Deleting 07's rights empties the whole table, since only 07 had rows.
    EXPECT_TRUE(Acessos::ApagaTodososAcessos("07"));
    EXPECT_EQ(srv.lig().escalar("SELECT COUNT(*) FROM acessos")->toInt(), 0);
    EXPECT_TRUE(Acessos::botaoSemDireito({"cmdSair", "&Sair"}));
    EXPECT_FALSE(Acessos::botaoSemDireito({"cmdX", "Mais..."}));
    EXPECT_TRUE(Acessos::botaoSemDireito({"cmdSim", "&Sim"}));
    EXPECT_TRUE(Acessos::botaoSemDireito({"cmdP", ".P"}));
}

} // namespace
