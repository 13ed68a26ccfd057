/*
 * Tests LogGeral against a recording procedure registered as "MeteNoLogGeral", which appends each
 * call's parameter list to a static list and reports success. SetUp re-registers the procedure and
 * clears the list, and sets the session user to "05". Each test then calls Regista_LogGeral or
 * Regista_Erro and checks either the recorded parameters or the Erros table.
 */
#include "core/Sessao.h"
#include "session/LogGeral.h"
#include "support/BaseTeste.h"

#include <QVariant>

namespace {

// A stand-in for the company database's procedure that keeps what it was given.
struct ChamadasLog {
    // A function-local static lets the capture-less lambda reach the same list; it outlives each
    // test, so SetUp and the loops clear it.
    static QList<QList<db::ParamProc>>& todas() {
        static QList<QList<db::ParamProc>> c;
        return c;
    }
    static void instalar() {
        db::registarProcedimento("MeteNoLogGeral", [](db::Ligacao&, QList<db::ParamProc>& p, db::Recordset*,
                                                       db::Erro&) {
            todas().append(p);
            return true;
        });
    }
};

// Returns the first parameter with that name, or an invalid QVariant when none matches, whose
// toString() is empty.
QVariant parametro(const QList<db::ParamProc>& p, const QString& nome) {
    for (const auto& x : p)
        if (x.nome == nome) return x.valor;
    return {};
}

class LogGeralTeste : public ::testing::Test {
protected:
    void SetUp() override {
        ChamadasLog::instalar();
        ChamadasLog::todas().clear();
        ConnEmpresa = srv.ligar();
        strSessaoUtilizador = "05";
    }
    void TearDown() override {
        ConnEmpresa.fechar();
        ConnEmpresa = db::Ligacao();
    }
    void registar(const QString& utilizador = QString(), const QString& tipo = " VD ") {
        QString u = utilizador;
        // Never opened; the expectation below shows Regista_LogGeral replaces it with the main
        // connection.
        db::Ligacao fechada;
        LogGeral::Regista_LogGeral("TB", "N", tipo, "12", "2013", "P1", "T1", "FS1 - Factura Simplificada",
                                   "Alteração", Moeda::fromRaw(12345), u, fechada);
        EXPECT_TRUE(fechada.aberta()) << "a closed connection is replaced by the main one";
    }
    teste::ServidorTeste srv{{"UtilConfGeral", "Erros"}};
};

TEST_F(LogGeralTeste, ActivacaoPeloUtilizadorDaSessao) {
    struct Caso {
        const char* linha; // SQL value of ActivaLogGeral, or nullptr for no row
        int chamadas;
    };
    // Only a stored 0 turns the log off: 1, NULL, 2 and a missing row each give exactly one call.
    for (const Caso& c : {Caso{"0", 0}, Caso{"1", 1}, Caso{"NULL", 1}, Caso{"2", 1}, Caso{nullptr, 1}}) {
        ChamadasLog::todas().clear();
        ASSERT_TRUE(srv.lig().executar("DELETE FROM UtilConfGeral"));
        if (c.linha) {
            ASSERT_TRUE(srv.lig().executar(QString("INSERT INTO UtilConfGeral (utilizador, ActivaLogGeral) "
                                                   "VALUES ('05', %1)")
                                               .arg(c.linha)));
        }
        registar();
        EXPECT_EQ(ChamadasLog::todas().size(), c.chamadas) << (c.linha ? c.linha : "sem linha");
    }
}

TEST_F(LogGeralTeste, ValoresDosParametros) {
    // Three spaces count as a blank user, so the session user "05" is sent; the default type " VD
    // " arrives trimmed.
    registar("   ");
    ASSERT_EQ(ChamadasLog::todas().size(), 1);
    const auto& p = ChamadasLog::todas().first();
    // Thirteen parameters with RETURN_VALUE first; the later checks look parameters up by name,
    // not by position.
    ASSERT_EQ(p.size(), 13);
    EXPECT_EQ(p[0].nome, "RETURN_VALUE");
    EXPECT_EQ(parametro(p, "@Utilizador").toString(), "05"); // blank: the session's user
    EXPECT_EQ(parametro(p, "@Tipo").toString(), "VD");       // trimmed
    EXPECT_EQ(parametro(p, "@Observa").toString(), "FS1 - Factura Simplificada");
    // The Moeda is passed as a Moeda, and raw 12345 survives unchanged.
    EXPECT_EQ(parametro(p, "@Valor").value<Moeda>().raw(), 12345);
    EXPECT_FALSE(parametro(p, "@DataSys").toString().isEmpty());

    ChamadasLog::todas().clear();
    registar("07");
    EXPECT_EQ(parametro(ChamadasLog::todas().first(), "@Utilizador").toString(), "07");
}

TEST_F(LogGeralTeste, ErroGuardaTextoComAspas) {
    db::Ligacao lig = srv.ligar();
    LogGeral::Regista_Erro("O campo 'Codigo' falhou", lig);
    db::Recordset rs = srv.lig().abrirRs("SELECT Utilizador, MensagemErro, DataSys FROM Erros");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.texto(0), "05");
    EXPECT_EQ(rs.texto(1), "O campo 'Codigo' falhou");
    EXPECT_FALSE(rs.nulo(2));
    db::Ligacao fechada;
    // An unopened connection makes the call write nothing, and it returns without failing the
    // test.
    LogGeral::Regista_Erro("nada", fechada); // no connection: silently nothing
}

} // namespace
