/*
 * Tests PesquisaTabelas::Erros, which turns an error number and description into one informational
 * prompt. It also rewrites the caller's caption and description variables, which are passed by
 * reference. Known numbers get a fixed header, their own text and the description in brackets;
 * unknown numbers and zero have their own layouts. When the global flag blnTransaccaoAberta is
 * set, Erros rolls back the transaction on the global ConnEmpresa and clears the flag. The fixture
 * below checks when that happens relative to showing the prompt. Prompts are captured through
 * Prompt::RespostasGravadas or a handler installed with Prompt::instalar, so no window opens.
 */
#include "core/Erros.h"
#include "core/Sessao.h"
#include "platform/Prompt.h"
#include "platform/Relogio.h"
#include "support/BaseTeste.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

const QString CR(QChar(13));

// Holds what a report produced: the prompt's title and text, plus the caller's description after
// Erros has rewritten it.
struct Relatorio {
    QString titulo;
    QString texto;
    QString descricao; // the caller's description variable afterwards
};

// Runs Erros on local copies and expects exactly one prompt, with the fixed layout options checked
// here. Afterwards the caption copy must equal the prompt title, which shows that Erros writes the
// title back into the caption.
Relatorio reportar(int32_t numero, QString descricao, QString caption, QString opcao) {
    Prompt::RespostasGravadas respostas;
    PesquisaTabelas::Erros(numero, descricao, caption, opcao);
    EXPECT_EQ(respostas.pedidos().size(), 1u);
    if (respostas.pedidos().empty()) return {};
    const auto& p = respostas.pedidos().front();
    EXPECT_EQ(p.tipo, Prompt::Tipo::Informacao);
    EXPECT_EQ(p.extra.value("strAlinhamentoTexto_E_C_D").toString(), "C");
    EXPECT_EQ(p.extra.value("strFonte").toString(), "MS Sans Serif");
    EXPECT_EQ(p.extra.value("intTamanhoFonte").toInt(), 10);
    EXPECT_FALSE(p.extra.value("blnFonteBold").toBool());
    EXPECT_FALSE(p.extra.value("blnCursorNo_cmdFocus").toBool());
    EXPECT_EQ(caption, p.titulo);
    return {p.titulo, p.texto, descricao};
}

QString conhecido(const QString& texto, const QString& d) {
    // Expected text for a known number: header, two carriage returns, the message, two more, then
    // "[ description ]".
    return "Processo/Validação não Executado" + CR + CR + texto + CR + CR + "[ " + d + " ]";
}

} // namespace

TEST(Erros, NumerosConhecidos) {
    struct Caso {
        int32_t numero;
        QString texto;
    } casos[] = {
        {3265, "Campo Inexistente na Tabela "},
        {-2147217900, "Campo Inexistente na Tabela"}, // 80040E14: no trailing blank
        {-2147467259, "Falha na Ligação ao Servidor ou não pode abrir mais Ligações na Transacção"},
        {3219, "Adicionar Novo Registo sem efectuar Update "},
        {-2147217843, "O Utilizador(Login) ou Password é Inválido!"},
        {53, "Ficheiro Não Encontrado"},
        {61, "Disco Cheio: não há espaço livre para gravar"},
        {3027, "A Base de Dados só pode ser Lida (suporte ou ficheiro só de leitura)"},
        {3218, "Dados Bloqueados por Outro Utilizador"},
        {-2147168242, "A Transacção foi Anulada pelo Servidor: nada foi gravado"},
    };
    for (const auto& c : casos) {
        auto r = reportar(c.numero, "D", "Equivalências para Clientes", "Refresh");
        EXPECT_EQ(r.titulo, "Equivalências para Clientes -> Refresh") << c.numero;
        EXPECT_EQ(r.texto, conhecido(c.texto, "D")) << c.numero;
        // For known numbers the caller's description is replaced by its bracketed form.
        EXPECT_EQ(r.descricao, "[ D ]") << c.numero;
    }
}

TEST(Erros, ConteudoIncompativelLevaDataHora) {
    // The clock is fixed so the date stamp in the message is predictable. The format is dd-MM-yyyy
    // hh:mm:ss, for example 07-03-2026 09:05:04.
    Relogio::fixar(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4)));
    auto r = reportar(-2147217913, "x", "F", "Gravar");
    Relogio::libertar();
    EXPECT_EQ(r.texto, conhecido("Conteúdo não compatível com o campo [07-03-2026 09:05:04]", "x"));
}

TEST(Erros, OperacaoEmBrancoDeixaCaption) {
    for (QString op : {QString(), QString("   ")}) {
        auto r = reportar(5, "D", "Form", op);
        // A blank operation, even one made only of spaces, adds no " -> " but is still appended
        // untrimmed.
        EXPECT_EQ(r.titulo, "Form" + op); // no arrow; the blanks are kept as given
    }
    // The operation keeps its own blanks behind the arrow.
    EXPECT_EQ(reportar(5, "D", "Form", " Abrir ").titulo, "Form ->  Abrir ");
}

