#pragma once
// A company with a client "C1" and a supplier "F1", their address tables,
// the tables that refer to addresses and a few postal codes; the main
// connection on it, user "07", and a recorder of the messages shown.
#include "core/Sessao.h"
#include "entities/Moradas.h"
#include "platform/Prompt.h"
#include "support/BaseTeste.h"

#include <QVariantMap>
#include <gtest/gtest.h>

namespace teste {

class BaseMoradas : public ::testing::Test {
protected:
    BaseMoradas()
        : srv({"Clientes", "Fornece", "ClientesMoradas", "ForneceMoradas", "ClientesMoradasListagens",
               "ForneceMoradasListagens", "TabPostal", "LinRec", "movcliente", "MovFornece", "Utilizador"}) {
        ConnEmpresa = srv.lig();
        strSessaoServidor = srv.servidor();
        strSessaoEmpresa = srv.empresa();
        strSessaoLogin = ServidorTeste::login();
        strSessaoPassword = ServidorTeste::password();
        strSessaoTipoAutentica = QStringLiteral("SQL");
        strSessaoUtilizador = QStringLiteral("07");
        const QVariantMap proprio{{"Descricao", "Cliente Um"}, {"Deferencia", "Sr. Silva"}, {"Morada", "Rua Direita 1"},
                                  {"Local", "Lisboa"},         {"CodPost", "1000-001"},     {"Rua", "Rua Direita"},
                                  {"Policia", "1"},            {"Telefone", "210000000"},   {"Fax", "210000001"},
                                  {"Telemovel", "910000000"}};
        QVariantMap c = proprio;
        c.insert("Codigo", "C1");
        inserir("Clientes", c);
        QVariantMap f = proprio;
        f.insert({{"Codigo", "F1"}, {"Descricao", "Fornecedor Um"}});
        inserir("Fornece", f);
        inserir("TabPostal", {{"Codigo", "1000-001"}, {"Descricao", "LISBOA"}, {"Rua", "Rua Direita"}});
    }
    ~BaseMoradas() override {
        ConnEmpresa = db::Ligacao();
        strSessaoUtilizador.clear();
    }

    db::Ligacao& lig() { return srv.lig(); }
    void inserir(const QString& tabela, const QVariantMap& valores) {
        ASSERT_TRUE(lig().inserirLinha(tabela, valores).has_value()) << lig().lastError().mensagem.toStdString();
    }
    // A delivery address of a client ("Cliente") or supplier ("Fornece") with the given data.
    void morada(const QString& chave, const QString& dono, const QString& codigo, QVariantMap dados = {}) {
        dados.insert({{chave, dono}, {"Codigo", codigo}});
        if (!dados.contains("Descricao")) dados.insert("Descricao", "Morada " + codigo);
        inserir(chave == "Cliente" ? "ClientesMoradas" : "ForneceMoradas", dados);
    }
    QString valor(const QString& sql, const QVariantList& p = {}) {
        return lig().escalar(sql, p).value_or(QVariant("<falhou>")).toString();
    }
    int contar(const QString& sql, const QVariantList& p = {}) { return valor(sql, p).toInt(); }
    // A second connection of another user, on the same database.
    db::Ligacao outra() { return srv.ligar(); }

    ServidorTeste srv;
    Prompt::RespostasGravadas respostas;
};

} // namespace teste
