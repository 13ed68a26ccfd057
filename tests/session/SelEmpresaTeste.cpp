// The company list of company selection on the program's list view: the
// servers' rows merged in name order, the name's colour, the hidden
// columns, and the sort of a clicked column.
#include "SessaoBase.h"
#include "platform/Definicoes.h"
#include "platform/Prompt.h"
#include "session/SelEmpresa.h"
#include "support/Ficheiros.h"
#include "ui/listas/Listas.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

class SelEmpresaTeste : public teste::SessaoBase {};

ResultadoServidor resultado(const QString& servidor, const QList<QPair<QString, LinhaEmpresa::Cor>>& nomes) {
    ResultadoServidor r;
    r.ligou = true;
    r.entrada = {1, servidor, "sa", "CIFRADA", "SQL"};
    int n = 0;
    for (const auto& [nome, cor] : nomes) {
        LinhaEmpresa l;
        l.codigo = QString("%1").arg(++n, 4, 10, QChar('0'));
        l.nome = nome;
        l.ano = "2026";
        l.servidor = servidor;
        l.login = "sa";
        l.passwordCifrada = "CIFRADA";
        l.tipo = "SQL";
        l.versao = "1.000";
        l.cor = cor;
        r.linhas.append(l);
    }
    return r;
}

TEST_F(SelEmpresaTeste, ListaDeEmpresasNaCamadaDeListas) {
    frmSelEmpresa f;
    ListView& lvw = *f.lvwEmpresas;
    ModeloLista& m = lvw.modelo();
    EXPECT_FALSE(lvw.gridLines());
    Empresa_Validacoes::mostrar(lvw, resultado("SRV1", {{"Zeta", LinhaEmpresa::Cor::Normal},
                                                       {"Beta - (Só Leitura)", LinhaEmpresa::Cor::Vermelho}}));
    Empresa_Validacoes::mostrar(lvw, resultado("SRV2", {{"Alfa", LinhaEmpresa::Cor::Azul}}));
    ASSERT_EQ(m.numLinhas(), 3);
    QStringList nomes;
    for (int i = 1; i <= 3; ++i) nomes << m.texto(i, 1);
    EXPECT_EQ(nomes, QStringList({"Alfa", "Beta - (Só Leitura)", "Zeta"})) << "both servers in name order";
    EXPECT_EQ(m.cor(1, 1), 0xFF0000) << "blue: not converted";
    EXPECT_EQ(m.cor(2, 1), 0x0000FF) << "red: read-only";
    EXPECT_EQ(m.cor(3, 1), -1);
    EXPECT_EQ(m.cor(2, 0), -1) << "only the name is coloured";
    for (int c : {5, 6, 7, 9}) EXPECT_TRUE(lvw.isColumnHidden(c - 1)) << m.coluna(c).texto.toStdString();
    EXPECT_EQ(m.coluna(3).alinhamento, 2);
    EXPECT_EQ(SelEmpresa::linha(m, 2).servidor, "SRV1");
    EXPECT_EQ(SelEmpresa::linha(m, 2).passwordCifrada, "CIFRADA");

    // A click on the code's header sorts by it, the direction changing at each click.
    Kilmo::intSentidoOrdem() = 0;
    emit lvw.ColumnClick(1);
    EXPECT_TRUE(m.coluna(1).texto.endsWith("(Des.)"));
    EXPECT_EQ(m.texto(1, 0), "0002");
    EXPECT_EQ(m.texto(1, 1), "Beta - (Só Leitura)");
    emit lvw.ColumnClick(2);
    EXPECT_EQ(m.texto(1, 1), "Alfa");
    EXPECT_FALSE(m.coluna(1).texto.contains("(Des.)")) << "the mark moves to the sorted column";

    // Typing over the list starts a new name filter.
    lvw.setFocus();
    QTest::keyClick(&lvw, Qt::Key_B);
    EXPECT_EQ(f.txtPescaNomeEmpresa->text(), "b");
    EXPECT_EQ(m.numLinhas(), 3) << "the list is unchanged until the filter is applied";
}

// The server column shows a folder path whole: the column widens to it and
// the list to its columns.
TEST_F(SelEmpresaTeste, ColunaDoServidorLegivel) {
    frmSelEmpresa f;
    ListView& lvw = *f.lvwEmpresas;
    const QString pasta = "~/.local/share/WTarvoTmn/demo";
    Empresa_Validacoes::mostrar(lvw, resultado(pasta, {{"Demo", LinhaEmpresa::Cor::Normal}}));
    ASSERT_EQ(lvw.modelo().texto(1, 3), pasta);
    EXPECT_GT(lvw.header()->sectionSize(3), lvw.fontMetrics().horizontalAdvance(pasta));
    EXPECT_GE(lvw.minimumWidth(), lvw.larguraParaColunas());
}

// The year and the name filter are kept for the next start; when they cannot
// be, closing says so once, naming the file and why, and the file is kept.
TEST_F(SelEmpresaTeste, EscolhaQueNaoFicaGuardadaDizUmaVezPorque) {
    const QString ini = Definicoes::ficheiro(Programa::nome());
    const struct {
        const char* nome;
        QByteArray dados;  // the settings file before
        const char* causa; // empty: kept
    } casos[] = {
        {"guardada", "[Config]\nME_Ano=2020\n", ""},
        {"linhas que não são definições", "[Config]\nME_Ano=2020\nisto não é uma definição\n",
         "linhas que não são definições"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        teste::escrever(ini, c.dados);
        Prompt::RespostasGravadas respostas;
        auto* f = new frmSelEmpresa;
        const QString titulo = f->windowTitle();
        f->txtAno->setText("2026");
        f->txtPescaNomeEmpresa->setText("Alfa");
        f->close(); // and deleted
        const bool guardada = QByteArray(c.causa).isEmpty();
        EXPECT_EQ(Definicoes::GetSetting(Programa::nome(), "Config", "ME_Ano"), guardada ? "2026" : "2020");
        EXPECT_EQ(Definicoes::GetSetting(Programa::nome(), "Config", "ME_Empresa"), guardada ? "Alfa" : "");
        if (guardada) {
            EXPECT_TRUE(respostas.pedidos().empty());
            continue;
        }
        EXPECT_EQ(teste::lerTudo(ini), c.dados) << "kept byte for byte";
        ASSERT_EQ(respostas.pedidos().size(), 1u);
        const Prompt::Pedido& p = respostas.pedidos()[0];
        EXPECT_EQ(p.tipo, Prompt::Tipo::Mensagem);
        EXPECT_EQ(p.titulo, titulo);
        EXPECT_TRUE(p.texto.contains(ini) && p.texto.contains(c.causa)) << p.texto.toStdString();
    }
}

} // namespace
