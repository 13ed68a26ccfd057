/*
 * Tests the backup window frmSegurancas and the helpers behind it: day codes, due schedules,
 * backup and restore through the window, how failures leave the window, control file errors, AUTO
 * mode, the schedule editor, and the history list with its printout. The JanelaSegurancas fixture
 * adds schedule, user, parameter and user-config tables to the BaseCopia database and fills the
 * session globals the window reads, so a window is built only after SetUp. Prompts are answered
 * from the m_respostas queue, filled before each click in the order the window asks. mensagens()
 * and logDb() then read back what was asked and which Log_DB rows were written.
 */
#include "CopiaFixture.h"

#include "backup/ArquivoCopia.h"
#include "core/Rowset.h"
#include "backup/Segurancas.h"
#include "backup/frmSegurancas.h"
#include "printing/cPrinter.h"
#include "core/KilmoConfigUtilizador.h"
#include "core/ParametrosEmpresa.h"
#include "core/Sessao.h"
#include "support/Ficheiros.h"
#include "ui/listas/ListView.h"

#include <QApplication>
#include <QTimer>
#include <functional>

using namespace teste;
using namespace Segurancas;

// codigoDia gives the Portuguese three-letter day code ending in a semicolon; the cases cover
// Monday, Saturday with its accent, Sunday and Wednesday.
TEST(Agenda, CodigoDoDia) {
    struct Caso {
        QDate dia;
        const char* codigo;
    } casos[] = {{QDate(2026, 12, 14), "Seg;"}, {QDate(2026, 12, 19), "Sáb;"}, {QDate(2026, 12, 20), "Dom;"},
                 {QDate(2026, 12, 16), "Qua;"}};
    for (const Caso& c : casos) EXPECT_EQ(codigoDia(c.dia), QString::fromUtf8(c.codigo)) << c.codigo;
}

// Each test gets the copy database plus the tables the window reads, three users with logins ana,
// rui and eva, and session globals that point at the test server as user 01.
class JanelaSegurancas : public BaseCopia {
protected:
    void SetUp() override {
        BaseCopia::SetUp();
        ASSERT_TRUE(db::Esquema::criarTabelas(lig(), {"Log_DB_Agenda", "Utilizador", "ParamGeral", "UtilConfig_Div"}));
        ASSERT_TRUE(lig().executarScript("INSERT INTO Utilizador (Codigo, Login) VALUES ('01','ana'),('02','rui'),('03','eva');"
                                         "INSERT INTO ParamGeral (NomeEmpresa, ano) VALUES ('Empresa Teste', '2026');"));
        // These globals are read by frmSegurancas when it is built and when it connects. The
        // company name holds an apostrophe and an ampersand so that quoting in labels and
        // printouts is exercised.
        strSessaoServidor = m_srv->servidor();
        strSessaoEmpresa = m_srv->empresa();
        strSessaoNomeEmpresa = "D'Arte & Filhos";
        strSessaoLogin = ServidorTeste::login();
        strSessaoPassword = ServidorTeste::password();
        strSessaoTipoAutentica = "SQL";
        strSessaoUtilizador = "01";
        // ConnEmpresa is a second connection to the same server, used through the session.
        // TearDown closes it and resets it before the base fixture tears the server down.
        ConnEmpresa = m_srv->ligar();
        // Each test gets a fresh, empty folder as the backup destination. That is why "arquivo em
        // falta" finds no archive there.
        m_destino = std::make_unique<QTemporaryDir>();
    }
    void TearDown() override {
        ConnEmpresa.fechar();
        ConnEmpresa = db::Ligacao();
        BaseCopia::TearDown();
    }
    // Each Log_DB row becomes "Accao|Utilizador|Ficheiro|posto". Posto is reduced to whether it is
    // empty, so the tests do not depend on the machine name.
    QStringList logDb() {
        QStringList r;
        for (db::Recordset rs = lig().abrirRs("SELECT Accao, Utilizador, Ficheiro, Posto FROM Log_DB ORDER BY NumRegisto");
             !rs.eof(); rs.moveNext())
            r << rs.texto(0) + "|" + rs.texto(1) + "|" + rs.texto(2) + "|" + (rs.texto(3).isEmpty() ? "sem posto" : "posto");
        return r;
    }
    QStringList mensagens() {
        QStringList r;
        // A prompt with no text is listed by its title, so each prompt gives exactly one entry in
        // request order.
        for (const Prompt::Pedido& p : m_respostas.pedidos()) r << (p.texto.isEmpty() ? p.titulo : p.texto);
        return r;
    }
    std::unique_ptr<QTemporaryDir> m_destino;
};

