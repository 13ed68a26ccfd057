/*
 * Shared fixture for the lookup tests. SetUp points the session globals at the test server's
 * company as user "01", turns on padding of client, supplier and product codes, creates the
 * accounting tables and builds the code box and label inside `form`. It also replaces the search
 * dialog with a callback that appends every request to `pedidos` and answers from `resposta`, or
 * fails when `falhaNavegacao` is set. A test prepares the answer with `escolher` before calling a
 * lookup and inspects `pedidos` after it. TearDown puts the previous dialog back, removes any
 * installed right check, closes the extra databases and resets the globals.
 */
#pragma once
// A company with every lookup table, the main connection on it, a form with
// a code box and a label, a scripted search dialog that records what it was
// asked and answers a prepared row, and a recorder of the messages shown.
#include "core/EDivPassword.h"
#include "core/Sessao.h"
#include "lookups/Motor.h"
#include "lookups/PesquisaTabelas.h"
#include "platform/Prompt.h"
#include "support/BaseTeste.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace teste {

class BasePesquisas : public ::testing::Test {
protected:
    BasePesquisas() : srv(QStringList()) {}

    void SetUp() override {
        ConnEmpresa = srv.lig();
        strSessaoServidor = srv.servidor();
        strSessaoEmpresa = srv.empresa();
        strSessaoLogin = ServidorTeste::login();
        strSessaoPassword = ServidorTeste::password();
        strSessaoTipoAutentica = QStringLiteral("SQL");
        strSessaoUtilizador = QStringLiteral("01");
        // Padding of client, supplier and product codes is on for every test; a test that needs
        // codes taken as typed sets the flag back to 0 itself.
        blnZerarClientes = blnZerarFornece = blnZerarProduto = 1;
        // The accounting tables, kept here in the company database.
        for (const char* ddl : {"CREATE TABLE Contas (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, ContaCP "
                                "varchar(20), ContaSP "
                                "varchar(20), Titulo varchar(60), Tipo varchar(1))",
                                "CREATE TABLE Diarios (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, Codigo "
                                "varchar(5), Descricao varchar(60))",
                                "CREATE TABLE CodigosIVA (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, "
                                "Codigo varchar(5), Descricao varchar(60))",
                                "CREATE TABLE CentrosCusto (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, "
                                "Codigo varchar(5), Descricao varchar(60))",
                                "CREATE TABLE Situacao (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, Codigo "
                                "varchar(5), Descricao varchar(60))"})
            ASSERT_TRUE(srv.lig().executar(QString::fromLatin1(ddl)))
                << srv.lig().lastError().mensagem.toStdString();
        // Parented to `form`, so Qt deletes both when the fixture's `form` member is destroyed;
        // the raw pointers need no cleanup of their own.
        txt = new QLineEdit(&form);
        lbl = new QLabel(&form);
        // The scripted browse copies `resposta` into elements 1 and up of the return list, padding
        // with empty strings. Example: after escolher({"02","Ana"}) `resposta` is
        // {null,"02","Ana"}, and a return list of four gets "02", "Ana", "". After escolher({})
        // every element from 1 is empty, which the tests expect to come back as a cancelled
        // browse.
        anterior = Lookups::instalarNavegador([this](const Lookups::PedidoNavegacao& p, QVariantList& ret) {
            pedidos.push_back(p);
            if (falhaNavegacao) return false;
            // Element 0 is left as the caller set it; TabelaGeralEDiversos checks that "meu"
            // survives there.
            for (qsizetype i = 1; i < ret.size(); ++i)
                ret[i] = i < resposta.size() ? resposta.at(i) : QVariant(QString());
            return true;
        });
    }

    void TearDown() override {
        // Restores the dialog saved in SetUp and clears any right check a test installed, so
        // neither carries into the next test.
        Lookups::instalarNavegador(anterior);
        Lookups::instalarDireito({});
        brenvic.fechar();
        contab.fechar();
        ConnEmpresa = db::Ligacao();
        strSessaoServidor.clear();
        strSessaoUtilizador.clear();
        blnZerarClientes = blnZerarFornece = blnZerarProduto = 0;
    }

    // ASSERT inside this void helper only leaves the helper; the calling test goes on after a
    // failed insert.
    void inserir(const QString& tabela, const QVariantMap& valores) {
        ASSERT_TRUE(srv.lig().inserirLinha(tabela, valores).has_value())
            << tabela.toStdString() << ": " << srv.lig().lastError().mensagem.toStdString();
    }

    // The maintenance product's company database ("Brenvic0001") and the
    // accounting one ("Contab01"), beside the company's on the same server,
    // with the company's settings that lead to them.
    void outrasBases() {
        for (const char* nome : {"Brenvic0001", "Contab01"}) {
            db::Erro e;
            ASSERT_TRUE(db::Embutido::criarBaseDados(srv.servidor(), QString::fromLatin1(nome), &e))
                << e.mensagem.toStdString();
        }
        brenvic = ligarBase(QStringLiteral("Brenvic0001"));
        contab = ligarBase(QStringLiteral("Contab01"));
        ASSERT_TRUE(db::Esquema::criarTabelas(brenvic, {"TabClientes", "TabProdutos", "TabTecnico", "TabDepart"}));
        ASSERT_TRUE(brenvic.executar(
            QStringLiteral("CREATE TABLE ParamGeral (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, ZeraDepart smallint)")));
        ASSERT_TRUE(db::Esquema::criarTabelas(contab, {"CRV_TabDepartamentos", "CRV_TabProgramas"}));
        // The company's settings that lead to the two databases; the maintenance password is
        // stored through EDiv::Encrypt, the accounting one as plain text.
        inserir("WBrenvic", {{"Servidor", srv.servidor()},
                             {"Empresa", "0001"},
                             {"Utilizador", ServidorTeste::login()},
                             {"Password", EDiv::Encrypt(ServidorTeste::password())}});
        inserir("ParamGeral", {{"ServerSNC", srv.servidor()},
                               {"empresaSNC", "Contab01"},
                               {"LoginSNC", ServidorTeste::login()},
                               {"PasswordSNC", ServidorTeste::password()},
                               {"ContabAutenticaSQLSNC", ""}});
    }

    db::Ligacao ligarBase(const QString& base) {
        db::ParamLigacao p = srv.params();
        p.baseDados = base;
        db::Ligacao l;
        // EXPECT rather than ASSERT because a value must be returned: a failed open is recorded
        // and the unopened connection is still handed back.
        EXPECT_TRUE(l.abrir(p)) << l.lastError().mensagem.toStdString();
        return l;
    }

    // The texts of the messages shown since the last call.
    QStringList mensagens() {
        // Clears the recorder after reading, so a call whose result is ignored marks where the
        // messages a test wants to count begin.
        QStringList t;
        for (const auto& p : respostas.pedidos())
            t << p.texto;
        respostas.limpar();
        return t;
    }

    // The answer of the scripted dialog: elements 1.. of the chosen row.
    void escolher(const QStringList& valores) {
        // The leading null fills element 0, which the callback never copies, so the first value
        // given lands on element 1.
        resposta = QVariantList{QVariant()};
        for (const QString& v : valores)
            resposta << v;
    }

    ServidorTeste srv;
    db::Ligacao brenvic, contab;
    Prompt::RespostasGravadas respostas;
    QWidget form;
    QLineEdit* txt = nullptr;
    QLabel* lbl = nullptr;
    std::vector<Lookups::PedidoNavegacao> pedidos;
    QVariantList resposta;
    bool falhaNavegacao = false;
    Lookups::Navegador anterior;
};

} // namespace teste
