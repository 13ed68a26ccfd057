// Signature and classification rules of movement types, and the change of
// the movement types that ends the program.
#include "BaseEmpresaDocumentos.h"
#include "core/KilmoConfigUtilizador.h"
#include "rules/MudancaTiposPOS.h"
#include "rules/ValidacaoTipoMov.h"

#include <QDate>

namespace teste {
namespace {

const QString kAlteracao = "Foi efectuada a alteração dos tipos de documentos.\r\nO Programa vai ser encerrado "
                           "automaticamente para assumir todas as alterações efectuadas.";
const QString kEntrar = "Deve entrar no WQuorvant para\r\nactivar os novos Tipos de Documentos\r\n(Facturas Simplificadas).";

// Ending the program is replaced by a counter, and the previous handler is kept for the
// destructor. The migration start hook records JaUpdateTipos as 1 only while migracaoConclui is
// set; otherwise it does nothing.
class ValidacaoTipoMov : public BaseEmpresaDocumentos {
protected:
    ValidacaoTipoMov() {
        anterior = Regras::instalarEncerramento([this] { ++encerrou; });
        Kilmo::instalarArranqueMigracaoTipos([this] {
            if (migracaoConclui) EXPECT_TRUE(Kilmo::UtilConfig_Div_Guarda_bln("", "frmTabTipoMovAltera2013", "JaUpdateTipos", 1));
        });
    }
    // Restores the ending handler and clears the migration hook, so other tests do not see this
    // fixture's handlers.
    ~ValidacaoTipoMov() override {
        Regras::instalarEncerramento(anterior);
        Kilmo::instalarArranqueMigracaoTipos({});
    }
    // ASSERT makes the test stop at once if the flag cannot be stored.
    void jaActualizou(int v) {
        ASSERT_TRUE(Kilmo::UtilConfig_Div_Guarda_bln("", "frmTabTipoMovAltera2013", "JaUpdateTipos", v));
    }
    // Resets prompts, the validation text and the ending counter, so each call is judged on its
    // own.
    bool classifica(const char* t, const char* ano, bool mostra) {
        respostas.limpar();
        strMensagemValidacao.clear();
        encerrou = 0;
        return Kilmo::ValidaTipoClassifica(lig(), t, ano, mostra);
    }
    Regras::Encerramento anterior;
    int encerrou = 0;
    bool migracaoConclui = false;
};

// Which movement types must produce a signature, and when existing documents without one block a
// type.
TEST_F(ValidacaoTipoMov, AssinaturaDosTipos) {
    tipoMov("TRA", "ST");
    tipoMov("CLC", "CL", {{"AfectaCli", "C+"}, {"AfectaIva", "0"}});
    tipoMov("CLI", "CL", {{"AfectaCli", "C+"}, {"AfectaIva", "1"}});
    tipoMov("FCN", "FC", {{"AfectaCli", "C+"}, {"AfectaIva", "0"}});
    tipoMov("FOX", "FO");
    tipoMov("FAS", "FC", {{"ControloHash", 1}});
    tipoMov("CPY", "FF", {{"CopiaDocumentoOriginal", 1}});
    inserir("movcliente", {{"Tipo", "FAS"}, {"ano", "2013"}, {"Hash", ""}});
    inserir("movcliente", {{"Tipo", "FAS"}, {"ano", "2014"}, {"Hash", "AbCd"}});
    inserir("movcliente", {{"Tipo", "CPY"}, {"ano", "2013"}, {"Hash", QVariant()}});
    const QString naoGera = " não está a Gerar Assinatura.\r\nDeve criar uma nova série deste Tipo de Movimento.";
    const struct {
        const char* tipo;
        const char* ano;
        QString recusa; // empty: allowed
    } casos[] = {
        {"CLC", "2013", ""},
        {"CLI", "2013", "O Tipo de Movimento CLI" + naoGera},
        {"FCN", "2013", "O Tipo de Movimento FCN" + naoGera},
        {"FOX", "2013", ""},
        {"NAOHA", "2013", ""},
        {"FAS", "2013",
         "O tipo de Movimento FAS não pode ser movimentado.\r\nForam detectados Movimentos sem assinatura para o ano "
         "de 2013\r\nDeve criar uma nova série."},
        {"FAS", "2014", ""},
        {"CPY", "2013", ""},
    };
    for (const auto& c : casos) {
        // Each case runs both shown and silent, to compare where the refusal text ends up.
        for (bool mostra : {true, false}) {
            respostas.limpar();
            strMensagemValidacao = "antes";
            QString ano = c.ano;
            EXPECT_EQ(Kilmo::ValidaTipoMov(lig(), c.tipo, ano, mostra), c.recusa.isEmpty()) << c.tipo << c.ano;
            // A refusal made silently goes only into strMensagemValidacao; an allowed type leaves
            // that text as "antes".
            if (c.recusa.isEmpty() || !mostra) {
                EXPECT_TRUE(respostas.pedidos().empty()) << c.tipo;
                EXPECT_EQ(strMensagemValidacao, c.recusa.isEmpty() ? "antes" : c.recusa) << c.tipo;
            } else {
                // Shown, the refusal is one information prompt and strMensagemValidacao keeps
                // "antes".
                EXPECT_EQ(textos(), QStringList{c.recusa});
                EXPECT_EQ(respostas.pedidos()[0].extra.value("icone"), "informacao");
                EXPECT_EQ(strMensagemValidacao, "antes");
            }
        }
    }
    // "TRA" without signature: always shown, the validation text untouched.
    strMensagemValidacao = "antes";
    QString ano;
    EXPECT_FALSE(Kilmo::ValidaTipoMov(lig(), "TRA", ano, false));
    // An empty year is filled in with the current year.
    EXPECT_EQ(ano, QString::number(QDate::currentDate().year()));
    EXPECT_EQ(textos().last(), "O Tipo de Movimento TRA tem que Gerar Assinatura.");
    EXPECT_EQ(strMensagemValidacao, "antes");
}

// Runs with the type change already recorded as done (JaUpdateTipos 1).
TEST_F(ValidacaoTipoMov, ClassificacaoPorAno) {
    jaActualizou(1);
    // FS may only move from 2013 and VD only up to 2012. A blank classification is always refused.
    // ST belongs to module ST, and its VD classification is not checked.
    tipoMov("FS", "FC", {{"TipoMovClassifica", "FS"}});
    tipoMov("VD", "CL", {{"TipoMovClassifica", "VD"}});
    tipoMov("SC", "FC", {{"TipoMovClassifica", " "}});
    tipoMov("ST", "ST", {{"TipoMovClassifica", "VD"}});
    const QString semClassificacao =
        "Não definiu a Classificação do Movimento para SAF-T PT!\r\n(Tabela de Tipos de Movimento)!";
    const struct {
        const char* tipo;
        const char* ano;
        bool resultado;
        QStringList mostrados;
        int encerra;
    } casos[] = {
        {"FS", "2012", false,
         {"Os documentos classificados como Fatura Simplificada apenas podem ser movimentados a partir de 01-01-2013!"},
         0},
        {"FS", "2013", true, {}, 0},
        {"VD", "2012", true, {}, 0},
        {"VD", "2013", false,
         {"Os documentos classificados como VD apenas podem ser movimentados até 31-12-2012!", kAlteracao},
         1},
        {"SC", "2012", false, {semClassificacao}, 0},
        {"SC", "2014", false, {semClassificacao, kAlteracao}, 1},
        {"ST", "2014", true, {}, 0},
        {"NAOHA", "2014", true, {}, 0},
        {"", "2014", true, {}, 0},
        {"VD", " ", true, {}, 0},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(classifica(c.tipo, c.ano, true), c.resultado) << c.tipo << c.ano;
        EXPECT_EQ(textos(), c.mostrados) << c.tipo << c.ano;
        EXPECT_EQ(encerrou, c.encerra) << c.tipo << c.ano;
    }
    // Silent, the closing text is left for the caller and the program ends all the same.
    EXPECT_FALSE(classifica("VD", "2013", false));
    EXPECT_TRUE(respostas.pedidos().empty());
    EXPECT_EQ(strMensagemValidacao, kAlteracao);
    EXPECT_EQ(encerrou, 1);
}

// With JaUpdateTipos 0, a VD refusal from 2013 on does not end the program. Instead it asks for
// the change to be made, unless the application name and the lock state allow the change to start.
TEST_F(ValidacaoTipoMov, MudancaDosTiposAindaPorFazer) {
    jaActualizou(0);
    tipoMov("VD", "CL", {{"TipoMovClassifica", "VD"}});
    const QString recusa = "Os documentos classificados como VD apenas podem ser movimentados até 31-12-2012!";

    // Silent and with the change not made, only kEntrar is stored and nothing is shown.
    EXPECT_FALSE(classifica("VD", "2013", false));
    EXPECT_EQ(strMensagemValidacao, kEntrar);
    EXPECT_TRUE(respostas.pedidos().empty());

    // After comoTerminal(), a shown call lists the refusal and then kEntrar, and a silent one
    // still stores kEntrar.
    comoTerminal();
    EXPECT_FALSE(classifica("VD", "2013", true));
    EXPECT_EQ(textos(), (QStringList{recusa, kEntrar}));
    EXPECT_FALSE(classifica("VD", "2013", false));
    EXPECT_EQ(strMensagemValidacao, kEntrar);
    // From here the change is offered to be started, not just asked for.
    QCoreApplication::setApplicationName("WTarvoTmn");

    // The wizard open elsewhere holds the lock.
    {
        // The lock is taken on a second connection from the same server. It is released when this
        // block ends and the connection goes out of scope.
        db::Ligacao outra = srv.ligar();
        ASSERT_TRUE(outra.tomarTravao("WQuorvant_LockTipoMovAltera2013"));
        EXPECT_FALSE(classifica("VD", "2013", true));
        EXPECT_EQ(textos(), (QStringList{recusa, "Neste Momento está a ser efectuado o processo de alteração de tipos de "
                                                 "movimentos!\r\nFavor de aguardar um pouco e tentar novamente"}));
        // While the lock is held, only the refusal and a wait message are shown, and the program
        // does not end.
        EXPECT_EQ(encerrou, 0);
    }
    // The change offered but not made.
    EXPECT_FALSE(classifica("VD", "2013", true));
    EXPECT_EQ(textos(), QStringList{recusa});
    EXPECT_EQ(encerrou, 0);
    // Made: the program ends; the probe's lock is free again.
    migracaoConclui = true;
    EXPECT_FALSE(classifica("VD", "2013", true));
    EXPECT_EQ(textos(), (QStringList{recusa, kAlteracao}));
    EXPECT_EQ(encerrou, 1);
    db::Ligacao outra = srv.ligar();
    // Taking the lock on a new connection proves the check released it.
    EXPECT_TRUE(outra.tomarTravao("WQuorvant_LockTipoMovAltera2013"));
}

} // namespace
} // namespace teste

