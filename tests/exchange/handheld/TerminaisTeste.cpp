// The hand-held export run end to end on an embedded company, with the
// exchange database beside it: the files byte for byte against their golden
// copies, the queued row, the refusals, the busy lock, a NULL, a value too
// long, the job's wait and its bound.
#include "../BaseTroca.h"
#include "exchange/handheld/AgentePDA.h"
#include "exchange/handheld/RegistosPDA.h"
#include "core/ProgramaCorrente.h"
#include "platform/Definicoes.h"
#include "ui/dialogos/frmProcessando.h"
#include "support/DiscoLimitado.h"
#include "support/Ficheiros.h"

#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace {

using namespace teste;

// A job that takes the salesman's configuration row away when it starts and
// puts it back at the n-th check (never when n is 0), on a clock of its own.
struct AgenteTeste : PDA::AgenteServidor {
    // The connection through which the job takes the configuration row away and puts it back. The
    // fixture sets it.
    db::Ligacao* lig = nullptr;
    QString vendedor;
    // The count of checks at which the row is restored. Checks are counted from 1, so 0 never
    // restores it.
    int repoeNaVerificacao = 1;
    int verificacoes = 0;
    // A clock of the agent's own. Each wait moves it on by the seconds asked, so the sender's time
    // bound is measured with no real sleep.
    qint64 ms = 1000000;
    QString job;
    // The saved row without NumRegisto, so that it can be inserted again under a fresh key.
    QVariantMap guardada;
    // Runs after each check, so a test can act while a run is waiting.
    std::function<void()> aoEsperar;

    // Records the job name, saves the salesman's configuration row and deletes it, and always
    // reports Iniciado. The sender then waits for the row to come back.
    Inicio iniciar(const QString& nomeJob, QString&) override {
        job = nomeJob;
        db::Recordset rs = lig->abrirRs("SELECT * FROM PDA_Config WHERE Vendedor=?", {vendedor});
        for (int i = 0; i < rs.numCampos(); ++i)
            if (rs.campo(i).nome != "NumRegisto") guardada.insert(rs.campo(i).nome, rs.valor(i));
        rs.fechar();
        EXPECT_TRUE(lig->executar("DELETE FROM PDA_Config WHERE Vendedor=?", {vendedor}));
        return Inicio::Iniciado;
    }
    // Moves the clock on instead of sleeping. The stop flag is not read.
    void esperar(int segundos, const bool&) override {
        ms += qint64(segundos) * 1000;
        if (++verificacoes == repoeNaVerificacao) EXPECT_TRUE(lig->inserirLinha("PDA_Config", guardada));
        if (aoEsperar) aoEsperar();
    }
    qint64 agoraMs() override { return ms; }
};

// Picks the SQL type for a layout column. Numero fields are int, and outside PDA_Config a name
// with "Data" is datetime. Outside PDA_Config, a name in the list that is at least 6 wide is
// numeric(18,4). Everything else is varchar(100), so a 6-wide Preco is numeric in PDA_Clientes but
// text in PDA_Config.
QString tipoColuna(const QString& tabela, const PDA::Campo& c) {
    const QString n = QString::fromLatin1(c.coluna);
    if (c.lado == PDA::Lado::Numero) return "int";
    if (tabela != "PDA_Config" && n.contains("Data")) return "datetime";
    static const QRegularExpression numero(
        "^(Preco|PrecoVenda\\d|Desconto\\d|Desc\\dDigit|PrecoDigit|Saldo|LimiteCredito|TaxaIva|Existencia|Qty.*|"
        "UltPreco.*|DescontoPer\\d|IvaTaxa|PrecoMedioCusto|ValorImposto|TotalDoc|SaldoDoc|Quantidade|Limite.*|BonusQuantidade)$");
    if (tabela != "PDA_Config" && c.largura >= 6 && numero.match(n).hasMatch()) return "numeric(18,4)";
    return "varchar(100)";
}

