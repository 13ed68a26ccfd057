/*
 * Tests Kilmo::Abre_Connexao and its neighbours against the private test server. It covers
 * authentication types, encrypted passwords, failure reports that never show the password, and
 * reopening a shared connection. It also covers the session-based local connection, closing and
 * testing, and the mapping of db::Erro to ADO error numbers. The Ligacao fixture wraps
 * Abre_Connexao with the test's login and builds the caption failure prompts are expected to
 * carry.
 */
#include "LigacaoTesteComum.h"

#include "core/ErroAdo.h"
#include "core/KilmoLigacao.h"
#include "crypto/clsEncripta.h"

#include <QCursor>
#include <QGuiApplication>

using namespace teste;

namespace {

class Ligacao : public EmpresaTeste {
protected:
    // Abre_Connexao on the company database with the test's login.
    bool abrir(db::Ligacao& lig, QString& password, QString& tipo, const QString& encriptada = QString(),
               const QString& servidor = QString(), const QString& base = QString()) {
        // Only a null QString takes the fixture's server or base. An empty but non-null one is
        // passed on as it is.
        return Kilmo::Abre_Connexao(lig, servidor.isNull() ? srv.servidor() : servidor,
                                    base.isNull() ? srv.base() : base, srv.login(), password, encriptada,
                                    tipo);
    }
    QString captionEsperada(const QString& base) const {
        return "Ligação à Base de Dados (" + srv.servidor() + "/" + base + ") -> Abrir Ligação";
    }
};

} // namespace

TEST_F(Ligacao, ServidorEmBrancoNaoTocaEmNada) {
    Prompt::RespostasGravadas r;
    db::Ligacao lig = srv.ligar();
    QString password = "plana", tipo;
    // A blank server returns false before anything is touched. The open handle stays open, "00FF"
    // does not replace the password, and the type stays empty.
    EXPECT_FALSE(Kilmo::Abre_Connexao(lig, "   ", srv.base(), srv.login(), password, "00FF", tipo));
    EXPECT_TRUE(lig.aberta());
    EXPECT_EQ(password, "plana");
    EXPECT_EQ(tipo, "");
    EXPECT_TRUE(r.pedidos().empty());
}

TEST_F(Ligacao, TiposDeAutenticacao) {
    db::Erro e;
    // A WIN login for the system account lets the "win" case connect.
    ASSERT_TRUE(db::Embutido::criarLogin(srv.servidor(), db::Embutido::contaSistema(), "", "WIN", &e));
    struct Caso {
        QString tipo, tipoDepois;
        bool abre;
    } casos[] = {
        {"", "SQL", true},       {"Sql", "Sql", true}, {"win", "win", true},
        {" SQL", " SQL", false}, {"NT", "NT", false},
    };
    for (const Caso& c : casos) {
        Prompt::RespostasGravadas r;
        db::Ligacao lig;
        QString password = srv.password(), tipo = c.tipo;
        EXPECT_EQ(abrir(lig, password, tipo), c.abre) << c.tipo.toStdString();
        EXPECT_EQ(lig.aberta(), c.abre) << c.tipo.toStdString();
        EXPECT_EQ(tipo, c.tipoDepois);
        EXPECT_EQ(r.pedidos().size(), c.abre ? 0u : 1u) << c.tipo.toStdString();
        if (!c.abre && !r.pedidos().empty()) {
            EXPECT_EQ(r.pedidos()[0].titulo, captionEsperada(srv.base()));
            EXPECT_TRUE(r.pedidos()[0].texto.contains("Falha na Ligação ao Servidor"))
                << c.tipo.toStdString();
        }
    }
}

