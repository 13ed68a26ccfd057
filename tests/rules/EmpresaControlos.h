#pragma once
// An embedded company for the document and entity rules: the tables a test
// names, the main connection on it, user "07" logged in, and a recorder of
// every message and question (answers scripted per test).
#include "core/ParametrosEmpresa.h"
#include "core/Sessao.h"
#include "platform/Prompt.h"
#include "support/SessaoTeste.h"

#include <QCoreApplication>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace teste {

class EmpresaControlos : public ::testing::Test {
protected:
    explicit EmpresaControlos(const QStringList& tabelas) : srv(tabelas) {
        entrarNaEmpresa(srv, QStringLiteral("07"));
        strMensagemValidacao.clear();
        m_programa = QCoreApplication::applicationName();
    }
    ~EmpresaControlos() override {
        ConnEmpresa = db::Ligacao();
        strSessaoUtilizador.clear();
        strMensagemValidacao.clear();
        QCoreApplication::setApplicationName(m_programa);
    }

    db::Ligacao& lig() { return srv.lig(); }
    void inserir(const QString& tabela, const QVariantMap& valores) {
        ASSERT_TRUE(lig().inserirLinha(tabela, valores).has_value()) << lig().lastError().mensagem.toStdString();
    }
    void executar(const QString& sql, const QVariantList& p = {}) {
        ASSERT_TRUE(lig().executar(sql, p)) << lig().lastError().mensagem.toStdString();
    }
    // A movement type of the module, with the other columns given.
    void tipoMov(const QString& codigo, const QString& modulo, QVariantMap mais = {}) {
        mais.insert({{"Codigo", codigo}, {"Modulo", modulo}});
        inserir("TabTipoMov", mais);
    }
    QString valor(const QString& sql, const QVariantList& p = {}) {
        return lig().escalar(sql, p).value_or(QVariant("<falhou>")).toString();
    }
    // The texts of the requests shown so far.
    QStringList textos() const {
        QStringList r;
        for (const Prompt::Pedido& p : respostas.pedidos()) r << p.texto;
        return r;
    }
    // Plays the suite's point-of-sale terminal program while the test runs.
    void comoTerminal() { QCoreApplication::setApplicationName(QStringLiteral("ZEZU")); }

    ServidorTeste srv;
    Prompt::RespostasGravadas respostas;

private:
    QString m_programa;
};

} // namespace teste
