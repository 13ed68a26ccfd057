// Links between client documents: making one, and the links text kept on
// the document.
#include "BaseEmpresaDocumentos.h"
#include "rules/Atribuicoes.h"
#include "rules/Updates.h"

namespace {

// Each document here belongs to client C1 and year 2014. The fixture registers the movement types
// with the client side they affect, whether they copy an original (and whether by hand) and their
// classification. It also enables assignments for user "07". Helper rows are written straight to
// the tables, so a test controls every balance and link it reads back.
class Atribuicoes : public teste::BaseEmpresaDocumentos {
protected:
    Atribuicoes() {
        tipo("FAC", "D+", 0, 0, QVariant());
        tipo("REC", "C+", 0, 0, QVariant());
        tipo("NCR", "C-", 0, 0, QVariant());
        tipo("DEV", "D-", 0, 0, QVariant());
        // FTO, FTR and FTN copy an original. In DocumentosQueCopiamOriginais their links text
        // shows as "FTM A/15", "FTD A/15" and "A/15". That is the classification followed by M for
        // the manual copy or D otherwise, and no prefix when there is no classification.
        tipo("FTO", "D+", 1, 1, "FT");
        tipo("FTR", "D+", 1, 0, "FT");
        tipo("FTN", "D+", 1, 1, QVariant());
        tipo("NCO", "C+", 1, 1, "NC");
        tipo("VD", "S+", 0, 0, QVariant());
        // AtribuiDoc refuses when this row is absent or when ActivaAtribuicoes is 0 or NULL, as
        // UtilizadorSemAtribuicoesReciboComLinhasOuFacturaInexistente checks.
        inserir("UtilConfGeral", {{"utilizador", "07"}, {"ActivaAtribuicoes", 1}});
    }
    void tipo(const QString& codigo, const QString& afecta, int copia, int manual, const QVariant& classifica) {
        inserir("TabTipoMov", {{"Codigo", codigo},
                               {"AfectaCli", afecta},
                               {"CopiaDocumentoOriginal", copia},
                               {"CopiaDocumentoOriginal_Manual", manual},
                               {"TipoMovClassifica", classifica}});
    }
    // Writes one document of year 2014 dated 2014-03-10 for client C1 into tabela, which may be a
    // log table. Entries in mais are merged last, so they add columns or replace any of the
    // defaults with the same key.
    void documento(const QString& tipo, const QString& numero, double saldo, const QString& afecta,
                   const QString& tabela = "MovCliente", const QVariantMap& mais = {}) {
        QVariantMap v{{"Tipo", tipo},   {"Numero", numero}, {"Ano", "2014"},       {"Data", "2014-03-10"},
                      {"Codigo", "C1"}, {"SaldoDoc", saldo}, {"Afecta", afecta}};
        v.insert(mais);
        inserir(tabela, v);
    }
    // Writes the link row directly rather than through AtribuiDoc, so no balance changes. Only the
    // links text functions see it.
    void ligacao(const QString& tipo0, const QString& num0, const QString& tipo1, const QString& num1,
                 const QString& tabela = "Atribui") {
        inserir(tabela, {{"tipo0", tipo0}, {"num0", num0}, {"ano0", "2014"}, {"tipo1", tipo1}, {"num1", num1}, {"ano1", "2014"}});
    }
    // The receipt number is always "00000001" and both dates are 2014-03-10. The amount goes
    // through Moeda::fromDouble, and the result is AtribuiDoc's own.
    bool atribuir(const QString& recTipo, const QString& facTipo, const QString& facNum, double valor) {
        return Kilmo::AtribuiDoc(lig(), recTipo, "00000001", "2014-03-10", facTipo, facNum, "2014-03-10",
                                 Moeda::fromDouble(valor));
    }
    // Reads the balance as text, so tests compare "0" or "70" rather than doubles.
    QString saldo(const QString& tipo, const QString& numero) {
        return valor("SELECT SaldoDoc FROM MovCliente WHERE Tipo = ? AND Numero = ?", {tipo, numero});
    }
    int ligacoes() { return contar("SELECT COUNT(*) FROM Atribui"); }
    // Estado "A" makes the text come from the log tables instead of the live ones, as
    // DocumentoAnuladoLeOsRegistosDeAnulacao shows.
    QString texto(const QString& tipo, const QString& numero, const QString& estado = "N") {
        return Updates::Atribuicoes_Documento_str(lig(), tipo, numero, "2014", estado);
    }
};

// Worked example: the amount asked is 50, the invoice balance 30 and the receipt balance 100. The
// link stores min(50, 30, 100) = 30, and both balances drop by 30, to 0 and 70. The link row also
// carries client side "C", third party C1, user 07 and a non-manual flag.
TEST_F(Atribuicoes, OValorEOMenorDoTotalEDoSaldoEAsDuasBaixasFicamComALigacao) {
    documento("FAC", "00000001", 30, "D+");
    documento("REC", "00000001", 100, "C+");
    EXPECT_TRUE(atribuir("REC", "FAC", "00000001", 50));
    EXPECT_EQ(ligacoes(), 1);
    EXPECT_EQ(valor("SELECT avalor || '|' || clifor || '|' || terceiro || '|' || utilizador || '|' || DocManual || '|' || "
                    "ano0 || '|' || data1 FROM Atribui"),
              "30|C|C1|07|0|2014|2014-03-10");
    EXPECT_EQ(saldo("FAC", "00000001"), "0");
    EXPECT_EQ(saldo("REC", "00000001"), "70");
    // The invoice has nothing left: a second assignment writes nothing and passes.
    EXPECT_TRUE(atribuir("REC", "FAC", "00000001", 50));
    EXPECT_EQ(ligacoes(), 1);
    EXPECT_EQ(saldo("REC", "00000001"), "70");
}

// Each case says what AtribuiDoc returns (esperado), whether a link row must exist and whether the
// validation message is set. A zero or negative amount or invoice balance returns true and writes
// nothing. Only a D- document against a C- receipt (NCR) is refused with the message. D- against a
// C+ receipt still links.
TEST_F(Atribuicoes, RecusasSemEscrita) {
    struct Caso {
        const char* nome;
        const char* afectaFac;
        const char* tipoRec;
        double saldoFac;
        double valor;
        bool esperado;
        bool ligacao;
        bool mensagem;
    } casos[] = {
        {"saldo 0", "D+", "REC", 0, 50, true, false, false},
        {"valor 0", "D+", "REC", 40, 0, true, false, false},
        {"valor negativo", "D+", "REC", 40, -5, true, false, false},
        {"saldo negativo", "D+", "REC", -10, 50, true, false, false},
        {"devolução a devolução", "D-", "NCR", 40, 10, false, false, true},
        {"devolução a crédito", "D-", "REC", 40, 10, true, true, false},
        {"valor igual ao saldo", "D+", "REC", 40, 40, true, true, false},
    };
    // Every case starts from empty movement and link tables and a cleared message, so nothing from
    // a previous case is counted.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        executar("DELETE FROM MovCliente");
        executar("DELETE FROM Atribui");
        strMensagemValidacao.clear();
        documento("FAC", "00000001", c.saldoFac, c.afectaFac);
        documento(c.tipoRec, "00000001", 100, "C+");
        EXPECT_EQ(atribuir(c.tipoRec, "FAC", "00000001", c.valor), c.esperado);
        EXPECT_EQ(ligacoes(), c.ligacao ? 1 : 0);
        EXPECT_EQ(strMensagemValidacao,
                  c.mensagem ? "Por norma interna do Programa, não é possível atribuir documentos com afectações "
                               "(C- a D-)  ou  (D- a C-)"
                             : "");
        // With no link made, the receipt keeps its full balance of 100.
        if (!c.ligacao) EXPECT_EQ(saldo(c.tipoRec, "00000001"), "100");
    }
    // None of the cases shows anything to the user.
    EXPECT_TRUE(respostas.pedidos().empty());
}