// User 01 is due for Entrada on Monday and Wednesday from 09:00 on: 08:59 is not due, 09:00 and
// 18:30 are. Tuesday and a different option are not due. User 03 has no row, so is never due. Once
// the table is dropped, agendaDevida returns no value at all instead of false.
TEST_F(JanelaSegurancas, AgendaDevidaPorDiaHoraEMomento) {
    ASSERT_TRUE(lig().executarScript("INSERT INTO Log_DB_Agenda (Utilizador, Dias, Opcao, Hora) "
                                     "VALUES ('01','Seg;Qua;','Entrada','09:00'), ('02','Sáb;','Saida','00:00');"));
    struct Caso {
        const char* utilizador;
        const char* opcao;
        QDateTime quando;
        bool devida;
    } casos[] = {
        {"01", "Entrada", QDateTime(QDate(2026, 12, 14), QTime(8, 59)), false},
        {"01", "Entrada", QDateTime(QDate(2026, 12, 14), QTime(9, 0)), true},
        {"01", "Entrada", QDateTime(QDate(2026, 12, 14), QTime(18, 30)), true},
        {"01", "Entrada", QDateTime(QDate(2026, 12, 15), QTime(10, 0)), false}, // Tuesday
        {"01", "Saida", QDateTime(QDate(2026, 12, 14), QTime(10, 0)), false},
        {"02", "Saida", QDateTime(QDate(2026, 12, 19), QTime(0, 0)), true},     // "Sáb;" with its accent
        {"03", "Entrada", QDateTime(QDate(2026, 12, 14), QTime(10, 0)), false},
    };
    for (const Caso& c : casos) {
        auto d = agendaDevida(lig(), c.utilizador, c.opcao, c.quando);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(*d, c.devida) << c.utilizador << " " << c.opcao << " " << c.quando.toString().toStdString();
    }
    ASSERT_TRUE(lig().executarScript("DROP TABLE Log_DB_Agenda;"));
    EXPECT_FALSE(agendaDevida(lig(), "01", "Entrada", QDateTime::currentDateTime()).has_value());
}

