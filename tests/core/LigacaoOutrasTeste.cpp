/*
 * Tests how Kilmo opens connections to related databases, all on the one test server, from
 * settings kept in the company database. These are the accounting (plain and SNC), WTeskal,
 * WMorvic, WBrenvic and TarvoComNet databases. OutrasBases creates the settings tables and one
 * ParamGeral row, parametros edits that row, and criarBase adds the target databases. Each case
 * checks the returned flag, the database reached, and the prompts RespostasGravadas recorded.
 */
#include "LigacaoTesteComum.h"

#include "core/EDivPassword.h"

#include "core/KilmoLigacaoOutras.h"

using namespace teste;

namespace {

class OutrasBases : public EmpresaTeste {
protected:
    OutrasBases() : EmpresaTeste({"ParamGeral", "Utilizador", "TarvoComNet_Config", "WBrenvic"}) {
        // The single row inserted here is NumRegisto 1, which parametros always updates.
        EXPECT_TRUE(srv.lig().executar("INSERT INTO ParamGeral (NomeEmpresa) VALUES ('Empresa')"));
    }
    void parametros(const QVariantMap& valores) {
        // The server's message is streamed on failure, so a bad column name shows up at once.
        EXPECT_TRUE(srv.lig().atualizarLinha("ParamGeral", "NumRegisto", 1, valores))
            << srv.lig().lastError().mensagem.toStdString();
    }
    // Builds the five accounting settings with suffix s: "" for the plain set, "SNC" for the SNC
    // set. ContabAutenticaSQL is left blank.
    QVariantMap ligacao(const QString& s, const QString& base) const {
        return {{"Server" + s, srv.servidor()},
                {"empresa" + s, base},
                {"Login" + s, srv.login()},
                {"Password" + s, srv.password()},
                {"ContabAutenticaSQL" + s, ""}};
    }
};

} // namespace

TEST_F(OutrasBases, Contabilidade) {
    criarBase("Contab01");
    criarBase("QuorPocConfig");
    parametros(ligacao("", "Contab01"));
    db::Ligacao contab;
    // The second argument chooses the database: false opens the configured company (Contab01),
    // true opens QuorPocConfig.
    EXPECT_TRUE(Kilmo::Abre_Connexao_Contabilidade(contab, false));
    EXPECT_EQ(contab.baseDados(), "Contab01");
    EXPECT_TRUE(Kilmo::Abre_Connexao_Contabilidade(contab, true));
    EXPECT_EQ(contab.baseDados(), "QuorPocConfig");

    // Settings read on a given connection; a closed one is replaced by the main connection.
    db::Ligacao param;
    EXPECT_TRUE(Kilmo::Abre_Connexao_Contabilidade(contab, false, 30, false, true, &param));
    EXPECT_TRUE(param.aberta());
    // The closed param handle comes back open on the company database itself.
    EXPECT_EQ(param.baseDados(), srv.base());

    // The connection string of the accounting connection keeps no password.
    Prompt::RespostasGravadas r;
    // The call also opens ConnContabilidade and raises no prompt, as the next checks show.
    const QString texto = Kilmo::Abre_Conn_Contab_string_NAO_USAR(true);
    EXPECT_TRUE(texto.contains("Initial Catalog=QuorPocConfig")) << texto.toStdString();
    EXPECT_FALSE(texto.contains(srv.password()));
    EXPECT_TRUE(ConnContabilidade.aberta());
    EXPECT_TRUE(r.pedidos().empty());
}

TEST_F(OutrasBases, ContabilidadeComDefinicoesEmFalta) {
    // SNC all empty: only the first missing item is told.
    parametros(ligacao("SNC", ""));
    parametros({{"ServerSNC", ""}});
    {
        Prompt::RespostasGravadas r;
        db::Ligacao contab;
        // The fourth argument true selects the SNC settings, as the "(SNC)" in the messages shows.
        EXPECT_FALSE(Kilmo::Abre_Connexao_Contabilidade(contab, false, 30, true));
        EXPECT_EQ(unico(r).texto, "Não tem definido o Servidor da Contabilidade (SNC) [Parâmetros Gerais]");
        EXPECT_EQ(unico(r).extra.value("icone"), "critico");
    }
    parametros({{"ServerSNC", srv.servidor()}});
    {
        Prompt::RespostasGravadas r;
        db::Ligacao contab;
        EXPECT_FALSE(Kilmo::Abre_Connexao_Contabilidade(contab, false, 30, true));
        EXPECT_EQ(unico(r).texto, "Não tem definida a Empresa da Contabilidade (SNC) [Parâmetros Gerais]");
        // Without messages: silent.
        r.limpar();
        // The fifth argument false silences the missing-setting message.
        EXPECT_FALSE(Kilmo::Abre_Connexao_Contabilidade(contab, false, 30, true, false));
        EXPECT_TRUE(r.pedidos().empty());
    }
    // A refused login is reported by the connection layer, unless messages are off.
    criarBase("Contab01");
    // The password is stored plain and wrong, so the server refuses the login.
    parametros({{"empresaSNC", "Contab01"}, {"PasswordSNC", "errada"}});
    {
        Prompt::RespostasGravadas r;
        db::Ligacao contab;
        EXPECT_FALSE(Kilmo::Abre_Connexao_Contabilidade(contab, false, 30, true));
        // The refusal comes with the connection layer's caption, "Ligação à Base de Dados
        // (server/base)".
        EXPECT_TRUE(unico(r).titulo.startsWith("Ligação à Base de Dados ("));
        r.limpar();
        EXPECT_FALSE(Kilmo::Abre_Connexao_Contabilidade(contab, false, 30, true, false));
        EXPECT_TRUE(r.pedidos().empty());
    }
    // A NULL password cannot be read: reported under the operation's own name.
    parametros({{"PasswordSNC", QVariant()}});
    {
        Prompt::RespostasGravadas r;
        db::Ligacao contab;
        EXPECT_FALSE(Kilmo::Abre_Connexao_Contabilidade(contab, false, 30, true));
        const Prompt::Pedido p = unico(r);
        // A NULL password is not a refused login: the title is the operation name followed by
        // server/base.
        EXPECT_EQ(p.titulo, "Abre_Connexao_Contabilidade -> " + srv.servidor() + "/Contab01");
        EXPECT_TRUE(p.texto.contains("Campo com conteúdo Nulo"));
    }
}

