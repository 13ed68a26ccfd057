// The partner-code listings through a printing service that records what it
// is asked: header, rows, page breaks, footer and the paths that end early.
#include "BaseParceiro.h"
#include "partner/ImpressoraCPrinter.h"
#include "partner/Listagem.h"
#include "partner/frmImpTmn_Equivalencias.h"
#include "platform/Prompt.h"

#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace teste;

namespace {

// Records init, text, footer, page-break, abort and show calls as strings and ignores fonts and
// lines; mY reports 290.
class ImpressoraGravada : public Tmn::ImpressoraListagem {
public:
    bool init(const QString& nome, QString& destino) override {
        passos << "init " + nome + " " + destino;
        return iniciaBem;
    }
    void PFont(const QVariant&, const QVariant&) override {}
    // Each entry reads "L text@line,column", with " w" and the width appended when a width is
    // given, for example "L Desc@258,40 w100".
    void L(const QVariant& t, double linha, double coluna, const QVariant& largura) override {
        passos << QString("L %1@%2,%3%4")
                      .arg(t.toString())
                      .arg(linha)
                      .arg(coluna)
                      .arg(largura.isValid() ? " w" + largura.toString() : QString());
    }
    void pLine(double, double, double, double, double) override {}
    int mY() const override { return 290; }
    void PNP() override { passos << "PNP"; }
    // Counts its calls and returns false on the cancelarNa-th one; with the default of -1 it never
    // matches, so the listing is never cancelled.
    bool Wait() override { return ++esperas != cancelarNa; }
    void Abort() override { passos << "Abort"; }
    void Rodape(double d, double e) override { passos << QString("Rodape %1 %2").arg(d).arg(e); }
    void Show() override { passos << "Show"; }

