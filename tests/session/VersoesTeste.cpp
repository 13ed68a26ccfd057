/*
 * Tests the version check and update hooks of session start-up. They cover Versao::comparar on
 * version texts, the result code and prompt count of Verifica_Versao for each outcome, the default
 * and an installed updater, the database liveness check, command-line parsing of updater requests
 * with its marker file, and the single-instance guard. Fixture tests rewrite the Actualiza row
 * before each check and clear the recorded prompts, so each count belongs to one call.
 */
#include "SessaoBase.h"
#include "session/Arranque.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

TEST(Versao, ComparaGruposNumericos) {
    // The program's own version, against which every base version below is compared.
    ASSERT_EQ(Versao::texto(), "000100000000");
    const struct {
        const char* base;
        int16_t codigo;
    } casos[] = {
        {"000100000000", Versao::Igual},          {"  000100000000 ", Versao::Igual},
        {"1.0.0", Versao::Igual},                 {"000100000001", Versao::ProgramaAntigo},
        {"000200000000", Versao::ProgramaAntigo}, {"000099990999", Versao::BaseAntiga},
        {"0.9.999", Versao::BaseAntiga},          {"", Versao::SemVersao},
        {"abc", Versao::SemVersao},               {"0001000000001", Versao::SemVersao},
        {"1.0", Versao::SemVersao},               {"9999.0.0x", Versao::SemVersao},
    };
    // The cases show both forms compared by number. Surrounding spaces are ignored and "1.0.0"
    // matches the 12-digit form. A higher base gives ProgramaAntigo and a lower one gives
    // BaseAntiga. Empty, non-numeric, 13-digit, two-group or suffixed texts give SemVersao.
    for (const auto& c : casos) EXPECT_EQ(Versao::comparar(c.base), c.codigo) << c.base;
}

class VerificaVersaoTeste : public teste::SessaoBase {
protected:
    void versaoBase(const QString& v) { ASSERT_TRUE(srv.lig().executar("UPDATE Actualiza SET Versao = ?", {v})); }
};

// The silent flag suppresses both prompts for an old program; an unreadable version still gives
// one prompt.
TEST_F(VerificaVersaoTeste, MensagensPorResultado) {
    const struct {
        const char* base;
        bool silencioso;
        int16_t codigo;
        int mensagens;
    } casos[] = {
        {"000100000000", false, Versao::Igual, 0},  {"000100000001", false, Versao::ProgramaAntigo, 2},
        {"000100000001", true, Versao::ProgramaAntigo, 0}, {"000000000999", false, Versao::BaseAntiga, 2},
        {"lixo", false, Versao::SemVersao, 1},
    };
    for (const auto& c : casos) {
        versaoBase(c.base);
        respostas.limpar();
        // Seeded with 99 so every case must overwrite the code.
        int16_t codigo = 99;
        // The call returns true only when the versions are equal.
        EXPECT_EQ(Verifica_Versao(DestinoVersao::daSessao(), true, c.silencioso, codigo), c.codigo == Versao::Igual);
        EXPECT_EQ(codigo, c.codigo) << c.base;
        EXPECT_EQ(int(respostas.pedidos().size()), c.mensagens) << c.base;
    }
    versaoBase("000100000001");
    respostas.limpar();
    int16_t codigo = 0;
    Verifica_Versao(DestinoVersao::daSessao(), false, false, codigo);
    ASSERT_EQ(respostas.pedidos().size(), 2u);
    // The second prompt names the program's version in dotted form, 000100000000 shown as [1.0.0].
    EXPECT_TRUE(respostas.pedidos()[1].texto.contains("[1.0.0]"));
}

TEST_F(VerificaVersaoTeste, BaseQueNaoAbreDeixaCodigo) {
    DestinoVersao d = DestinoVersao::daSessao();
    d.empresa = "NADA";
    int16_t codigo = 7;
    // A company that cannot be opened returns false, leaves the code at its seed of 7 and prompts
    // nothing.
    EXPECT_FALSE(Verifica_Versao(d, false, false, codigo));
    EXPECT_EQ(codigo, 7);
    EXPECT_TRUE(respostas.pedidos().empty());
}

