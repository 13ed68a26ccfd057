// The generator's refusals: each bad request says why, stores nothing and
// leaves the company's data as it was.
#include "BaseTroca.h"
#include "support/Ficheiros.h"

#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace teste;

namespace {

// Fixture over the document and line tables, with four clients whose exchange identifiers cover
// the refusal cases: present, missing, padded in lower case, and 14 characters long.
class Gerador : public BaseTroca {
protected:
    Gerador() : BaseTroca({"movcliente", "MovProduto"}) {
        db::Ligacao& l = srv.lig();
        EXPECT_TRUE(l.inserirLinha("Clientes", {{"Codigo", "C1"}, {"ID_TarvoComNet", "CLI1"}}));
        EXPECT_TRUE(l.inserirLinha("Clientes", {{"Codigo", "C2"}}));
        // C3's identifier differs from CLI1 in blanks and case; the case where the emitter equals
        // the receiver uses it.
        EXPECT_TRUE(l.inserirLinha("Clientes", {{"Codigo", "C3"}, {"ID_TarvoComNet", " emp1 "}}));
        // C4's identifier has 14 characters, which the refusal below reports.
        EXPECT_TRUE(l.inserirLinha("Clientes", {{"Codigo", "C4"}, {"ID_TarvoComNet", "CLIENTE-COM-11"}}));
    }
    // Inserts document FT 9 of 2014 for client C1, with extra adding or overriding columns; when
    // linha is given it also inserts one product line whose numeric columns are zero and text
    // columns empty unless linha sets them.
    void documento(const QVariantMap& extra, const QVariantMap& linha = {}) {
        QVariantMap d{{"Tipo", "FT"}, {"Numero", "9"}, {"Ano", "2014"}, {"codigo", "C1"}};
        for (auto it = extra.begin(); it != extra.end(); ++it) d.insert(it.key(), it.value());
        ASSERT_TRUE(srv.lig().inserirLinha("movcliente", d)) << srv.lig().lastError().mensagem.toStdString();
        if (linha.isEmpty()) return;
        QVariantMap m{{"Tipo", "FT"}, {"Numero", 9}, {"Ano", 2014}, {"Codigo", "P1"}, {"Descricao", "x"}};
        for (const char* c : {"QuantNormal", "Preco", "PrecoAplicado", "DescontoPer1", "DescontoPer2", "DescontoPer3",
                              "IvaTaxa", "ValorIva", "DescontoPerGeral", "ValDescontoGeral", "ValDesconto1",
                              "ValDesconto2", "ValDesconto3", "TotalDesconto", "ValDespesa", "DespesaPer", "ValorIliq",
                              "Portes", "OutUniQuant", "TaxaIRS", "IncidIRS", "ValorIRS"})
            m.insert(c, 0);
        for (const char* c : {"IvaTabela", "Unidade", "ObsLinha", "OutUniCod", "Lote", "Localizacao", "Armazem",
                              "DataValidade", "DataFabrico"})
            m.insert(c, "");
        for (auto it = linha.begin(); it != linha.end(); ++it) m.insert(it.key(), it.value());
        ASSERT_TRUE(srv.lig().inserirLinha("MovProduto", m)) << srv.lig().lastError().mensagem.toStdString();
    }
    // Checks that the send queue holds nothing after a refusal.
    void semFila() { EXPECT_TRUE(fila().empty()); }
};

struct Recusa {
    const char* nome;
    const char* tipo;
    const char* entidade;
    const char* cliFor;
    const char* motivo;
};

TEST_F(Gerador, PedidosSemMensagemNaoGuardamNada) {
    const Recusa casos[] = {
        {"tipo desconhecido", "7777", "C1", "C", "Processo não concluido. Registo sem Dados"},
        {"entidade sem código", "4900", "C2", "C", "Processo não concluido. Registo sem Dados"},
        {"tipo de entidade em minúsculas", "4900", "C1", "c", "Processo não concluido. Registo sem Dados"},
        {"emissor igual ao receptor", "4900", "C3", "C", "Processo não concluido. Registo sem Dados"},
        {"lista vazia", "0005", "C1", "C", "Processo não concluido. Registo sem Dados"},
        {"código de troca longo", "4900", "C4", "C", "\"CLIENTE-COM-11\" tem 14 caracteres"},
        {"documento inexistente", "0002", "", "", "Processo não concluido. Registo sem Dados"},
    };
    for (const Recusa& c : casos) {
        SCOPED_TRACE(c.nome);
        // The generator may rewrite the number it is given, so each case starts from the same one.
        QString numero = "404";
        EXPECT_FALSE(troca.Gera_Ficheiro_bln(c.tipo, "FT", numero, {}, "2014", "texto", c.entidade, c.cliFor));
        EXPECT_TRUE(troca.ultimaFalha().contains(QString::fromUtf8(c.motivo))) << troca.ultimaFalha().toStdString();
        // Each refusal comes after the configuration is opened and data loading starts, and the
        // log is marked as failed.
        EXPECT_TRUE(registo.cabecalho.startsWith("Abrindo Configurações ...\r\nCarregando Dados...\r\n"));
        EXPECT_TRUE(registo.falhou);
        semFila();
    }
}

// Without a configuration row the log stops after the invalid-settings line and is not marked as
// failed, unlike the refusals that come after loading.
TEST_F(Gerador, SemConfiguracaoNaoAbreATroca) {
    ASSERT_TRUE(srv.lig().executar("DELETE FROM TarvoComNet_Config"));
    EXPECT_FALSE(gerar("4900", {}, "x", "C1", "C"));
    EXPECT_EQ(registo.cabecalho, "Abrindo Configurações ...\r\nConfigurações Gerais da TarvoComNet Inválidas!\r\n");
    EXPECT_FALSE(registo.falhou);
    semFila();
}

// A company whose settings lack its own code is told so, whatever it sends;
// only the 9000 request, which asks for a code, goes out without one.
TEST_F(Gerador, SemCodigoDaEmpresaNasConfiguracoes) {
    // A document exists, so the 0002 case fails on the missing company code and not on a missing
    // document.
    documento({});
    ASSERT_TRUE(srv.lig().executar("UPDATE TarvoComNet_Config SET Codigo=NULL"));
    // With errors shown, each refusal also raises exactly one prompt carrying the same reason.
    troca.setMostrarErros(true);
    const Recusa casos[] = {
        {"aviso a um cliente", "4900", "C1", "C", ""},
        {"documento", "0002", "", "", ""},
        {"mensagem reservada", "9009", "", "", ""},
    };
    for (const Recusa& c : casos) {
        SCOPED_TRACE(c.nome);
        Prompt::RespostasGravadas r;
        QString numero = "9";
        EXPECT_FALSE(
            troca.Gera_Ficheiro_bln(c.tipo, "FT", numero, {}, "2014", "texto", c.entidade, c.cliFor));
        // The reason names the type, the column, the settings row and that the value is null.
        const QString motivo =
            QStringLiteral("A mensagem do tipo %1 não foi gerada: falta nas configurações da "
                           "TarvoComNet o código de troca da empresa (a coluna Codigo da linha "
                           "n.º 1 de TarvoComNet_Config está vazia (Nulo)).")
                .arg(c.tipo);
        EXPECT_EQ(troca.ultimaFalha(), motivo);
        EXPECT_TRUE(registo.falhou);
        ASSERT_EQ(r.pedidos().size(), 1u);
        EXPECT_TRUE(r.pedidos()[0].texto.contains(motivo)) << r.pedidos()[0].texto.toStdString();
        semFila();
    }
    // Type 9000 goes out without a company code, leaving one queued row.
    QString numero = "TMP9";
    EXPECT_TRUE(troca.Gera_Ficheiro_bln("9000", {}, numero, {}, {}, {})) << troca.ultimaFalha().toStdString();
    EXPECT_EQ(fila().size(), 1u);
}

TEST_F(Gerador, ValoresQueNaoCabemParamAConstrucao) {
    // An 11-digit control value cannot be right-aligned into its 10-character field, so the build
    // stops with campo's sentence.
    documento({{"HashControl", 12345678901LL}});
    EXPECT_FALSE(gerar("5002", "9", {}, {}, {}, "FT", "2014"));
    EXPECT_EQ(troca.ultimaFalha(), "A mensagem do tipo 5002 não foi gerada: o valor \"12345678901\" do campo Controlo "
                                   "da Assinatura tem 11 caracteres e o campo só leva 10.");
    semFila();
    // The first document is removed before the next, which has the same type, number and year.
    ASSERT_TRUE(srv.lig().executar("DELETE FROM movcliente"));
    // A quantity with 15 integer digits passes the 18 characters of a line amount; the reason
    // names the column.
    documento({}, {{"QuantNormal", 123456789012345.0}});
    EXPECT_FALSE(gerar("0002", "9", {}, {}, {}, "FT", "2014"));
    EXPECT_TRUE(troca.ultimaFalha().contains("QuantNormal")) << troca.ultimaFalha().toStdString();
    semFila();
}

TEST_F(Gerador, TextoForaDoCodigoDePaginaNaoViaja) {
    // The check mark cannot be written in the exchange's code page, so the message is refused and
    // the reason gives its code point.
    EXPECT_FALSE(gerar("4900", {}, "visto ✓", "C1", "C"));
    EXPECT_TRUE(troca.ultimaFalha().contains("U+2713")) << troca.ultimaFalha().toStdString();
    semFila();
}

TEST_F(Gerador, AnexosEmFalta) {
    QTemporaryDir dir;
    // The attachment holds a NUL and a 0xff byte; the explicit length of 10 keeps the bytes after
    // the NUL.
    const QString anexo = dir.filePath("guia.pdf");
    escrever(anexo, QByteArray("%PDF-1.4\x00\xff", 10));
    QString numero;
    // A first attachment path that does not exist refuses the whole message, naming the file.
    EXPECT_FALSE(troca.Gera_Ficheiro_bln("1006", {}, numero, {}, {}, "ficheiro", "C1", "C", false,
                                         dir.filePath("nao-existe.pdf"), "x.pdf"));
    EXPECT_TRUE(troca.ultimaFalha().contains("nao-existe.pdf")) << troca.ultimaFalha().toStdString();
    semFila();
    // Only the second attachment given: only Anexo2 holds a file, byte for byte.
    EXPECT_TRUE(troca.Gera_Ficheiro_bln("1006", {}, numero, {}, {}, "ficheiro", "C1", "C", false, {}, {}, anexo,
                                        "guia.pdf"));
    const auto q = fila();
    ASSERT_EQ(q.size(), 1u);
    // With no first attachment, Anexo1 stays null.
    EXPECT_TRUE(q[0].value("Anexo1").isNull());
    EXPECT_EQ(q[0].value("Anexo2").toByteArray(), QByteArray("%PDF-1.4\x00\xff", 10));
    EXPECT_EQ(q[0].value("NomeFicheiro2").toString(), "guia.pdf");
}

TEST_F(Gerador, SemLigacaoATrocaNadaFica) {
    // A wrong password, stored encrypted, makes the exchange database unreachable.
    ASSERT_TRUE(srv.lig().executar("UPDATE TarvoComNet_Config SET Password=?", {EDiv::Encrypt("errada")}));
    Prompt::RespostasGravadas r;
    troca.setMostrarErros(true);
    QString numero = "TMP9";
    EXPECT_FALSE(troca.Gera_Ficheiro_bln("9000", {}, numero, {}, {}, {}));
    EXPECT_TRUE(troca.ultimaFalha().startsWith("Não foi possível a ligação à base de dados TarvoComNet!"));
    ASSERT_EQ(r.pedidos().size(), 1u);
    // The prompt is titled with the step that opens the exchange database connection.
    EXPECT_EQ(r.pedidos()[0].titulo, "Kilmo -> Abrir a Ligação à Base de Dados TarvoComNet");
    semFila();
    // The temporary code is kept only with its message.
    EXPECT_EQ(srv.lig().escalar("SELECT CodigoTMP FROM TarvoComNet_Config")->toString(), "");
    ASSERT_TRUE(srv.lig().executar("UPDATE TarvoComNet_Config SET Password=?", {EDiv::Encrypt(srv.password())}));
    numero = "TMP9";
    EXPECT_TRUE(troca.Gera_Ficheiro_bln("9000", {}, numero, {}, {}, {}));
    // On success the caller's number is replaced by the returned ten-character value, while TMP9
    // is stored as the company's temporary code.
    EXPECT_EQ(numero, "XXXXXXXXXX");
    EXPECT_EQ(srv.lig().escalar("SELECT CodigoTMP FROM TarvoComNet_Config")->toString(), "TMP9");
}

// A 9000 request killed between its two writes: the company's temporary code
// written and the queue row held back by another process's write on the
// exchange database. No request may wait in the queue under a code the
// company does not hold, and the next run queues it.
TEST_F(Gerador, IdentificacaoTemporariaMortaEntreAsDuasEscritas) {
    // The pipe tells the child when the exchange database is held, so it only starts building once
    // its queue write has to wait.
    int canal[2];
    ASSERT_EQ(pipe(canal), 0);
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        // The child builds with connections of its own, once the exchange
        // database is held.
        close(canal[1]);
        char c;
        // Exit codes 2 and 3 mark setup failures in the child, apart from 0 and 1 for the
        // generator's result.
        if (read(canal[0], &c, 1) != 1) _exit(2);
        db::Ligacao empresa;
        if (!empresa.abrir(srv.params())) _exit(3);
        // The child works on a company connection it opened itself, placed in ConnEmpresa, not on
        // the one inherited from the parent.
        ConnEmpresa = empresa;
        QString numero = "TMP9";
        _exit(troca.Gera_Ficheiro_bln("9000", {}, numero, {}, {}, {}) ? 0 : 1);
    }
    close(canal[0]);
    // Whatever way the test ends, the child is killed and reaped.
    int estado = 0;
    bool reaped = false;
    // Kills and reaps the child at most once; reaped records whether waitpid collected it.
    const auto matar = [&] {
        if (reaped) return;
        kill(filho, SIGKILL);
        reaped = waitpid(filho, &estado, 0) == filho;
    };
    // Its destructor runs matar whenever the test leaves this scope, a failed ASSERT included, so
    // no child outlives the test.
    struct Fim {
        std::function<void()> f;
        ~Fim() { f(); }
    } fim{matar};