// Full round trip through the window: a backup to the destination, then a restore over changed
// data, checking messages, the archive, Log_DB and the history list.
TEST_F(JanelaSegurancas, SegurancaEReposicaoPelaJanela) {
    const QStringList antes = instantaneo();
    frmSegurancas w;
    EXPECT_EQ(w.lblEmpresa->text(), m_srv->empresa() + " - D'Arte & Filhos");
    // Only the start of the info label is checked: 9 is the table count of this test database.
    EXPECT_TRUE(w.lblSegura_Info->text().startsWith("Total de Tabelas: 9\r\n")) << w.lblSegura_Info->text().toStdString();
    w.txtPath_Files->setText(m_destino->path()); // without the closing separator
    m_respostas.responder(2);                    // "Confirma?" -> "Sim"
    // The queued answer 2 is taken as "Sim" to the single confirmation. The archive name is
    // "ExportTARVOEX" plus the company, put in the folder with a "/" added to the path field.
    w.cmdSeguranca_Click();
    const QString arquivo = m_destino->path() + "/ExportTARVOEX" + m_srv->empresa() + ".zip";
    EXPECT_EQ(w.txtPath_Files->text(), m_destino->path() + "/");
    ASSERT_TRUE(QFileInfo::exists(arquivo)) << mensagens().join("\n").toStdString();
    EXPECT_TRUE(w.blnOperacaoEfectuada);
    // The closing message lists SemChave, a table with no key field, as not copied.
    EXPECT_EQ(mensagens().last(), "Exportação Terminada!\nTabelas sem campo chave, que não foram copiadas: SemChave");
    EXPECT_EQ(logDb(), QStringList{"Segurança|01|" + arquivo + "|posto"});
    EXPECT_EQ(w.lvwHistorico->modelo().numLinhas(), 1);
    QString erro;
    auto membros = Copias::Arquivo::verificar(arquivo, erro);
    ASSERT_TRUE(membros);
    // The archive must pass verification and hold the control file TARVOEXInfo.xml among its
    // members.
    EXPECT_TRUE(std::any_of(membros->begin(), membros->end(), [](const Copias::Membro& m) { return m.nome == "TARVOEXInfo.xml"; }));

    // Restore over changed data: back as it was, with the history rewritten.
    ASSERT_TRUE(lig().executarScript("UPDATE Tipos SET T='mudado'; DELETE FROM Filhos;"));
    m_respostas.limpar();
    w.optReposicao->setChecked(true);
    w.optReposicao_Click();
    // The restore asks twice. Answer 2 confirms the first prompt and answer 1 confirms the
    // reconfirmation; in ControloDeOutraEmpresa answer 2 to the second prompt means "Não".
    m_respostas.responder(2); // "Confirma a Reposição..." -> "Sim"
    m_respostas.responder(1); // "Reconfirma..." -> "Sim"
    w.cmdReposicao_Click();
    EXPECT_EQ(mensagens().last(), "Operação Terminada!") << mensagens().join("\n").toStdString();
    QStringList depois = instantaneo();
    QStringList esperado = antes;
    // Log_DB now holds the listed backup row and the restore row; compare the rest.
    auto semLog = [](QStringList l) {
        l.erase(std::remove_if(l.begin(), l.end(), [](const QString& s) { return s.startsWith("Log_DB|"); }), l.end());
        return l;
    };
    // Every table except Log_DB must match the snapshot taken before the backup, so the changes
    // made after the backup are gone.
    EXPECT_EQ(semLog(depois), semLog(esperado));
    // Log_DB holds the backup row and then the restore row, both naming the same archive.
    EXPECT_EQ(logDb(), (QStringList{"Segurança|01|" + arquivo + "|posto", "Reposição|01|" + arquivo + "|posto"}));
    EXPECT_FALSE(w.fraGeral->isEnabled() == false);
}

