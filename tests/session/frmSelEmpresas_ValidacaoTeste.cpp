/*
 * Tests the server-entry editor frmSelEmpresas_Validacao, which lists numbered authentication
 * entries from the settings and rewrites them when closed. The helpers write and read the numbered
 * keys directly and encipher or decipher passwords with the servers' key. The fixture opens the
 * window on the current settings and drives its add, change, delete, save and cancel buttons. The
 * tests cover skipped blank or out-of-range entries, renumbering without gaps, duplicate and
 * required-field checks, keeping a stored password unless a new one is typed, the authentication
 * type of each entry, deletion with confirmation, and the window's drawing.
 */
#include "crypto/clsEncripta.h"
#include "platform/Definicoes.h"
#include "platform/Prompt.h"
#include "session/frmSelEmpresas_Validacao.h"
#include "support/BaseTeste.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include "ui/listas/ListView.h"

namespace {

const QString kApp = "WQuorvant";
const QString kSeccao = QString::fromUtf8("Autenticação");

QString cifrarValidacao(const QString& plano) {
    clsEncripta porta;
    return porta.Encripta(0, clsEncripta::ChaveServidores(), plano);
}
QString decifrar(const QString& cifrado) {
    clsEncripta porta;
    // A ciphertext that cannot be read gives a marker text rather than no value, so a failed
    // decipher shows in the comparison.
    return porta.Desencripta(0, clsEncripta::ChaveServidores(), cifrado).value_or("<ilegível>");
}
void entrada(int n, const QString& servidor, const QString& login, const QString& password,
             const QString& tipo) {
    const QString s = QString::number(n);
    Definicoes::SaveSetting(kApp, kSeccao, "Servidor" + s, servidor);
    Definicoes::SaveSetting(kApp, kSeccao, "Login" + s, login);
    Definicoes::SaveSetting(kApp, kSeccao, "Password" + s, password);
    Definicoes::SaveSetting(kApp, kSeccao, "TipoAutenticacao" + s, tipo);
}
QString ler(const char* chave, int n) {
    // The default marks a missing key, unlike a stored empty value.
    return Definicoes::GetSetting(kApp, kSeccao, chave + QString::number(n), "<sem chave>");
}

class EditorServidores : public ::testing::Test {
protected:
    // A window on the settings as they are now; closed (and so saved) by the test.
    frmSelEmpresas_Validacao& abrir() {
        // Assigning a new window destroys any window the test opened earlier.
        f = std::make_unique<frmSelEmpresas_Validacao>();
        f->show();
        return *f;
    }
    QStringList servidores() const {
        QStringList r;
        for (int i = 1; i <= f->lvwDBases->modelo().numLinhas(); ++i)
            r << f->lvwDBases->modelo().texto(i, 0);
        return r;
    }
    // Test rows start at 0 and model rows at 1.
    void selecionar(int linha) { f->lvwDBases->modelo().setAtual(linha + 1); }
    void adicionar(const QString& servidor, const QString& login, const QString& password, bool sql = true) {
        f->cmdAdicionar->click();
        (sql ? f->optAutenticaSQL : f->optAutenticaWindows)->setChecked(true);
        f->txtServidor->setText(servidor);
        if (sql) {
            f->txtLogin->setText(login);
            f->txtPassword->setText(password);
        }
        f->cmdGravar->click();
    }

