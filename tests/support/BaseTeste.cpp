/*
 * Builds a private server in a fixed order: the server folder, the login, the company database,
 * then the kept connection on which the requested tables are created. A failing step is recorded
 * with its error text but does not stop construction. DefinicoesTeste swaps the settings folder
 * for its temporary one and puts the saved folder back when destroyed.
 */
#include "support/BaseTeste.h"

#include "platform/Definicoes.h"

namespace teste {

ServidorTeste::ServidorTeste(const QStringList& tabelas, const QString& empresa) : m_empresa(empresa) {
    // Switched on before the login is created, so the login catalogue gets fast hashes.
    db::Embutido::setHashRapido(true);
    db::Erro e;
    EXPECT_TRUE(db::Embutido::criarServidor(servidor(), &e)) << e.mensagem.toStdString();
    EXPECT_TRUE(db::Embutido::criarLogin(servidor(), login(), password(), "SQL", &e)) << e.mensagem.toStdString();
    EXPECT_TRUE(db::Embutido::criarBaseDados(servidor(), base(), &e)) << e.mensagem.toStdString();
    m_lig = ligar();
    EXPECT_TRUE(db::Esquema::criarTabelas(m_lig, tabelas)) << m_lig.lastError().mensagem.toStdString();
}

db::ParamLigacao ServidorTeste::params() const {
    db::ParamLigacao p;
    p.servidor = servidor();
    p.baseDados = base();
    p.login = login();
    p.password = password();
    return p;
}

db::Ligacao ServidorTeste::ligar() const {
    db::Ligacao l;
    EXPECT_TRUE(l.abrir(params())) << l.lastError().mensagem.toStdString();
    return l;
}

DefinicoesTeste::DefinicoesTeste() {
    // Saved first so the destructor can restore it.
    m_anterior = Definicoes::pasta();
    Definicoes::setPasta(m_dir.path());
}
DefinicoesTeste::~DefinicoesTeste() { Definicoes::setPasta(m_anterior); }

} // namespace teste