// Each of these returns false without writing: an invoice number that does not exist, a receipt
// that already has LinRec lines, ActivaAtribuicoes set to 0 or NULL, and a user with no
// UtilConfGeral row.
TEST_F(Atribuicoes, UtilizadorSemAtribuicoesReciboComLinhasOuFacturaInexistente) {
    documento("FAC", "00000001", 30, "D+");
    documento("REC", "00000001", 100, "C+");
    // Invoice "00000009" was never written.
    EXPECT_FALSE(atribuir("REC", "FAC", "00000009", 10));
    inserir("LinRec", {{"TipoRec", "REC"}, {"NumRec", "00000001"}, {"AnoRec", "2014"}});
    EXPECT_FALSE(atribuir("REC", "FAC", "00000001", 10));
    executar("DELETE FROM LinRec");
    for (const QVariant& activa : {QVariant(0), QVariant()}) {
        executar("UPDATE UtilConfGeral SET ActivaAtribuicoes = ?", {activa});
        EXPECT_FALSE(atribuir("REC", "FAC", "00000001", 10));
    }
    executar("DELETE FROM UtilConfGeral");
    EXPECT_FALSE(atribuir("REC", "FAC", "00000001", 10));
    EXPECT_EQ(ligacoes(), 0);
    EXPECT_EQ(saldo("FAC", "00000001"), "30");
}