    teste::DefinicoesTeste definicoes;
    Prompt::RespostasGravadas respostas;
    std::unique_ptr<frmSelEmpresas_Validacao> f;
};

TEST_F(EditorServidores, LacunasSaltadasEListaReescritaDeUmSemLacunas) {
    const QString pw = cifrarValidacao("pw1");
    entrada(1, "srvA", "sa", pw, "SQL");
    entrada(2, "  ", "x", "", "SQL"); // blank server: skipped
    entrada(5, " srvB", "", "", "win");
    // Entry 100 is the editor's last slot and is still read.
    entrada(100, "srvC", "u", "", "SQL");
    entrada(101, "srvD", "u", "", "SQL"); // beyond the editor's range
    abrir();
    EXPECT_EQ(servidores(), QStringList({"srvA", " srvB", "srvC"})) << "names as read, untrimmed";
    EXPECT_FALSE(f->aEditar());
    // Closing saves the surviving rows renumbered from 1 and clears keys 1 to 100 beyond them.
    f->close();
    EXPECT_EQ(ler("Servidor", 1), "srvA");
    EXPECT_EQ(ler("Password", 1), pw) << "an untouched entry keeps its enciphered password";
    EXPECT_EQ(ler("Servidor", 2), " srvB");
    EXPECT_EQ(ler("TipoAutenticacao", 2), "win");
    EXPECT_EQ(ler("Servidor", 3), "srvC");
    for (const char* c : {"Servidor", "Login", "Password", "TipoAutenticacao"}) {
        EXPECT_EQ(ler(c, 5), "<sem chave>") << c;
        EXPECT_EQ(ler(c, 100), "<sem chave>") << c;
    }
    EXPECT_EQ(ler("Servidor", 101), "srvD") << "only 1 to 100 are cleared";
    EXPECT_TRUE(respostas.pedidos().empty());
}

TEST_F(EditorServidores, AdicionarRecusaNomeRepetidoEGuardaCifrado) {
    entrada(1, "SrvA", "sa", cifrarValidacao("velha"), "SQL");
    abrir();
    // The duplicate check ignores case and surrounding spaces.
    for (const QString& repetido : {QString("srva"), QString(" SRVA "), QString("SrvA")}) {
        respostas.limpar();
        adicionar(repetido, "sa", "x");
        ASSERT_EQ(respostas.pedidos().size(), 1u) << repetido.toStdString();
        EXPECT_EQ(respostas.pedidos()[0].texto, QString::fromUtf8("Servidor já Existente!"));
        EXPECT_EQ(respostas.pedidos()[0].extra.value("icone").toString(), "critico");
        EXPECT_TRUE(f->aEditar()) << "stays in the entry panel";
        // Cancel leaves entry mode so the next add starts clean.
        f->cmdCancelar->click();
    }
    EXPECT_EQ(servidores(), QStringList({"SrvA"}));

    // The server and login are trimmed, but the password is kept as typed and stored enciphered.
    adicionar("  srvB  ", " joao ", " segredo ");
    adicionar("srvW", "", "", false);
    EXPECT_FALSE(f->aEditar());
    EXPECT_TRUE(f->fraGeral->isEnabled());
    const auto l = f->linhas();
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[1].servidor, "srvB");
    EXPECT_EQ(l[1].login, "joao");
    EXPECT_NE(l[1].passwordCifrada, " segredo ") << "never held in plain";
    EXPECT_EQ(decifrar(l[1].passwordCifrada), " segredo ") << "the password as typed";
    EXPECT_EQ(l[1].tipo, "SQL");
    EXPECT_EQ(l[2].login, "");
    EXPECT_EQ(l[2].passwordCifrada, "");
    // A Windows entry is stored with type "Win" and an empty login and password.
    EXPECT_EQ(l[2].tipo, "Win");
    EXPECT_TRUE(f->txtServidor->text().isEmpty() && f->txtLogin->text().isEmpty() &&
                f->txtPassword->text().isEmpty());
}

TEST_F(EditorServidores, CamposObrigatoriosSoMudamOFoco) {
    abrir();
    // A blank server keeps the editor in entry mode without any prompt.
    adicionar("   ", "sa", "x");
    EXPECT_TRUE(f->aEditar());
    f->txtServidor->setText("srv");
    f->txtLogin->setText("  ");
    f->cmdGravar->click();
    EXPECT_TRUE(f->aEditar()) << "SQL authentication needs a login";
    f->optAutenticaWindows->setChecked(true);
    EXPECT_FALSE(f->txtLogin->isEnabled());
    f->cmdGravar->click();
    EXPECT_FALSE(f->aEditar()) << "Windows authentication needs none";
    EXPECT_TRUE(respostas.pedidos().empty());
}

