#pragma once
// A company with the tables of the partner export, open as the main
// connection and named by the session's values while the fixture lives.
#include "core/ProcedimentosEmbutidos.h"
#include "core/Sessao.h"
#include "partner/TabelasTmn.h"
#include "support/BaseTeste.h"
#include "support/Ficheiros.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>

namespace teste {

// A file of the source tree: under WT_SOURCE_DIR, or found upwards from the
// test program's folder (the build tree lies inside the source tree).
inline QString fonte(const QString& relativo) {
    const QString raiz = qEnvironmentVariable("WT_SOURCE_DIR");
    if (!raiz.isEmpty() && QFile::exists(raiz + "/" + relativo)) return raiz + "/" + relativo;
    QDir d(QCoreApplication::applicationDirPath());
    do {
        if (QFile::exists(d.filePath(relativo))) return d.filePath(relativo);
    } while (d.cdUp());
    return relativo;
}

class BaseParceiro : public ::testing::Test {
public:
    BaseParceiro()
        : srv({"MovProduto", "Produtos", "TabTipoMov", "Armazens", "Clientes", "Fornece", "UtilConfig_Div",
               "ParamGeral", "TabTipoMovUtilizador", "ProdutosEquivalentes", "ProdutosCodigosBarras"}) {
        ProcedimentosEmbutidos::registar();
        EXPECT_TRUE(Tmn::CriarTabelas(srv.lig())) << srv.lig().lastError().mensagem.toStdString();
        ConnEmpresa = srv.lig();
        strSessaoServidor = srv.servidor();
        strSessaoEmpresa = srv.empresa();
        strSessaoLogin = srv.login();
        strSessaoPassword = srv.password();
        strSessaoTipoAutentica = "SQL";
        strSessaoUtilizador = "07";
    }
    ~BaseParceiro() override {
        ConnEmpresa = db::Ligacao();
        strSessaoServidor.clear();
        strSessaoEmpresa.clear();
        strSessaoLogin.clear();
        strSessaoPassword.clear();
        strSessaoUtilizador.clear();
    }

    db::Ligacao& lig() { return srv.lig(); }

    void inserir(const QString& tabela, const QVariantMap& valores) {
        ASSERT_TRUE(lig().inserirLinha(tabela, valores).has_value())
            << lig().lastError().mensagem.toStdString();
    }
    // A partner code row; movement types also carry their two flags.
    void equivalencia(const QString& tabela, const QString& codigo, const QString& eq,
                      const QString& mov = {}, const QString& venda = {}) {
        QVariantMap v{{"Tabela", tabela}, {"Codigo", codigo}, {"Equivalencia", eq}};
        if (!mov.isEmpty()) v.insert({{"Movimento", mov}, {"Venda", venda}, {"Inventario", "S"}});
        inserir("Tmn_Equivalencias", v);
    }
    // One sale (type "VD") of "P1", serial "S1", on 10-03-2026, which sells the
    // serial out, so that no stock line follows. The type goes to the movement
    // file, and to the sales file when `venda` is "S".
    void vendaDoDia(const QString& venda) {
        equivalencia("TabTipoMov", "VD", "T-V", "S", venda);
        equivalencia("Produtos", "P1", "PRD-1");
        inserir("MovProduto", {{"Codigo", "P1"},
                               {"Tipo", "VD"},
                               {"Data", QDate(2026, 3, 10)},
                               {"AfectaStk", "S+"},
                               {"Referencia", "S1"},
                               {"QuantNormal", 1},
                               {"Armazem", "001"}});
    }
    int contar(const QString& sql) { return lig().escalar(sql).value_or(QVariant(-1)).toInt(); }

    ServidorTeste srv;
};

} // namespace teste
