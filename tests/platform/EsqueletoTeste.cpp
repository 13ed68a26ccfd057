/*
 * Checks that a teste::ServidorTeste built from {"Utilizador"} gives an open connection.
 */
#include "support/BaseTeste.h"
TEST(Esqueleto, AbreBase) {
    teste::ServidorTeste s({"Utilizador"});
    EXPECT_TRUE(s.lig().aberta());
}
