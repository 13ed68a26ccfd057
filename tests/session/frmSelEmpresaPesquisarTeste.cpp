/*
 * Tests the company search window frmSelEmpresaPesquisar over several embedded servers listed in
 * the authentication settings. Its rows come from the configured entries, sorted by company name,
 * and CarregarDados copies the chosen row's fields into the caller's boxes or empties them.
 * Servidor seeds one company per server and builds its settings entry with the password enciphered
 * as the settings keep it. responderJanela queues a single-shot timer that acts on the modal
 * window once CarregarDados opens it, because the modal loop blocks the test's own code.
 */
#include "crypto/clsEncripta.h"
#include "platform/Definicoes.h"
#include "platform/Prompt.h"
#include "session/frmSelEmpresaPesquisar.h"
#include "session/frmSelEmpresas_Validacao.h"
#include "support/BaseTeste.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include "ui/listas/ListView.h"

namespace {

// Enciphers with the servers' key, as the settings store passwords.
QString cifrar(const QString& p) {
    clsEncripta porta;
    return porta.Encripta(0, clsEncripta::ChaveServidores(), p);
}

// A server whose one company has the given name.
struct Servidor {
    explicit Servidor(const QString& nome, const QString& empresa)
        : srv({"ParamGeral", "Actualiza"}, empresa) {
        EXPECT_TRUE(srv.lig().executar(
            "INSERT INTO ParamGeral (NomeEmpresa, ano, ConverteuNVARCHAR) VALUES (?, '2015', 1)", {nome}));
    }
    EntradaServidor entrada(int n) const {
        return {n, srv.servidor(), srv.login(), cifrar(srv.password()), "SQL"};
    }
    teste::ServidorTeste srv;
};

class PesquisaEmpresas : public ::testing::Test {
protected:
    // Answers the next modal window: waits for its listing, then selects the
    // row of `nome` (none: cancel; "" : OK on the current row).
    void responderJanela(std::optional<QString> nome) {
        QTimer::singleShot(0, [nome] {
            auto* f = qobject_cast<frmSelEmpresaPesquisar*>(QApplication::activeModalWidget());
            ASSERT_TRUE(f);
            // The listing loads asynchronously, so rows are chosen only after it finishes.
            f->listagem().esperar(20000);
            if (!nome) {
                f->cmdCancelar->click();
                return;
            }
            ModeloLista& m = f->lvwEmpresas->modelo();
            for (int i = 1; i <= m.numLinhas(); ++i)
                if (m.texto(i, 1) == *nome) m.setAtual(i);
            f->cmdOk->click();
            if (f->isVisible()) f->cmdCancelar->click(); // OK did nothing on an empty list
        });
    }
    teste::DefinicoesTeste definicoes;
    Prompt::RespostasGravadas respostas;
};

TEST_F(PesquisaEmpresas, EntradasAte100OrdenadasPorNomeEntreServidores) {
    Servidor a("Zeta Lda", "0001"), b("Alfa SA", "0002"), c("Alfa SA", "0003");
    // Cleared first so no earlier entry survives next to the ones rewritten.
    ListaAutenticacoes::regravar({});
    // Entries 1, 3 and 25 (2 blank): company selection would see only the first two.
    const QList<EntradaServidor> entradas = {a.entrada(1), {2, " ", "", "", ""}, b.entrada(3), c.entrada(4)};
    ListaAutenticacoes::regravar(entradas);
    const EntradaServidor e25 = c.entrada(25);
    // Entry 4 is removed, leaving entry 2 blank and a gap between 3 and 25; the window still
    // reaches entry 25.
    Definicoes::DeleteSetting("WQuorvant", QString::fromUtf8("Autenticação"), "Servidor4");
    for (const auto& [k, v] : {std::pair{"Servidor25", e25.servidor},
                               {"Login25", e25.login},
                               {"Password25", e25.passwordCifrada},
                               {"TipoAutenticacao25", e25.tipo}})
        Definicoes::SaveSetting("WQuorvant", QString::fromUtf8("Autenticação"), k, v);

    frmSelEmpresaPesquisar f;
    ASSERT_TRUE(f.listagem().esperar(20000));
    QStringList nomes, servidores;
    for (int i = 1; i <= f.lvwEmpresas->modelo().numLinhas(); ++i) {
        nomes << f.lvwEmpresas->modelo().texto(i, 1);
        servidores << f.lvwEmpresas->modelo().texto(i, 3);
    }
    // Both Alfa SA rows (servers b and c, the latter through entry 25) come before Zeta Lda.
    EXPECT_EQ(nomes, QStringList({"Alfa SA", "Alfa SA", "Zeta Lda"}));
    EXPECT_TRUE(servidores.contains(c.srv.servidor())) << "entry 25 is read";
    f.show();
    // Renders the window to a file; only the save's success is checked.
    ASSERT_TRUE(f.grab().save("/tmp/frmSelEmpresaPesquisar.png"));
}

TEST_F(PesquisaEmpresas, CarregarDadosDevolveALinhaEscolhidaOuNada) {
    Servidor a("Zeta Lda", "0001"), b("Alfa SA", "0002");
    ListaAutenticacoes::regravar({a.entrada(1), b.entrada(2)});
    QLineEdit servidor, codigo, login, password, ano, tipo;
    QLabel nome;
    servidor.setText("lixo");
    nome.setText("lixo");

    // Queued before the modal call so the timer fires inside its event loop.
    responderJanela(QString("Zeta Lda"));
    frmSelEmpresaPesquisar::CarregarDados(&servidor, &codigo, &login, &password, &ano, &tipo, &nome);
    EXPECT_EQ(servidor.text(), a.srv.servidor());
    EXPECT_EQ(codigo.text(), "0001");
    EXPECT_EQ(login.text(), "sa");
    EXPECT_EQ(password.text(), ListaServidores::ler(2)[0].passwordCifrada)
        << "the enciphered text of the entry, never the plain password";
    EXPECT_NE(password.text(), a.srv.password());
    EXPECT_EQ(nome.text(), "Zeta Lda");
    // The year comes from the company's ParamGeral row, not from the settings entry.
    EXPECT_EQ(ano.text(), "2015");
    EXPECT_EQ(tipo.text(), "SQL");

    responderJanela(std::nullopt);
    frmSelEmpresaPesquisar::CarregarDados(&servidor, &codigo, &login, &password, &ano, &tipo, &nome);
    for (QLineEdit* t : {&servidor, &codigo, &login, &password, &ano, &tipo})
        EXPECT_TRUE(t->text().isEmpty());
    EXPECT_TRUE(nome.text().isEmpty());

    ListaAutenticacoes::regravar({});
    responderJanela(QString());
    frmSelEmpresaPesquisar::CarregarDados(&servidor, &codigo, &login, &password, &ano, &tipo, &nome);
    EXPECT_TRUE(servidor.text().isEmpty()) << "no server configured: OK does nothing, cancel returns nothing";
}

} // namespace