TEST_F(Ligacao, PasswordEncriptadaSubstituiAPlana) {
    // The envelope is ciphered with the servers' key. Abre_Connexao deciphers it, uses it instead
    // of the plain argument, and writes it back into password.
    const QString envelope = clsEncripta().Encripta(0, clsEncripta::ChaveServidores(), srv.password());
    ASSERT_FALSE(envelope.isEmpty());
    db::Ligacao lig;
    QString password = "outra", tipo = "SQL";
    EXPECT_TRUE(abrir(lig, password, tipo, envelope));
    EXPECT_EQ(password, srv.password());
    EXPECT_FALSE(envelope.contains(srv.password()));

    // An envelope that does not decipher is refused like a wrong password,
    // before the open connection or the caller's values are touched.
    Prompt::RespostasGravadas r;
    QString plana = srv.password(), semTipo;
    db::Ligacao partilhada = lig;
    // A garbage envelope fails before anything is closed. Both shared handles stay open, and the
    // plain password and type are left as they were.
    EXPECT_FALSE(abrir(lig, plana, semTipo, "00112233445566778899AABBCCDDEEFF"));
    EXPECT_TRUE(lig.aberta());
    EXPECT_TRUE(partilhada.aberta());
    EXPECT_EQ(plana, srv.password());
    EXPECT_EQ(semTipo, "");
    EXPECT_TRUE(unico(r).texto.contains("O Utilizador(Login) ou Password é Inválido!"));
}

TEST_F(Ligacao, FalhasVaoAoRelatorioSemAPassword) {
    struct Caso {
        QString base, password, texto;
    } casos[] = {
        {srv.base(), "ErradaXYZ", "O Utilizador(Login) ou Password é Inválido!"},
        {"QuorvantNAO", srv.password(), "Falha na Ligação ao Servidor"},
    };
    for (const Caso& c : casos) {
        Prompt::RespostasGravadas r;
        db::Ligacao lig;
        QString password = c.password, tipo = "SQL";
        EXPECT_FALSE(abrir(lig, password, tipo, QString(), QString(), c.base));
        EXPECT_FALSE(lig.aberta());
        const Prompt::Pedido p = unico(r);
        EXPECT_EQ(p.titulo, captionEsperada(c.base));
        EXPECT_TRUE(p.texto.contains(c.texto)) << p.texto.toStdString();
        EXPECT_FALSE(p.texto.contains(c.password)) << p.texto.toStdString();
    }
    // Asked for silence, nothing is shown.
    Prompt::RespostasGravadas r;
    db::Ligacao lig;
    QString password = "ErradaXYZ", tipo = "SQL";
    EXPECT_FALSE(
        Kilmo::Abre_Connexao(lig, srv.servidor(), srv.base(), srv.login(), password, "", tipo, 15, 15, true));
    EXPECT_TRUE(r.pedidos().empty());
}

TEST_F(Ligacao, ReabrirFechaAAnteriorParaQuemAPartilha) {
    db::Ligacao lig = srv.ligar();
    // Copies of a db::Ligacao share one connection. Reopening lig closes the old one, and outra
    // sees it closed.
    db::Ligacao outra = lig;
    QString password = srv.password(), tipo = "SQL";
    ASSERT_TRUE(abrir(lig, password, tipo));
    EXPECT_TRUE(lig.aberta());
    EXPECT_FALSE(outra.aberta());
    // A command time-out of 0 reaches the connection as "no limit".
    ASSERT_TRUE(Kilmo::Abre_Connexao(lig, srv.servidor(), srv.base(), srv.login(), password, "", tipo, 0));
    EXPECT_EQ(lig.tempoComando(), 0);
}

TEST_F(Ligacao, NomeDaBaseSemDistinguirMaiusculas) {
    db::Ligacao lig;
    QString password = srv.password(), tipo = "SQL";
    // Database names are matched without regard to case, master included.
    EXPECT_TRUE(abrir(lig, password, tipo, QString(), QString(), srv.base().toUpper()));
    EXPECT_TRUE(abrir(lig, password, tipo, QString(), QString(), "MASTER"));
}

