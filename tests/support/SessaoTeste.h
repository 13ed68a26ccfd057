#pragma once
// The session values of a user logged into the company of a test server:
// the main connection, the server, company, login and user code.
#include "core/Sessao.h"
#include "support/BaseTeste.h"

namespace teste {

inline void entrarNaEmpresa(ServidorTeste& srv, const QString& utilizador) {
    ConnEmpresa = srv.lig();
    strSessaoServidor = srv.servidor();
    strSessaoEmpresa = srv.empresa();
    strSessaoLogin = ServidorTeste::login();
    strSessaoPassword = ServidorTeste::password();
    strSessaoTipoAutentica = QStringLiteral("SQL");
    strSessaoUtilizador = utilizador;
}

} // namespace teste

namespace teste {

// A connection to the company database of a test server through the ODBC
// layer (the SQLite ODBC driver on the server's folder); the driver for SQL
// Server is put back when it ends.
class LigacaoOdbcTeste {
public:
    explicit LigacaoOdbcTeste(ServidorTeste& srv) {
        db::setDriverOdbc("SQLite3", "Pasta=" + srv.servidor());
        db::ParamLigacao p = srv.params();
        p.servidor = "SRVODBC";
        m_aberta = m_lig.abrir(p) && m_lig.motor() == db::Motor::Odbc;
    }
    ~LigacaoOdbcTeste() { db::setDriverOdbc("FreeTDS"); }
    LigacaoOdbcTeste(const LigacaoOdbcTeste&) = delete;
    LigacaoOdbcTeste& operator=(const LigacaoOdbcTeste&) = delete;
    bool aberta() const { return m_aberta; }
    db::Ligacao& lig() { return m_lig; }

private:
    db::Ligacao m_lig;
    bool m_aberta = false;
};

} // namespace teste