    db::ParamLigacao pt = srv.params();
    pt.baseDados = "TarvoComNet";
    db::Ligacao ocupada;
    ASSERT_TRUE(ocupada.abrir(pt)) << ocupada.lastError().mensagem.toStdString();
    ASSERT_TRUE(ocupada.iniciarTransacao());
    // An update on FicheirosEnviar inside an open transaction, so the child's write to the queue
    // waits until this transaction ends.
    ASSERT_TRUE(ocupada.executar("UPDATE FicheirosEnviar SET Tentativas=Tentativas"));
    // One byte releases the child.
    ASSERT_EQ(write(canal[1], "x", 1), 1);
    close(canal[1]);

    // The code reaches the company while the queue is held; the child dies there.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool escrito = false;
    // Polls every 20 ms for at most 20 seconds; at each check the child must still be running,
    // blocked on the queue, until CodigoTMP reads TMP9.
    while (!escrito && std::chrono::steady_clock::now() < limite) {
        ASSERT_EQ(waitpid(filho, &estado, WNOHANG), 0) << "o processo acabou antes do tempo: " << estado;
        escrito = srv.lig().escalar("SELECT CodigoTMP FROM TarvoComNet_Config")->toString() == "TMP9";
        if (!escrito) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(escrito) << "o pedido esperava pela fila sem o código temporário guardado na empresa";
    matar();
    ASSERT_TRUE(reaped);
    // The child ended by the SIGKILL, not by returning.
    EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL);
    // Rolling back releases the queue; the killed run left no queued row.
    ASSERT_TRUE(ocupada.anularTransacao());
    ocupada.fechar();
    semFila();