    QStringList passos;
    bool iniciaBem = true;
    int esperas = 0, cancelarNa = -1;
    // Matches by prefix, so "L C3@" counts C3 but not C30.
    int contar(const QString& inicio) const {
        return int(std::count_if(passos.begin(), passos.end(),
                                 [&](const QString& p) { return p.startsWith(inicio); }));
    }
};

QList<Tmn::LinhaListagem> linhas(int n) {
    QList<Tmn::LinhaListagem> r;
    for (int i = 1; i <= n; ++i)
        r << Tmn::LinhaListagem{QString("C%1").arg(i), "Desc", "EQ"};
    return r;
}

TEST(Listagem, CinquentaESeteLinhasPorPaginaComCabecalhoERodape) {
    ImpressoraGravada prt;
    QString destino = "S";
    Tmn::ImprimirListagem(prt, *Tmn::Configuracao("Produtos"), {"Empresa", "Listagem", "Ordem"}, linhas(58),
                          destino);
    EXPECT_EQ(prt.passos.first(), "init Listagem S");
    EXPECT_EQ(prt.contar("L Empresa@8,10"), 2);
    EXPECT_EQ(prt.contar("L Descrição@26,40"), 2); // products: columns 5 mm to the right
    EXPECT_TRUE(prt.passos.contains("L C57@258,10"));
    EXPECT_TRUE(prt.passos.contains("L Desc@258,40 w100"));
    EXPECT_TRUE(prt.passos.contains("L EQ@258,140"));
    // The first page's footer must come directly before the page break.
    const int quebra = int(prt.passos.indexOf("PNP"));
    ASSERT_GT(quebra, 0);
    EXPECT_EQ(prt.passos[quebra - 1], "Rodape 190 10");
    EXPECT_TRUE(prt.passos.contains("L C58@34,10"));
    // The last page also gets its footer, followed by Show.
    EXPECT_EQ(prt.passos.mid(prt.passos.size() - 2), QStringList({"Rodape 190 10", "Show"}));
}

TEST(Listagem, CancelarOuFalharAoIniciarAindaMostra) {
    ImpressoraGravada cancelada;
    cancelada.cancelarNa = 3;
    QString d = "P";
    Tmn::ImprimirListagem(cancelada, *Tmn::Configuracao("Clientes"), {}, linhas(10), d);
    EXPECT_TRUE(cancelada.passos.contains("L C2@38,10"));
    EXPECT_EQ(cancelada.contar("L C3@"), 0);
    EXPECT_EQ(cancelada.contar("Rodape"), 0); // the page where the user cancelled has no footer
    EXPECT_EQ(cancelada.passos.last(), "Show");
    ImpressoraGravada falha;
    falha.iniciaBem = false;
    Tmn::ImprimirListagem(falha, *Tmn::Configuracao("Clientes"), {}, linhas(10), d);
    // mid(1) skips the init entry, so a failed start must give only Abort and then Show.
    EXPECT_EQ(falha.passos.mid(1), QStringList({"Abort", "Show"}));
}

class FormListagem : public BaseParceiro {};

TEST_F(FormListagem, SemRegistosOuDestinoCanceladoNaoImprime) {
    // What the last printing service created was asked, kept after it is gone.
    std::optional<QStringList> passos;
    // Copies its recorded steps into the outer optional when destroyed, so they can be read after
    // the form drops its printer; has_value then tells whether a printer was ever made.
    struct Guardada : ImpressoraGravada {
        std::optional<QStringList>& destino;
        explicit Guardada(std::optional<QStringList>& d) : destino(d) {}
        ~Guardada() override { destino = passos; }
    };
    // The factory is replaced for this test and reset to nullptr at its end.
    Tmn::setFabricaImpressora([&] { return std::make_unique<Guardada>(passos); });
    frmImpTmn_Equivalencias f("Fornece");
    EXPECT_EQ(f.objectName(), "frmImpTmn_Fornecedores");
    Prompt::RespostasGravadas respostas;
    f.cmdImprimir_Click();
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    EXPECT_EQ(respostas.pedidos()[0].texto, "Não existem registos para esta Tabela!");
    inserir("Fornece", {{"Codigo", "F1"}, {"Descricao", "Fornecedor"}});
    equivalencia("Fornece", "F1", "FOR-1");
    respostas.limpar();
    // Answer 0 cancels the destination question, so no printer is created at all.
    respostas.responder(0); // the destination question cancelled
    f.cmdImprimir_Click();
    EXPECT_FALSE(passos.has_value());
    respostas.responder(2);
    f.optOrderEquivalencia->setChecked(true);
    f.cmdImprimir_Click();
    ASSERT_TRUE(passos.has_value());
    EXPECT_EQ(f.strDestinoListagem, "P");
    EXPECT_EQ(passos->first(), "init Listagem de Equivalências para Fornecedores P");
    EXPECT_TRUE(passos->contains("L Ordenação pela Equivalência@20,10"));
    // With ordering by equivalence, the equivalence column is printed at column 135.
    EXPECT_TRUE(passos->contains("L FOR-1@34,135"));
    Tmn::setFabricaImpressora(nullptr);
}

TEST_F(FormListagem, ImprimeEmPdfComCabecalhoRodapeEPaginas) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("listagem.pdf");
    // A real printer writes the PDF, and pdftotext then reads it back, separating pages with form
    // feeds.
    Tmn::setFabricaImpressora([&] { return std::make_unique<Tmn::ImpressoraCPrinter>(pdf); });
    strNomeEmpresaListagem = "Empresa Teste";
    // Zero-padded codes F01 to F58 sort in numeric order, so F57 closes the first page and F58
    // opens the second.
    for (int i = 1; i <= 58; ++i) {
        const QString c = QString("F%1").arg(i, 2, 10, QChar('0'));
        inserir("Fornece", {{"Codigo", c}, {"Descricao", "Fornecedor " + c}});
        equivalencia("Fornece", c, "EQ-" + c);
    }
    frmImpTmn_Equivalencias f("Fornece");
    Prompt::RespostasGravadas respostas;
    respostas.responder(1); // "Para o Ecran"
    f.cmdImprimir_Click();
    Tmn::setFabricaImpressora(nullptr);
    strNomeEmpresaListagem.clear();
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    // SkipEmptyParts drops the empty piece after the final form feed, so exactly two pages remain.
    const QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(paginas.size(), 2);
    for (const QString& pg : paginas) {
        EXPECT_TRUE(pg.contains("Empresa Teste"));
        EXPECT_TRUE(pg.contains("Listagem de Equivalências para Fornecedores"));
        EXPECT_TRUE(pg.contains("Ordenação pelo Código do Fornecedor"));
        EXPECT_TRUE(pg.contains("Processado por Computador"));
    }
    EXPECT_TRUE(paginas[0].contains("EQ-F57"));
    EXPECT_FALSE(paginas[0].contains("EQ-F58"));
    EXPECT_TRUE(paginas[1].contains("EQ-F58"));
    EXPECT_TRUE(paginas[1].contains("Página: 2 / 2"));
}

} // namespace
