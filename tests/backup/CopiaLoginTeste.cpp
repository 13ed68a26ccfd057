#include "CopiaFixture.h"

#include <QFile>

using namespace teste;

namespace {

class CopiaOutroLogin : public BaseCopia {};

// A company's own login backs its database up on an embedded server, whose
// "master" (the login catalogue) only "sa" may open.
TEST_F(CopiaOutroLogin, LoginDaEmpresaSemAcessoAoCatalogo) {
    db::Erro e;
    ASSERT_TRUE(db::Embutido::criarLogin(m_srv->servidor(), "ze", "Outra#22", "SQL", &e)) << e.mensagem.toStdString();
    CImportExportXML x;
    configurar(x);
    x.SQLuID = "ze";
    x.setSQLPwd("Outra#22");
    x.StripExcludeTables = "lock,dtproperties";
    EXPECT_TRUE(x.ExportDataBin(false)) << x.ultimoErro().toStdString();
    EXPECT_TRUE(QFile::exists(arquivo()));
}

} // namespace