TEST_F(VerificaVersaoTeste, AtualizadorPorOmissaoNaoEstaInstalado) {
    Actualiza_Aplicativo(true);
    Actualiza_Aplicativo(false);
    bool novas = false, i2 = false, i3 = false;
    QString versao = "x";
    // With no updater installed, the query leaves its outputs as they were: no new updates, and
    // the version stays "x".
    Consulta_Novas_Actualizacoes(novas, i2, i3, versao);
    EXPECT_FALSE(novas);
    EXPECT_EQ(versao, "x");
    EXPECT_EQ(fins, 0);

    // This updater reports itself installed, accepts init only for the program name set in SetUp,
    // and processes only forced runs.
    struct Atualiza : Atualizador {
        bool instalado() const override { return true; }
        bool init(const QString&, const QString& p, int, int, int) override { return p == "WTarvoTmn"; }
        bool ProcessaUpdates(bool, bool forcado, bool) override { return forcado; }
    };
    instalarAtualizador(std::make_unique<Atualiza>());
    Actualiza_Aplicativo(false);
    EXPECT_EQ(fins, 0);
    // A false argument leaves fins at 0 and true ends the program once, which matches an updater
    // that works only when forcado is set.
    Actualiza_Aplicativo(true);
    EXPECT_EQ(fins, 1) << "the updater took over: the program ends";
    // Removed so later tests run without this updater.
    instalarAtualizador(nullptr);
}

TEST_F(VerificaVersaoTeste, LigacaoQueNaoRespondeTerminaPrograma) {
    Verifica_Ligacao_BD(ConnEmpresa);
    EXPECT_EQ(fins, 0);
    db::Ligacao fechada;
    // A never-opened connection ends the program once, and the company connection is also left
    // closed.
    Verifica_Ligacao_BD(fechada);
    EXPECT_EQ(fins, 1);
    EXPECT_FALSE(ConnEmpresa.aberta());
}

TEST(LinhaComando, PedidosDoAtualizador) {
    Programa::definirNome("WTarvoTmn");
    QTemporaryDir pasta;
    // The marker's expected name is checked first, and the file is removed before each case so its
    // presence comes from that case alone.
    const QString marca = QDir(pasta.path()).filePath("WTarvoTmn0100000.txt");
    ASSERT_EQ(Arranque::ficheiroMarca("WTarvoTmn"), "WTarvoTmn0100000.txt");
    const struct {
        const char* linha;
        Arranque::Linha r;
        bool ficheiro;
    } casos[] = {
        {"", Arranque::Linha::Normal, false},
        {"   ", Arranque::Linha::Normal, false},
        {"C|\\Programas\\Gestao /x", Arranque::Linha::Normal, false},
        {"<@>UPDATE<@>SRV1", Arranque::Linha::PedidoAtualizador, false},
        {"<@>", Arranque::Linha::PedidoAtualizador, false},
        {"<@>ACT_CHK<@>SRV1<@>abc", Arranque::Linha::Erro, false},
        {"<@>ACT_CHK<@>SRV1<@>99999<@>sa<@>pw", Arranque::Linha::Erro, false},
        {"  <@>act_chk<@>SRV1<@>5<@>sa<@>pw <@>extra ", Arranque::Linha::PedidoAtualizador, true},
    };
    for (const auto& c : casos) {
        QFile::remove(marca);
        // Cleared so an error case can be shown to store nothing.
        strSessaoServidor.clear();
        QString erro;
        EXPECT_EQ(Arranque::Le_Linha_Comando(c.linha, pasta.path(), &erro), c.r) << c.linha;
        EXPECT_EQ(QFileInfo::exists(marca), c.ficheiro) << c.linha;
        if (c.r == Arranque::Linha::Erro) {
            EXPECT_FALSE(erro.isEmpty());
            EXPECT_TRUE(strSessaoServidor.isEmpty()) << "nothing stored";
        }
    }
    // Only the last, valid case stores credentials. The command matched regardless of case and the
    // line's outer spaces were trimmed, but the password keeps the space before the next
    // separator, and the field after it is ignored.
    EXPECT_EQ(strSessaoServidor, "SRV1");
    EXPECT_EQ(strSessaoLogin, "sa");
    EXPECT_EQ(strSessaoPassword, "pw ");
}

TEST(InstanciaUnica, SegundaCopiaRecusada) {
    // The process id makes the name unique to this run.
    const QString nome = "TesteInstancia" + QString::number(QCoreApplication::applicationPid());
    auto primeira = Arranque::instanciaUnica(nome);
    ASSERT_TRUE(primeira);
    EXPECT_FALSE(Arranque::instanciaUnica(nome));
    // Releasing the first holder frees the name, so a new request succeeds.
    primeira.reset();
    EXPECT_TRUE(Arranque::instanciaUnica(nome));
}

} // namespace
