// The export run against small companies: the three partner files byte for
// byte, the names it makes and what it refuses.
#include "BaseParceiro.h"
#include "partner/Exportacao.h"
#include "support/DiscoLimitado.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace teste;

namespace {

// kAgora is the clock given to every run; kCarimbo is that moment written as yyyyMMddhhmmss, as it
// appears in the file names.
const QDateTime kAgora(QDate(2026, 3, 11), QTime(9, 5, 7));
const QString kCarimbo = "20260311090507";

// Reads an expected file from tests/partner/ouro in the source tree, found through fonte so the
// test can run from any build folder.
QByteArray ouro(const QString& nome) {
    return lerTudo(fonte("tests/partner/ouro/" + nome));
}

class ExportacaoTeste : public BaseParceiro {
public:
    // Agent AG01 writes .TXT files into a temporary folder for 10-03-2026. The run replaces the
    // "anterior" names, as NomesExtensoesEPastaCompletados shows.
    ExportacaoTeste() {
        p.strCodigoAgente = "AG01";
        p.strFicheiro_M = p.strFicheiro_V = p.strFicheiro_I = "anterior";
        p.strExtensao_M = p.strExtensao_V = p.strExtensao_I = "TXT";
        p.strLocalizacaoExporta = pasta.path();
        p.strData = "10-03-2026";
    }

    // A movement line; a null QVariant stores NULL.
    void mov(const QString& produto, const QString& tipo, const QDate& data, const QString& afecta,
             const QVariant& terceiro, const QString& armazem, const QVariant& referencia,
             const QVariant& dataSys, double quant = 1, const QVariant& utilizador = "01",
             const QVariant& troca = QVariant(), const QVariant& destino = QVariant()) {
        inserir("MovProduto", {{"Codigo", produto},
                               {"Tipo", tipo},
                               {"Data", data},
                               {"AfectaStk", afecta},
                               {"Terceiro", terceiro},
                               {"QuantNormal", quant},
                               {"Armazem", armazem},
                               {"ArmazemDest", destino},
                               {"Referencia", referencia},
                               {"Referencia_Troca", troca},
                               {"Utilizador", utilizador},
                               {"DataSys", dataSys}});
    }
    // A DataSys on the exported day at the given time.
    static QVariant hora(int h, int m, int s = 0) { return QDateTime(QDate(2026, 3, 10), QTime(h, m, s)); }

