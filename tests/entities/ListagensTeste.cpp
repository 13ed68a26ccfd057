// The address per listing: the rows shown, the choices kept in the window
// until "&Fechar", and the save in one transaction.
#include "BaseMoradas.h"
#include "Modais.h"
#include "entities/frmMoradasListagens.h"
#include "lookups/Motor.h"
#include "ui/listas/ModeloLista.h"

#include <QTest>

using namespace Moradas;

namespace teste {
namespace {

// Fixture on BaseMoradas with two helpers that turn listing rows, as shown or as stored, into
// "a|b|c" strings, so a whole list compares in one EXPECT_EQ.
class Listagens : public BaseMoradas {
protected:
    // Keeps the order of the given rows and joins listing code, address code and address text; an
    // empty text leaves a trailing bar, as in "004|007|".
    QStringList linhas(const QList<LinhaListagem>& l) {
        QStringList r;
        for (const auto& x : l) r << x.codigo + "|" + x.codigoMorada + "|" + x.morada;
        return r;
    }
    // Reads every row of the table, whatever its entity, ordered by listing code, so it shows
    // exactly what a save left behind.
    QStringList guardadas(const QString& tabela) {
        QStringList r;
        db::Recordset rs = lig().abrirRs("SELECT CodigoListagem, CodigoMorada FROM " + tabela + " ORDER BY 1");
        for (; !rs.eof(); rs.moveNext()) r << rs.texto(0) + "|" + rs.texto(1);
        return r;
    }
};

// Client C1 gets one row for each listing from 001 to 004. Listing 001 has no stored row and shows
// code 000 with "Morada Definida na Ficha". Listing 003 is stored with a blank code and also shows
// 000, but with a lowercase "definida". Listing 002 resolves 005 to its description "Loja".
// Listing 004 points at 007, which has no address, and shows an empty text.
TEST_F(Listagens, LinhasMostradas) {
    morada("Cliente", "C1", "005", {{"Descricao", "Loja"}});
    inserir("ClientesMoradasListagens", {{"Cliente", "C1"}, {"CodigoListagem", "002"}, {"CodigoMorada", "005"}});
    inserir("ClientesMoradasListagens", {{"Cliente", "C1"}, {"CodigoListagem", "003"}, {"CodigoMorada", " "}});
    inserir("ClientesMoradasListagens", {{"Cliente", "C1"}, {"CodigoListagem", "004"}, {"CodigoMorada", "007"}});
    EXPECT_EQ(linhas(lerListagens(lig(), gemeo(Tipo::Cliente), "C1")),
              QStringList({"001|000|Morada Definida na Ficha", "002|005|Loja", "003|000|Morada definida na Ficha",
                           "004|007|"}));
    inserir("ForneceMoradasListagens", {{"Fornecedor", "F1"}, {"CodigoListagem", "004"}, {"CodigoMorada", "001"}});
    // A supplier is shown three rows, even though a stored row for listing 004 exists.
    EXPECT_EQ(lerListagens(lig(), gemeo(Tipo::Fornecedor), "F1").size(), 3);
}

TEST_F(Listagens, FecharGuardaAsEscolhasNumaTransaccao) {
    morada("Cliente", "C1", "003", {{"Descricao", "Armazém"}});
    morada("Cliente", "C1", "005", {{"Descricao", "Loja"}});
    inserir("ClientesMoradasListagens", {{"Cliente", "C1"}, {"CodigoListagem", "002"}, {"CodigoMorada", "005"}});
    inserir("ClientesMoradasListagens", {{"Cliente", "C1"}, {"CodigoListagem", "004"}, {"CodigoMorada", "007"}});
    // The browser stub answers every lookup as if address 003 "Armazém" were picked. It fills each
    // return slot from index 1 from that row and empties any further slot. The previous browser is
    // kept so it can be put back once the window closes.
    const auto anterior = Lookups::instalarNavegador([](const Lookups::PedidoNavegacao&, QVariantList& ret) {
        const QVariantList linha{QVariant(), "003", "Armazém"};
        for (qsizetype i = 1; i < ret.size(); ++i) ret[i] = i < linha.size() ? linha[i] : QVariant(QString());
        return true;
    });
    QStringList antesDeFechar, naJanela;
    quandoAparecer<frmMoradasListagens>("frmClientesMoradasListagens", [&](frmMoradasListagens* f) {
        EXPECT_EQ(f->windowTitle(), "Controlo de Listagens (Clientes)");
        // Row 1 gets address 003 through the stub, and row 2 loses its 005 and falls back to 000.
        // The expected window rows show that row 1 is listing 001 and row 2 is listing 002.
        f->lvwLista->modelo().setAtual(1);
        QTest::mouseClick(f->cmdMoradas, Qt::LeftButton);
        f->lvwLista->modelo().setAtual(2);
        QTest::mouseClick(f->cmdCancelarMorada, Qt::LeftButton);
        naJanela = linhas(f->linhas());
        // This is read before closing: the table still holds the rows loaded at open, so the
        // choices live only in the window until "&Fechar".
        antesDeFechar = guardadas("ClientesMoradasListagens");
        QTest::mouseClick(f->cmdFechar, Qt::LeftButton);
    });
    // Mostrar returns only after the window closes; the action queued by quandoAparecer runs
    // inside its modal loop.
    frmMoradasListagens::Mostrar(gemeo(Tipo::Cliente), "C1");
    Lookups::instalarNavegador(anterior);
    EXPECT_EQ(naJanela, QStringList({"001|003|Armazém", "002|000|Morada definida na Ficha",
                                     "003|000|Morada Definida na Ficha", "004|007|"}));
    EXPECT_EQ(antesDeFechar, QStringList({"002|005", "004|007"}));
    // After the save, listing 001 is stored with 003 and the cancelled 002 row is gone. Listing
    // 003 is still not stored, and 004 keeps its 007 although no such address exists.
    EXPECT_EQ(guardadas("ClientesMoradasListagens"), QStringList({"001|003", "004|007"}));
}

// Supplier F1 has stored rows for listings 004 and 001. A second connection holds an open write
// transaction, so the first close fails.
TEST_F(Listagens, FornecedorPerdeALinhaNaoMostradaEFalhaNaoFechaAJanela) {
    inserir("ForneceMoradasListagens", {{"Fornecedor", "F1"}, {"CodigoListagem", "004"}, {"CodigoMorada", "001"}});
    inserir("ForneceMoradasListagens", {{"Fornecedor", "F1"}, {"CodigoListagem", "001"}, {"CodigoMorada", "002"}});
    db::Ligacao o = outra();
    ASSERT_TRUE(o.iniciarTransacao());
    ASSERT_TRUE(o.executar("DELETE FROM Clientes"));
    bool abertaAposFalha = false;
    quandoAparecer<frmMoradasListagens>("frmForneceMoradasListagens", [&](frmMoradasListagens* f) {
        EXPECT_EQ(f->lvwLista->modelo().numLinhas(), 3);
        QTest::mouseClick(f->cmdFechar, Qt::LeftButton);
        abertaAposFalha = f->isVisible();
        // After the failed close the window still holds its rows: listing 001 with address 002,
        // which has no address row, hence the empty text.
        EXPECT_EQ(linhas(f->linhas()).at(0), "001|002|");
        EXPECT_TRUE(o.anularTransacao());
        // With the other transaction rolled back, the second close saves and closes the window.
        QTest::mouseClick(f->cmdFechar, Qt::LeftButton);
    });
    frmMoradasListagens::Mostrar(gemeo(Tipo::Fornecedor), "F1");
    EXPECT_TRUE(abertaAposFalha);
    // Only the failed close reports, once, under the window's caption followed by "-> Fechar";
    // blnTransaccaoAberta is false afterwards.
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_TRUE(respostas.pedidos()[0].titulo.contains("Controlo de Listagens (Fornecedores) -> Fechar"));
    EXPECT_FALSE(blnTransaccaoAberta);
    // After the save only 001|002 remains; the stored row for listing 004, which was not shown, is
    // gone.
    EXPECT_EQ(guardadas("ForneceMoradasListagens"), QStringList({"001|002"}));
}

} // namespace
} // namespace teste