TEST_F(EditorServidores, AlterarGuardaAPasswordSalvoSeForEscritaOutra) {
    const QString pw = cifrarValidacao("guardada");
    entrada(1, "srvA", "sa", pw, "SQL");
    entrada(2, "srvB", "ana", cifrarValidacao("b"), "sql");
    entrada(3, "srvC", "", "", "XYZ");
    abrir();
    struct Caso {
        int linha;
        bool windows;        // choose Windows authentication before saving
        QString password;    // typed
        QString login, tipo; // stored afterwards
        QString plana;       // the stored password, deciphered ("" when none)
    };
    // An empty typed password keeps the stored one and a typed one replaces it. The row with the
    // unknown type "XYZ" keeps the SQL option from the last change, and switching row 1 to Windows
    // empties its login and password.
    const Caso casos[] = {
        {0, false, "", "sa2", "SQL", "guardada"},
        {0, false, "nova", "sa2", "SQL", "nova"},
        {2, false, "", "u3", "SQL", ""}, // an unknown type keeps the option last chosen
        {1, true, "", "", "Win", ""},
    };
    for (const Caso& c : casos) {
        selecionar(c.linha);
        f->cmdAlterar->click();
        ASSERT_TRUE(f->aEditar());
        EXPECT_EQ(f->modoEdicao(), "A");
        // In change mode the server name is locked, so only login, password and type can change.
        EXPECT_FALSE(f->txtServidor->isEnabled());
        EXPECT_TRUE(f->txtPassword->text().isEmpty()) << "the stored password is never shown";
        if (c.windows) f->optAutenticaWindows->setChecked(true);
        if (c.linha == 2) {
            EXPECT_TRUE(f->optAutenticaSQL->isChecked());
            EXPECT_EQ(f->txtServidor->text(), "srvC");
        }
        if (!c.windows) f->txtLogin->setText(c.login);
        f->txtPassword->setText(c.password);
        f->cmdGravar->click();
        const auto l = f->linhas()[c.linha];
        EXPECT_EQ(l.login, c.login) << c.linha;
        EXPECT_EQ(l.tipo, c.tipo) << c.linha;
        EXPECT_EQ(l.passwordCifrada.isEmpty() ? QString() : decifrar(l.passwordCifrada), c.plana) << c.linha;
    }
    // Changing a Windows entry back: the option follows the row's type.
    selecionar(1);
    f->cmdAlterar->click();
    EXPECT_TRUE(f->optAutenticaWindows->isChecked());
    EXPECT_FALSE(f->txtLogin->isEnabled());
    f->cmdCancelar->click();
    f->close();
    // After closing, the settings hold the last password typed for row 1 and the Windows type of
    // row 2.
    EXPECT_EQ(decifrar(ler("Password", 1)), "nova");
    EXPECT_EQ(ler("TipoAutenticacao", 2), "Win");
}

TEST_F(EditorServidores, EliminarPerguntaEListaVaziaNadaFaz) {
    abrir();
    f->cmdAlterar->click();
    // With an empty list, change and delete do nothing and prompt nothing.
    f->cmdEliminar->click();
    EXPECT_FALSE(f->aEditar());
    EXPECT_TRUE(respostas.pedidos().empty());
    // The window is discarded before new entries are written, so anything it saves on the way out
    // comes first and the next window reads the three entries.
    f.reset();

    for (int n = 1; n <= 3; ++n)
        entrada(n, "srv" + QString::number(n), "sa", "", "SQL");
    abrir();
    selecionar(1);
    // The scripted answer declines, so the confirmation leaves the row in place.
    respostas.responder(2); // "&Não"
    f->cmdEliminar->click();
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    const auto& p = respostas.pedidos()[0];
    EXPECT_EQ(p.texto, QString::fromUtf8("Confirma a Eliminação?"));
    EXPECT_EQ(p.botoes.mid(0, 2), QStringList({"&Sim", QString::fromUtf8("&Não")}));
    // The default button is "&Não", so the confirmation defaults to keeping the row.
    EXPECT_EQ(p.botaoDefeito, 2);
    EXPECT_EQ(servidores().size(), 3);
    selecionar(1);
    respostas.responder(1); // "&Sim"
    f->cmdEliminar->click();
    EXPECT_EQ(servidores(), QStringList({"srv1", "srv3"}));
    f->close();
    EXPECT_EQ(ler("Servidor", 2), "srv3") << "the rows after it move up";
    EXPECT_EQ(ler("Servidor", 3), "<sem chave>");
}

TEST_F(EditorServidores, JanelaDesenhada) {
    entrada(1, "./dados", "sa", cifrarValidacao("x"), "SQL");
    entrada(2, "SRV-SQL\\INST", "", "", "Win");
    abrir();
    ASSERT_TRUE(f->grab().save("/tmp/frmSelEmpresas_Validacao.png"));
    f->cmdAlterar->click();
    ASSERT_TRUE(f->grab().save("/tmp/frmSelEmpresas_Validacao_dados.png"));
    EXPECT_FALSE(f->fraGeral->isEnabled());
    // The entry panel's geometry is compared with the list's after translating the list into
    // window coordinates, and the two overlap.
    EXPECT_TRUE(f->fraDados->geometry().intersects(f->lvwDBases->geometry().translated(f->fraGeral->pos())));
    f->cmdCancelar->click();
}

} // namespace