// A restore from an archive whose Tipos data is damaged must fail without touching the data,
// without a history row, and with the window at rest.
TEST_F(JanelaSegurancas, ReposicaoFalhadaNaoEscreveHistorico) {
    frmSegurancas w;
    w.txtPath_Files->setText(m_destino->path());
    m_respostas.responder(2);
    w.cmdSeguranca_Click();
    const QString arquivo = m_destino->path() + "/ExportTARVOEX" + m_srv->empresa() + ".zip";
    // A damaged data file; the control file is sound.
    QByteArray z = lerTudo(arquivo);
    // The member name appears in the raw zip bytes. XORing the byte 200 bytes after it changes one
    // byte inside that member. ASSERT_GT makes sure the name was found.
    int p = z.indexOf("QuorvantTipos.dat");
    ASSERT_GT(p, 0);
    z[p + 200] = char(z[p + 200] ^ 0x5A);
    escrever(arquivo, z);
    const QStringList antesLog = logDb();
    ASSERT_TRUE(lig().executarScript("UPDATE Tipos SET T='mudado';"));
    const QStringList antes = instantaneo();
    m_respostas.limpar();
    m_respostas.responder(2);
    m_respostas.responder(1);
    w.cmdReposicao_Click();
    EXPECT_FALSE(mensagens().contains("Operação Terminada!")) << mensagens().join("\n").toStdString();
    EXPECT_TRUE(mensagens().last().endsWith("Transferência Abortada!")) << mensagens().last().toStdString();
    // The data still holds the change made after the backup, so nothing from the damaged archive
    // was applied.
    EXPECT_EQ(instantaneo(), antes);
    EXPECT_EQ(logDb(), antesLog);
    EXPECT_TRUE(w.fraGeral->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(w.lblStatus->isVisibleTo(&w));
    EXPECT_FALSE(w.prgSatus->isVisibleTo(&w));
}

// A backup or restore that fails leaves the window at rest: its commands back,
// no busy pointer, no history row; after a backup the status line says that
// it was not made and the bar is empty, after a restore both are hidden.
TEST_F(JanelaSegurancas, FalhaDeixaAJanelaEmRepouso) {
    // Each case makes the operation fail in a different way. It then undoes its own change at the
    // end of the loop, so later cases start from the same state.
    const QString nome = "ExportTARVOEX" + m_srv->empresa() + ".zip";
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        bool reposicao;
    } casos[] = {
        {"ligação recusada", [] { strSessaoPassword = "errada"; }, false},
        {"texto fora do Windows-1252",
         [this] {
             ASSERT_TRUE(lig().executar("UPDATE Filhos SET Nome=? WHERE NumRegisto=4", {QString("Ωmega")}));
         },
         false},
        {"destino ocupado por uma pasta", [&] { ASSERT_TRUE(QDir(m_destino->path()).mkdir(nome)); }, false},
        {"arquivo em falta", [] {}, true},
    };
    // A new window per case, with the prompt log cleared, so each case's messages and widgets
    // stand alone.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        m_respostas.limpar();
        frmSegurancas w;
        w.txtPath_Files->setText(m_destino->path());
        c.preparar();
        m_respostas.responder(2); // "Confirma?" / "Confirma a Reposição...?" -> "Sim"
        if (c.reposicao) {
            w.optReposicao->setChecked(true);
            w.optReposicao_Click();
            w.cmdReposicao_Click();
        } else {
            w.cmdSeguranca_Click();
        }
        EXPECT_FALSE(w.blnOperacaoEfectuada);
        // More than one message: the confirmation plus at least one report of the failure.
        EXPECT_GT(mensagens().size(), 1) << "the failure is reported";
        EXPECT_FALSE(mensagens().join("\n").contains("Terminada!")) << mensagens().join("\n").toStdString();
        EXPECT_TRUE(w.fraGeral->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(logDb().isEmpty());
        // No file of the archive's name may exist. In the third case a folder has that name, which
        // isFile() does not count.
        EXPECT_FALSE(QFileInfo(QDir(m_destino->path()).filePath(nome)).isFile());
        if (c.reposicao) {
            EXPECT_FALSE(w.lblStatus->isVisibleTo(&w));
            EXPECT_FALSE(w.prgSatus->isVisibleTo(&w));
        } else {
            EXPECT_EQ(w.lblStatus->text(), QStringLiteral("Cópia de segurança não efectuada."));
            // A value below the minimum is how the bar shows no progress at all.
            EXPECT_LT(w.prgSatus->value(), w.prgSatus->minimum()); // no progress shown
            EXPECT_TRUE(w.prgSatus->text().isEmpty());
        }
        strSessaoPassword = ServidorTeste::password();
        ASSERT_TRUE(lig().executar("UPDATE Filhos SET Nome='de 9' WHERE NumRegisto=4"));
        // Removes the folder made by the third case. In the other cases there is no such folder to
        // remove.
        QDir(m_destino->path()).rmdir(nome);
    }
}

// A restore whose control file names another company and year warns about both, then asks again.
// Answering "Não" there writes no restore row.
TEST_F(JanelaSegurancas, ControloDeOutraEmpresaAvisaEPerguntaDeNovo) {
    frmSegurancas w;
    w.txtPath_Files->setText(m_destino->path());
    m_respostas.responder(2);
    w.cmdSeguranca_Click();
    // The backup reads the year again from ParamGeral, overwriting the session value.
    EXPECT_EQ(strAno, "2026"); // read again by the backup
    strSessaoNomeEmpresa = "Outra";
    strAno = "2025";
    m_respostas.limpar();
    m_respostas.responder(2); // first confirmation
    m_respostas.responder(1); // year warning
    m_respostas.responder(1); // name warning
    m_respostas.responder(2); // second confirmation: "Não"
    w.cmdReposicao_Click();
    // mid(1) skips the first confirmation. The year warning comes before the name warning, then
    // the reconfirmation.
    EXPECT_EQ(mensagens().mid(1), (QStringList{"Os anos são diferentes. Não deve Importar",
                                               "Os nomes são diferentes. Não deve Importar",
                                               "Reconfirma a Reposição da Base de Dados?"}));
    // Only the backup row: the refused restore wrote nothing.
    EXPECT_EQ(logDb().size(), 1);
}