TEST_F(OutrasBases, ProdutosIrmaos) {
    criarBase("Brenvic0001");
    criarBase("BrenvicConfig");
    criarBase("Teskal01");
    // An empty server: the product is not linked, nothing is said.
    parametros({{"WTeskal_Server", ""}});
    {
        Prompt::RespostasGravadas r;
        db::Ligacao lig;
        // An empty WTeskal_Server counts as "not linked", so it returns false silently.
        EXPECT_FALSE(Kilmo::Abre_Connexao_WTeskal(lig, false));
        EXPECT_TRUE(r.pedidos().empty());
        // A NULL one is a missing setting.
        EXPECT_FALSE(Kilmo::Abre_Connexao_WMorvic(lig, false));
        EXPECT_EQ(unico(r).texto, "Não tem definido o Servidor do WMorvic [Parâmetros Gerais]");
    }
    // Passwords of these products are stored encrypted with EDiv::Encrypt.
    parametros({{"WTeskal_Server", srv.servidor()},
                {"WTeskal_Empresa", "Teskal01"},
                {"WTeskal_Login", srv.login()},
                {"WTeskal_Password", EDiv::Encrypt(srv.password())}});
    db::Ligacao teskal;
    EXPECT_TRUE(Kilmo::Abre_Connexao_WTeskal(teskal, false));
    EXPECT_EQ(teskal.baseDados(), "Teskal01");

    {
        Prompt::RespostasGravadas r;
        db::Ligacao lig;
        // WBrenvic reads its settings from the WBrenvic table, not ParamGeral. With no row it
        // reports that the link is undefined.
        EXPECT_FALSE(Kilmo::Abre_Connexao_WBrenvic(lig, false));
        EXPECT_EQ(unico(r).texto, "Não definiu a ligação ao WBrenvic");
    }
    // Empresa "0001" opens Brenvic0001. With the second argument true, BrenvicConfig opens
    // instead.
    ASSERT_TRUE(srv.lig().inserirLinha("WBrenvic", {{"Servidor", srv.servidor()},
                                                    {"Empresa", "0001"},
                                                    {"Utilizador", srv.login()},
                                                    {"Password", EDiv::Encrypt(srv.password())}}));
    db::Ligacao brenvic;
    EXPECT_TRUE(Kilmo::Abre_Connexao_WBrenvic(brenvic, false));
    EXPECT_EQ(brenvic.baseDados(), "Brenvic0001");
    EXPECT_TRUE(Kilmo::Abre_Connexao_WBrenvic(brenvic, true));
    EXPECT_EQ(brenvic.baseDados(), "BrenvicConfig");
}

TEST_F(OutrasBases, TarvoComNet) {
    criarBase("TarvoComNet");
    // tcn starts open so the test can see that a blank server closes it.
    db::Ligacao tcn = srv.ligar();
    // No settings row: the blank server closes the connection and says nothing.
    {
        Prompt::RespostasGravadas r;
        EXPECT_FALSE(Kilmo::Abre_Conn_TarvoComNet_bln(tcn));
        EXPECT_FALSE(tcn.aberta());
        EXPECT_TRUE(r.pedidos().empty());
    }
    ASSERT_TRUE(srv.lig().inserirLinha("TarvoComNet_Config", {{"Servidor", srv.servidor()}, {"Login", ""}}));
    {
        Prompt::RespostasGravadas r;
        // With a server and a blank login, the connection fails with a fixed message of its own.
        EXPECT_FALSE(Kilmo::Abre_Conn_TarvoComNet_bln(tcn));
        EXPECT_EQ(unico(r).texto, "Não foi possível a ligação à base de dados TarvoComNet!");
    }
    ASSERT_TRUE(srv.lig().atualizarLinha("TarvoComNet_Config", "NumRegisto", 1,
                                         {{"Login", srv.login()}, {"Password", EDiv::Encrypt("errada")}}));
    {
        Prompt::RespostasGravadas r;
        EXPECT_FALSE(Kilmo::Abre_Conn_TarvoComNet_bln(tcn));
        EXPECT_EQ(unico(r).titulo, "Kilmo -> Abrir a Ligação à Base de Dados TarvoComNet");
        r.limpar();
        // The second argument false silences the refused-login prompt.
        EXPECT_FALSE(Kilmo::Abre_Conn_TarvoComNet_bln(tcn, false));
        EXPECT_TRUE(r.pedidos().empty());
    }
    ASSERT_TRUE(srv.lig().atualizarLinha("TarvoComNet_Config", "NumRegisto", 1,
                                         {{"Password", EDiv::Encrypt(srv.password())}}));
    EXPECT_TRUE(Kilmo::Abre_Conn_TarvoComNet_bln(tcn));
    EXPECT_EQ(tcn.baseDados(), "TarvoComNet");
}
