// The entity check, the pending hand-held documents and the communication alert.
#include "BaseTroca.h"
#include "exchange/frmComNet_ALERT.h"
#include "support/Capturar.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

using namespace teste;

namespace {

// Adds receipt and movement tables to the company and an Actividade table to the exchange
// database. It also adds a client, a supplier and a delegate with exchange identifiers, plus
// clients without one.
class Actividade : public BaseTroca {
protected:
    Actividade() : BaseTroca({"PDA_Recibos", "Vet_MovCliente"}) {
        EXPECT_TRUE(db::Esquema::criarTabelas(tcn, {"Actividade"}));
        const auto ins = [&](const char* t, const QVariantMap& m) {
            EXPECT_TRUE(srv.lig().inserirLinha(QString::fromLatin1(t), m)) << srv.lig().lastError().mensagem.toStdString();
        };
        ins("Clientes", {{"Codigo", "T1"}, {"ID_TarvoComNet", "TERM1"}, {"Vendedor", "V1"}});
        ins("Clientes", {{"Codigo", "T2"}, {"ID_TarvoComNet", "TERM2"}});
        ins("Clientes", {{"Codigo", "C123456789"}});
        ins("Fornece", {{"Codigo", "F1"}, {"ID_TarvoComNet", "FOR1"}});
        ins("Delegados", {{"Codigo", "D123456789"}, {"ID_TarvoComNet", "DEL1"}});
    }
    // Deletes any alert window still open so it cannot outlive the test; aberta() is null when
    // none is open.
    ~Actividade() override { delete frmComNet_ALERT::aberta(); }
};

// Identifiers are found among clients, suppliers and delegates. "C123456789" is found though it
// has no identifier. The nine-character "C12345678", the delegate code "D123456789" and the empty
// code are not found.
TEST_F(Actividade, EntidadePeloCodigoDeTroca) {
    const struct {
        const char* codigo;
        bool existe;
    } casos[] = {{"TERM1", true}, {"FOR1", true},        {"DEL1", true},        {"X", false},
                 {"C123456789", true}, {"C12345678", false}, {"D123456789", false}, {"", false}};
    for (const auto& c : casos) EXPECT_EQ(troca.Ver_Se_Existe_Entidade_bln(c.codigo), c.existe) << c.codigo;
}

// T1 has receipts pending through its salesman V1 while a PDA_Recibos row is unsent and
// unprocessed. It also has them while a 5015 message from its terminal to this company's code EMP1
// waits to be processed. A message to another receiver does not count.
TEST_F(Actividade, RecibosEDocumentosPendentes) {
    EXPECT_FALSE(troca.VerRecibosPendentes("T1"));
    ASSERT_TRUE(srv.lig().inserirLinha("PDA_Recibos", {{"Vendedor", "V1"}, {"EnviadoTCN", "N"}}));
    EXPECT_TRUE(troca.VerRecibosPendentes("T1"));
    EXPECT_FALSE(troca.VerRecibosPendentes("T2")); // no salesman
    EXPECT_FALSE(troca.VerRecibosPendentes(""));
    ASSERT_TRUE(srv.lig().executar("UPDATE PDA_Recibos SET Processado='S'"));
    EXPECT_FALSE(troca.VerRecibosPendentes("T1"));
    // A receipts message from the terminal to this company, not yet processed.
    ASSERT_TRUE(tcn.inserirLinha("FicheirosRecebe",
                                 {{"Emissor", "TERM1"}, {"Receptor", "OUTRA"}, {"Tipo", "5015"}, {"Processada", "N"}}));
    EXPECT_FALSE(troca.VerRecibosPendentes("T1"));
    ASSERT_TRUE(tcn.inserirLinha("FicheirosRecebe",
                                 {{"Emissor", "TERM1"}, {"Receptor", "EMP1"}, {"Tipo", "5015"}, {"Processada", "N"}}));
    EXPECT_TRUE(troca.VerRecibosPendentes("T1"));

    // Movements are pending per user: an unintegrated row of U1 counts, while another user, an
    // empty user or an empty entity does not.
    ASSERT_TRUE(srv.lig().inserirLinha("Vet_MovCliente", {{"Utilizador", "U1"}, {"Integrado", "N"}}));
    EXPECT_TRUE(troca.VerVetPendentes("T2", "U1"));
    EXPECT_FALSE(troca.VerVetPendentes("T2", "U2"));
    EXPECT_FALSE(troca.VerVetPendentes("T2", ""));
    EXPECT_FALSE(troca.VerVetPendentes("", "U1"));
}

// With no error rows no window opens. With two, one non-modal window shows the first row's
// description and blinks its alert label every 500 ms.
TEST_F(Actividade, AlertaApareceSemSerModalPiscaEFechaSemErros) {
    Prompt::RespostasGravadas r;
    troca.Actividade();
    EXPECT_EQ(frmComNet_ALERT::aberta(), nullptr);
    ASSERT_TRUE(tcn.inserirLinha("Actividade", {{"Erro_Comunicacao", 1}, {"Erro_Comunicacao_Descricao", "Servidor em baixo"}}));
    ASSERT_TRUE(tcn.inserirLinha("Actividade", {{"Erro_Comunicacao", 1}, {"Erro_Comunicacao_Descricao", "Outro"}}));
    troca.Actividade();
    QPointer<frmComNet_ALERT> a = frmComNet_ALERT::aberta();
    ASSERT_NE(a, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(a->isVisible(), 10000);
    capturar(a, "frmComNet_ALERT");
    EXPECT_FALSE(a->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(a->lblMensagem->text(), "Servidor em baixo");
    EXPECT_EQ(a->lblAlerta->text(), "Favor de verificar o sistema TCN");
    EXPECT_EQ(a->tmrIntermitente->interval(), 500);
    const bool antes = a->lblAlerta->isHidden();
    // Waiting for the label to flip and then flip back shows that the blink timer keeps running.
    QTRY_VERIFY_WITH_TIMEOUT(a->lblAlerta->isHidden() != antes, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(a->lblAlerta->isHidden() == antes, 10000);

    troca.Actividade();
    EXPECT_EQ(frmComNet_ALERT::aberta(), a.data()); // one window, not two

    ASSERT_TRUE(tcn.executar("DELETE FROM Actividade"));
    // With no error rows left the window closes and is deleted, which nulls the QPointer; nothing
    // was reported along the way.
    troca.Actividade();
    QTRY_VERIFY_WITH_TIMEOUT(a.isNull(), 10000);
    EXPECT_EQ(frmComNet_ALERT::aberta(), nullptr);
    EXPECT_TRUE(r.pedidos().empty());
}

} // namespace
