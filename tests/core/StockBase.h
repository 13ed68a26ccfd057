#pragma once
// A company database with the stock tables, open as the main connection and
// named by the session's values while the fixture lives.
#include "LigacaoTesteComum.h"
#include "core/ProcedimentosEmbutidos.h"

#include <gtest/gtest.h>

namespace teste {

class BaseStock : public EmpresaTeste {
protected:
    explicit BaseStock(const QStringList& tabelas = {"MovProduto", "Produtos", "ProdutosCodigosBarras",
                                                     "ProdutosOutrosDados", "movcliente", "cambios",
                                                     "ParamGeral"})
        : EmpresaTeste(tabelas) {
        ProcedimentosEmbutidos::registar();
    }
    ~BaseStock() override { ProcedimentosEmbutidos::registar(); }

    void inserir(const QString& tabela, const QVariantMap& valores) {
        ASSERT_TRUE(lig().inserirLinha(tabela, valores).has_value())
            << lig().lastError().mensagem.toStdString();
    }
    db::Ligacao& lig() { return srv.lig(); }
};

} // namespace teste
