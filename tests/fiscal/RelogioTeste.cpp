// The component's clock: the offset asked of an SNTP server on loopback and
// the time of the requests that follow, read back from what the HTTPS server
// on loopback received.
#include "ServidorAT.h"
#include "fiscal/ComponenteAT.h"
#include "fiscal/RelogioAT.h"
#include "fiscal/ServicoAT.h"
#include "platform/Definicoes.h"
#include "support/BaseTeste.h"

#include <QElapsedTimer>
#include <condition_variable>
#include <mutex>

namespace {

using Modo = teste::ServidorHoras::Modo;

// Members are built in declared order, so the test settings exist before ServidorAT's constructor
// saves certificate paths and addresses into them, and the server stops before the settings go.
class RelogioTeste : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(at.aCorrer()); }

    // Sends one invoice through `ws`: its request's time is this computer's
    // clock plus `desvioMs`.
    ::testing::AssertionResult pedidoComDesvio(WSFacturasAT& ws, qint64 desvioMs) {
        // Setting the replies also deletes the requests recorded earlier, so the one request
        // counted below is this invoice's.
        at.respostas({R"({"codigo": 0})"});
        // The times taken before and after sending bound the request's own time once the offset is
        // taken away; horaDoPedido allows one second either side.
        const QDateTime antes = QDateTime::currentDateTimeUtc();
        const auto r =
            ws.EnviaFactura({false, "76D81F20888794977407", "0FDECBC7326999119910", "1", "pw", "N", "FT",
                             "FR", "7", "2013-02-05", "500000000", "999999990", 173.0, "PT"});
        const QDateTime depois = QDateTime::currentDateTimeUtc();
        if (!r) return ::testing::AssertionFailure() << ws.falha().descricao.toStdString();
        const auto pedidos = at.pedidos();
        if (pedidos.size() != 1) return ::testing::AssertionFailure() << pedidos.size() << " requests";
        return teste::horaDoPedido(pedidos[0].corpo, antes, depois, desvioMs);
    }

    teste::DefinicoesTeste definicoes;
    teste::ServidorAT at;
};

constexpr qint64 kHora = 3600 * 1000;

TEST_F(RelogioTeste, DesvioDoServidorDeHoras) {
    const struct {
        const char* caso;
        Modo modo;
        bool acertou;
        qint64 desvio;       // of the requests afterwards
        const char* naFalha; // of SincronizaDataHora, when it fails
    } casos[] = {
        {"uma hora adiantado", Modo::Responder, true, kHora, ""},
        {"sem resposta: fica o desvio anterior", Modo::Calar, false, kHora, "não respondeu"},
        {"servidor não sincronizado", Modo::Dessincronizado, false, kHora, "não está sincronizada"},
        {"de novo a responder, sem desvio", Modo::Responder, true, 0, ""},
    };
    WSFacturasAT ws;
    // One second keeps the silent-server case well under the ten-second bound checked below.
    int32_t segundos = 1;
    ws.DefineTimeOut(segundos);
    EXPECT_TRUE(pedidoComDesvio(ws, 0)) << "never synchronised";
    // The cases build on each other: the two failing ones expect the hour taken by the first case
    // to stay.
    for (const auto& c : casos) {
        // A fresh SNTP server per case, saved into the settings when it is built and killed at the
        // end of the iteration.
        teste::ServidorHoras horas(c.modo, c.desvio == 0 ? 0 : 3600);
        ASSERT_TRUE(horas.aCorrer()) << c.caso;
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(ws.SincronizaDataHora(), c.acertou) << c.caso;
        EXPECT_LT(t.elapsed(), 10000) << c.caso << ": never a hang";
        if (!c.acertou) {
            EXPECT_TRUE(ws.falha().descricao.contains(QString::fromUtf8(c.naFalha)))
                << c.caso << ": " << ws.falha().descricao.toStdString();
        }
        EXPECT_TRUE(pedidoComDesvio(ws, c.desvio)) << c.caso;
        // The offset must hold for every later request, not just the next one.
        EXPECT_TRUE(pedidoComDesvio(ws, c.desvio)) << c.caso << ": every following request";
    }
    WSFacturasAT outro;
    EXPECT_TRUE(pedidoComDesvio(outro, 0)) << "the offset belongs to the object that asked";
}

// The time server's name looked up by a stand-in that answers at once, or
// one that holds on long past the time-out, as the system's resolver does
// when the name server never answers: the clock gives up at its deadline.
TEST_F(RelogioTeste, NomeDoServidorDeHorasNoPrazo) {
    // Shared with the resolver, which may run on another thread, and always touched under `mutex`:
    // `calada` holds the lookup, `soltar` lets it go, and `acabou` marks that it returned.
    struct Procura {
        std::mutex mutex;
        std::condition_variable mudou;
        bool calada = false, soltar = false, acabou = false;
    };
    // The resolver holds its own share, so the state lives as long as any copy of the resolver,
    // not just this scope.
    const auto procura = std::make_shared<Procura>();
    RelogioAT::definirResolucao([procura](const QByteArray&, QString&) {
        std::unique_lock fecho(procura->mutex);
        if (procura->calada)
            procura->mudou.wait_for(fecho, std::chrono::seconds(5), [&] { return procura->soltar; });
        procura->acabou = true;
        procura->mudou.notify_all();
        return QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)};
    });
    // Clears the resolver however the test ends, including early returns from a failed ASSERT.
    const struct Repor {
        ~Repor() { RelogioAT::definirResolucao({}); }
    } repor;
    teste::ServidorHoras horas(Modo::Responder, 3600);
    ASSERT_TRUE(horas.aCorrer());
    ASSERT_TRUE(Definicoes::SaveSetting("WQuorvant", "WebServiceAT", "ServidorHoras", "horas.teste"));

    // The silent case comes first, so nothing has been synchronised yet and its requests carry no
    // offset.
    const struct {
        const char* caso;
        bool calada, acertou;
        qint64 desvio;
    } casos[] = {
        {"servidor de nomes calado: fica o desvio anterior", true, false, 0},
        {"nome encontrado a tempo", false, true, kHora},
    };
    WSFacturasAT ws;
    int32_t segundos = 1;
    ws.DefineTimeOut(segundos);
    for (const auto& c : casos) {
        {
            // A stale `acabou` left by the previous case would let the wait below pass too early.
            const std::lock_guard fecho(procura->mutex);
            procura->calada = c.calada;
            procura->soltar = procura->acabou = false;
        }
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(ws.SincronizaDataHora(), c.acertou) << c.caso;
        // A held lookup takes five seconds, so this bound shows that the clock gave up at its
        // one-second deadline.
        EXPECT_LT(t.elapsed(), 2500) << c.caso << ": the lookup within the second given";
        if (!c.acertou) {
            EXPECT_TRUE(ws.falha().descricao.contains(
                QString::fromUtf8("\"horas.teste\" não foi encontrado em 1 segundo")))
                << ws.falha().descricao.toStdString();
            EXPECT_EQ(ws.falha().numero, ServicoAT::kTempoEsgotado);
        }
        {
            // The lookup left behind ends by itself afterwards.
            std::unique_lock fecho(procura->mutex);
            // The lookup left behind must end before the next case resets the flags; when the name
            // is found in time the lookup has already returned, so the wait passes at once.
            procura->soltar = true;
            procura->mudou.notify_all();
            EXPECT_TRUE(
                procura->mudou.wait_for(fecho, std::chrono::seconds(10), [&] { return procura->acabou; }));
        }
        EXPECT_TRUE(pedidoComDesvio(ws, c.desvio)) << c.caso;
    }
}

} // namespace