class Terminais : public BaseTroca {
protected:
    // The fixture creates the configuration table and every step table of files 5014, 5016 and
    // 5025. criar skips a table that already exists. It then installs the test agent, adds V2's
    // configuration once and calls repor for V1.
    Terminais() {
        qputenv("TMPDIR", temp.path().toUtf8());
        strSessaoEmpresa = srv.empresa();
        strSessaoServidor = srv.servidor();
        strSessaoLogin = srv.login();
        strSessaoPassword = srv.password();
        strSessaoTipoAutentica = "SQL";
        criar("PDA_Config", PDA::layoutConfiguracao());
        for (const char* tipo : {"5014", "5016", "5025"})
            for (const PDA::Passo& p : PDA::ficheiroDoTipo(tipo)->passos) criar(p.tabela, *p.layout);
        EXPECT_TRUE(l().executar("CREATE TABLE TarvoComNetTabelasEnviar (NumRegisto INTEGER PRIMARY KEY "
                                 "AUTOINCREMENT, Chave varchar(100), Automatico varchar(1))"));
        agente.lig = &srv.lig();
        agente.vendedor = "V1";
        PDA::instalarAgente(&agente);
        inserir("PDA_Config", PDA::layoutConfiguracao(), "V2", 0);
        repor();
    }
    // The terminal's client, its send order and its salesman's configuration.
    void repor() {
        // Resets client PDA1 (address TERM1, salesman V1), its automatic-allowed order
        // "PDA_ClientesPDA1" and V1's configuration. V2's row is left in place.
        EXPECT_TRUE(l().executar("DELETE FROM Clientes"));
        EXPECT_TRUE(l().executar("DELETE FROM TarvoComNetTabelasEnviar"));
        EXPECT_TRUE(l().executar("DELETE FROM PDA_Config WHERE Vendedor='V1'"));
        EXPECT_TRUE(l().inserirLinha("Clientes", {{"Codigo", "PDA1"}, {"Descricao", "Terminal 1"},
                                                  {"ID_TarvoComNet", "TERM1"}, {"Vendedor", "V1"}}));
        EXPECT_TRUE(l().inserirLinha("TarvoComNetTabelasEnviar", {{"Chave", "PDA_ClientesPDA1"}, {"Automatico", "S"}}));
        inserir("PDA_Config", PDA::layoutConfiguracao(), "V1", 0);
    }
    ~Terminais() override {
        // Uninstalls the agent before the member agente is destroyed, so no pointer to it stays
        // installed.
        PDA::instalarAgente(nullptr);
        qunsetenv("TMPDIR");
        for (QString* s : {&strSessaoEmpresa, &strSessaoServidor, &strSessaoLogin, &strSessaoPassword,
                           &strSessaoTipoAutentica})
            s->clear();
    }

    db::Ligacao& l() { return srv.lig(); }

    void criar(const QString& tabela, const PDA::Layout& layout) {
        if (l().existeTabela(tabela)) return;
        // Every table gets NumRegisto and Vendedor, then one column per layout field.
        QString sql = "CREATE TABLE " + tabela + " (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, Vendedor varchar(5)";
        for (const PDA::Campo& c : layout) sql += ", " + QString::fromLatin1(c.coluna) + " " + tipoColuna(tabela, c);
        ASSERT_TRUE(l().executar(sql + ")")) << l().lastError().mensagem.toStdString();
    }

    // A row whose texts are the column's name cut to the field, numbers and
    // dates that vary with n; `outros` replaces values.
    void inserir(const QString& tabela, const PDA::Layout& layout, const QString& vendedor, int n,
                 const QVariantMap& outros = {}) {
        // Worked example for n = 1: a 10-wide text field Codigo gives "Codigo" + "1" = "Codigo1",
        // and a 3-wide one gives "Co1". Ints are 2+n, dates fall on day 5+n, 6-wide numbers are
        // 12.5+n and wider ones are 1500.25·(n+1).
        QVariantMap m{{"Vendedor", vendedor}};
        for (const PDA::Campo& c : layout) {
            const QString col = QString::fromLatin1(c.coluna), tipo = tipoColuna(tabela, c);
            QVariant v;
            if (tipo == "int") v = 2 + n;
            else if (tipo == "datetime") v = QDateTime(QDate(2014, 3, 5 + n), QTime(0, 0));
            else if (tipo.startsWith("numeric")) v = c.largura == 6 ? 12.5 + n : 1500.25 * (n + 1);
            else v = (col.left(c.largura - 1) + QString::number(n)).right(c.largura);
            m.insert(col, v);
        }
        // Only columns the layout has are replaced, so "Descricao" is ignored in tables without
        // it.
        for (auto it = outros.begin(); it != outros.end(); ++it)
            if (m.contains(it.key())) m.insert(it.key(), it.value());
        ASSERT_TRUE(l().inserirLinha(tabela, m)) << tabela.toStdString() << " " << l().lastError().mensagem.toStdString();
    }