// A write that fails takes the link and the first balance back with it,
// inside the caller's transaction too, whose own writes stay.
TEST_F(Atribuicoes, UmaEscritaFalhadaNaoDeixaMetadeDaLigacao) {
    documento("FAC", "00000001", 30, "D+");
    documento("REC", "00000001", 100, "C+");
    // The trigger aborts any update of a REC row. The abort text then reaches
    // strMensagemValidacao.
    executar("CREATE TRIGGER recusa BEFORE UPDATE ON movcliente WHEN NEW.Tipo = 'REC' "
             "BEGIN SELECT RAISE(ABORT, 'recibo bloqueado'); END");
    EXPECT_FALSE(atribuir("REC", "FAC", "00000001", 10));
    EXPECT_TRUE(strMensagemValidacao.contains("recibo bloqueado")) << strMensagemValidacao.toStdString();
    EXPECT_EQ(ligacoes(), 0);
    EXPECT_EQ(saldo("FAC", "00000001"), "30");

    // The LinRec row is the caller's own write. Its TipoRec "OUT" does not name the receipt, so
    // the receipt still counts as having no lines. After the failed assignment the caller's
    // transaction must still be open, and committing keeps only that row.
    ASSERT_TRUE(lig().iniciarTransacao());
    inserir("LinRec", {{"TipoRec", "OUT"}});
    EXPECT_FALSE(atribuir("REC", "FAC", "00000001", 10));
    EXPECT_TRUE(lig().emTransacao());
    ASSERT_TRUE(lig().confirmarTransacao());
    EXPECT_EQ(ligacoes(), 0);
    EXPECT_EQ(saldo("FAC", "00000001"), "30");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LinRec"), 1);

    executar("DROP TRIGGER recusa");
    // With the trigger gone the assignment succeeds inside the caller's transaction. Rolling back
    // removes the link, so AtribuiDoc does not commit on its own.
    ASSERT_TRUE(lig().iniciarTransacao());
    EXPECT_TRUE(atribuir("REC", "FAC", "00000001", 10));
    ASSERT_TRUE(lig().anularTransacao());
    EXPECT_EQ(ligacoes(), 0);
}

// The text names the other end of each link as "type year/number", joined by "; " in insertion
// order. It works from either end: FAC 2 sees REC 1. A document with no links gives an empty text.
TEST_F(Atribuicoes, TextoDasLigacoesPelaOrdemEmQueForamFeitas) {
    documento("REC", "1", 0, "C+");
    documento("FAC", "1", 0, "D+");
    documento("FAC", "2", 0, "D+");
    ligacao("REC", "1", "FAC", "1");
    ligacao("REC", "1", "FAC", "2");
    EXPECT_EQ(texto("REC", "1"), "FAC 2014/1; FAC 2014/2");
    EXPECT_EQ(texto("FAC", "2"), "REC 2014/1");
    EXPECT_EQ(texto("FAC", "3"), "");
}

// Copied documents are named by SerieRecuperado/NumeroRecuperado, written as "series/number" in
// place of year/number.
TEST_F(Atribuicoes, DocumentosQueCopiamOriginais) {
    documento("REC", "1", 0, "C+");
    documento("FTO", "1", 0, "D+", "MovCliente", {{"SerieRecuperado", "A"}, {"NumeroRecuperado", "15"}});
    documento("FTR", "1", 0, "D+", "MovCliente", {{"SerieRecuperado", "A"}, {"NumeroRecuperado", "15"}});
    documento("FTN", "1", 0, "D+", "MovCliente", {{"SerieRecuperado", "A"}, {"NumeroRecuperado", "15"}});
    for (const char* t : {"FTO", "FTR", "FTN"}) ligacao("REC", "1", t, "1");
    EXPECT_EQ(texto("REC", "1"), "FTM A/15; FTD A/15; A/15");
    // The settling document is named by its own type.
    documento("NCO", "1", 0, "C+", "MovCliente", {{"SerieRecuperado", "B"}, {"NumeroRecuperado", "7"}});
    documento("FAC", "1", 0, "D+");
    ligacao("NCO", "1", "FAC", "1");
    EXPECT_EQ(texto("FAC", "1"), "NCM B/7");
}