// A control file that cannot be read is told apart from one without rows.
TEST_F(JanelaSegurancas, ControloIlegivelOuVazio) {
    const QString arquivo = m_destino->path() + "/ExportTARVOEX" + m_srv->empresa() + ".zip";
    QTemporaryDir d;
    const QString controlo = d.filePath("TARVOEXInfo.xml");
    QString erro;
    // A sound control file is written first so that both bad cases can be cut from it. linha is
    // the offset of its first row element.
    ASSERT_TRUE(Copias::escreverControlo(controlo, "TST1", "x", "2026", erro));
    const QByteArray bom = lerTudo(controlo);
    const int linha = int(bom.indexOf("<z:row"));
    ASSERT_GT(linha, 0);
    struct Caso {
        QByteArray conteudo;
        QString mensagem, causa;
    } casos[] = {
        {bom.left(linha - 20), "O ficheiro de controle TARVOEXInfo.xml do arquivo não se pode ler:\r",
         "está danificado: o ficheiro termina a meio (linha "},
        {bom.left(linha) + "</rs:data></xml>", "O ficheiro de controle está vazio!\r", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        escrever(controlo, c.conteudo);
        // The archive holds only the control file. The restore stops at its check, so no data
        // members are needed.
        ASSERT_TRUE(Copias::Arquivo::comprimir(arquivo, {controlo}, 6, erro)) << erro.toStdString();
        m_respostas.limpar();
        m_respostas.responder(2);
        frmSegurancas w;
        w.txtPath_Files->setText(m_destino->path());
        w.cmdReposicao_Click();
        ASSERT_FALSE(mensagens().isEmpty());
        const QString m = mensagens().last();
        EXPECT_TRUE(m.startsWith(c.mensagem)) << m.toStdString();
        EXPECT_TRUE(m.contains(c.causa)) << m.toStdString();
        EXPECT_TRUE(m.endsWith("Não vai ser possivel importar os dados!")) << m.toStdString();
    }
}

// Closing in AUTO mode writes one "cancelled" backup row. Closing with an empty mode writes
// nothing, so exactly one row is expected.
TEST_F(JanelaSegurancas, FecharEmAutoRegistaACancelada) {
    {
        frmSegurancas w;
        w.strModo = "AUTO";
        w.cmdFechar_Click();
    }
    {
        frmSegurancas w;
        w.strModo = "";
        w.cmdFechar_Click();
    }
    EXPECT_EQ(logDb(), QStringList{"Segurança|01|Segurança não efectuada (cancelada)!|posto"});
}

TEST_F(JanelaSegurancas, AbrirEmAutoSoComAgendaDevida) {
    // Nothing due: the window is not shown, and the folder setting is stored.
    frmSegurancas::Abrir("AUTO", "Entrada");
    EXPECT_EQ(logDb().size(), 0);
    EXPECT_FALSE(Kilmo::UtilConfig_Div_Retorna_var("01", "frmSegurancas", "txtPath_Files").toString().isEmpty());

    ASSERT_TRUE(lig().executarScript("INSERT INTO Log_DB_Agenda (Utilizador, Dias, Opcao, Hora) "
                                     "VALUES ('01','Seg;Ter;Qua;Qui;Sex;Sáb;Dom;','Saida','00:00');"));
    bool visto = false;
    QTimer vigia;
    // Abrir blocks while the window is open. This timer polls every 10 ms for the visible
    // instance, records that only the backup is offered, and closes it, which writes the cancelled
    // row.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        frmSegurancas* w = frmSegurancas::instancia();
        if (!w || !w->isVisible()) return;
        vigia.stop();
        visto = !w->optReposicao->isVisibleTo(w) && !w->cmdAgenda->isVisibleTo(w) && !w->optSeguranca->isEnabled();
        w->cmdFechar_Click();
    });
    vigia.start(10);
    frmSegurancas::Abrir("AUTO", "Saida");
    EXPECT_TRUE(visto);
    EXPECT_EQ(logDb(), QStringList{"Segurança|01|Segurança não efectuada (cancelada)!|posto"});
    // Once closed, no instance is left behind.
    EXPECT_EQ(frmSegurancas::instancia(), nullptr);
}

