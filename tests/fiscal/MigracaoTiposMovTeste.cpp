// The 2013 movement-type wizard: when it opens, its lock between
// workstations, its proposals, the editing of a substitute, the creation of
// the substitutes and the re-pointing of the configuration.
#include "core/KilmoTabelas.h"
#include "core/Sessao.h"
#include "fiscal/MigracaoTiposMov.h"
#include "fiscal/frmTabTipoMovAltera2013.h"
#include "platform/Prompt.h"
#include "platform/Relogio.h"
#include "support/BaseTeste.h"
#include "ui/listas/ListView.h"
#include "support/Capturar.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <functional>

using namespace MigracaoTiposMov;

namespace {

// Fixture that points the session globals at the test server, pins the clock and installs a prompt
// recorder, so every dialog the wizard raises is stored in `pedidos` and answered without a user.
class MigracaoTeste : public ::testing::Test {
protected:
    // The session globals are filled before anything runs. The clock starts on the first day of
    // the year in which, as DesfechosDoArranque shows, the wizard opens by itself.
    void SetUp() override {
        ConnEmpresa = srv.lig();
        strSessaoServidor = srv.servidor();
        strSessaoEmpresa = srv.empresa();
        strSessaoLogin = teste::ServidorTeste::login();
        strSessaoPassword = teste::ServidorTeste::password();
        strSessaoTipoAutentica = "SQL";
        strSessaoUtilizador = "01";
        dia(2013, 1, 1);
        // The recorder answers each question (Pergunta) with `resposta`, which tests set to 1 to
        // accept or 2 to refuse, and answers any other kind with 1. The handler it replaces is
        // kept so that TearDown can put it back.
        anterior = Prompt::instalar([this](const Prompt::Pedido& p) {
            pedidos.push_back(p);
            return p.tipo == Prompt::Tipo::Pergunta ? resposta : 1;
        });
        // Seeds two situations, 'A' with Movimenta 1 and 'X' with Movimenta 0. tipo() defaults to
        // 'A', and the tests expect replaced types and newly created substitutes to carry 'X'.
        sql("INSERT INTO TabSituacao (Codigo, Descricao, Movimenta) VALUES ('A', 'Activa', 1), ('X', 'Bloqueada', 0)");
    }
    // Restores the prompt handler first, so a later test does not record into this fixture's
    // vector. It then frees the pinned clock and drops the session connection.
    void TearDown() override {
        Prompt::instalar(anterior);
        Relogio::libertar();
        ConnEmpresa = db::Ligacao();
    }

    // Every time-dependent case calls this before arrancar(), always at 10:00 of the given day.
    static void dia(int a, int m, int d) { Relogio::fixar(QDateTime(QDate(a, m, d), QTime(10, 0))); }
    // ASSERT_TRUE inside a void helper only leaves the helper. A failed statement marks the test
    // failed, prints the SQL and the driver's message, and lets the caller go on.
    void sql(const QString& s, const QVariantList& p = {}) {
        ASSERT_TRUE(srv.lig().executar(s, p)) << s.toStdString() << ": " << srv.lig().lastError().mensagem.toStdString();
    }
    // Gives an invalid QVariant when the query yields no value. In that case texto() returns ""
    // and toInt() returns 0.
    QVariant valor(const QString& s, const QVariantList& p = {}) {
        auto v = srv.lig().escalar(s, p);
        return v ? *v : QVariant();
    }
    QString texto(const QString& s, const QVariantList& p = {}) { return valor(s, p).toString(); }
    // Inserts a movement type with the description "Tipo " plus its code, UltNumero 57 and
    // AfectaStk 'S-'. ObrigatorioCriaERepontaTudo checks that a copy resets the first and keeps
    // the second. Passing jaExistia 0 makes a type look like one created by the equivalences.
    void tipo(const QString& codigo, const QString& classifica, const QString& afecta, const QString& substitui = {},
              const QString& modulo = "CL", int jaExistia = 1, const QString& situacao = "A") {
        sql("INSERT INTO TabTipoMov (Codigo, Descricao, Modulo, AfectaCli, TipoMovClassifica, TipoSubstitui, "
            "JaExistiaAntesEquivalencias, Situacao, UltNumero, AfectaStk) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 57, 'S-')",
            {codigo, "Tipo " + codigo, modulo, afecta, classifica, substitui, jaExistia, situacao});
    }
    // Writes a setting through the same guardarDefinicao the code under test uses, so the rows
    // carry whatever tag that function gives them.
    void definir(const QString& chave, int v) { ASSERT_TRUE(guardarDefinicao(srv.lig(), chave, v)); }
    // Keeps the order in which the prompts were raised, so a test can compare whole lists.
    QStringList textos(Prompt::Tipo t) const {
        QStringList r;
        for (const auto& p : pedidos)
            if (p.tipo == t) r << p.texto;
        return r;
    }

    // Runs the entry; `acao` runs once the wizard is on screen (a wizard that
    // it leaves open is then closed). True when the wizard was shown.
    bool arrancar(const std::function<void(frmTabTipoMovAltera2013&)>& acao = {}) {
        bool mostrado = false;
        // The 5 ms timer ticks inside the event loop that runs while ShowFormArranque has not yet
        // returned. This is the only way the test reaches a wizard that the call keeps open.
        QTimer t;
        t.setInterval(5);
        QObject::connect(&t, &QTimer::timeout, [&] {
            frmTabTipoMovAltera2013* f = frmTabTipoMovAltera2013::instancia();
            // Skips ticks while the form is busy, so `acao` never acts on a form that is still
            // loading or is being refused.
            if (!f || !f->isVisible() || f->blnProcessoOcupado) return; // the refusal closes it by itself
            // Stops before `acao` runs, because `acao` may raise prompts or close the form. A
            // second tick must not re-enter meanwhile.
            t.stop();
            mostrado = true;
            capturar(f, "frmTabTipoMovAltera2013");
            if (acao) acao(*f);
            // `acao` may already have closed or unloaded the wizard, for example through
            // cmdFechar_Click. done(0) is therefore only sent to the same instance while it is
            // still visible.
            if (frmTabTipoMovAltera2013::instancia() == f && f->isVisible()) f->done(0);
        });
        t.start();
        frmTabTipoMovAltera2013::ShowFormArranque();
        // Stops the timer again for the case where no wizard ever became visible and the timer is
        // still running.
        t.stop();
        // A refusal over the lock closes the form before any tick sees it. The message containing
        // "outro utilizador" is therefore also counted as shown.
        return mostrado || !textos(Prompt::Tipo::Mensagem).filter("outro utilizador").isEmpty();
    }
    // The lock as another workstation sees it: free when it can be taken.
    bool travaoLivre() {
        // A separate connection stands for another workstation. Creating the kTravao temporary
        // table succeeds only while nobody else holds it. Closing the connection gives back what
        // the check took, so the helper can be called repeatedly.
        db::Ligacao l = srv.ligar();
        const bool livre = Kilmo::Cria_Tabela_Temporaria(l, kTravao);
        l.fechar();
        return livre;
    }