// The log tables hold a lower-case "rec" type. Reading it with estado "A" finds only the log link
// to FAC 5, and estado "N" finds only the live link to FAC 1.
TEST_F(Atribuicoes, DocumentoAnuladoLeOsRegistosDeAnulacao) {
    documento("REC", "1", 0, "C+");
    documento("FAC", "1", 0, "D+");
    ligacao("REC", "1", "FAC", "1");
    documento("rec", "1", 0, "C+", "log_movcliente", {{"Estado", "A"}});
    documento("FAC", "5", 0, "D+", "log_movcliente");
    ligacao("rec", "1", "FAC", "5", "log_atribui");
    EXPECT_EQ(texto("rec", "1", "A"), "FAC 2014/5");
    EXPECT_EQ(texto("REC", "1", "N"), "FAC 2014/1");
}

TEST_F(Atribuicoes, OTextoGuardadoNoDocumento) {
    // COALESCE turns NULL into "<nulo>" so a NULL column can be told apart from an empty text.
    const auto guardado = [&](const QString& tipo, const QString& numero) {
        return valor("SELECT COALESCE(Atribuicoes, '<nulo>') FROM MovCliente WHERE Tipo = ? AND Numero = ?",
                     {tipo, numero});
    };
    documento("REC", "1", 0, "C+");
    documento("REC", "2", 0, "C+", "MovCliente", {{"Atribuicoes", "  "}});
    documento("REC", "3", 0, "C+");
    documento("FAC", "1", 0, "D+");
    documento("VD", "1", 0, "S+");
    ligacao("REC", "1", "FAC", "1");
    ligacao("REC", "2", "FAC", "1");
    // The FAC-to-VD link does not involve REC 1. The VD-to-REC link has REC 1 as its second
    // document, and still adds "VD 2014/1" to REC 1's text.
    ligacao("FAC", "1", "VD", "1");
    ligacao("VD", "1", "REC", "1");

    EXPECT_TRUE(Updates::Actualiza_Atribuicoes_MovCliente(lig(), "REC", "1", "2014", ""));
    EXPECT_EQ(guardado("REC", "1"), "FAC 2014/1; VD 2014/1");
    // Stored once: a later link does not change it.
    ligacao("REC", "1", "FAC", "1");
    EXPECT_TRUE(Updates::Actualiza_Atribuicoes_MovCliente(lig(), "REC", "1", "2014", "Extra"));
    EXPECT_EQ(guardado("REC", "1"), "FAC 2014/1; VD 2014/1");
    // Blanks count as stored; debits get no text.
    EXPECT_TRUE(Updates::Actualiza_Atribuicoes_MovCliente(lig(), "REC", "2", "2014", ""));
    EXPECT_EQ(guardado("REC", "2"), "  ");
    EXPECT_TRUE(Updates::Actualiza_Atribuicoes_MovCliente(lig(), "FAC", "1", "2014", ""));
    EXPECT_TRUE(Updates::Actualiza_Atribuicoes_MovCliente(lig(), "VD", "1", "2014", ""));
    // FAC is D+ and VD is S+, and both stay NULL even though they have links.
    EXPECT_EQ(guardado("FAC", "1"), "<nulo>");
    EXPECT_EQ(guardado("VD", "1"), "<nulo>");
    // No links: the extra text alone, or an empty text written.
    EXPECT_TRUE(Updates::Actualiza_Atribuicoes_MovCliente(lig(), "REC", "3", "2014", "Ref. 9"));
    EXPECT_EQ(guardado("REC", "3"), "Ref. 9");
    documento("NCR", "1", 0, "C-");
    // An NCR with no links and no extra text gets an empty string written, not NULL.
    EXPECT_TRUE(Updates::Actualiza_Atribuicoes_MovCliente(lig(), "NCR", "1", "2014", ""));
    EXPECT_EQ(guardado("NCR", "1"), "");
    // Blank keys and unknown documents: nothing.
    EXPECT_TRUE(Updates::Actualiza_Atribuicoes_MovCliente(lig(), "NCR", " ", "2014", "x"));
    EXPECT_TRUE(Updates::Actualiza_Atribuicoes_MovCliente(lig(), "NCR", "9", "2014", "x"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM MovCliente WHERE Atribuicoes = 'x'"), 0);
}

TEST_F(Atribuicoes, UmaLeituraQueFalhaChegaAQuemChama) {
    documento("REC", "1", 0, "C+");
    executar("DROP TABLE Atribui");
    // With the links table gone, the text read is empty.
    EXPECT_EQ(texto("REC", "1"), "");
    executar("DROP TABLE movcliente");
    // With the movement table gone, the failure reaches the caller as false.
    EXPECT_FALSE(Updates::Actualiza_Atribuicoes_MovCliente(lig(), "REC", "1", "2014", ""));
}

} // namespace