TEST_F(Ligacao, LocalUsaASessao) {
    db::Ligacao lig;
    // Abre_Connexao_Local takes server, login and type from the strSessao globals, and a lowercase
    // "sql" is accepted.
    strSessaoTipoAutentica = "sql";
    EXPECT_TRUE(Kilmo::Abre_Connexao_Local(lig, 120, 60, false, true));
    EXPECT_EQ(lig.baseDados(), srv.base());

    // No default type and no blank-server test here: both fail with the report.
    struct Caso {
        QString servidor, tipo;
    } casos[] = {{srv.servidor(), ""}, {"", "SQL"}};
    for (const Caso& c : casos) {
        strSessaoServidor = c.servidor;
        strSessaoTipoAutentica = c.tipo;
        // The wait cursor is set first so the test can see that the failure path clears it.
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        Prompt::RespostasGravadas r;
        EXPECT_FALSE(Kilmo::Abre_Connexao_Local(lig));
        EXPECT_FALSE(lig.aberta());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(unico(r).titulo, "Ligação à Base de Dados (" + c.servidor + ") -> Abrir Ligação");
        EXPECT_EQ(strSessaoTipoAutentica, c.tipo);
    }
    Prompt::RespostasGravadas r;
    // The fourth argument true silences the failure.
    EXPECT_FALSE(Kilmo::Abre_Connexao_Local(lig, 120, 60, true));
    EXPECT_TRUE(r.pedidos().empty());
}

TEST_F(Ligacao, FecharETestar) {
    db::Ligacao vazia;
    // Closing a handle that never opened is harmless, and testing it returns false.
    Kilmo::Fecha_Conneccao(vazia);
    EXPECT_FALSE(vazia.aberta());
    EXPECT_FALSE(Kilmo::Testa_Connection(vazia));

    db::Ligacao lig = srv.ligar();
    db::Ligacao partilhada = lig;
    EXPECT_TRUE(Kilmo::Testa_Connection(lig));
    // Closing lig closes the shared copy as well, and closing it a second time raises nothing.
    Kilmo::Fecha_Conneccao(lig);
    EXPECT_FALSE(lig.aberta());
    EXPECT_FALSE(partilhada.aberta());
    EXPECT_FALSE(Kilmo::Testa_Connection(partilhada));
    Kilmo::Fecha_Conneccao(partilhada); // already closed: silent
    EXPECT_FALSE(partilhada.aberta());
}

TEST(ErroAdo, NumerosDasFalhasDaBaseDeDados) {
    struct Caso {
        db::TipoErro tipo;
        int nativo;
        int32_t numero;
    } casos[] = {
        {db::TipoErro::Nenhum, 0, 0},
        {db::TipoErro::LoginRecusado, 18456, -2147217843},
        {db::TipoErro::TempoEsgotado, -2, -2147217871},
        {db::TipoErro::TempoEsgotado, 1222, -2147217871},
        {db::TipoErro::ServidorInvalido, 17, -2147467259},
        {db::TipoErro::BaseInexistente, 4060, -2147467259},
        {db::TipoErro::LigacaoPerdida, 10054, -2147467259},
        {db::TipoErro::LigacaoPerdida, 0, 3709},
        {db::TipoErro::ObjetoInexistente, 208, -2147217865},
        {db::TipoErro::ObjetoInexistente, 207, -2147217900},
        {db::TipoErro::ObjetoInexistente, 2812, -2147217900},
        {db::TipoErro::Sintaxe, 102, -2147217900},
        {db::TipoErro::Outro, 245, -2147217913},
        {db::TipoErro::ChaveDuplicada, 2627, -2147217873},
        {db::TipoErro::NaoSuportado, 0, 3251},
        {db::TipoErro::Outro, 0, -2147467259},
        // Failures of the files and of waits have numbers of their own, whatever the server's number.
        {db::TipoErro::DiscoCheio, 1105, 61},
        {db::TipoErro::SemPermissao, 5120, 70},
        {db::TipoErro::SoLeitura, 3906, 3027},
        {db::TipoErro::Bloqueado, 1222, 3218},
        {db::TipoErro::Impasse, 1205, 3260},
        {db::TipoErro::TransacaoPerdida, 245, -2147168242},
    };
    for (const Caso& c : casos) {
        db::Erro e;
        // Only the type and native code are set, so the mapping is tested on those two alone.
        e.tipo = c.tipo;
        e.nativo = c.nativo;
        EXPECT_EQ(numeroErroAdo(e), c.numero) << int(c.tipo) << " " << c.nativo;
    }
}