    // Holds this test's server connection data.
    teste::ServidorTeste srv;
    // Holds every prompt raised since the last clear, in order.
    std::vector<Prompt::Pedido> pedidos;
    // Holds the answer given to questions: 1 accepts and 2 refuses.
    int resposta = 1;
    Prompt::Responder anterior;
};

// ---------------------------------------------------------------- the free codes and the situations

TEST(MigracaoCodigos, ProximoCodigoLivre) {
    // Builds 36 codes for the prefix FS and 36 for FA. The suffix order is A–Z and then 0–9, so
    // FSA comes first and FS9 last.
    QStringList fs, todos;
    for (QChar c : QString("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) fs << QString("FS") + c;
    for (QChar c : QString("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) todos << QString("FA") + c;
    todos += fs;
    // Traced cases. With nothing used the answer is FSA. With the first 35 FS codes used only FS9
    // is left. With all 36 used the answer falls to FAA. With all 72 used it is "". Lowercase
    // "fsa" and "Fsb" still block FSA and FSB.
    const struct {
        QStringList usados;
        QString esperado;
    } casos[] = {{{}, "FSA"},
                 {fs.mid(0, 35), "FS9"},
                 {fs, "FAA"},
                 {todos, ""},
                 {{"fsa", "Fsb"}, "FSC"}}; // the codes compare as the database does, case ignored
    for (const auto& c : casos) EXPECT_EQ(Proximo_CodigoLivre_str("FS", c.usados), c.esperado) << c.usados.size();
    // Each prefix has its own sequence: NCA being taken moves NC only to NCB.
    EXPECT_EQ(Proximo_CodigoLivre_str("NC", {"NCA"}), "NCB");
}

// Starting from an empty TabSituacao, loading the wizard creates 'A' blocked (Movimenta 0) and 'B'
// active with Utilizador '00'. Both descriptions end with the month name and year of the pinned
// clock.
TEST_F(MigracaoTeste, SituacoesCriadasAoCarregar) {
    sql("DELETE FROM TabSituacao");
    arrancar();
    EXPECT_EQ(texto("SELECT Descricao || '/' || Movimenta FROM TabSituacao WHERE Codigo='A'"),
              "Bloqueada (Janeiro 2013)/0");
    EXPECT_EQ(texto("SELECT Descricao || '/' || Movimenta || '/' || Utilizador FROM TabSituacao WHERE Codigo='B'"),
              "Activa (Janeiro 2013)/1/00");

    sql("DELETE FROM TabSituacao");
    // Fills codes A–Z, so the next free situation code is '0'. Cria_Situacao_str returns the code
    // it used, and a description with a quote is stored unchanged.
    for (QChar c : QString("ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        sql("INSERT INTO TabSituacao (Codigo, Movimenta) VALUES (?, 1)", {QString(c)});
    EXPECT_EQ(Cria_Situacao_str(srv.lig(), "O'Neil", 0), "0");
    EXPECT_EQ(texto("SELECT Descricao FROM TabSituacao WHERE Codigo='0'"), "O'Neil");
    // Once 1–9 are taken too, all 36 codes are used. Creation returns "" and inserts nothing, so
    // the count stays 36.
    for (QChar c : QString("123456789")) sql("INSERT INTO TabSituacao (Codigo, Movimenta) VALUES (?, 1)", {QString(c)});
    EXPECT_EQ(Cria_Situacao_str(srv.lig(), "Nova", 0), "");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TabSituacao").toInt(), 36);
}

// ---------------------------------------------------------------- when the wizard opens

TEST_F(MigracaoTeste, DesfechosDoArranque) {
    // A value of -1 means no setting row is written. `substitutoExiste` controls whether VD1's
    // substitute FSA is present. `mostra` is the expected result of arrancar(). `repontado` means
    // the configuration moves to FSA and VD1 is blocked.
    const struct {
        const char* caso;
        QDate data;
        int jaMostrou, jaUpdate; // -1: no setting
        bool substitutoExiste;
        bool mostra, repontado;
    } casos[] = {
        {"antes de 2013, tudo criado", {2012, 12, 31}, -1, -1, true, false, false},
        {"antes de 2013, falta um substituto", {2012, 12, 31}, 1, 1, false, true, false},
        {"2013, ainda não mostrado", {2013, 1, 1}, 0, -1, true, true, false},
        {"2013, mostrado, falta repontar", {2013, 1, 1}, 1, 0, true, false, true},
        {"2013, tudo feito", {2013, 2, 1}, 1, 1, true, false, false},
    };
    // Each case starts over from the same data: VD1 points at FSA and the configuration points at
    // VD1.
    for (const auto& c : casos) {
        sql("DELETE FROM TabTipoMov");
        sql("DELETE FROM UtilConfig_Div");
        sql("DELETE FROM UtilConfGeral");
        sql("INSERT INTO UtilConfGeral (utilizador, TipoFac) VALUES ('01', 'VD1')");
        tipo("VD1", "VD", "S+", "FSA");
        // The substitute is made as the wizard leaves it before re-pointing: created by the
        // equivalences (jaExistia 0) and blocked ('X').
        if (c.substitutoExiste) tipo("FSA", "FS", "S+", {}, "CL", 0, "X");
        if (c.jaMostrou >= 0) definir(kJaMostrou, c.jaMostrou);
        if (c.jaUpdate >= 0) definir(kJaUpdateTipos, c.jaUpdate);
        dia(c.data.year(), c.data.month(), c.data.day());
        EXPECT_EQ(arrancar(), c.mostra) << c.caso;
        EXPECT_EQ(texto("SELECT TipoFac FROM UtilConfGeral"), c.repontado ? "FSA" : "VD1") << c.caso;
        // Re-pointing also swaps the situations, so the old type VD1 ends up 'X'.
        EXPECT_EQ(texto("SELECT Situacao FROM TabTipoMov WHERE Codigo='VD1'"), c.repontado ? "X" : "A") << c.caso;
        if (c.repontado) EXPECT_EQ(definicao(kJaUpdateTipos), 1) << c.caso;
        // When neither path runs, UtilConfig_Div holds only the rows this case wrote. For the last
        // case that is 1 + 1 = 2; for the first it is 0.
        if (!c.mostra && !c.repontado)
            EXPECT_EQ(valor("SELECT COUNT(*) FROM UtilConfig_Div").toInt(),
                      (c.jaMostrou >= 0) + (c.jaUpdate >= 0))
                << c.caso << ": nothing written";
        EXPECT_TRUE(travaoLivre()) << c.caso << ": the lock is freed at unload";
    }
    // An empty list on or after 2013 with nothing shown yet: the wizard opens with empty boxes.
    sql("DELETE FROM TabTipoMov");
    sql("DELETE FROM UtilConfig_Div");
    // The "?" sentinel tells a callback that never ran apart from an empty box.
    QString caixa = "?";
    EXPECT_TRUE(arrancar([&](frmTabTipoMovAltera2013& f) {
        caixa = f.txtTipoSubstitui->text();
        EXPECT_EQ(f.numLinhas(), 0);
    }));
    EXPECT_EQ(caixa, "");
}

// A failing re-pointing leaves nothing of it, says so, and frees the lock.
TEST_F(MigracaoTeste, RepontamentoFalhadoNaoDeixaMeiaMigracao) {
    // Sets up VD1→FSA with both marks at "shown, not updated", so the start goes straight to the
    // silent re-pointing.
    tipo("VD1", "VD", "S+", "FSA");
    tipo("FSA", "FS", "S+", {}, "CL", 0, "X");
    sql("INSERT INTO UtilConfGeral (utilizador, TipoFac) VALUES ('01', 'VD1')");
    sql("INSERT INTO TabPatamaresDescontos (TipoMovimento) VALUES ('VD1')");
    definir(kJaMostrou, 1);
    definir(kJaUpdateTipos, 0);
    sql("DROP TABLE TabTipoObra"); // the last statement of a row fails
    // No window is expected. Every check after this one shows that the whole re-pointing was
    // rolled back.
    EXPECT_FALSE(arrancar());
    EXPECT_EQ(texto("SELECT TipoFac FROM UtilConfGeral"), "VD1");
    EXPECT_EQ(texto("SELECT Situacao FROM TabTipoMov WHERE Codigo='VD1'"), "A");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TabPatamaresDescontos").toInt(), 1);
    EXPECT_EQ(definicao(kJaUpdateTipos), 0);
    // Exactly one notice is expected, and it names the table whose statement failed.
    const QStringList avisos = textos(Prompt::Tipo::Informacao);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains("TabTipoObra")) << avisos[0].toStdString();
    EXPECT_TRUE(travaoLivre());
}

// ---------------------------------------------------------------- the lock between workstations

// Run by LockDoutroPosto as the other workstation: takes the lock and holds
// it until it is killed.
TEST(MigracaoTravaoFilho, DISABLED_Detem) {
    // The test skips without the variable, so running disabled tests by hand does not try to reach
    // a server.
    const QString pasta = qEnvironmentVariable("WT_MIGRACAO_SERVIDOR");
    if (pasta.isEmpty()) GTEST_SKIP();
    db::ParamLigacao p;
    p.servidor = pasta;
    p.baseDados = qEnvironmentVariable("WT_MIGRACAO_BASE");
    p.login = teste::ServidorTeste::login();
    p.password = teste::ServidorTeste::password();
    db::Ligacao l;
    ASSERT_TRUE(l.abrir(p));
    // The child takes the lock on its own connection, as a second workstation would.
    ASSERT_TRUE(Kilmo::Cria_Tabela_Temporaria(l, kTravao));
    // "DETIDO" is the handshake the parent waits for. The flush pushes it through the pipe at once
    // instead of leaving it in the stdio buffer.
    fputs("DETIDO\n", stdout);
    fflush(stdout);
    // Holds the lock for up to 600 × 100 ms = 60 s; the parent kills the child well before that.
    for (int i = 0; i < 600; ++i) QThread::msleep(100);
}

TEST_F(MigracaoTeste, TravaoDoutroPosto) {
    tipo("VD1", "VD", "S+");
    // The child is this same test binary, run with a filter that selects only the disabled holder
    // case.
    QProcess outro;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("WT_MIGRACAO_SERVIDOR", srv.servidor());
    env.insert("WT_MIGRACAO_BASE", srv.base());
    // The child runs one case of its own: not this shard's share of them.
    env.remove("GTEST_TOTAL_SHARDS");
    env.remove("GTEST_SHARD_INDEX");
    outro.setProcessEnvironment(env);
    outro.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=MigracaoTravaoFilho.DISABLED_Detem", "--gtest_also_run_disabled_tests"});
    QByteArray saida;
    while (!saida.contains("DETIDO") && outro.waitForReadyRead(60000)) saida += outro.readAllStandardOutput();
    ASSERT_TRUE(saida.contains("DETIDO")) << saida.toStdString();

    // The result is true only through the "outro utilizador" message path of arrancar(), since the
    // form never becomes usable.
    EXPECT_TRUE(arrancar());
    EXPECT_EQ(textos(Prompt::Tipo::Mensagem),
              QStringList{"Este processo já está a ser executado por outro utilizador!\rNão podem estar dois "
                          "utilizadores a executar este processo ao mesmo tempo!"});
    // The refused wizard is unloaded as well as hidden.
    EXPECT_EQ(frmTabTipoMovAltera2013::instancia(), nullptr);
    EXPECT_FALSE(travaoLivre()) << "the other workstation keeps its lock";

    // The holder stops abnormally: the wizard is free again.
    ::kill(pid_t(outro.processId()), SIGKILL);
    ASSERT_TRUE(outro.waitForFinished(60000));
    // Clears the recorded prompts so that the earlier refusal message does not count in the second
    // start.
    pedidos.clear();
    bool livre = false;
    // Reads the busy flag inside the form to confirm that this start took the lock itself.
    EXPECT_TRUE(arrancar([&](frmTabTipoMovAltera2013& f) { livre = !f.blnProcessoOcupado; }));
    EXPECT_TRUE(livre);
    EXPECT_TRUE(textos(Prompt::Tipo::Mensagem).isEmpty());
}

// Closing connBloqueio simulates losing the connection that holds the lock. On close, the wizard
// reports it, creates nothing and asks no confirmation.
TEST_F(MigracaoTeste, TravaoPerdidoComALigacao) {
    tipo("VD1", "VD", "S+");
    EXPECT_TRUE(arrancar([](frmTabTipoMovAltera2013& f) {
        f.connBloqueio.fechar(); // the connection that held the lock fails
        f.cmdFechar_Click();
    }));
    ASSERT_EQ(textos(Prompt::Tipo::Mensagem).size(), 1);
    EXPECT_TRUE(textos(Prompt::Tipo::Mensagem)[0].startsWith("Perdeu-se a ligação"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TabTipoMov").toInt(), 1) << "nothing created";
    EXPECT_TRUE(textos(Prompt::Tipo::Pergunta).isEmpty());
}

// ---------------------------------------------------------------- the list and its proposals

TEST_F(MigracaoTeste, ListaEPropostas) {
    // Because the lowercase code fsa exists, FSA counts as taken and the FS proposals start at
    // FSB.
    tipo("fsa", "FS", "S+", {}, "CL", 0); // an existing code in other capitals blocks FSA
    tipo("A1", "VD", "S+");
    tipo("A2", "TV", "S+", {}, "FC");
    tipo("A3", "TD", "S-");
    tipo("A4", "NC", "S-");
    // An empty or unknown kind is still listed and gets an FS proposal.
    tipo("A5", "", "S+");
    tipo("A6", "@@@", "S+");
    tipo("A7", "NC", "NA");
    tipo("A8", "FNC", "S+", "A1"); // an existing substitute stays
    tipo("B1", "NC", "S+");        // not listed: its kind is not among them
    // The B types stay out of the list for different reasons: another module (B2), created by the
    // equivalences (B3), or blocked (B4).
    tipo("B2", "VD", "S+", {}, "ST");
    tipo("B3", "VD", "S+", {}, "CL", 0);
    tipo("B4", "VD", "S+", {}, "CL", 1, "X");
    tipo("A9", "VD", "S+", "ZZZ"); // a substitute that names no type is dropped, then proposed
    // A8 is now a listed VD type. Its substitute A1 exists, so the row shows A1's description and
    // kind and JaCriado "1".
    sql("UPDATE TabTipoMov SET TipoMovClassifica='VD' WHERE Codigo='A8'");

    QStringList linhas;
    QString caixas, rotulo;
    bool todasMarcadas = true;
    EXPECT_TRUE(arrancar([&](frmTabTipoMovAltera2013& f) {
        for (int i = 1; i <= f.numLinhas(); ++i) {
            linhas << f.celula("Codigo", i) + ">" + f.celula("TipoSubstitui", i) + "|" +
                          f.celula("TipoSubstituiDesc", i) + "|" + f.celula("TipoSubstituiClassifica", i) + "|" +
                          f.celula("JaCriado", i);
            // Every listed row is expected to start checked.
            todasMarcadas = todasMarcadas && f.marcada(i);
        }
        // The label has the form " code - description", with a leading space.
        rotulo = f.lblTipoOld->text();
        caixas = f.txtTipoSubstitui->text() + "|" + f.txtTipoSubstituiDesc->text();
    }));
    // Proposals are handed out in list order, each prefix with its own counter: FSB, FSC, NCA,
    // NCB, FSD, FSE, NCC, FSF. A code proposed for one row is not offered again, and TD rows get a
    // different NC description from NC rows.
    EXPECT_EQ(linhas, QStringList({"A1>FSB|Fatura Simplificada|FS|0", "A2>FSC|Fatura Simplificada|FS|0",
                                   "A3>NCA|Nota de Devolução (A Pronto)|NC|0",
                                   "A4>NCB|Nota Devolução (A pronto)|NC|0", "A5>FSD|Fatura Simplificada|FS|0",
                                   "A6>FSE|Fatura Simplificada|FS|0", "A7>NCC|Nota Devolução (A pronto)|NC|0",
                                   "A8>A1|Tipo A1|VD|1", "A9>FSF|Fatura Simplificada|FS|0"}));
    EXPECT_TRUE(todasMarcadas);
    EXPECT_EQ(rotulo, " A1 - Tipo A1") << "the first row is selected once the list loads";
    EXPECT_EQ(caixas, "FSB|Fatura Simplificada");
}

// ---------------------------------------------------------------- editing a substitute

TEST_F(MigracaoTeste, VerificacaoDoCodigo) {
    tipo("VD1", "VD", "S+");
    tipo("VD2", "VD", "S+");
    tipo("NC1", "NC", "S-");
    tipo("FSX", "FS", "NA"); // AfectaCli is not compared
    tipo("FTX", "FT", "S+");
    tipo("FSY", "FS", "S+", {}, "FC");
    // Shown when the typed code exists but its module or its kind differs from the row's proposal.
    const QString msg1 = "O Tipo de Movimento selecionado existe, mas as suas configurações de aplicação\re "
                         "classificação SAF-T PT não coincidem com as do Tipo de Movimento original!\rVerifique a "
                         "sua seleção!";
    const QString msg2 = "Não pode atribuir o mesmo tipo de movimento!\rVerifique a sua seleção!";
    const QString msg3 = "Código já existente ou já atribuido!";
    const struct {
        int linha; // NC1 1, VD1 2, VD2 3
        const char* codigo;
        const char* desc;
        const char* caixas; // code|description after the check
        bool soLeitura;
        QString mensagem;
    } casos[] = {
        {2, "fsz", "Minha", "FSZ|Minha", false, {}},
        {2, "fsx", "Minha", "FSX|Tipo FSX", true, {}},
        {2, "FTX", "Minha", "|", false, msg1},
        {2, "FSY", "Minha", "|", false, msg1},
        {2, "VD1", "Minha", "|", false, msg2},
        {1, "NC1", "Minha", "NC1|Tipo NC1", true, {}},
        {2, "fsb", "Minha", "|Minha", false, msg3}, // VD2's proposal
        {3, "FSB", "Outra", "FSB|Outra", false, {}}, // its own
    };
    EXPECT_TRUE(arrancar([&](frmTabTipoMovAltera2013& f) {
        ASSERT_EQ(f.celula("TipoSubstitui", 3), "FSB");
        for (const auto& c : casos) {
            // Selecting the row and then raising the click, as a user would, loads that row into
            // the boxes. The prompts are cleared afterwards so that only the check's messages are
            // counted.
            f.lvwTiposMov->modelo().setAtual(c.linha);
            f.lvwTiposMov_ItemClick(c.linha);
            pedidos.clear();
            f.txtTipoSubstitui->setText(c.codigo);
            // The description box is made editable before each case, because earlier cases leave
            // it read-only.
            f.txtTipoSubstituiDesc->setReadOnly(false);
            f.txtTipoSubstituiDesc->setText(c.desc);
            f.txtTipoSubstitui_LostFocus();
            EXPECT_EQ(f.txtTipoSubstitui->text() + "|" + f.txtTipoSubstituiDesc->text(), c.caixas) << c.codigo;
            EXPECT_EQ(f.txtTipoSubstituiDesc->isReadOnly(), c.soLeitura) << c.codigo;
            EXPECT_EQ(textos(Prompt::Tipo::Informacao), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem})
                << c.codigo;
            // The kind label follows the selected row's proposal (NC for NC1, FS for the VD rows)
            // and is not changed by a refused code.
            EXPECT_EQ(f.lblTipoMovSubstituiClassifica->text(), c.linha == 1 ? "NC" : "FS") << c.codigo;
        }
    }));
}

TEST_F(MigracaoTeste, AtribuirEMarcar) {
    tipo("VD1", "VD", "S+");
    tipo("VD2", "VD", "S+");
    tipo("FSX", "FS", "S+");
    const struct {
        const char* codigo;
        const char* desc;
        QString mensagem; // "" when assigned
        const char* jaCriado;
    } casos[] = {
        {"", "D", "Não indicou o Tipo de Movimento para Equivalência de  VD1 - Tipo VD1!", nullptr},
        {"AB", "D", "Comprimendo do código inválido!\rIntroduza um novo código e tente novamente.", nullptr},
        {"A-1", "D", "Existem caracteres inválidos no código introduzido!\rIntroduza um novo código e tente novamente.",
         nullptr},
        {"FSQ", " ", "A descrição do Tipo de Movimento é Obrigatória!", nullptr},
        {"FSX", "Existente", {}, "1"},
        {"FSQ", "Nova", {}, "0"},
    };
    EXPECT_TRUE(arrancar([&](frmTabTipoMovAltera2013& f) {
        for (const auto& c : casos) {
            pedidos.clear();
            f.txtTipoSubstitui->setText(c.codigo);
            f.txtTipoSubstituiDesc->setText(c.desc);
            f.cmdAtribuir_Click();
            EXPECT_EQ(textos(Prompt::Tipo::Mensagem),
                      c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem})
                << c.codigo;
            if (c.jaCriado) {
                EXPECT_EQ(f.celula("TipoSubstitui", 1) + "|" + f.celula("TipoSubstituiDesc", 1),
                          QString(c.codigo) + "|" + c.desc);
                EXPECT_EQ(f.celula("JaCriado", 1), c.jaCriado);
            } else {
                EXPECT_EQ(f.celula("TipoSubstitui", 1), "FSA") << c.codigo << ": the list is unchanged";
            }
        }
        // After the loop the code box keeps the last accepted code.
        EXPECT_EQ(f.txtTipoSubstitui->text(), "FSQ");

        // Unchecking a row empties the boxes and its substitute.
        f.lvwTiposMov->modelo().setData(f.lvwTiposMov->modelo().index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
        EXPECT_EQ(f.celula("TipoSubstitui", 2), "");
        EXPECT_EQ(f.celula("TipoSubstituiDesc", 2), "");
        EXPECT_EQ(f.txtTipoSubstitui->text() + f.txtTipoSubstituiDesc->text(), "");
        EXPECT_FALSE(f.txtTipoSubstitui->isEnabled());

        // Checking a row while another is selected gives it nothing of the other's.
        f.lvwTiposMov->modelo().setAtual(1);
        f.lvwTiposMov_ItemClick(1);
        f.lvwTiposMov->modelo().setData(f.lvwTiposMov->modelo().index(1, 0), Qt::Checked, Qt::CheckStateRole);
        EXPECT_EQ(f.celula("TipoSubstitui", 2), "");
        EXPECT_EQ(f.celula("TipoSubstitui", 1), "FSQ");
        EXPECT_EQ(f.txtTipoSubstitui->text(), "");
        EXPECT_TRUE(f.txtTipoSubstitui->isEnabled());
    }));
}

// ---------------------------------------------------------------- closing: creating the substitutes

// Nothing is written before the user confirms: neither when a checked type
// has no substitute nor when the confirmation is refused.
TEST_F(MigracaoTeste, ObrigatorioSemSubstitutoOuRecusadoNaoEscreveNada) {
    tipo("VD1", "VD", "S+");
    tipo("VD2", "VD", "S+");
    tipo("VD3", "VD", "S+");
    // Both passes refuse the confirmation (resposta 2). With `semSubstituto`, VD3 is rechecked
    // without a substitute, so the close stops at a message before any question is asked.
    for (bool semSubstituto : {true, false}) {
        pedidos.clear();
        resposta = 2;
        EXPECT_TRUE(arrancar([&](frmTabTipoMovAltera2013& f) {
            ModeloLista& m = f.lvwTiposMov->modelo();
            // Unchecking a row keeps that type unchanged, with no substitute.
            m.setData(m.index(0, 0), Qt::Unchecked, Qt::CheckStateRole); // VD1 kept
            if (semSubstituto) {
                m.setData(m.index(2, 0), Qt::Unchecked, Qt::CheckStateRole);
                m.setMarcada(3, true); // VD3 checked again, without its substitute
            }
            f.cmdFechar_Click();
            EXPECT_EQ(frmTabTipoMovAltera2013::instancia(), &f) << "the wizard stays open";
            // VD2's proposal survives the failed close, which shows the list was not reset.
            EXPECT_EQ(f.celula("TipoSubstitui", 2), "FSB");
        }));
        EXPECT_EQ(textos(Prompt::Tipo::Mensagem).size(), semSubstituto ? 1u : 0u);
        EXPECT_EQ(textos(Prompt::Tipo::Pergunta).size(), semSubstituto ? 0u : 1u);
        // All three types still have JaExistia 1, no type was added and no setting was written.
        EXPECT_EQ(valor("SELECT SUM(JaExistiaAntesEquivalencias) FROM TabTipoMov").toInt(), 3) << semSubstituto;
        EXPECT_EQ(valor("SELECT COUNT(*) FROM TabTipoMov").toInt(), 3) << semSubstituto;
        EXPECT_EQ(valor("SELECT COUNT(*) FROM UtilConfig_Div").toInt(), 0) << semSubstituto;
    }
}

TEST_F(MigracaoTeste, ObrigatorioCriaERepontaTudo) {
    tipo("VD1", "VD", "S+");
    tipo("VD2", "TV", "S+");
    tipo("VD3", "VD", "S+");
    // Two configuration columns point at the two old types, so both must end on the shared
    // substitute.
    sql("INSERT INTO UtilConfGeral (utilizador, TipoFac, VendaCredito) VALUES ('01', 'VD1', 'VD2')");
    // Observa and IvaCaixa are set only on VD1, so the check below shows that the substitute is
    // copied from VD1.
    sql("UPDATE TabTipoMov SET Observa='nota', IvaCaixa=1 WHERE Codigo='VD1'");
    resposta = 1;
    EXPECT_TRUE(arrancar([&](frmTabTipoMovAltera2013& f) {
        // VD2 shares VD1's substitute; VD3 is kept.
        f.lvwTiposMov->modelo().setAtual(2);
        f.txtTipoSubstitui->setText("FSA");
        f.txtTipoSubstituiDesc->setText("Simplificada");
        f.cmdAtribuir_Click();
        f.lvwTiposMov->modelo().setData(f.lvwTiposMov->modelo().index(2, 0), Qt::Unchecked, Qt::CheckStateRole);
        f.cmdFechar_Click();
        EXPECT_EQ(frmTabTipoMovAltera2013::instancia(), nullptr) << "the wizard unloads";
    }));
    EXPECT_EQ(textos(Prompt::Tipo::Mensagem), QStringList());
    const QString colunas = "Codigo || '|' || Descricao || '|' || Modulo || '|' || AfectaCli || '|' || "
                            "TipoMovClassifica || '|' || COALESCE(TipoSubstitui,'-') || '|' || Situacao || '|' || "
                            "UltNumero || '|' || JaExistiaAntesEquivalencias || '|' || COALESCE(Observa,'-') || '|' || "
                            "COALESCE(IvaCaixa,'-') || '|' || AfectaStk";
    // The copy takes the proposal's description and VD1's module, AfectaCli, Observa, IvaCaixa and
    // AfectaStk. It gets kind FS, an empty TipoSubstitui, UltNumero reset to eight zeros,
    // JaExistia 0 and, after re-pointing, situation 'A'.
    EXPECT_EQ(texto("SELECT " + colunas + " FROM TabTipoMov WHERE Codigo='FSA'"),
              "FSA|Fatura Simplificada|CL|S+|FS||A|00000000|0|nota|1|S-")
        << "a copy of VD1, blocked when created and made active by the re-pointing";
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TabTipoMov").toInt(), 4) << "one substitute for two types";
    // The replaced types point at FSA and are blocked. The unchecked VD3 ends with no substitute
    // and JaExistia 0.
    EXPECT_EQ(texto("SELECT group_concat(Codigo || ':' || TipoSubstitui || ':' || Situacao || ':' || "
                    "JaExistiaAntesEquivalencias, ' ') FROM (SELECT * FROM TabTipoMov WHERE Codigo LIKE 'VD%' "
                    "ORDER BY Codigo)"),
              "VD1:FSA:X:1 VD2:FSA:X:1 VD3::A:0");
    EXPECT_EQ(texto("SELECT TipoFac || VendaCredito FROM UtilConfGeral"), "FSAFSA");
    EXPECT_EQ(definicao(kJaMostrou), 1);
    EXPECT_EQ(definicao(kJaUpdateTipos), 1);
    EXPECT_TRUE(travaoLivre());
    pedidos.clear();
    // With both marks set, another start shows nothing.
    EXPECT_FALSE(arrancar()) << "a one-time step";
}

TEST_F(MigracaoTeste, OpcionalAntesDe2013) {
    // Before the cutoff the wizard is optional. Its question has its own wording, and closing
    // creates the substitutes without re-pointing the configuration.
    dia(2012, 12, 20);
    tipo("VD1", "VD", "S+");
    tipo("VD2", "VD", "S+");
    sql("INSERT INTO UtilConfGeral (utilizador, TipoFac) VALUES ('01', 'VD1')");
    resposta = 1;
    EXPECT_TRUE(arrancar([&](frmTabTipoMovAltera2013& f) { f.cmdFechar_Click(); }));
    EXPECT_EQ(textos(Prompt::Tipo::Pergunta).size(), 1u);
    EXPECT_TRUE(textos(Prompt::Tipo::Pergunta)[0].startsWith("Aqui é possível criar automaticamente"));
    // Substitutes created before the cutoff stay blocked until the re-pointing activates them.
    EXPECT_EQ(texto("SELECT group_concat(Codigo || ':' || Situacao, ' ') FROM TabTipoMov WHERE Codigo LIKE 'FS%'"),
              "FSA:X FSB:X");
    EXPECT_EQ(texto("SELECT TipoSubstitui FROM TabTipoMov WHERE Codigo='VD2'"), "FSB");
    EXPECT_EQ(texto("SELECT TipoFac FROM UtilConfGeral"), "VD1") << "nothing re-pointed before 2013";
    EXPECT_EQ(definicao(kJaMostrou), 1);
    EXPECT_EQ(definicao(kJaUpdateTipos), 0);
    EXPECT_EQ(texto("SELECT TipoConteudo FROM UtilConfig_Div WHERE Chave='JaMostrou'"), "Integer")
        << "stored by the wizard with the tag the re-pointing gives it";

    // Later, once 2013 has come, the entry re-points without a window.
    dia(2013, 1, 2);
    pedidos.clear();
    EXPECT_FALSE(arrancar());
    EXPECT_EQ(texto("SELECT TipoFac FROM UtilConfGeral"), "FSA");
    EXPECT_EQ(definicao(kJaUpdateTipos), 1);
    // Every setting row carries the same tag, whether the wizard or the re-pointing wrote it.
    EXPECT_EQ(texto("SELECT group_concat(DISTINCT TipoConteudo) FROM UtilConfig_Div"), "Integer");
}

// The mark that the wizard was shown cannot be stored: the user is told, once
// (a type already created and one to create both mark it), and the types are
// created all the same.
TEST_F(MigracaoTeste, MarcaDeMostradoQueNaoSeGuarda) {
    dia(2012, 12, 20);
    // VD1 already has its substitute and VD2 needs one created. Per the comment above, each of the
    // two paths would mark the wizard as shown.
    tipo("VD1", "VD", "S+", "FSA");
    tipo("FSA", "FS", "S+", {}, "CL", 0);
    tipo("VD2", "VD", "S+");
    // The trigger aborts every insert into UtilConfig_Div, so the shown mark cannot be stored.
    sql("CREATE TRIGGER recusarDefinicao BEFORE INSERT ON UtilConfig_Div "
        "BEGIN SELECT RAISE(ABORT, 'definições só de leitura'); END");
    resposta = 1;
    EXPECT_TRUE(arrancar([&](frmTabTipoMovAltera2013& f) { f.cmdFechar_Click(); }));
    EXPECT_EQ(texto("SELECT TipoSubstitui FROM TabTipoMov WHERE Codigo='VD2'"), "FSB");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TabTipoMov WHERE Codigo='FSB'").toInt(), 1);
    // A mark that was never stored reads back as 0.
    EXPECT_EQ(definicao(kJaMostrou), 0);
    const QStringList avisos = textos(Prompt::Tipo::Informacao);
    ASSERT_EQ(avisos.size(), 1) << avisos.join("\n").toStdString();
    // The single notice says the window will be shown again and carries the database's error text.
    EXPECT_TRUE(avisos[0].contains("voltará a ser mostrada no próximo arranque")) << avisos[0].toStdString();
    EXPECT_TRUE(avisos[0].contains("definições só de leitura")) << avisos[0].toStdString();
}

TEST_F(MigracaoTeste, SubstitutoQueJaExistia) {
    tipo("VD1", "VD", "S+");
    tipo("VD2", "VD", "S+");
    resposta = 1;
    EXPECT_TRUE(arrancar([&](frmTabTipoMovAltera2013& f) {
        // FSB is inserted after the list has loaded, so the close finds VD2's proposed substitute
        // already present.
        tipo("FSB", "FS", "S+", {}, "CL", 0); // created meanwhile by another hand
        f.cmdFechar_Click();
        EXPECT_EQ(frmTabTipoMovAltera2013::instancia(), &f) << "the wizard stays open";
        // The list is read again from what is stored.
        EXPECT_EQ(f.celula("JaCriado", 1), "1");
        EXPECT_EQ(f.celula("TipoSubstitui", 2), "");
    }));
    EXPECT_EQ(textos(Prompt::Tipo::Mensagem),
              QStringList{"Foi detetado que já existia um dos tipos selecionados\rPor favor verifique as suas alterações!"});
    // Rows processed before the clash keep their work, while the update mark stays 0.
    EXPECT_EQ(texto("SELECT TipoSubstitui FROM TabTipoMov WHERE Codigo='VD1'"), "FSA") << "rows before it are done";
    EXPECT_EQ(texto("SELECT COALESCE(TipoSubstitui,'') FROM TabTipoMov WHERE Codigo='VD2'"), "");
    EXPECT_EQ(definicao(kJaUpdateTipos), 0);
}

// ---------------------------------------------------------------- the re-pointing

TEST_F(MigracaoTeste, RepontamentoDaConfiguracao) {
    tipo("VD1", "VD", "S+");
    tipo("FSA", "FS", "S+", {}, "CL", 0, "X");
    // Each of these 20 columns gets its own pair of rows, one for user 01 with VD1 and one for
    // user 02 with VD2. The expected result per column is therefore "FSA,VD2".
    const char* const colunasUtil[] = {
        "TipoFac",          "VendaPronto",      "VendaProntoB",     "VendaCredito",     "VendaCreditoB",
        "GuiaTransp",       "DVendaPronto",     "DVendaCredito",    "Guia",             "VendedorVPronto",
        "VendedorVCredito", "VendedorDVPronto", "VendedorDVCredito", "VendedorGTransp", "VendedorGRemessa",
        "VendedorQuebras",  "VendedorRecibos",  "VendedorVCreditoLoja", "VendedorVCreditoLojaR",
        "VendedorDVCreditoLoja"};
    for (const char* c : colunasUtil) {
        sql(QString("INSERT INTO UtilConfGeral (utilizador, %1) VALUES ('01', 'VD1')").arg(c));
        sql(QString("INSERT INTO UtilConfGeral (utilizador, %1) VALUES ('02', 'VD2')").arg(c));
    }
    // Ten single references. The `comCodigo` tables need a Codigo, numbered C1 to C6 in order.
    const struct {
        const char* tabela;
        const char* coluna;
        bool comCodigo = false;
    } outras[] = {{"LancAutoProdutos", "Tipo"},   {"Armazens", "GR_Tipo6", true}, {"Armazens", "GR_Tipo7", true},
                  {"Armazens", "GR_Tipo8", true}, {"Armazens", "GR_Tipo9", true}, {"ConfigEnc", "TipoFacturaCli"},
                  {"ConfigReq", "TipoFac"},       {"Falmor_TabItens", "Tipo", true}, {"ConfigObras", "TipoResult"},
                  {"TabTipoObra", "TipoPrevisto", true}};
    int n = 0;
    for (const auto& o : outras)
        sql(QString("INSERT INTO %1 (%3%2) VALUES (%4'VD1')")
                .arg(o.tabela, o.coluna, o.comCodigo ? "Codigo, " : "", o.comCodigo ? "'C" + QString::number(++n) + "', " : ""));
    // Only the contract whose DataFinal falls in the new year is re-pointed; the one that ended
    // before it keeps VD1.
    for (const char* t : {"LorvetAssinaturas", "LorvetPublicidade"})
        sql(QString("INSERT INTO %1 (NumContrato, TipoFactura, DataFinal) VALUES ('velho', 'VD1', '2012-12-31'), "
                    "('novo', 'VD1', '2013-01-01')")
                .arg(t));
    // Tipo holds ';'-terminated codes. FSA; is appended where VD1 is a whole element and the rule
    // has no dates or is still running. An expired rule, one that already lists FSA, 'AVD1;' and
    // 'VD10;' stay as they are.
    sql("INSERT INTO TabDescontos (Modelo, Tipo, DataInicial, DataFinal) VALUES "
        "('sem datas', 'X;VD1;', '', ''), ('vigente', 'VD1;', '2012-06-01', '2013-06-01'), "
        "('caducado', 'VD1;', '2012-01-01', '2012-12-31'), ('ja tem', 'VD1;FSA;', '', ''), "
        "('codigo maior', 'AVD1;', '', ''), ('outro', 'VD10;', '', '')");
    // Each VD1 row is kept and gains an FSA copy with the same Util and Utilizador and a DataSys,
    // as in "FSA01091".
    sql("INSERT INTO TabTipoMovUtilizador (Tipo, Util, Utilizador) VALUES ('VD1', '01', '09'), ('VD1', '02', '09')");
    // Only VD1's tiers are copied, each with Utilizador '00' and a DataSys, as in "GrupoFSA5001".
    // VD2's tier is left alone.
    sql("INSERT INTO TabPatamaresDescontos (TipoPatamarCliente, TipoMovimento, DescontoVenda1, Utilizador) VALUES "
        "('Grupo', 'VD1', 5, '09'), ('Familia', 'VD1', 7, '09'), ('Grupo', 'VD2', 1, '09')");
    sql("INSERT INTO Integra (Tipo, Conta) VALUES ('VD1', '711'), ('VD1', '712')");
    // Each VD1 row gets an FSA copy with the same account. In Integra1, the pre-existing FSA row
    // is replaced, giving "VD12433,FSA2433".
    sql("INSERT INTO Integra1 (Tipo, Conta) VALUES ('VD1', '2433'), ('FSA', 'velha')");
    sql("INSERT INTO TabIntegraGruposProContab (Tipo, Grupo, Conta) VALUES ('VD1', 'G1', '711')");
    sql("INSERT INTO TabIntegraProContab (Tipo, Produto, Conta) VALUES ('VD1', 'P1', '712')");

    // Runs the re-pointing on its own connection inside a transaction, mapping VD1 to FSA, with
    // 'X' for the old type and 'A' for the new one.
    auto correr = [&] {
        db::Ligacao conn = srv.ligar();
        ASSERT_TRUE(conn.iniciarTransacao());
        QString erro;
        ASSERT_TRUE(Actualiza_Configuracoes_TiposMov(conn, {{"VD1", "FSA"}}, "X", "A", erro)) << erro.toStdString();
        ASSERT_TRUE(conn.confirmarTransacao());
    };
    auto estado = [&] {
        QStringList r;
        r << texto("SELECT group_concat(Codigo || Situacao, ',') FROM TabTipoMov");
        for (const char* c : colunasUtil)
            r << texto(QString("SELECT group_concat(%1, ',') FROM UtilConfGeral WHERE %1 IS NOT NULL").arg(c));
        for (const auto& o : outras)
            r << texto(QString("SELECT group_concat(%2, ',') FROM %1 WHERE %2 IS NOT NULL").arg(o.tabela, o.coluna));
        for (const char* t : {"LorvetAssinaturas", "LorvetPublicidade"})
            r << texto(QString("SELECT group_concat(NumContrato || ':' || TipoFactura, ',') FROM %1").arg(t));
        r << texto("SELECT group_concat(Modelo || ':' || Tipo, ',') FROM TabDescontos");
        r << texto("SELECT group_concat(Tipo || Util || Utilizador || (DataSys IS NOT NULL), ',') FROM "
                   "TabTipoMovUtilizador");
        r << texto("SELECT group_concat(TipoPatamarCliente || TipoMovimento || DescontoVenda1 || Utilizador || "
                   "(DataSys IS NOT NULL), ',') FROM TabPatamaresDescontos");
        for (const char* t : {"Integra", "Integra1", "TabIntegraGruposProContab", "TabIntegraProContab"})
            r << texto(QString("SELECT group_concat(Tipo || Conta, ',') FROM %1").arg(t));
        return r;
    };
    const QStringList antes = estado();
    correr();
    const QStringList depois = estado();
    QStringList esperado;
    // The old type becomes blocked and the substitute active.
    esperado << "VD1X,FSAA";
    for (int i = 0; i < 20; ++i) esperado << "FSA,VD2";
    for (int i = 0; i < 10; ++i) esperado << "FSA";
    esperado << "velho:VD1,novo:FSA" << "velho:VD1,novo:FSA";
    esperado << "sem datas:X;VD1;FSA;,vigente:VD1;FSA;,caducado:VD1;,ja tem:VD1;FSA;,codigo maior:AVD1;,outro:VD10;";
    esperado << "VD101090,VD102090,FSA01091,FSA02091";
    esperado << "GrupoVD15090,FamiliaVD17090,GrupoVD21090,GrupoFSA5001,FamiliaFSA7001";
    esperado << "VD1711,VD1712,FSA711,FSA712" << "VD12433,FSA2433" << "VD1711,FSA711" << "VD1712,FSA712";
    EXPECT_EQ(depois.join(" / "), esperado.join(" / ")) << "before: " << antes.join(" / ").toStdString();
    // The re-pointing itself writes both marks.
    EXPECT_EQ(definicao(kJaMostrou), 1);
    EXPECT_EQ(definicao(kJaUpdateTipos), 1);

    // A second run must find every copy already present and change nothing.
    correr();
    EXPECT_EQ(estado(), depois) << "a second run adds nothing";

    // Inside a transaction that is rolled back nothing stays, the settings included.
    sql("DELETE FROM UtilConfig_Div");
    sql("INSERT INTO Armazens (Codigo, GR_Tipo6) VALUES ('A2', 'VD1')");
    db::Ligacao conn = srv.ligar();
    ASSERT_TRUE(conn.iniciarTransacao());
    QString erro;
    ASSERT_TRUE(Actualiza_Configuracoes_TiposMov(conn, {{"VD1", "FSB"}}, "X", "A", erro));
    ASSERT_TRUE(conn.anularTransacao());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Armazens WHERE GR_Tipo6='VD1'").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TabPatamaresDescontos").toInt(), 5);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM UtilConfig_Div").toInt(), 0);
}

} // namespace
