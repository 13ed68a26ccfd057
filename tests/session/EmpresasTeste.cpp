/*
 * Tests three things: how Empresa_Validacoes lists the company databases on a server, with filters
 * and error reporting; the parallel ListagemEmpresas; and how SelEmpresa::confirmar moves a chosen
 * company into the session. A listing takes an EntradaServidor with an enciphered password. It
 * returns a ResultadoServidor with rows, the connection result and errors per base. Errors become
 * prompts only when mostrar puts the result into a ListView. The fixture's own company lists as
 * TST1, and novaBase adds more bases to the same server.
 */
#include "SessaoBase.h"
#include "crypto/clsEncripta.h"
#include "session/Empresas.h"
#include "session/SelEmpresa.h"
#include "support/Ficheiros.h"

#include "ui/listas/ListView.h"

#include <QDir>
#include <functional>

namespace {

QString cifrarEmpresa(const QString& p) {
    clsEncripta porta;
    return porta.Encripta(0, clsEncripta::ChaveServidores(), p);
}

class EmpresasTeste : public teste::SessaoBase {
protected:
    // Another company database on the same server.
    db::Ligacao novaBase(const QString& nome, const QStringList& tabelas = {"ParamGeral", "Actualiza", "Armazens"}) {
        db::Erro e;
        EXPECT_TRUE(db::Embutido::criarBaseDados(srv.servidor(), nome, &e)) << e.mensagem.toStdString();
        db::ParamLigacao p = srv.params();
        p.baseDados = nome;
        db::Ligacao l;
        EXPECT_TRUE(l.abrir(p));
        EXPECT_TRUE(db::Esquema::criarTabelas(l, tabelas));
        return l;
    }
    // An entry in the shape of a stored server row, with the password enciphered the way the list
    // keeps it.
    EntradaServidor entrada() const { return {1, srv.servidor(), srv.login(), cifrarEmpresa(srv.password()), "SQL"}; }
    QStringList codigos(const ResultadoServidor& r) {
        QStringList c;
        for (const auto& l : r.linhas) c.append(l.codigo);
        return c;
    }
};

// Only names made of the prefix plus exactly four characters count, so "QuorvantTeste" and
// "Quorvant001" are skipped.
TEST_F(EmpresasTeste, SoBasesComPrefixoEQuatroCaracteres) {
    novaBase("Quorvant0002");
    novaBase("QuorvantTeste");
    novaBase("Quorvant001");
    const ResultadoServidor r = Empresa_Validacoes::listar(entrada(), "", "");
    ASSERT_TRUE(r.ligou);
    EXPECT_EQ(codigos(r), QStringList({"0002", "TST1"}));
}

TEST_F(EmpresasTeste, LinhaDeUmaEmpresa) {
    db::Ligacao b = novaBase("Quorvant0002");
    // The company name is empty and the year padded, so the listing has to derive one and trim the
    // other.
    ASSERT_TRUE(b.executar("INSERT INTO ParamGeral (NomeEmpresa, ano) VALUES ('', ' 2014 ')"));
    // Warehouse '001' is inserted after '002' but supplies the name, so the first-inserted
    // warehouse is not the one used.
    ASSERT_TRUE(b.executar("INSERT INTO Armazens (Codigo, linha1) VALUES ('002', 'Outra'), ('001', '  Loja Central  ')"));
    ASSERT_TRUE(b.executar("INSERT INTO Actualiza (Versao) VALUES ('000400000234')"));
    const EntradaServidor e = entrada();
    ResultadoServidor r = Empresa_Validacoes::listar(e, "2014", "");
    ASSERT_EQ(r.linhas.size(), 2);
    const LinhaEmpresa& l = r.linhas[0];
    EXPECT_EQ(l.nome, "Loja Central");
    EXPECT_EQ(l.ano, "2014");
    // Stored version "000400000234" is shown as "4.234".
    EXPECT_EQ(l.versao, "4.234");
    EXPECT_TRUE(l.tamanho.endsWith(" Mb"));
    EXPECT_EQ(l.cor, LinhaEmpresa::Cor::Azul) << "not converted";
    EXPECT_EQ(l.passwordCifrada, e.passwordCifrada) << "kept enciphered as read";
    EXPECT_EQ(r.linhas[1].cor, LinhaEmpresa::Cor::Normal) << "each row has its own colour";
    // The derived name is also written back to ParamGeral.
    EXPECT_EQ(b.escalar("SELECT NomeEmpresa FROM ParamGeral")->toString(), "Loja Central");
}

TEST_F(EmpresasTeste, Filtros) {
    db::Ligacao b = novaBase("Quorvant0002");
    ASSERT_TRUE(b.executar("INSERT INTO ParamGeral (NomeEmpresa, ano) VALUES ('Empresa SA - Lisboa', '2015')"));
    const struct {
        const char* ano;
        const char* nome;
        QStringList esperados;
    } casos[] = {
        {"", "", {"0002", "TST1"}},    {"2014", "", {"TST1"}}, {"2015", "sa", {"0002"}},
        {"", "TESTE", {"TST1"}},       {"2013", "", {}},       {" ", " ", {"0002", "TST1"}},
    };
    // The year must match exactly, the name is matched as a substring without regard to case, and
    // blank filters act like empty ones.
    for (const auto& c : casos) EXPECT_EQ(codigos(Empresa_Validacoes::listar(entrada(), c.ano, c.nome)), c.esperados);
}

// A wrong password gives no rows and an error in erroServidor. No prompt appears until mostrar
// shows it once.
TEST_F(EmpresasTeste, ServidorQueRecusa) {
    EntradaServidor e = entrada();
    e.passwordCifrada = cifrarEmpresa("errada");
    const ResultadoServidor r = Empresa_Validacoes::listar(e, "", "");
    EXPECT_FALSE(r.ligou);
    EXPECT_FALSE(r.erroServidor.ok());
    EXPECT_TRUE(r.linhas.isEmpty());
    EXPECT_TRUE(respostas.pedidos().empty()) << "nothing shown while probing";
    ListView lista;
    Empresa_Validacoes::prepararLista(lista);
    Empresa_Validacoes::mostrar(lista, r);
    EXPECT_EQ(respostas.pedidos().size(), 1u) << "reported once when shown";
}

// A company whose file cannot be opened (a folder in its place, a link to a
// folder, an empty file) keeps its row, unopened, and the connection layer
// says why when the list is shown.
TEST_F(EmpresasTeste, FicheiroDaEmpresaQueNaoAbreFicaNaListaComOMotivo) {
    // Path where company 0002's database file lives in the server folder.
    const QString ficheiro = srv.servidor() + "/Quorvant0002.db";
    QTemporaryDir fora;
    const struct {
        const char* nome;
        std::function<void()> preparar;
        const char* motivo;
    } casos[] = {
        {"pasta", [&] { ASSERT_TRUE(QDir().mkpath(ficheiro)); }, "pasta"},
        {"ligação a uma pasta", [&] { ASSERT_TRUE(QFile::link(fora.path(), ficheiro)); }, "pasta"},
        {"ficheiro vazio", [&] { teste::escrever(ficheiro, {}); }, "não é uma base de dados"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.preparar();
        respostas.limpar();
        const ResultadoServidor r = Empresa_Validacoes::listar(entrada(), "", "");
        ASSERT_TRUE(r.ligou);
        ASSERT_EQ(codigos(r), QStringList({"0002", "TST1"}));
        // A row that did not open shows "====" as year and an empty name, and its error is
        // recorded per base.
        EXPECT_EQ(r.linhas[0].ano, "====");
        EXPECT_EQ(r.linhas[0].nome, "");
        ASSERT_EQ(r.errosBases.size(), 1);
        EXPECT_EQ(r.errosBases[0].first, "Quorvant0002");
        EXPECT_TRUE(r.errosBases[0].second.mensagem.contains(c.motivo))
            << r.errosBases[0].second.mensagem.toStdString();
        EXPECT_EQ(codigos(Empresa_Validacoes::listar(entrada(), "2014", "")), QStringList{"TST1"})
            << "a year filter hides it, as any company that did not open";
        ListView lista;
        Empresa_Validacoes::prepararLista(lista);
        Empresa_Validacoes::mostrar(lista, r);
        const QStringList t = textos();
        ASSERT_EQ(t.size(), 1);
        EXPECT_TRUE(t[0].contains(c.motivo)) << t[0].toStdString();
        EXPECT_EQ(lista.modelo().numLinhas(), 2);
        const QFileInfo f(ficheiro);
        // Removes whatever the case created: a real folder recursively, a link only as a link, so
        // the folder it points to stays.
        ASSERT_TRUE(f.isDir() && !f.isSymLink() ? QDir(ficheiro).removeRecursively()
                                                : QFile::remove(ficheiro));
    }
}

TEST_F(EmpresasTeste, ListagemParalelaMarcaOsQueNaoRespondem) {
    ListaServidores::gravar(1, srv.servidor(), srv.login(), srv.password(), "SQL");
    // Entry 3 has a blank server and entry 21 lies past the limit given to ler, so only entries 1
    // and 4 are read.
    ListaServidores::gravar(3, "   ", "x", "", "SQL");
    ListaServidores::gravar(4, srv.servidor() + "/inexistente", srv.login(), srv.password(), "SQL");
    ListaServidores::gravar(21, srv.servidor(), srv.login(), srv.password(), "SQL");
    const QList<EntradaServidor> lista = ListaServidores::ler(20);
    ASSERT_EQ(lista.size(), 2);
    ListagemEmpresas l;
    QList<ResultadoServidor> recebidos;
    QObject::connect(&l, &ListagemEmpresas::servidorListado, [&](const ResultadoServidor& r) { recebidos.append(r); });
    l.iniciar(lista, "", "");
    // Waits up to 20000 ms for every server to report.
    ASSERT_TRUE(l.esperar(20000));
    ASSERT_EQ(recebidos.size(), 2);
    int ligados = 0;
    for (const auto& r : recebidos) ligados += r.ligou;
    // Each server reports once, and only the real folder connects; the nonexistent one does not.
    EXPECT_EQ(ligados, 1);
}

TEST(TamanhoEVersao, Textos) {
    EXPECT_EQ(Empresa_Validacoes::textoVersao("000400000234"), "4.234");
    EXPECT_EQ(Empresa_Validacoes::textoVersao(""), "");
    // "C|" becomes "C:" and everything from " /x" on is dropped.
    EXPECT_EQ(SelEmpresa::pastaDaLinhaComando("C|\\Programas\\Gestao /x"), "C:\\Programas\\Gestao");
    EXPECT_FALSE(SelEmpresa::migrarListaAntiga("/nao/existe")) << "no old list: nothing, no message";
}

// The session is preset to "ANTE"/"anterior" and the company connection is closed, so a refused
// confirmation can be seen leaving them as they were.
class ConfirmacaoEmpresaTeste : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        Kilmo::Fecha_Conneccao(ConnEmpresa);
        strSessaoEmpresa = "ANTE";
        strSessaoServidor = "anterior";
    }
    LinhaEmpresa linha() {
        LinhaEmpresa l;
        l.codigo = srv.empresa();
        l.nome = "Empresa Teste";
        l.servidor = srv.servidor();
        l.login = srv.login();
        l.passwordCifrada = cifrarEmpresa(srv.password());
        l.tipo = "";
        return l;
    }
    // A refusal must return false, keep the session and closed connection, and show at least one
    // prompt.
    void recusada(const LinhaEmpresa& l, const char* porque) {
        respostas.limpar();
        EXPECT_FALSE(SelEmpresa::confirmar(l)) << porque;
        EXPECT_EQ(strSessaoEmpresa, "ANTE") << porque;
        EXPECT_EQ(strSessaoServidor, "anterior") << porque;
        EXPECT_FALSE(ConnEmpresa.aberta()) << porque;
        EXPECT_FALSE(respostas.pedidos().empty()) << porque;
    }
};