TEST_F(JanelaSegurancas, EditorDaAgenda) {
    frmSegurancas w;
    w.cmdAgenda_Click();
    EXPECT_FALSE(w.fraGeral->isEnabled());
    // Friday, Monday, Wednesday checked in that order; blank time; two users.
    for (int i : {4, 0, 2}) w.chkDias[i]->setChecked(true);
    w.optEntradaPrograma->setChecked(true);
    w.txtHora->setText("  ");
    // List rows start at 1 and come in login order: ana, eva, rui. So rows 1 and 2 are users 01
    // and 03.
    w.lvwUtilizadores->modelo().setMarcada(1, true); // ana (01)
    w.lvwUtilizadores->modelo().setMarcada(2, true); // eva (03)
    w.cmdGravar_Click();
    EXPECT_TRUE(w.fraGeral->isEnabled());
    // A blank time is stored and shown as "00:00".
    EXPECT_EQ(w.txtHora->text(), "00:00");
    auto a = lerAgenda(lig());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->dias, "Seg;Qua;Sex;");
    EXPECT_EQ(a->opcao, "Entrada");
    EXPECT_EQ(a->hora, "00:00");
    EXPECT_EQ(a->utilizadores, (QStringList{"01", "03"}));

    // A store that fails halfway leaves the previous schedule and the panel open.
    ASSERT_TRUE(lig().executarScript("CREATE TRIGGER recusa BEFORE INSERT ON Log_DB_Agenda WHEN NEW.Utilizador='02' "
                                     "BEGIN SELECT RAISE(ABORT, 'recusado'); END;"));
    frmSegurancas w2;
    // A new window loads the saved schedule: Monday checked, Entrada chosen, eva (row 2) marked,
    // rui (row 3) not.
    w2.cmdAgenda_Click();
    EXPECT_TRUE(w2.chkDias[0]->isChecked());
    EXPECT_TRUE(w2.optEntradaPrograma->isChecked());
    EXPECT_TRUE(w2.lvwUtilizadores->modelo().marcada(2));
    EXPECT_FALSE(w2.lvwUtilizadores->modelo().marcada(3));
    w2.lvwUtilizadores->modelo().setMarcada(3, true); // rui (02)
    w2.cmdGravar_Click();
    EXPECT_FALSE(w2.fraAgenda->isHidden());
    // After the failed save the panel stays open, no transaction is left open, and the stored
    // users are still 01 and 03.
    EXPECT_FALSE(blnTransaccaoAberta);
    auto b = lerAgenda(lig());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->utilizadores, (QStringList{"01", "03"}));
}