    // Transfers, returns, serial numbers, NULLs, accents, blanks kept in
    // fields, codes that differ only in case or trailing blanks.
    void diaCompleto() {
        equivalencia("TabTipoMov", "CFT", "T-COMPRA", "S", "N");
        equivalencia("TabTipoMov", "VD", "T-VENDA", "S", "S");
        equivalencia("TabTipoMov", "TRA", "T-TRANSF", "S", "N");
        equivalencia("TabTipoMov", "DEV", "T-DEVOL", "S", "N");
        equivalencia("TabTipoMov", "DVC", "T-DEVCLI", "S", "N");
        equivalencia("Armazens", "001", "ARM-A");
        equivalencia("Armazens", "002", "ARM-B");
        equivalencia("Clientes", "C1", "CLI-Ç1");
        equivalencia("Fornece", "F1", "FOR-1");
        equivalencia("Produtos", "P1", "PRD-1");
        equivalencia("Produtos", "P2", "PRD-2");
        // P3's partner code is empty, and "p4" differs from product P4 only in case.
        equivalencia("Produtos", "P3", "");
        equivalencia("Produtos", "p4", "PRD-4");
        inserir("Produtos", {{"Codigo", "P1"}, {"Descricao", "Telemóvel"}, {"Referencia", 1}});
        inserir("Produtos", {{"Codigo", "P2"}, {"Descricao", "Capa"}, {"Referencia", 0}});
        inserir("Produtos", {{"Codigo", "P4"}, {"Descricao", "Tablet"}, {"Referencia", 1}});
        const QDate dia(2026, 3, 10);
        mov("P1", "CFT", dia, "E+", "F1", "001", "SN1", hora(8, 0, 1));
        mov("P1", "CFT", dia, "E+", "F1", "001", "SN2", hora(8, 0, 2));
        mov("P1", "VD", dia, "S+", "C1", "001", "SN1", hora(10, 15), 1, "02", "");
        // The transfer pair: out of 001 into 002 and into 002 from 001, both with the same
        // DataSys.
        mov("P1", "TRA", dia, "S+", "", "001", "SN2", hora(11, 0), 1, "01", QVariant(), "002");
        mov("P1", "TRA", dia, "E+", "", "002", "SN2", hora(11, 0), 1, "01", QVariant(), "001");
        mov("P1", "CFT", QDate(2026, 3, 9), "E+", "F1", "001", "SN3", hora(9, 0));
        mov("P1", "VD", QDate(2026, 3, 12), "S+", "C1", "001", "SN3", hora(9, 0)); // after the day
        mov("P1", "CFT", QDate(2026, 3, 5), "E+", "F1", "001", "SN4", hora(9, 0));
        // Makes two purchases of P1 on 5 March, one with serial SN4 and one with an empty serial.
        mov("P1", "CFT", QDate(2026, 3, 5), "E+", "F1", "001", "", hora(9, 0)); // no serial, serial product
        mov("P2", "CFT", QDate(2026, 3, 1), "E+", "F1", "001", "", hora(9, 0), 10);
        mov("P2", "DEV", dia, "E-", "F1", "001", "", hora(12, 0), 2);
        // Warehouse 003 has no partner code, and the serial is two blanks.
        mov("P2", "DVC", dia, "S-", "C1", "003", "  ", hora(13, 0));
        mov("P2", "VD", dia, "NA", "C1", "001", "X", hora(13, 30));
        // Referencia, DataSys and Utilizador are all NULL.
        mov("P2", "VD", dia, "S+", "C1", "002", QVariant(), QVariant(), 1, QVariant());
        // "ZZ" is a stock effect outside the usual E/S/NA codes.
        mov("P2", "CFT", dia, "ZZ", "F1", "001", "Z1", hora(15, 0));
        mov("P3", "CFT", dia, "E+", "F1", "001", "P3S", hora(9, 0));
        mov("P4", "CFT", QDate(2026, 3, 2), "E+", "F1", "001", "SNÁ", hora(9, 0));
        mov("P4", "CFT", QDate(2026, 3, 2), "E+", "F1", "001", "SNÉ", hora(9, 0));
        // Terceiro "c1 " differs from C1 by case and a trailing blank; "SNOLD" is stored as the
        // swapped serial.
        mov("P4", "VD", dia, "S+", "c1 ", "001", "SNÁ", hora(14, 0), 1, QVariant(), "SNOLD");
        // Type INV has no row in the equivalences.
        mov("P1", "INV", dia, "S+", "C1", "001", "SN9", hora(16, 0));
        // A serial sold out in fractions: 0.1 + 0.2 - 0.3 is 0, not a floating remainder.
        mov("P1", "CFT", QDate(2026, 3, 6), "E+", "F1", "001", "SN5", hora(9, 0), 0.1);
        mov("P1", "CFT", QDate(2026, 3, 6), "E+", "F1", "001", "SN5", hora(9, 1), 0.2);
        mov("P1", "VD", QDate(2026, 3, 7), "S+", "C1", "001", "SN5", hora(9, 2), 0.3);
    }