    QString numero = "TMP9";
    EXPECT_TRUE(troca.Gera_Ficheiro_bln("9000", {}, numero, {}, {}, {})) << troca.ultimaFalha().toStdString();
    EXPECT_EQ(fila().size(), 1u);
    EXPECT_EQ(srv.lig().escalar("SELECT CodigoTMP FROM TarvoComNet_Config")->toString(), "TMP9");

    // A request the queue refuses leaves the company with the code it had.
    ASSERT_TRUE(tcn.executar("DROP TABLE FicheirosEnviar"));
    numero = "TMP10";
    EXPECT_FALSE(troca.Gera_Ficheiro_bln("9000", {}, numero, {}, {}, {}));
    EXPECT_TRUE(troca.ultimaFalha().startsWith("A mensagem do tipo 9000 não foi guardada na fila de envio"))
        << troca.ultimaFalha().toStdString();
    EXPECT_EQ(srv.lig().escalar("SELECT CodigoTMP FROM TarvoComNet_Config")->toString(), "TMP9");
}

TEST_F(Gerador, CodigosDevolvidosComoAMensagemOsLeva) {
    documento({});
    // The number has trailing blanks; the caller's variable comes back as "9", and the queued
    // row's NumDocumento matches it.
    QString numero = "9  ";
    EXPECT_TRUE(troca.Gera_Ficheiro_bln("0002", "FT", numero, {}, "2014", {}));
    // The document and its lines are found by the number as given; it comes
    // back as the message carries it.
    EXPECT_EQ(numero, "9");
    EXPECT_EQ(fila().at(0).value("NumDocumento").toString(), "9");
}

} // namespace
