#pragma once
// A company with its exchange settings and the exchange database TarvoComNet
// on the same private server, a fixed clock, and a generator that reports on
// a recorder.
#include "core/EDivPassword.h"
#include "core/Sessao.h"
#include "exchange/TarvoComNet.h"
#include "platform/Ansi.h"
#include "platform/Prompt.h"
#include "platform/Relogio.h"
#include "platform/db/Db.h"
#include "support/BaseTeste.h"

#include <QDateTime>

namespace teste {

// A file of the source tree, by its path from the top (the golden files).
inline QString fonte(const QString& relativo) {
    return qEnvironmentVariable("WT_SOURCE_DIR") + "/" + relativo;
}

inline void limparSessaoTroca() {
    ConnEmpresa = db::Ligacao();
    strSessaoUtilizador.clear();
    strNomeEmpresaListagem.clear();
    strSessaoNomeEmpresa.clear();
}

class BaseTroca : public ::testing::Test {
protected:
    explicit BaseTroca(QStringList tabelas = {}) : srv(tabelasDaEmpresa(tabelas)) {
        limparSessaoTroca();
        ConnEmpresa = srv.lig();
        strSessaoUtilizador = "U1";
        strNomeEmpresaListagem = "Comércio Exemplo, Lda";
        strSessaoNomeEmpresa = "Comércio Exemplo";
        Relogio::fixar(QDateTime(QDate(2014, 9, 17), QTime(8, 5, 9)));
        db::Erro e;
        EXPECT_TRUE(db::Embutido::criarBaseDados(srv.servidor(), "TarvoComNet", &e)) << e.mensagem.toStdString();
        db::ParamLigacao p = srv.params();
        p.baseDados = "TarvoComNet";
        EXPECT_TRUE(tcn.abrir(p)) << tcn.lastError().mensagem.toStdString();
        EXPECT_TRUE(db::Esquema::criarTabelas(tcn, {"FicheirosEnviar", "FicheirosRecebe", "ClientesTCN"}))
            << tcn.lastError().mensagem.toStdString();
        EXPECT_TRUE(srv.lig().inserirLinha("TarvoComNet_Config", {{"Codigo", "EMP1"},
                                                                  {"CodigoSEDE", "SEDE"},
                                                                  {"Contribuinte", "500100200"},
                                                                  {"Servidor", srv.servidor()},
                                                                  {"Login", srv.login()},
                                                                  {"Password", EDiv::Encrypt(srv.password())}}));
        troca.setExibicao(&registo);
        troca.setMostrarErros(false);
    }
    ~BaseTroca() override {
        tcn.fechar();
        limparSessaoTroca();
        Relogio::libertar();
    }

    static QStringList tabelasDaEmpresa(QStringList extra) {
        QStringList t{"TarvoComNet_Config", "TarvoComNet_TiposTransaccoes", "Clientes", "Fornece", "Delegados",
                      "TabTipoMov", "Produtos"};
        return t + extra;
    }

    // The rows of the outbound queue, in order.
    std::vector<QVariantMap> fila() {
        std::vector<QVariantMap> r;
        db::Recordset rs = tcn.abrirRs("SELECT * FROM FicheirosEnviar ORDER BY NumRegisto");
        for (; !rs.eof(); rs.moveNext()) {
            QVariantMap m;
            for (int i = 0; i < rs.numCampos(); ++i) m.insert(rs.campo(i).nome, rs.valor(i));
            r.push_back(m);
        }
        return r;
    }
    // The deciphered text of a queued row.
    static QString decifrado(const QVariantMap& linha) {
        return EDiv::Decrypt_Novo(linha.value("Conteudo").toString()).value_or("<não decifra>");
    }

    // From now on the exchange database refuses every new queue row, as a
    // full disk would, with the cause kFilaRecusada.
    static constexpr const char* kFilaRecusada = "sem espaço para a fila de envio";
    void recusarFila() {
        ASSERT_TRUE(
            tcn.executar(QStringLiteral("CREATE TRIGGER FilaCheia BEFORE INSERT ON FicheirosEnviar BEGIN "
                                        "SELECT RAISE(ABORT, '%1'); END")
                             .arg(QString::fromUtf8(kFilaRecusada))))
            << tcn.lastError().mensagem.toStdString();
    }

    // Builds and queues; the number comes back as the generator leaves it.
    bool gerar(const QString& tipo, QString numero = {}, const QString& texto = {}, const QString& entidade = {},
               const QString& cliFor = {}, const QString& tipoDoc = {}, const QString& ano = {},
               const QString& entidadeTCN = {}, bool vendedores = false) {
        const bool r = troca.Gera_Ficheiro_bln(tipo, tipoDoc, numero, {}, ano, texto, entidade, cliFor, vendedores, {},
                                              {}, {}, {}, entidadeTCN);
        numeroDevolvido = numero;
        return r;
    }

    ServidorTeste srv;
    db::Ligacao tcn;
    RegistoExibicao registo;
    TarvoComNet troca;
    QString numeroDevolvido;
};

// Exactly one window was shown, and its text holds each of `textos`.
inline ::testing::AssertionResult umaJanelaCom(const Prompt::RespostasGravadas& r,
                                               const QStringList& textos) {
    QStringList janelas;
    for (const auto& p : r.pedidos())
        janelas << p.texto;
    if (janelas.size() != 1)
        return ::testing::AssertionFailure() << janelas.size() << " janelas:\n"
                                             << janelas.join("\n---\n").toStdString();
    for (const QString& t : textos)
        if (!janelas[0].contains(t))
            return ::testing::AssertionFailure() << "sem \"" << t.toStdString() << "\" em:\n"
                                                 << janelas[0].toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace teste