    // A day of `linhas` serial-numbered purchases of one product; the M and
    // I files it gives.
    std::pair<QByteArray, QByteArray> diaGrande(int linhas = 6000) {
        equivalencia("TabTipoMov", "CFT", "T-COMPRA", "S", "N");
        equivalencia("Armazens", "001", "ARM-A");
        equivalencia("Fornece", "F1", "FOR-1");
        equivalencia("Produtos", "P1", "PRD-Ç");
        inserir("Produtos", {{"Codigo", "P1"}, {"Descricao", "Telemóvel"}, {"Referencia", 1}});
        // One transaction around all the inserts, so the day commits once.
        EXPECT_TRUE(lig().iniciarTransacao());
        QByteArray esperadoM, esperadoI;
        for (int n = 0; n < linhas; ++n) {
            // Serials SNÁ00000 onwards. In the expected lines Á is the Latin-1 byte 0xC1 and Ç is
            // 0xC7, so the files must be Latin-1 encoded.
            const QString serie = QString("SNÁ%1").arg(n, 5, 10, QChar('0'));
            // Hour 8 plus n/3600, minute n/60%60, second n%60. For example n=3725 gives 09:02:05,
            // so each line has its own second in insertion order.
            const QString hora = QString("%1:%2:%3")
                                     .arg(8 + n / 3600, 2, 10, QChar('0'))
                                     .arg(n / 60 % 60, 2, 10, QChar('0'))
                                     .arg(n % 60, 2, 10, QChar('0'));
            EXPECT_TRUE(lig().executar(
                "INSERT INTO MovProduto (Codigo, Tipo, Data, AfectaStk, Terceiro, QuantNormal, "
                "Armazem, Referencia, DataSys) VALUES ('P1', 'CFT', '2026-03-10', 'E+', 'F1', "
                "1, '001', ?, ?)",
                {serie, "2026-03-10 " + hora}));
            // An M line is pipe-separated and ends in CRLF; its date field is the day followed by
            // DataSys's time.
            esperadoM += "|SN\xC1" + serie.mid(3).toLatin1() + "|T-COMPRA|FOR-1|AG01|||10-03-2026 " +
                         hora.toLatin1() + "||PRD-\xC7||\r\n";
            esperadoI += "|SN\xC1" + serie.mid(3).toLatin1() +
                         "|4|ARM-A||||2026-03-11 09:05:07|10-03-2026 00:00:00|PRD-\xC7||\r\n";
        }
        EXPECT_TRUE(lig().confirmarTransacao());
        return {esperadoM, esperadoI};
    }

    Tmn::ResultadoExportacao exportar() {
        // The clock always returns kAgora, so names and stamps are fixed.
        return Tmn::Exportar(lig(), p, [] { return kAgora; });
    }
    QString caminho(char s) const { return pasta.path() + "/XNET_AG01_" + s + "_" + kCarimbo + ".TXT"; }

    QTemporaryDir pasta;
    Tmn::ParametrosExportacao p;
};

// All three files must match the golden files byte for byte and be reported in the order M, V, I.
TEST_F(ExportacaoTeste, DiaCompletoDaOsTresFicheirosByteAByte) {
    diaCompleto();
    Tmn::ResultadoExportacao r = exportar();
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(r.ficheirosEscritos, QStringList({caminho('M'), caminho('V'), caminho('I')}));
    EXPECT_EQ(lerTudo(caminho('M')), ouro("dia_M.txt"));
    EXPECT_EQ(lerTudo(caminho('V')), ouro("dia_V.txt"));
    EXPECT_EQ(lerTudo(caminho('I')), ouro("dia_I.txt"));
    // Only the three files: nothing left under a temporary name.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(ExportacaoTeste, DiaGrandeFicaInteiroENaOrdem) {
    // Several hundred kilobytes of lines: more than the run keeps in memory at once.
    const auto [esperadoM, esperadoI] = diaGrande();
    Tmn::ResultadoExportacao r = exportar();
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(r.ficheirosEscritos, QStringList({caminho('M'), caminho('I')}));
    EXPECT_EQ(lerTudo(caminho('M')), esperadoM);
    EXPECT_EQ(lerTudo(caminho('I')), esperadoI);
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList({QFileInfo(caminho('I')).fileName(),
                                                                        QFileInfo(caminho('M')).fileName()}));
}