// The history list covers only recent days. The 40-day-old row shows only when the day count
// reaches it, while Log_DB keeps every row.
TEST_F(JanelaSegurancas, DiasDoHistorico) {
    ASSERT_TRUE(lig().executar("INSERT INTO Log_DB (Accao, Data, Hora, Utilizador, Ficheiro) VALUES (?,?,?,?,?)",
                               {"Segurança", QDate::currentDate().addDays(-40).toString("yyyy-MM-dd"), "10:00", "01", "a"}));
    ASSERT_TRUE(lig().executar("INSERT INTO Log_DB (Accao, Data, Hora, Utilizador, Ficheiro) VALUES (?,?,?,?,?)",
                               {"Reposição", QDate::currentDate().toString("yyyy-MM-dd"), "09:00", "99", "b"}));
    frmSegurancas w;
    ASSERT_EQ(w.lvwHistorico->modelo().numLinhas(), 1);
    // User 99 has no Utilizador row, so the login column is empty while the code column still
    // shows 99.
    EXPECT_EQ(w.lvwHistorico->modelo().texto(1, 4), ""); // user 99 has no login
    EXPECT_EQ(w.lvwHistorico->modelo().texto(1, 3), "99");
    EXPECT_EQ(w.lvwHistorico->modelo().texto(1, 1), QDate::currentDate().toString("dd-MM-yyyy"));
    struct Caso {
        const char* texto;
        const char* fica;
        int linhas;
    } casos[] = {{"45", "45", 2}, {"abc", "1", 1}, {" 50dias", "50", 2}, {"0", "1", 1}, {"-3", "1", 1}};
    for (const Caso& c : casos) {
        w.txtDias->setText(c.texto);
        w.txtDias_LostFocus();
        EXPECT_EQ(w.txtDias->text(), c.fica) << c.texto;
        EXPECT_EQ(w.lvwHistorico->modelo().numLinhas(), c.linhas) << c.texto;
    }
    // Older history stays in the table; only the list is limited.
    EXPECT_EQ(lig().escalar("SELECT COUNT(*) FROM Log_DB")->toInt(), 2);
    w.resize(800, 640);
    // Screenshots of the window and of the schedule panel go to the temp folder; nothing checks
    // them.
    w.grab().save(QDir::tempPath() + "/frmSegurancas.png");
    w.cmdAgenda_Click();
    w.grab().save(QDir::tempPath() + "/frmSegurancasAgenda.png");
}

TEST_F(JanelaSegurancas, ListagemDoHistorico) {
    // 41 rows on the same day, with distinct file names, to fill more than one page.
    for (int i = 0; i < 41; ++i)
        ASSERT_TRUE(lig().executar("INSERT INTO Log_DB (Accao, Data, Hora, Utilizador, Posto, Ficheiro) VALUES (?,?,?,?,?,?)",
                                   {"Segurança", QDate::currentDate().toString("yyyy-MM-dd"), QString("%1:00").arg(10 + i % 10),
                                    "01", "posto", QString("/copias/ficheiro%1.zip").arg(i, 2, 10, QChar('0'))}));
    frmSegurancas w;
    ASSERT_EQ(w.lvwHistorico->modelo().numLinhas(), 41);
    strNomeEmpresaListagem = "D'Arte & Filhos";
    cPrinter p;
    QString destino = "S";
    ASSERT_FALSE(p.init(nullptr, w.windowTitle(), 1, destino));
    ASSERT_TRUE(w.imprimirHistorico(p));
    int cabecalhos = 0, linhasPagina2 = 0, rodapes = 0;
    for (const CelulaExcel& c : p.celulasCapturadas()) {
        if (c.valor == "Histórico de Seguranças / Reposições") ++cabecalhos;
        if (c.valor.startsWith("/copias/") && c.pagina == 2) ++linhasPagina2;
        if (c.valor.startsWith("Data Emissão")) ++rodapes;
    }
    EXPECT_EQ(cabecalhos, 2);
    // At 40 rows a page, 41 rows give one row on page 2, one header and one footer on each of the
    // two pages.
    EXPECT_EQ(linhasPagina2, 1); // 40 rows a page
    EXPECT_EQ(rodapes, 2);
    EXPECT_TRUE(std::any_of(p.celulasCapturadas().begin(), p.celulasCapturadas().end(),
                            [](const CelulaExcel& c) { return c.valor == "D'Arte & Filhos" && c.pagina == 1; }));
    QTemporaryDir d;
    OpcoesShow o;
    o.strNomeFicheiro = d.filePath("historico.pdf");
    // The captured pages can then be written out as a PDF file.
    EXPECT_TRUE(p.Show(o));

    // Any answer but the two destinations prints nothing.
    m_respostas.responder(0);
    w.cmdImprimir_Click();
    EXPECT_EQ(m_respostas.pedidos().back().titulo, "Tipo de Listagem?");
}