TEST(Erros, NumeroDesconhecido) {
    auto r = reportar(5, "D", "Form", "");
    // Unknown numbers use four carriage returns and show "number -> description" in brackets. They
    // leave the caller's description unbracketed.
    EXPECT_EQ(r.texto, "Ocorreu uma Falha no Sistema" + CR.repeated(4) + "[ 5 -> D ]");
    EXPECT_EQ(r.descricao, "D"); // not bracketed

    r = reportar(-2147000001, "Falhou", "Form", "");
    EXPECT_EQ(r.texto, "Ocorreu uma Falha no Sistema" + CR.repeated(4) + "[ -2147000001 -> Falhou ]");
}

TEST(Erros, NumeroZero) {
    auto r = reportar(0, "D", "Form", "Op");
    // Zero has its own header but brackets the description just as known numbers do.
    EXPECT_EQ(r.texto, "Não foi possivel terminar o Processo" + CR.repeated(4) + "[ D ]");
    EXPECT_EQ(r.descricao, "[ D ]");
    // An empty description keeps the brackets and their blanks.
    EXPECT_EQ(reportar(0, "", "Form", "").descricao, "[  ]");
}

// Uses the global ConnEmpresa and blnTransaccaoAberta, which Erros reads. Both are reset in
// TearDown so later tests do not inherit an open connection or a raised flag.
class ErrosTransaccao : public ::testing::Test {
protected:
    void SetUp() override {
        ConnEmpresa = servidor.ligar();
        ASSERT_TRUE(ConnEmpresa.aberta());
        ASSERT_TRUE(ConnEmpresa.executar("CREATE TABLE T (a INTEGER)"));
    }
    void TearDown() override {
        blnTransaccaoAberta = false;
        ConnEmpresa = db::Ligacao();
    }
    long linhas() { return ConnEmpresa.escalar("SELECT COUNT(*) FROM T")->toLongLong(); }
    // Reports an error with `aoMostrar` run while the window would be open.
    static void reportarCom(int32_t numero, const std::function<void()>& aoMostrar) {
        // The handler runs aoMostrar at the moment the prompt would be shown and answers 1. The
        // previous handler is restored after the call.
        auto anterior = Prompt::instalar([&](const Prompt::Pedido&) {
            aoMostrar();
            return 1;
        });
        QString d = "D", c = "F", o = "Gravar";
        PesquisaTabelas::Erros(numero, d, c, o);
        Prompt::instalar(anterior);
    }

    teste::ServidorTeste servidor{QStringList{"ParamGeral"}};
};

TEST_F(ErrosTransaccao, AnulaAntesDeMostrar) {
    ASSERT_TRUE(ConnEmpresa.iniciarTransacao());
    ASSERT_TRUE(ConnEmpresa.executar("INSERT INTO T VALUES (1)"));
    blnTransaccaoAberta = true;

    bool emTransacaoAoMostrar = true;
    bool flagAoMostrar = true;
    reportarCom(3021, [&] {
        emTransacaoAoMostrar = ConnEmpresa.emTransacao();
        flagAoMostrar = blnTransaccaoAberta;
    });

    // By the time the prompt appears, the rollback has already run and the flag is cleared. The
    // inserted row is gone afterwards.
    EXPECT_FALSE(emTransacaoAoMostrar);
    EXPECT_FALSE(flagAoMostrar);
    EXPECT_FALSE(blnTransaccaoAberta);
    EXPECT_EQ(linhas(), 0);
}

TEST_F(ErrosTransaccao, SemFlagNaoMexeNaLigacao) {
    ASSERT_TRUE(ConnEmpresa.iniciarTransacao());
    ASSERT_TRUE(ConnEmpresa.executar("INSERT INTO T VALUES (1)"));
    reportar(3021, "D", "F", "Gravar");
    // Without the flag, Erros leaves an open transaction alone, and the caller can still commit
    // it.
    EXPECT_TRUE(ConnEmpresa.emTransacao());
    ASSERT_TRUE(ConnEmpresa.confirmarTransacao());
    EXPECT_EQ(linhas(), 1);
}

TEST_F(ErrosTransaccao, AnulacaoFalhadaAindaMostraELimpaFlag) {
    // The flag says a transaction is open, but none is: the rollback fails.
    blnTransaccaoAberta = true;
    // The rollback fails here because no transaction is open. The prompt still appears and the
    // flag is still cleared, even with no connection at all.
    auto r = reportar(3709, "D", "F", "Gravar");
    EXPECT_EQ(r.texto, conhecido("Falha na Ligação à Base de Dados / Tabela ", "D"));
    EXPECT_FALSE(blnTransaccaoAberta);

    // Also with no connection at all.
    ConnEmpresa = db::Ligacao();
    blnTransaccaoAberta = true;
    reportar(3709, "D", "F", "Gravar");
    EXPECT_FALSE(blnTransaccaoAberta);
}

TEST_F(ErrosTransaccao, TransaccaoAbertaDuranteAJanelaTambemAnulada) {
    // The transaction is opened only while the prompt is up. It is rolled back all the same, so
    // the flag is checked again after the prompt closes.
    reportarCom(5, [&] {
        ASSERT_TRUE(ConnEmpresa.iniciarTransacao());
        ASSERT_TRUE(ConnEmpresa.executar("INSERT INTO T VALUES (2)"));
        blnTransaccaoAberta = true;
    });
    EXPECT_FALSE(blnTransaccaoAberta);
    EXPECT_FALSE(ConnEmpresa.emTransacao());
    EXPECT_EQ(linhas(), 0);
}
