#pragma once
// An embedded company with the tables the rules read, the main connection
// on it, user "07" with default warehouse "A1" and cash box "CX1", and a
// recorder of the questions and messages shown.
#include "core/ParametrosEmpresa.h"
#include "core/Sessao.h"
#include "platform/Prompt.h"
#include "support/BaseTeste.h"

#include <QCoreApplication>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace teste {

class BaseEmpresaDocumentos : public ::testing::Test {
protected:
    BaseEmpresaDocumentos() {
        ConnEmpresa = srv.lig();
        strSessaoServidor = srv.servidor();
        strSessaoEmpresa = srv.empresa();
        strSessaoLogin = ServidorTeste::login();
        strSessaoPassword = ServidorTeste::password();
        strSessaoTipoAutentica = QStringLiteral("SQL");
        strSessaoUtilizador = QStringLiteral("07");
        strArmazemDefeito = QStringLiteral("A1");
        strCaixaDefeito = QStringLiteral("CX1");
        strMensagemValidacao.clear();
        m_programa = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("WTarvoTmn"));
    }
    ~BaseEmpresaDocumentos() override {
        ConnEmpresa = db::Ligacao();
        strSessaoUtilizador.clear();
        strArmazemDefeito.clear();
        strCaixaDefeito.clear();
        strMensagemValidacao.clear();
        QCoreApplication::setApplicationName(m_programa);
    }

    db::Ligacao& lig() { return srv.lig(); }
    qint64 inserir(const QString& tabela, const QVariantMap& valores) {
        const auto n = lig().inserirLinha(tabela, valores);
        EXPECT_TRUE(n.has_value()) << tabela.toStdString() << ": " << lig().lastError().mensagem.toStdString();
        return n.value_or(0);
    }
    void executar(const QString& sql, const QVariantList& p = {}) {
        ASSERT_TRUE(lig().executar(sql, p)) << lig().lastError().mensagem.toStdString();
    }
    QString valor(const QString& sql, const QVariantList& p = {}) {
        const auto v = lig().escalar(sql, p);
        EXPECT_TRUE(v.has_value() || lig().lastError().ok()) << lig().lastError().mensagem.toStdString();
        return v ? v->toString() : QStringLiteral("<nada>");
    }
    int contar(const QString& sql, const QVariantList& p = {}) { return valor(sql, p).toInt(); }
    // The texts of the requests shown so far, in order.
    QStringList textos() const {
        QStringList t;
        for (const auto& p : respostas.pedidos()) t << p.texto;
        return t;
    }

    ServidorTeste srv{{"Atribui", "log_atribui", "movcliente", "log_movcliente", "TabTipoMov", "LinRec",
                       "UtilConfGeral", "UtilConfig_Div", "Utilizador", "ParamGeral", "MovProduto", "MovFornece",
                       "Produtos", "TabUnidades", "acessos", "TabTipoMovUtilizador", "ClientesMoradas",
                       "ForneceMoradas", "ClientesMoradasListagens", "ForneceMoradasListagens", "TabPostal"}};
    Prompt::RespostasGravadas respostas;

private:
    QString m_programa;
};

} // namespace teste