    // Two rows of the salesman (the second first in the table's order where
    // it can be) and one of another salesman, in every table of the file.
    void preencher(const char* tipo) {
        // Zulmira (n=2) is inserted before Alberto (n=1), so insertion order differs from the
        // file's order. V2's row must not appear in V1's file.
        for (const PDA::Passo& p : PDA::ficheiroDoTipo(tipo)->passos) {
            ASSERT_TRUE(l().executar(QStringLiteral("DELETE FROM ") + p.tabela));
            inserir(p.tabela, *p.layout, "V1", 2, {{"Descricao", "Zulmira"}});
            inserir(p.tabela, *p.layout, "V1", 1, {{"Descricao", "Alberto"}});
            inserir(p.tabela, *p.layout, "V2", 3);
        }
    }

    bool enviar(QString cliente, QString tipo, bool automatico = false) {
        return troca.Enviar_Tabela_Para_TARVO_PDA_bln(cliente, tipo, automatico);
    }
    // Joins the texts of all prompts, for failure output.
    QString mensagens() const {
        QStringList r;
        for (const auto& p : respostas.pedidos()) r << p.texto;
        return r.join("\n");
    }

    QTemporaryDir temp;
    DefinicoesTeste definicoes;
    Prompt::RespostasGravadas respostas;
    AgenteTeste agente;
};

TEST_F(Terminais, FicheirosByteAByteComOOuroEAFila) {
    // With WT_OURO_NOVO set, the golden files are first rewritten from this run's output, so the
    // comparison that follows matches by construction.
    const bool regenerar = qEnvironmentVariableIsSet("WT_OURO_NOVO");
    struct Caso {
        const char* tipo;
        const char* ficheiro;
        const char* descricao;
    };
    const std::vector<Caso> casos{{"5014", "Tabelas_PDA.txt", "Tabela para PDA"},
                                  {"5016", "Tabelas_PDA_REC.txt", "Tabela para PDA (RecMovel)"},
                                  {"5025", "Tabelas_PDA_VET.txt", "Tabela para PDA"}};
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        preencher(c.tipo);
        // Resets the agent so that each run restores the row at its first check. One check must
        // then be enough.
        agente.verificacoes = 0;
        agente.guardada.clear();
        ASSERT_TRUE(enviar("PDA1", c.tipo)) << mensagens().toStdString();
        EXPECT_EQ(agente.job, "QuorvantTST1 - Export to PDA - (Vendedor V1)");
        EXPECT_EQ(agente.verificacoes, 1);
        const auto linhas = fila();
        // Each file adds one queued row, so after the k-th case the queue holds k rows and the
        // last one is this file's.
        ASSERT_EQ(int(linhas.size()), ++n);
        const QVariantMap& q = linhas.back();
        const QByteArray anexo = q.value("Anexo1").toByteArray();
        const QString ouro = fonte(QStringLiteral("tests/exchange/ouro/") + c.ficheiro);
        if (regenerar) escrever(ouro, anexo);
        EXPECT_EQ(anexo, lerTudo(ouro));
        EXPECT_EQ(q.value("Tipo").toString(), c.tipo);
        EXPECT_EQ(q.value("Receptor").toString(), "TERM1");
        EXPECT_EQ(q.value("NomeFicheiro1").toString(), c.ficheiro);
        EXPECT_TRUE(decifrado(q).contains(c.descricao));
        // The file also stays in TMPDIR/TarvoComNetPDA, with the same bytes as the attachment.
        EXPECT_EQ(lerTudo(QDir(temp.path()).filePath(QStringLiteral("TarvoComNetPDA/") + c.ficheiro)), anexo);
        EXPECT_TRUE(respostas.pedidos().empty()) << mensagens().toStdString();
    }
}