namespace teste {
namespace {

// The same checks through the ODBC layer (the SQLite ODBC driver on the same
// server folder): the server's quoting of the signature column and its row limit.
TEST_F(ValidacaoTipoMov, PelaCamadaOdbc) {
    // FAS needs a signature and is classified FS. Its 2013 document has an empty hash, while its
    // 2014 document is signed.
    tipoMov("FAS", "FC", {{"ControloHash", 1}, {"TipoMovClassifica", "FS"}});
    inserir("movcliente", {{"Tipo", "FAS"}, {"ano", "2013"}, {"Hash", ""}});
    inserir("movcliente", {{"Tipo", "FAS"}, {"ano", "2014"}, {"Hash", "AbCd"}});
    // Results are copied out so the ODBC connection is closed before they are checked.
    bool semAssinatura = true, assinados = false, antes2013 = true, em2013 = false;
    {
        LigacaoOdbcTeste odbc(srv);
        ASSERT_TRUE(odbc.aberta()) << odbc.lig().lastError().mensagem.toStdString();
        QString ano2013 = "2013", ano2014 = "2014";
        semAssinatura = Kilmo::ValidaTipoMov(odbc.lig(), "FAS", ano2013, false);
        assinados = Kilmo::ValidaTipoMov(odbc.lig(), "FAS", ano2014, false);
        antes2013 = Kilmo::ValidaTipoClassifica(odbc.lig(), "FAS", "2012", false);
        em2013 = Kilmo::ValidaTipoClassifica(odbc.lig(), "FAS", "2013", false);
    }
    // Any prompt raised through the ODBC layer counts as a failure, with its text reported.
    for (const auto& r : respostas.pedidos()) ADD_FAILURE() << r.texto.toStdString();
    EXPECT_FALSE(semAssinatura);
    EXPECT_TRUE(assinados);
    EXPECT_FALSE(antes2013);
    EXPECT_TRUE(em2013);
    // The refusal for 2012 overwrites the earlier signature text, and the successful 2013 call
    // leaves it in place.
    EXPECT_EQ(strMensagemValidacao,
              "Os documentos classificados como Fatura Simplificada apenas podem ser movimentados a partir de 01-01-2013!");
}

} // namespace
} // namespace teste
