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

    // Sends one invoice through `ws`; how far the time of its request is from
    // this computer's clock while it was sent (0 when it matches).
    qint64 desvioDoPedido(WSFacturasAT& ws) {
        at.respostas({R"({"codigo": 0})"});
        const QDateTime antes = QDateTime::currentDateTimeUtc();
        const auto r =
            ws.EnviaFactura({false, "76D81F20888794977407", "0FDECBC7326999119910", "1", "pw", "N", "FT",
                             "FR", "7", "2013-02-05", "500000000", "999999990", 173.0, "PT"});
        const QDateTime depois = QDateTime::currentDateTimeUtc();
        EXPECT_TRUE(r.has_value()) << ws.falha().descricao.toStdString();
        const auto pedidos = at.pedidos();
        if (pedidos.size() != 1) {
            ADD_FAILURE() << pedidos.size() << " requests";
            return -1;
        }
        const QDateTime hora = teste::horaDoPedido(pedidos[0].corpo);
        EXPECT_TRUE(hora.isValid());
        if (hora < antes) return antes.msecsTo(hora);
        if (hora > depois) return depois.msecsTo(hora);
        return 0;
    }

    teste::DefinicoesTeste definicoes;
    teste::ServidorAT at;
};

constexpr qint64 kHora = 3600 * 1000;
// What the exchange on loopback may add to the offset either way.
constexpr qint64 kFolga = 1000;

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
    EXPECT_LE(std::abs(desvioDoPedido(ws)), kFolga) << "never synchronised";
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
        EXPECT_NEAR(desvioDoPedido(ws), c.desvio, kFolga) << c.caso;
        EXPECT_NEAR(desvioDoPedido(ws), c.desvio, kFolga) << c.caso << ": every following request";
    }
    WSFacturasAT outro;
    EXPECT_LE(std::abs(desvioDoPedido(outro)), kFolga) << "the offset belongs to the object that asked";
}

} // namespace
