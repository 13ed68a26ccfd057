/*
 * Checks cRegistry's string values, saved and read by root key, path and value name, with a
 * teste::DefinicoesTeste alive in each test. A read that misses gives an invalid QVariant, not an
 * empty string. SaveString answers false with a reason for an unknown root or for a store file it
 * cannot read.
 */
#include "core/cRegistry.h"
#include "platform/Definicoes.h"
#include "support/BaseTeste.h"

#include <QFile>

TEST(cRegistry, ValoresInexistentesLemVazio) {
    teste::DefinicoesTeste d;
    cRegistry r;
    // Asserted so that each miss below differs from a stored value only in name, path or root.
    ASSERT_TRUE(r.SaveString(cRegistry::HKEY_CURRENT_USER, "control panel\\international", "sDecimal", "."));
    EXPECT_FALSE(
        r.GetString(cRegistry::HKEY_CURRENT_USER, "control panel\\international", "sThousand").isValid());
    EXPECT_FALSE(r.GetString(cRegistry::HKEY_CURRENT_USER, "control panel\\outra", "sDecimal").isValid());
    EXPECT_FALSE(
        r.GetString(cRegistry::HKEY_LOCAL_MACHINE, "control panel\\international", "sDecimal").isValid());
    // A root number outside the known constants reads as no value, not as an error.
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
    // The last case stores text with a NUL in the middle, and reading stops there, so only "antes"
    // comes back. An empty value name is read back under that same empty name.
    const Caso casos[] = {
        {"control panel\\international", "sDecimal", ".", "."},
        {"Software\\Quorvant\\A\\B\\C", "Pasta", "C:\\Dados\\Empresa 1", "C:\\Dados\\Empresa 1"},
        {"Software\\Quorvant", "Vazio", "", ""},
        {"Software\\Quorvant", "", "valor por omissão", "valor por omissão"},
        {"Software\\Quorvant", "ComZero", QString("antes") + QChar(0) + "depois", "antes"},
    };
    for (const Caso& c : casos) {
        EXPECT_TRUE(r.SaveString(cRegistry::HKEY_CURRENT_USER, c.caminho, c.valor, c.dados));
        QVariant v = r.GetString(cRegistry::HKEY_CURRENT_USER, c.caminho, c.valor);
        EXPECT_TRUE(v.isValid()) << c.caminho << " " << c.valor;
        EXPECT_EQ(v.toString(), c.lido) << c.caminho << " " << c.valor;
    }
    // Names are compared without regard to case, as in the registry.
    EXPECT_EQ(
        r.GetString(cRegistry::HKEY_CURRENT_USER, "Control Panel\\International", "SDECIMAL").toString(),
        ".");
}

// A value that cannot be kept is not taken for kept: the caller is told why.
TEST(cRegistry, ValorQueNaoFicaGuardadoDizPorque) {
    teste::DefinicoesTeste d;
    cRegistry r;
    QString erro;
    EXPECT_FALSE(r.SaveString(0x12345678u, "Software", "Valor", "x", &erro));
    EXPECT_TRUE(erro.contains("12345678")) << erro.toStdString();
    // The current-user store lives in this file. A line in it that is not a setting makes the next
    // save fail, and the message names the file.
    const QString ini = Definicoes::ficheiro("HKEY_CURRENT_USER");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Software]\nisto não é uma definição\n");
    }
    EXPECT_FALSE(r.SaveString(cRegistry::HKEY_CURRENT_USER, "Software", "Valor", "x", &erro));
    EXPECT_TRUE(erro.contains(ini) && erro.contains("linhas")) << erro.toStdString();
}
