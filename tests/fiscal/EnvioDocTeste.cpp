// The document sender window, driven by recording senders.
#include "fiscal/ComponenteAT.h"
#include "fiscal/frmEnviarDocSaft_WebService.h"
#include "support/BaseTeste.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <deque>

namespace {

using Janela = frmEnviarDocSaft_WebService;

// One answer of the recording sender.
struct Passo {
    // Passed to terminarEnvio. codigo and texto go to resposta before it.
    bool aceite;
    int32_t codigo;
    const char* texto;
    const char* botao = nullptr; // pressed once the buttons are offered
};

// A fake sender replaces the real one. It takes its answers from `passos` in order and records
// what the window showed at each sending.
class EnvioDocTeste : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(srv.lig().executar("INSERT INTO TabTipoMov (Codigo, Descricao) VALUES ('FT', 'Factura')"));
        ASSERT_TRUE(srv.lig().executar("INSERT INTO Clientes (Codigo, Descricao) VALUES ('C1', 'Cliente Um')"));
        ASSERT_TRUE(srv.lig().executar("INSERT INTO Fornece (Codigo, Descricao) VALUES ('F1', 'Fornecedor Um')"));
        conn = srv.ligar();
        // A zero wait lets the window's timer send at once. TearDown restores 1000 ms.
        Janela::definirEsperaMs(0);
        auto enviador = [this](Janela& j) {
            ++envios;
            vistas.append(j.isVisible());
            // A failed ASSERT here returns only from the lambda, but the failure is still recorded
            // for the test.
            ASSERT_FALSE(passos.empty());
            const Passo p = passos.front();
            passos.pop_front();
            j.resposta(p.codigo, QString::fromUtf8(p.texto));
            j.terminarEnvio(p.aceite);
            if (!p.botao) return;
            botoesVisiveis.append({j.cmdEnviar->isVisible(), j.cmdCancelar->isVisible(),
                                   j.cmdCancelarTodos->isVisible()});
            lefts = {j.cmdEnviar->property("Left").toInt(), j.cmdCancelar->property("Left").toInt(),
                     j.cmdCancelarTodos->property("Left").toInt()};
            // The click is posted with a zero-delay timer, so it runs in the window's event loop
            // after terminarEnvio has offered the buttons.
            QTimer::singleShot(0, &j, [&j, nome = QString(p.botao)] {
                j.findChild<QPushButton*>(nome)->click();
            });
        };
        // The same sender is installed for both kinds of sending. Tests that need different
        // behaviour install their own.
        Janela::instalarEnviadores(enviador, enviador);
    }
    void TearDown() override {
        Janela::instalarEnviadores({}, {});
        Janela::definirEsperaMs(1000);
    }
    // Sends FT number 12 dated 2013-02-05. codigo and descricao are written through references;
    // they start at 99 and "antes", so a test can tell whether they were set.
    int16_t mandar(bool varios = false, bool anulado = false, const QString& cliFor = "C",
                   const QString& entidade = "C1") {
        return Janela::MandaDoc(conn, entidade, "FT", "12", "2013-02-05", codigo, descricao, varios, false, false,
                                cliFor, anulado);
    }

    teste::ServidorTeste srv{{"TabTipoMov", "Clientes", "Fornece", "DocTranspATRet"}};
    db::Ligacao conn;
    std::deque<Passo> passos;
    int envios = 0;
    QList<bool> vistas;
    QList<QList<bool>> botoesVisiveis;
    QList<int> lefts;
    int32_t codigo = 99;
    QString descricao = "antes";
};

// Results: accepted gives 1, Cancel gives 0, and Cancel-all gives -1 when several documents are
// sent. Pressing Send again after a failure consumes a second step, so two sendings happen and the
// second answer is kept.
TEST_F(EnvioDocTeste, Resultados) {
    const struct {
        const char* caso;
        std::vector<Passo> passos;
        bool varios;
        int16_t resultado;
        int32_t codigo;
        const char* descricao;
    } casos[] = {
        {"aceite", {{true, 0, "Documento registado"}}, false, 1, 0, "Documento registado"},
        {"cancelar", {{false, 33, "Recusado", "cmdCancelar"}}, false, 0, 33, "Recusado"},
        {"cancelar todos", {{false, -3, "Repetido", "cmdCancelarTodos"}}, true, -1, -3, "Repetido"},
        {"tentar de novo", {{false, 10, "Expirada", "cmdEnviar"}, {true, 0, "Registado"}}, false, 1, 0, "Registado"},
        {"erro do componente", {{false, -2147012867, "Sem ligação", "cmdCancelar"}}, false, 0, -2147012867,
         "Sem ligação"},
    };
    for (const auto& c : casos) {
        passos.assign(c.passos.begin(), c.passos.end());
        envios = 0;
        vistas.clear();
        EXPECT_EQ(mandar(c.varios), c.resultado) << c.caso;
        EXPECT_EQ(codigo, c.codigo) << c.caso;
        EXPECT_EQ(descricao, QString::fromUtf8(c.descricao)) << c.caso;
        EXPECT_EQ(envios, int(c.passos.size())) << c.caso;
        EXPECT_TRUE(passos.empty()) << c.caso;
        EXPECT_EQ(vistas, QList<bool>(c.passos.size(), true)) << c.caso << ": sent while the window is shown";
        EXPECT_EQ(Janela::atual(), nullptr) << c.caso << ": the window is unloaded";
    }
}