// Every refusal answers false, shows nothing and queues nothing.
TEST_F(Terminais, Recusas) {
    struct Caso {
        const char* nome;
        QStringList sql;
        QString cliente = "PDA1";
        bool automatico = false;
    };
    // In the last case the client code is PD_1 and the order key is PDA_ClientesPDX1. The refusal
    // shows that "_" is not taken as a wildcard when the key is looked up.
    const std::vector<Caso> casos{
        {"cliente em branco", {}, "  "},
        {"cliente sem endereço", {"UPDATE Clientes SET ID_TarvoComNet=''"}},
        {"sem ordem de envio", {"DELETE FROM TarvoComNetTabelasEnviar"}},
        {"só manual e pedido automático", {"UPDATE TarvoComNetTabelasEnviar SET Automatico='N'"}, "PDA1", true},
        {"cliente sem vendedor", {"UPDATE Clientes SET Vendedor=''"}},
        {"vendedor sem configuração", {"DELETE FROM PDA_Config WHERE Vendedor='V1'"}},
        {"código com _ lido à letra",
         {"UPDATE Clientes SET Codigo='PD_1'", "UPDATE TarvoComNetTabelasEnviar SET Chave='PDA_ClientesPDX1'"},
         "PD_1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        repor();
        for (const QString& q : c.sql) ASSERT_TRUE(l().executar(q)) << q.toStdString();
        agente.job.clear();
        EXPECT_FALSE(enviar(c.cliente, "5014", c.automatico));
        // An empty job name proves the job never started.
        EXPECT_TRUE(agente.job.isEmpty());
        EXPECT_TRUE(fila().empty());
        EXPECT_TRUE(respostas.pedidos().empty()) << mensagens().toStdString();
    }
    // After all the refusals, a clean reset sends, so each refusal came from its own change.
    repor();
    EXPECT_TRUE(enviar("PDA1", "5014")) << mensagens().toStdString();
}

TEST_F(Terminais, SoManualComPedidoDoUtilizadorEnvia) {
    // A manual-only order still sends when the user asks for it (automatico false).
    ASSERT_TRUE(l().executar("UPDATE TarvoComNetTabelasEnviar SET Automatico='N'"));
    EXPECT_TRUE(enviar("PDA1", "5014", false)) << mensagens().toStdString();
    ASSERT_EQ(fila().size(), 1u);
    // Record A alone, ended by CR LF.
    const QByteArray anexo = fila()[0].value("Anexo1").toByteArray();
    // No step table was filled, so only record A is written: 612 bytes, with the CR LF included.
    EXPECT_EQ(anexo.size(), 612);
    EXPECT_TRUE(anexo.startsWith("A") && anexo.endsWith("\r\n"));
}

// An export of the same salesman under way on another workstation: its lock is held.
TEST_F(Terminais, ExportacaoEmCursoRecusa) {
    // Another connection holds the lock named after salesman V1 and the company. The run is
    // refused before the job starts, and it sends once the lock is released.
    db::Ligacao outra = srv.ligar();
    ASSERT_TRUE(outra.tomarTravao("PDAV1QuorvantTST1"));
    EXPECT_FALSE(enviar("PDA1", "5014"));
    EXPECT_TRUE(agente.job.isEmpty());
    EXPECT_TRUE(fila().empty());
    outra.libertarTravao("PDAV1QuorvantTST1");
    EXPECT_TRUE(enviar("PDA1", "5014")) << mensagens().toStdString();
}

TEST_F(Terminais, NuloOuValorLongoTerminaSemEnviar) {
    struct Caso {
        const char* nome;
        const char* sql;
        const char* mensagem;
    };
    // The changes are not undone between cases. Each later case therefore puts its fault in an
    // earlier record (letter A before B before L) or resets the previous bad column, and its
    // message is the one reported. Alberto is record 1 and Zulmira record 2, although Zulmira's
    // row was inserted first.
    const std::vector<Caso> casos{
        {"nulo", "UPDATE PDA_PagaComo SET Descricao=NULL WHERE Descricao='Zulmira'",
         "Campo com conteúdo Nulo: a coluna Descricao da tabela PDA_PagaComo (registo 2 da letra L do ficheiro "
         "\"Tabelas_PDA.txt\") não tem valor."},
        {"longo", "UPDATE PDA_Clientes SET Codigo='12345678901' WHERE Descricao='Alberto'",
         "O valor \"12345678901\" de a coluna Codigo da tabela PDA_Clientes (registo 1 da letra B do ficheiro "
         "\"Tabelas_PDA.txt\") tem 11 caracteres e o campo só tem 10"},
        // The numbers of decimals are one character each.
        {"decimais 10", "UPDATE PDA_Config SET DecimaisQuantidade=10 WHERE Vendedor='V1'",
         "A coluna DecimaisQuantidade da tabela PDA_Config (registo 1 da letra A do ficheiro \"Tabelas_PDA.txt\") "
         "tem o valor \"10\": o número de decimais é um só algarismo, de 0 a 9."},
        {"decimais -1", "UPDATE PDA_Config SET DecimaisQuantidade=-1 WHERE Vendedor='V1'",
         "A coluna DecimaisQuantidade da tabela PDA_Config (registo 1 da letra A do ficheiro \"Tabelas_PDA.txt\") "
         "tem o valor \"-1\""},
        {"decimais gerais 100", "UPDATE PDA_Config SET DecimaisQuantidade=3, DecimaisGeral=100 WHERE Vendedor='V1'",
         "A coluna DecimaisGeral da tabela PDA_Config (registo 1 da letra A do ficheiro \"Tabelas_PDA.txt\") "
         "tem o valor \"100\""},
        {"decimais de preço 12", "UPDATE PDA_Config SET DecimaisPreco=12, DecimaisGeral=2 WHERE Vendedor='V1'",
         "A coluna DecimaisPreco da tabela PDA_Config"},
    };
    preencher("5014");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(l().executar(c.sql)) << l().lastError().mensagem.toStdString();
        respostas.limpar();
        agente.verificacoes = 0;
        agente.guardada.clear();
        EXPECT_FALSE(enviar("PDA1", "5014"));
        EXPECT_TRUE(fila().empty());
        // Each failure shows exactly one prompt.
        ASSERT_EQ(respostas.pedidos().size(), 1u);
        EXPECT_TRUE(respostas.pedidos()[0].texto.contains(QString::fromUtf8(c.mensagem))) << mensagens().toStdString();
        // No file is left under the final name.
        EXPECT_FALSE(QFile::exists(QDir(temp.path()).filePath("TarvoComNetPDA/Tabelas_PDA.txt")));
    }
}

