// The front door's selectors 4 to 8: Rijndael, Serpent, Skipjack, TEA and
// Twofish behind Encripta and Desencripta.
#include "crypto/clsEncripta.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(Seletores, RijndaelSerpentSkipjackTEATwofish) {
    const QString texto = QStringLiteral(" palavra-passe ");
    for (int32_t tipo = 4; tipo <= 8; ++tipo) {
        SCOPED_TRACE(tipo);
        clsEncripta e;
        const QString hex = e.Encripta(tipo, "SolBarunEfti", texto);
        EXPECT_TRUE(QRegularExpression("^([0-9A-F]{2})+$").match(hex).hasMatch()) << hex.toStdString();
        // Serpent's envelope has no length: its padding comes back as
        // characters of code 0.
        const QString esperado = tipo == 5 ? texto + QString(1, QChar(u'\0')) : texto;
        EXPECT_EQ(e.Desencripta(tipo, "SolBarunEfti", hex), esperado);
        if (tipo != 5) {
            EXPECT_FALSE(e.Desencripta(tipo, "OutraChave", hex).has_value());
        }
    }
}
