// SQL Server through ODBC.
#include "platform/db/Backend.h"

namespace db {
namespace {
QString g_driver = "FreeTDS";
QString g_extra;
} // namespace

QString nomeDriverOdbc() { return g_driver; }
void setDriverOdbc(const QString& driver, const QString& extra) {
    g_driver = driver;
    g_extra = extra;
}

namespace detalhe {
std::shared_ptr<LigacaoImpl> criarOdbc() { return nullptr; }
} // namespace detalhe
} // namespace db