// What a run killed at the rename of its file left in the folder goes with
// the next run; a file still open, one changed since the run began, and
// names of other forms stay.
TEST_F(Terminais, RestosDeUmaExecucaoInterrompidaApagados) {
    // The first two leftovers, closed, older than the run and named "file.six characters", must be
    // removed. The others stay: one dated an hour ahead, one still open, one with an extra suffix,
    // and one that is not a PDA file name.
    const QDir pasta(QDir(temp.path()).filePath("TarvoComNetPDA"));
    ASSERT_TRUE(pasta.mkpath("."));
    const QDateTime agora = QDateTime::currentDateTime();
    std::vector<std::unique_ptr<QFile>> ficheiros;
    const auto criar = [&](const char* nome, qint64 segundos) -> QFile& {
        auto& f = *ficheiros.emplace_back(std::make_unique<QFile>(pasta.filePath(nome)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("resto de uma execução");
        f.flush();
        EXPECT_TRUE(f.setFileTime(agora.addSecs(segundos), QFileDevice::FileModificationTime));
        return f;
    };
    criar("Tabelas_PDA.txt.aB3xYz", -3600).close();
    criar("Tabelas_PDA_VET.txt.Q1w2E3", -60).close();
    criar("Tabelas_PDA_REC.txt.k9L8m7", 3600).close();
    // The QFile kept in ficheiros stays open throughout the run.
    criar("Tabelas_PDA.txt.Aberto", -3600); // still open
    criar("Tabelas_PDA.txt.antigo.bak", -3600).close();
    criar("Outro.txt.abcdef", -3600).close();
    ASSERT_TRUE(enviar("PDA1", "5014")) << mensagens().toStdString();
    EXPECT_EQ(pasta.entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"Outro.txt.abcdef", "Tabelas_PDA.txt", "Tabelas_PDA.txt.Aberto",
                           "Tabelas_PDA.txt.antigo.bak", "Tabelas_PDA_REC.txt.k9L8m7"}));
}

