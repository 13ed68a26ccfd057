/*
 * Test fixture for the exchange windows: it logs user U1 into the company, fills transaction
 * types, per-user permissions, clients, suppliers, delegates and movement types, and turns off the
 * exchange singleton's error prompts until it is destroyed. Clients, suppliers and delegates come
 * in pairs with and without an exchange identifier, and U1 is granted eight transaction types
 * while U2 holds only 1003. Tests write input files into a private temporary folder with ficheiro
 * and can call nenhumaJanelaModal to fail on any modal dialog; prompts go to the
 * recorded-responses member.
 */
#pragma once
// The exchange windows' company: a user logged in, the transaction types he
// may send, clients, suppliers and delegates with and without an exchange
// identifier, private settings and a scripted prompt responder.
#include "BaseTroca.h"
#include "platform/Definicoes.h"
#include "support/SessaoTeste.h"
#include "ui/EsperaModal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace teste {

class JanelasTroca : public BaseTroca {
protected:
    JanelasTroca() : BaseTroca({"TarvoComNet_ConfigUtil", "TarvoComNet_ConfigClienteTipos", "HistoricoOBS"}) {
        entrarNaEmpresa(srv, "U1");
        TarvoComNet::instancia().setMostrarErros(false);
        const auto ins = [&](const char* t, const QVariantMap& m) {
            EXPECT_TRUE(srv.lig().inserirLinha(QString::fromLatin1(t), m)) << srv.lig().lastError().mensagem.toStdString();
        };
        for (const auto& [codigo, descricao] : {std::pair{"0002", "Documento de Cliente"}, {"0006", "Lista"},
                                                {"1003", "Aviso"}, {"1006", "Envio de Ficheiro"}})
            ins("TarvoComNet_TiposTransaccoes", {{"Codigo", codigo}, {"DescricaoEnvia", QString::fromUtf8(descricao)}});
        for (const char* t : {"0001", "0002", "0004", "0006", "1006", "5001", "5003", "5020"})
            ins("TarvoComNet_ConfigUtil", {{"Utilizador", "U1"}, {"TipoTransaccao", t}});
        ins("TarvoComNet_ConfigUtil", {{"Utilizador", "U2"}, {"TipoTransaccao", "1003"}});
        ins("TarvoComNet_ConfigClienteTipos", {{"Cliente", "C1"}, {"TipoMov", "GT"}});
        // C1 and C3 differ in the order-state flag, set to 1 and 0.
        ins("Clientes", {{"Codigo", "C1"}, {"Descricao", "Cliente Um"}, {"ID_TarvoComNet", "CLI1"},
                         {"EnviarEstadoEncomendaEncoTCN", 1}});
        ins("Clientes", {{"Codigo", "C2"}, {"Descricao", "Cliente Dois"}, {"ID_TarvoComNet", ""}});
        ins("Clientes", {{"Codigo", "C3"}, {"Descricao", "Cliente Três"}, {"ID_TarvoComNet", "CLI3"},
                         {"EnviarEstadoEncomendaEncoTCN", 0}});
        ins("Fornece", {{"Codigo", "F1"}, {"Descricao", "Fornecedor Um"}, {"ID_TarvoComNet", "FOR1"}});
        ins("Fornece", {{"Codigo", "F2"}, {"Descricao", "Fornecedor Dois"}});
        ins("Delegados", {{"Codigo", "D1"}, {"Descricao", "Delegado Um"}, {"ID_TarvoComNet", "DEL1"}});
        ins("Delegados", {{"Codigo", "D2"}, {"Descricao", "Delegado Dois"}});
        // FAC and NC differ in AfectaCli, D+ against C-.
        ins("TabTipoMov", {{"Codigo", "FAC"}, {"AfectaCli", "D+"}});
        ins("TabTipoMov", {{"Codigo", "NC"}, {"AfectaCli", "C-"}});
    }
    // Error prompts are turned back on and the exchange session is cleared, so the next test
    // starts from neither.
    ~JanelasTroca() override {
        TarvoComNet::instancia().setMostrarErros(true);
        limparSessaoTroca();
    }

    // A file of the test's own folder with that text (UTF-8).
    QString ficheiro(const QString& nome, const QString& texto) {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
        return caminho;
    }

    // From now on until the test ends, a modal window that opens fails the
    // test and is closed.
    void nenhumaJanelaModal() {
        // The timer checks every 10 ms; a modal dialog it finds fails the test and is closed with
        // done(0), so a test waiting on it does not hang.
        vigia = std::make_unique<QTimer>();
        QObject::connect(vigia.get(), &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "unexpected modal window " << d->objectName().toStdString();
                d->done(0);
            }
        });
        vigia->start(10);
    }

    DefinicoesTeste definicoes;
    Prompt::RespostasGravadas respostas;
    QTemporaryDir pasta;
    // Owned by the fixture, so the watch stops when the fixture is destroyed.
    std::unique_ptr<QTimer> vigia;
};

} // namespace teste