// The disk fills up while a file is written: the message names the cause,
// and no file is left behind, under its name or a temporary one.
TEST_F(ExportacaoTeste, DiscoCheioNomeiaACausaENaoDeixaFicheiros) {
    // A 64 KiB limit, which diaGrande's lines exceed.
    DiscoLimitado disco(64 * 1024);
    if (!disco.valido())
        GTEST_SKIP() << "Sem tmpfs nem limite de tamanho de ficheiros: teste de disco cheio ignorado.";
    diaGrande();
    p.strLocalizacaoExporta = disco.pasta();
    // The limit is applied only after the data is inserted, and lifted before the checks.
    disco.aplicar();
    const Tmn::ResultadoExportacao r = exportar();
    disco.levantar();
    EXPECT_FALSE(r.ok);
    // The expected message depends on which kind of limit was available.
    EXPECT_TRUE(r.mensagem.contains(disco.tmpfs() ? "não há espaço livre no disco de " + disco.pasta()
                                                  : QString("excede o tamanho máximo")))
        << r.mensagem.toStdString();
    EXPECT_TRUE(
        QDir(disco.pasta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// Extensions get a leading dot unless they already have one; empty and blank extensions stay as
// they are. The run writes the completed names and a folder with a trailing slash back into p.
TEST_F(ExportacaoTeste, NomesExtensoesEPastaCompletados) {
    struct Caso {
        QString extensao, esperada;
    } casos[] = {{"TXT", ".TXT"}, {".csv", ".csv"}, {"", ""}, {"  ", "  "}};
    for (const Caso& c : casos) {
        p.strExtensao_M = c.extensao;
        p.strLocalizacaoExporta = pasta.path();
        // With all three boxes off, the run only completes the names.
        p.blnMovimentos = p.blnVendas = p.blnStock = false;
        Tmn::ResultadoExportacao r = exportar();
        ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
        EXPECT_EQ(p.strExtensao_M, c.esperada);
        EXPECT_EQ(p.strFicheiro_M, "XNET_AG01_M_" + kCarimbo);
        EXPECT_EQ(p.strFicheiro_I, "XNET_AG01_I_" + kCarimbo);
        EXPECT_EQ(p.strLocalizacaoExporta, pasta.path() + "/");
        // All three boxes off: no file, but the upload list names all three.
        EXPECT_TRUE(r.ficheirosEscritos.isEmpty());
        // ficheirosFtp joins the three names with ';'.
        EXPECT_EQ(r.ficheirosFtp, "XNET_AG01_M_" + kCarimbo + c.esperada + ";XNET_AG01_V_" + kCarimbo +
                                      ".TXT;XNET_AG01_I_" + kCarimbo + ".TXT");
    }
}

TEST_F(ExportacaoTeste, SemTiposMarcadosOuSemLinhasNaoHaFicheiro) {
    // A type flagged for sales only, and a type literally coded XXXX: the
    // stock-movement file takes neither.
    equivalencia("TabTipoMov", "VD", "T-VENDA", "N", "S");
    equivalencia("Produtos", "P1", "PRD-1");
    mov("P1", "XXXX", QDate(2026, 3, 10), "S+", "C1", "001", "SN1", hora(9, 0));
    Tmn::ResultadoExportacao r = exportar();
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_TRUE(r.ficheirosEscritos.isEmpty());
}

TEST_F(ExportacaoTeste, DiaSemLinhasSoDaAsPosicoesDeStock) {
    diaCompleto();
    p.strData = "08-03-2026";
    Tmn::ResultadoExportacao r = exportar();
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(r.ficheirosEscritos, QStringList({caminho('I')}));
    EXPECT_EQ(lerTudo(caminho('I')), ouro("sem_linhas_I.txt"));
}

// A file already under the run's name is replaced.
TEST_F(ExportacaoTeste, ExportarDeNovoSubstituiOFicheiro) {
    diaCompleto();
    teste::escrever(caminho('M'), "antigo");
    ASSERT_TRUE(exportar().ok);
    EXPECT_EQ(lerTudo(caminho('M')), ouro("dia_M.txt"));
}

// One refusal case: a name for the test output, a setup that makes the run fail, and a text the
// message must contain.
struct Recusa {
    const char* nome;
    std::function<void(ExportacaoTeste&)> preparar;
    const char* trecho;
};
// Lets googletest print the case's name instead of its bytes.
void PrintTo(const Recusa& r, std::ostream* os) {
    *os << r.nome;
}

class RecusaTeste : public ExportacaoTeste, public ::testing::WithParamInterface<Recusa> {};

// Every refusal must fail with a message containing its text and a line break, and must leave the
// folder empty.
TEST_P(RecusaTeste, NaoEscreveNada) {
    diaCompleto();
    GetParam().preparar(*this);
    Tmn::ResultadoExportacao r = exportar();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensagem.contains(QString::fromUtf8(GetParam().trecho))) << r.mensagem.toStdString();
    EXPECT_TRUE(r.mensagem.contains('\n'));
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
}

// Cases: agent codes containing slashes, wildcard characters or ';', an extension with "..", 31
// February, a blank required name, a closed connection, a dropped MovProduto and a missing folder.
INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaTeste,
    ::testing::Values(
        Recusa{"agente com barra", [](ExportacaoTeste& t) { t.p.strCodigoAgente = "../x"; },
               "código do agente"},
        Recusa{"agente com barra invertida", [](ExportacaoTeste& t) { t.p.strCodigoAgente = "a\\b"; },
               "código do agente"},
        Recusa{"agente com padrão [ ]", [](ExportacaoTeste& t) { t.p.strCodigoAgente = "AG[1]"; },
               "código do agente"},
        Recusa{"agente com *", [](ExportacaoTeste& t) { t.p.strCodigoAgente = "*"; }, "código do agente"},
        Recusa{"agente com ?", [](ExportacaoTeste& t) { t.p.strCodigoAgente = "AG?"; }, "código do agente"},
        Recusa{"agente com ;", [](ExportacaoTeste& t) { t.p.strCodigoAgente = "A;B"; }, "código do agente"},
        Recusa{"extensão com ..", [](ExportacaoTeste& t) { t.p.strExtensao_V = "..TX"; }, "extensão"},
        Recusa{"data inválida", [](ExportacaoTeste& t) { t.p.strData = "31-02-2026"; }, "não é válida"},
        Recusa{"campo em falta", [](ExportacaoTeste& t) { t.p.strFicheiro_V = "  "; }, "campo obrigatório"},
        Recusa{"ligação fechada", [](ExportacaoTeste& t) { t.lig().fechar(); }, "não há ligação"},
        Recusa{"leitura falha", [](ExportacaoTeste& t) { ASSERT_TRUE(t.lig().executar("DROP TABLE MovProduto")); },
               "leitura"},
        Recusa{"pasta inexistente", [](ExportacaoTeste& t) { t.p.strLocalizacaoExporta += "/nao/existe"; },
               "Não foi possível gravar"}));

// The run must leave both the fixture's connection and ConnEmpresa open.
TEST_F(ExportacaoTeste, LigacaoDoChamadorFicaAberta) {
    diaCompleto();
    ASSERT_TRUE(exportar().ok);
    EXPECT_TRUE(lig().aberta());
    EXPECT_TRUE(ConnEmpresa.aberta());
}

// inicioSeccao reports each section's bar maximum; passo reports steps, of which only the labelled
// M steps are collected here.
TEST_F(ExportacaoTeste, ProgressoPorSeccaoEProduto) {
    diaCompleto();
    QStringList visto;
    Tmn::ProgressoExportacao pr;
    pr.inicioSeccao = [&](char s, int max) { visto << QString("%1:max=%2").arg(s).arg(max); };
    pr.passo = [&](char s, int, const QString& legenda) {
        if (!legenda.isEmpty() && s == 'M') visto << legenda;
    };
    ASSERT_TRUE(Tmn::Exportar(
                    lig(), p, [] { return kAgora; }, pr)
                    .ok);
    // Three products with a partner code: bars run to 4.
    EXPECT_EQ(visto.first(), "M:max=4");
    // Each product step's label names the product code.
    EXPECT_TRUE(visto.contains("Exportação em Curso (Produto: P2)"));
    EXPECT_TRUE(visto.contains("V:max=4"));
    EXPECT_TRUE(visto.contains("I:max=4"));
}

} // namespace
