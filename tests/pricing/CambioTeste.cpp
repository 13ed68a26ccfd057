/*
 * Checks Kilmo::ConverteCambio_SEIS_Decimais against five seeded rates, with ESC as the default
 * currency and EUR as the euro code. Each case converts a value one way, then checks the result
 * (or that there is none) and the code the call leaves in its currency argument.
 */
#include "PrecosBase.h"

#include "pricing/KilmoCambio.h"

namespace {

class Cambio : public PrecosTeste {
protected:
    // With these rates "-" multiplies and "+" divides. 100 USD gives 135, and 10 TRI gives
    // 3.33333333333333, or 28 decimals when the value is a Decimal96. The globals set here are
    // cleared again in the destructor.
    Cambio() : PrecosTeste({"cambios"}) {
        strCambioDef = "ESC";
        strCambioEuro = "EUR";
        executar("INSERT INTO cambios (codigo, valor) VALUES ('EUR', 1);"
                 "INSERT INTO cambios (codigo, valor) VALUES ('USD', 1.35);"
                 "INSERT INTO cambios (codigo, valor) VALUES ('TRI', 3);"
                 "INSERT INTO cambios (codigo, valor) VALUES ('ZER', 0);"
                 "INSERT INTO cambios (codigo, valor) VALUES ('ESC', 200.482);");
    }
    ~Cambio() override { strCambioDef.clear(), strCambioEuro.clear(); }
};

} // namespace

TEST_F(Cambio, Conversoes) {
    struct Caso {
        QVariant valor;
        const char *cambio, *sentido;
        const char* esperado; // nullptr: empty
        // An empty code comes back as the default ESC. Any other code stays exactly as given,
        // letter case included.
        const char* cambioDepois;
    } casos[] = {
        {QVariant::fromValue(M("12.5")), "", "-", "12.5", "ESC"},
        {QVariant::fromValue(M("12.5")), "esc", "x", "12.5", "esc"},
        {100, "USD", "-", "135", "USD"},
        {135, "USD", "+", "100", "USD"},
        {10, "TRI", "+", "3.33333333333333", "TRI"},
        {10.0, "TRI", "-", "30", "TRI"},
        {QVariant::fromValue(M("10")), "TRI", "+", "3.33333333333333", "TRI"},
        {QVariant::fromValue(*Decimal96::deTexto("10")), "TRI", "+", "3.3333333333333333333333333333", "TRI"},
        {"7.5", "NAO", "-", "7.5", "NAO"}, // no row: rate 1
        {"abc", "USD", "-", "0", "USD"},    // the first step fails: 0
        {"abc", "EUR", "-", nullptr, "EUR"},
        {100, "eur", "-", "100", "eur"},
        {QVariant::fromValue(M("100")), "EUR", "+", "100", "EUR"},
        {100, "ZER", "+", "0", "ZER"},
        {100, "USD", " -", nullptr, "USD"},
        {-100, "USD", "-", "-135", "USD"},
        {QVariant::fromValue(M("900000000000000")), "USD", "-", "1215000000000000", "USD"},
    };
    for (const Caso& c : casos) {
        // A copy is needed because the call takes the code by reference and can write it back.
        QString cambio = c.cambio;
        const auto r = Kilmo::ConverteCambio_SEIS_Decimais(c.valor, cambio, c.sentido);
        if (c.esperado)
            EXPECT_EQ(r ? r->toString() : QString("(empty)"), QString(c.esperado))
                << c.valor.toString().toStdString() << " " << c.cambio << " " << c.sentido;
        else
            EXPECT_FALSE(r.has_value()) << c.valor.toString().toStdString() << " " << c.cambio;
        EXPECT_EQ(cambio, c.cambioDepois);
    }
}
