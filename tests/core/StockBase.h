#pragma once
// A company database with the stock tables, open as the main connection and
// named by the session's values while the fixture lives.
#include "core/ProcedimentosEmbutidos.h"
#include "core/Sessao.h"
#include "support/BaseTeste.h"

#include <gtest/gtest.h>

namespace teste {

class BaseStock : public ::testing::Test {
protected:
    explicit BaseStock(const QStringList& tabelas = {"MovProduto", "Produtos", "ProdutosCodigosBarras",
                                                     "ProdutosOutrosDados", "movcliente", "cambios",
                                                     "ParamGeral"})
        : m_servidor(tabelas) {
        ProcedimentosEmbutidos::registar();
        ConnEmpresa = m_servidor.lig();
        strSessaoServidor = m_servidor.servidor();
        strSessaoEmpresa = m_servidor.empresa();
        strSessaoLogin = ServidorTeste::login();
        strSessaoPassword = ServidorTeste::password();
        strSessaoTipoAutentica = "SQL";
    }
    ~BaseStock() override {
        ConnEmpresa = db::Ligacao();
        strSessaoServidor.clear();
        strSessaoEmpresa.clear();
        strSessaoLogin.clear();
        strSessaoPassword.clear();
        strSessaoTipoAutentica.clear();
        ProcedimentosEmbutidos::registar();
    }

    void inserir(const QString& tabela, const QVariantMap& valores) {
        ASSERT_TRUE(lig().inserirLinha(tabela, valores).has_value())
            << lig().lastError().mensagem.toStdString();
    }
    db::Ligacao& lig() { return m_servidor.lig(); }

    ServidorTeste m_servidor;
};

} // namespace teste
