// The component's clock: the offset asked of an SNTP server on loopback and
// the time of the requests that follow, read back from what the HTTPS server
// on loopback received.
#include "ServidorAT.h"
#include "fiscal/ComponenteAT.h"
#include "support/BaseTeste.h"

#include <QElapsedTimer>

namespace {

using Modo = teste::ServidorHoras::Modo;

class RelogioTeste : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(at.aCorrer()); }

    // Sends one invoice through `ws`: its request's time is this computer's
    // clock plus `desvioMs`.
    ::testing::AssertionResult pedidoComDesvio(WSFacturasAT& ws, qint64 desvioMs) {
        at.respostas({R"({"codigo": 0})"});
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
    int32_t segundos = 1;
    ws.DefineTimeOut(segundos);
    EXPECT_TRUE(pedidoComDesvio(ws, 0)) << "never synchronised";
    for (const auto& c : casos) {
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
        EXPECT_TRUE(pedidoComDesvio(ws, c.desvio)) << c.caso << ": every following request";
    }
    WSFacturasAT outro;
    EXPECT_TRUE(pedidoComDesvio(outro, 0)) << "the offset belongs to the object that asked";
}

} // namespace