// The folder's disk is full: the message names the cause, nothing is queued
// and nothing is left in the folder.
TEST_F(Terminais, DiscoCheioNomeiaACausaENadaVaiParaAFila) {
    // A 256 KiB tmpfs takes the place of TMPDIR and is filled before the send. Without tmpfs the
    // test is skipped.
    DiscoLimitado disco(256 * 1024);
    if (!disco.tmpfs()) GTEST_SKIP() << "Sem tmpfs: o teste do disco cheio do ficheiro para PDA é ignorado.";
    qputenv("TMPDIR", disco.pasta().toUtf8());
    const QString pasta = QDir(disco.pasta()).filePath("TarvoComNetPDA");
    ASSERT_TRUE(QDir().mkpath(pasta));
    disco.encher();
    preencher("5014");
    EXPECT_FALSE(enviar("PDA1", "5014"));
    EXPECT_TRUE(fila().empty());
    EXPECT_TRUE(mensagens().contains("não há espaço livre no disco de " + pasta))
        << mensagens().toStdString();
    // No temporary file is left behind either.
    EXPECT_TRUE(QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// The queue refuses the file, or its database cannot be reached: the run
// tells it in one window, naming the file and the cause, as the program runs
// the generator (its own windows on).
TEST_F(Terminais, FilaRecusadaNumaSoJanelaComACausa) {
    struct Caso {
        const char* nome;
        std::function<void()> recusar;
        QString causa;
    };
    const std::vector<Caso> casos{
        {"fila recusa a linha", [&] { recusarFila(); }, QString::fromUtf8(kFilaRecusada)},
        {"ligação recusada",
         [&] {
             // A wrong stored password makes the login to the exchange database fail.
             ASSERT_TRUE(l().executar("UPDATE TarvoComNet_Config SET Password=?", {EDiv::Encrypt("errada")}));
         },
         "Falhou o início de sessão"},
    };
    preencher("5014");
    troca.setMostrarErros(true);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.recusar();
        respostas.limpar();
        agente.verificacoes = 0;
        agente.guardada.clear();
        EXPECT_FALSE(enviar("PDA1", "5014"));
        EXPECT_TRUE(fila().empty());
        EXPECT_TRUE(umaJanelaCom(respostas,
                                 {"Tabelas_PDA.txt", "A mensagem do tipo 5014 não foi guardada", c.causa}));
    }
}

// The job's end is the configuration row coming back; the wait is bounded.
TEST_F(Terminais, EsperaPeloTrabalhoELimite) {
    // The row comes back at the fourth check, so the run succeeds after four checks.
    agente.repoeNaVerificacao = 4;
    EXPECT_TRUE(enviar("PDA1", "5016")) << mensagens().toStdString();
    EXPECT_EQ(agente.verificacoes, 4);

    // Bounds the wait at 2 minutes, and the row never comes back. The run fails with one prompt
    // and the progress window closed. The single queued row is the first part's.
    ASSERT_TRUE(Definicoes::SaveSetting(ProgramaCorrente::nome(), "TarvoComNet", "EsperaJobPDAMinutos", "2"));
    agente.repoeNaVerificacao = 0;
    agente.verificacoes = 0;
    agente.guardada.clear();
    EXPECT_FALSE(enviar("PDA1", "5016"));
    EXPECT_EQ(agente.verificacoes, 24); // 2 minutes of checks five seconds apart
    EXPECT_EQ(fila().size(), 1u);
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_TRUE(mensagens().contains("não terminou em 2 minutos")) << mensagens().toStdString();
    EXPECT_FALSE(frmProcessando::existe());
}

// While a run waits for its job, a second request is refused.
TEST_F(Terminais, SegundoEnvioDuranteAEsperaRecusado) {
    // The row comes back at the second check, so the hook fires during the first check, while the
    // first run is waiting. The second request is refused with a message, and the first run still
    // sends.
    agente.repoeNaVerificacao = 2;
    int segundo = -1;
    agente.aoEsperar = [&] {
        if (segundo < 0) segundo = enviar("PDA1", "5014") ? 1 : 0;
    };
    EXPECT_TRUE(enviar("PDA1", "5014")) << mensagens().toStdString();
    EXPECT_EQ(segundo, 0);
    EXPECT_EQ(fila().size(), 1u);
    EXPECT_TRUE(mensagens().contains("Já está em curso um envio de tabelas para PDA"));
}

// The wait can be stopped from the progress window: nothing is sent.
TEST_F(Terminais, EsperaParadaNaJanelaDeProgresso) {
    // The row never comes back. At the third check the hook clicks the visible stop button, and
    // the run ends false with "foi interrompida".
    agente.repoeNaVerificacao = 0;
    agente.aoEsperar = [&] {
        if (agente.verificacoes != 3) return;
        auto* b = frmProcessando::instancia()->findChild<QPushButton*>("cmdPararPDA");
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisible());
        b->click();
    };
    EXPECT_FALSE(enviar("PDA1", "5014"));
    EXPECT_EQ(agente.verificacoes, 3);
    EXPECT_TRUE(fila().empty());
    EXPECT_TRUE(mensagens().contains("foi interrompida")) << mensagens().toStdString();
    EXPECT_FALSE(frmProcessando::existe());
}

// A type that names no file: the job runs, nothing is written or sent.
TEST_F(Terminais, TipoSemFicheiro) {
    // 5015 names no file. The job is started, so its name is recorded, but the run returns false,
    // queues nothing and closes the progress window.
    EXPECT_FALSE(enviar("PDA1", "5015"));
    EXPECT_FALSE(agente.job.isEmpty());
    EXPECT_TRUE(fila().empty());
    EXPECT_FALSE(frmProcessando::existe());
}

} // namespace