// The Cancel-all button shows only when several documents are sent. With it, the three buttons sit
// at 1150, 3235 and 5320, each 2085 apart. Without it, they sit at 2160, 4200 and 6240, each 2040
// apart.
TEST_F(EnvioDocTeste, BotoesDepoisDeUmaFalha) {
    for (const bool varios : {false, true}) {
        botoesVisiveis.clear();
        passos = {{false, 5, "x", "cmdCancelar"}};
        mandar(varios);
        EXPECT_EQ(botoesVisiveis, QList<QList<bool>>({{true, true, varios}}));
        const QList<int> esperado =
            varios ? QList<int>{1150, 3235, 5320} : QList<int>{2160, 4200, 6240};
        EXPECT_EQ(lefts, esperado) << varios;
    }
}

// An annulled document is sent without showing the window and without waiting for the timer. Its
// result still follows aceite: 1 or 0.
TEST_F(EnvioDocTeste, AnuladoSemJanela) {
    for (const Passo p : {Passo{true, 0, "ok"}, Passo{false, 7, "falhou"}}) {
        passos = {p};
        vistas.clear();
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(mandar(false, true), p.aceite ? 1 : 0);
        EXPECT_EQ(vistas, QList<bool>{false});
        EXPECT_EQ(codigo, p.codigo);
        EXPECT_LT(t.elapsed(), 400) << "no wait for the timer";
    }
}

TEST_F(EnvioDocTeste, UmSoEnvioComOTemporizador) {
    // The failed sending waits for the user; the timer's later ticks must not
    // send again.
    passos = {{false, 5, "x"}};
    // Polls every 20 ms until the failed window shows Cancel. It then counts ticks of the window's
    // tmrEnviar and clicks Cancel after three. A count of one sending proves those ticks did not
    // send again.
    QTimer vigia;
    int ticks = 0;
    bool ligado = false;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        Janela* j = Janela::atual();
        if (!j || !j->cmdCancelar->isVisible()) return;
        if (!ligado) {
            // Connected only once, so each tick is counted once however many times the watch
            // fires.
            QObject::connect(j->tmrEnviar, &QTimer::timeout, j, [&ticks] { ++ticks; });
            ligado = true;
        }
        if (ticks >= 3) {
            vigia.stop();
            j->cmdCancelar->click();
        }
    });
    vigia.start(20);
    EXPECT_EQ(mandar(), 0);
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(envios, 1);
}

// The document label combines the TabTipoMov description, the number and the date as dd-mm-yyyy.
// The entity name comes from Clientes or Fornece by cliFor. An unknown code gives an empty name,
// and an unknown cliFor "X" gives "Nome da Entidade".
TEST_F(EnvioDocTeste, DocumentoEEntidade) {
    const struct {
        const char* cliFor;
        const char* entidade;
        const char* nome;
    } casos[] = {{"C", "C1", "Cliente Um"}, {"F", "F1", "Fornecedor Um"}, {"C", "XX", ""}, {"X", "C1", "Nome da Entidade"}};
    for (const auto& c : casos) {
        passos = {{true, 0, "ok"}};
        QString documento, nome;
        Janela::instalarEnviadores(
            [&](Janela& j) {
                documento = j.lblDocumento->text();
                nome = j.lblNomeEntidade->text();
                EXPECT_EQ(j.strAnoDoc, "2013");
                j.terminarEnvio(true);
            },
            {});
        mandar(false, false, c.cliFor, c.entidade);
        EXPECT_EQ(documento, QString::fromUtf8("Factura  Nº.12  de 05-02-2013")) << c.cliFor << c.entidade;
        EXPECT_EQ(nome, QString::fromUtf8(c.nome)) << c.cliFor << c.entidade;
    }
}

// Its return text holds a straight apostrophe, to show how the stored text changes it.
struct GuiasComTexto : WSGuiasAT {
    QString TextoRetorno() const override { return "<r>it's done</r>"; }
};

// Only the second sender is installed, so the call with its tenth argument true must reach it for
// a row to be written.
TEST_F(EnvioDocTeste, RegistoDaResposta) {
    GuiasComTexto ws;
    Janela::instalarEnviadores({}, [&](Janela& j) {
        j.Regista_DocTranspATRet(*j.ConnEnvio, -3, QString::fromUtf8("Já existe ´x´"), ws);
        j.terminarEnvio(true);
    });
    int32_t c = 0;
    QString d;
    Janela::MandaDoc(conn, "C1", "GT", "7", "2014-03-01", c, d, false, false, true, "C", false);
    auto rs = srv.lig().abrirRs("SELECT Tipo, Numero, Ano, ReturnCode, ReturnMessage, ReturnText, DataEnvio FROM DocTranspATRet");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.valor(0).toString(), "GT");
    EXPECT_EQ(rs.valor(1).toString(), "7");
    EXPECT_EQ(rs.valor(2).toString(), "2014");
    EXPECT_EQ(rs.valor(3).toInt(), -3);
    EXPECT_EQ(rs.valor(4).toString(), QString::fromUtf8("Já existe ´x´"));
    // The straight apostrophe of the return text is stored as ´. The message, which already held
    // ´, is kept as given, and the year 2014 is taken from the date.
    EXPECT_EQ(rs.valor(5).toString(), QString::fromUtf8("<r>it´s done</r>"));
    EXPECT_FALSE(rs.valor(6).isNull());
}

// Keeps only the digits: " 12-3a4 " gives "1234", while text with no digits, or empty text, gives
// "".
TEST(SoDigitos, Tabela) {
    const std::pair<const char*, const char*> casos[] = {{" 12-3a4 ", "1234"}, {"abc", ""}, {"", ""}};
    for (const auto& [de, para] : casos) EXPECT_EQ(Janela::SoDigitos_str(de), para) << de;
}

} // namespace