TEST_F(ConfirmacaoEmpresaTeste, RecusasNaoMexemNaSessao) {
    LinhaEmpresa l = linha();
    l.passwordCifrada = cifrarEmpresa("errada");
    recusada(l, "credentials refused");
    // Stores a version newer than the program, which must be refused.
    ASSERT_TRUE(srv.lig().executar("UPDATE Actualiza SET Versao = '000100000005'"));
    recusada(linha(), "program older than the database");
    ASSERT_TRUE(srv.lig().executar("UPDATE ParamGeral SET ConverteuNVARCHAR = 0"));
    recusada(linha(), "not converted");
    EXPECT_TRUE(textos().contains("Não pode entrar nesta Empresa porque ainda não foi convertida!"));
}

// Accepting copies the row's company, name and deciphered password into the session. The
// authentication type becomes "SQL" even though the row's tipo is empty. The connection opens and
// nothing is shown.
TEST_F(ConfirmacaoEmpresaTeste, AceiteFicaNaSessao) {
    ASSERT_TRUE(SelEmpresa::confirmar(linha()));
    EXPECT_EQ(strSessaoEmpresa, srv.empresa());
    EXPECT_EQ(strSessaoNomeEmpresa, "Empresa Teste");
    EXPECT_EQ(strSessaoPassword, srv.password());
    EXPECT_EQ(strSessaoTipoAutentica, "SQL");
    EXPECT_TRUE(ConnEmpresa.aberta());
    EXPECT_TRUE(respostas.pedidos().empty());
}

} // namespace
