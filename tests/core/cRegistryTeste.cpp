#include "core/cRegistry.h"
#include "support/BaseTeste.h"

TEST(cRegistry, ValoresInexistentesLemVazio) {
    teste::DefinicoesTeste d;
    cRegistry r;
    r.SaveString(cRegistry::HKEY_CURRENT_USER, "control panel\\international", "sDecimal", ".");
    EXPECT_FALSE(
        r.GetString(cRegistry::HKEY_CURRENT_USER, "control panel\\international", "sThousand").isValid());
    EXPECT_FALSE(r.GetString(cRegistry::HKEY_CURRENT_USER, "control panel\\outra", "sDecimal").isValid());
    EXPECT_FALSE(
        r.GetString(cRegistry::HKEY_LOCAL_MACHINE, "control panel\\international", "sDecimal").isValid());
    EXPECT_FALSE(r.GetString(0x12345678u, "control panel\\international", "sDecimal").isValid());
}

TEST(cRegistry, GravaELeOTexto) {
    teste::DefinicoesTeste d;
    cRegistry r;
    struct Caso {
        const char* caminho;
        const char* valor;
        QString dados;
        QString lido;
    };
    const Caso casos[] = {
        {"control panel\\international", "sDecimal", ".", "."},
        {"Software\\Quorvant\\A\\B\\C", "Pasta", "C:\\Dados\\Empresa 1", "C:\\Dados\\Empresa 1"},
        {"Software\\Quorvant", "Vazio", "", ""},
        {"Software\\Quorvant", "", "valor por omissão", "valor por omissão"},
        {"Software\\Quorvant", "ComZero", QString("antes") + QChar(0) + "depois", "antes"},
    };
    for (const Caso& c : casos) {
        r.SaveString(cRegistry::HKEY_CURRENT_USER, c.caminho, c.valor, c.dados);
        QVariant v = r.GetString(cRegistry::HKEY_CURRENT_USER, c.caminho, c.valor);
        EXPECT_TRUE(v.isValid()) << c.caminho << " " << c.valor;
        EXPECT_EQ(v.toString(), c.lido) << c.caminho << " " << c.valor;
    }
    // Names are compared without regard to case, as in the registry.
    EXPECT_EQ(
        r.GetString(cRegistry::HKEY_CURRENT_USER, "Control Panel\\International", "SDECIMAL").toString(),
        ".");
}
