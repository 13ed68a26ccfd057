// Every message type built from small fixtures, compared byte for byte
// (Windows-1252, CR LF) with its golden file and with the deciphered queue
// row, on the embedded engine and through the SQLite ODBC driver.
#include "BaseTroca.h"
#include "support/Ficheiros.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

using namespace teste;

namespace {

// Parameter of the suite: a name for the output and whether the company database is reached
// through ODBC.
struct MotorTroca {
    const char* nome;
    bool odbc;
};
// Lets gtest print the parameter by its name in test output.
void PrintTo(const MotorTroca& m, std::ostream* os) { *os << m.nome; }

// Fills the company database with fixtures for every message type. Each test runs once per engine.
class Mensagens : public BaseTroca, public ::testing::WithParamInterface<MotorTroca> {
protected:
    Mensagens()
        : BaseTroca({"movcliente", "MovProduto", "MovFornece", "ForMovEnc", "ForLinEnc", "ReqPedidos", "CliMovEnc",
                     "CliLinEnc", "VendEncCab", "VendEncCli", "ImpostosMovProduto"}) {
        db::Ligacao& l = srv.lig();
        // A failed insert is reported with its table and the database message, but the constructor
        // goes on, so later fixtures are still inserted.
        const auto ins = [&](const char* t, const QVariantMap& m) {
            EXPECT_TRUE(l.inserirLinha(QString::fromLatin1(t), m)) << t << ": " << l.lastError().mensagem.toStdString();
        };
        // Some descriptions start with a blank. Whether that blank reaches the message is settled
        // only by the golden files.
        ins("TarvoComNet_TiposTransaccoes", {{"Codigo", "1000"}, {"DescricaoEnvia", " Aviso Geral"}});
        ins("TarvoComNet_TiposTransaccoes", {{"Codigo", "1001"}, {"DescricaoEnvia", "Aviso de Pagamento"}});
        ins("TarvoComNet_TiposTransaccoes", {{"Codigo", "5003"}, {"DescricaoEnvia", " [Sede]"}});
        ins("TarvoComNet_TiposTransaccoes", {{"Codigo", "5004"}, {"DescricaoEnvia", "Para a Filial"}});
        ins("Clientes", {{"Codigo", "C1"}, {"Descricao", "Cliente Um"}, {"ID_TarvoComNet", "CLI1"},
                         {"Morada", "Rua do Cliente"}, {"Local", "Braga"}, {"CodPost", "4700-001"},
                         {"Deferencia", "REF-C1"}, {"Contribuinte", "123456789"}});
        // C2 has no exchange code.
        ins("Clientes", {{"Codigo", "C2"}, {"Descricao", "Cliente sem código"}});
        ins("Fornece", {{"Codigo", "F1"}, {"Descricao", "Fornecedor Açores"}, {"ID_TarvoComNet", "FOR1"},
                        {"Morada", "Av. Central"}, {"Local", "Ponta Delgada"}, {"CodPost", "9500-000"},
                        {"Deferencia", "FREF"}, {"Contribuinte", "987654321"}});
        ins("Delegados", {{"Codigo", "D1"}, {"Descricao", "Delegado"}, {"ID_TarvoComNet", "DEL1"}});
        ins("TabTipoMov", {{"Codigo", "FT"}, {"Descricao", "Factura"}});
        ins("TabTipoMov", {{"Codigo", "VFA"}, {"Descricao", "V/Factura"}});
        ins("Produtos", {{"Codigo", "P1"}, {"Descricao", "Parafuso ç"}, {"UnidadeCompra", "CX"},
                         {"UnidadeVenda", "UN"}, {"IvaTabVenda", "N"}, {"IvaTaxaVenda", 23}});
        // A client document of two lines, the second nearly blank, with other taxes on the first.
        ins("movcliente",
            {{"Tipo", "FT"}, {"Numero", "1"}, {"Ano", "2014"}, {"codigo", "C1"},
             {"data", QDateTime(QDate(2014, 9, 7), QTime(0, 0))}, {"Descricao", "Cliente Um, Açúcar & Cª"},
             {"Morada", "Rua do Cliente"}, {"Local", "Braga"}, {"CodPostal", "4700-001"}, {"Deferencia", "REF-C1"},
             {"Contribuinte", "123456789"}, {"CondPag", 30}, {"DataVenc", QDateTime(QDate(2014, 10, 7), QTime(0, 0))},
             {"DescFinPer", 2.5}, {"Entregou", 0}, {"PagaComo", "N"}, {"ObservaExt", "Entregar de manhã"},
             {"Observa", "linha 1\r\nlinha 2"}, {"Utilizador", "U1"}, {"Armazem", "1"}, {"Carga", "Armazém 1"},
             {"Descarga", "Loja"}, {"Caixa", "01"}, {"CodigoMorada", "001"}, {"Expedicao", "EXP"},
             {"NotaCertificacao", "Processado por programa certificado n.º 1/AT"}, {"Hash", "aBcD1234=="},
             {"HashControl", 1}, {"DataSys", QDateTime(QDate(2014, 9, 7), QTime(13, 4, 5))}, {"Valor", 1234.5},
             {"Desconto", 12.35}, {"Iva", 281.09}, {"TotalDoc", 1503.24}});
        // The first line fills every column and is the one the other taxes point to, through
        // Identifica 11.
        ins("MovProduto",
            {{"Tipo", "FT"}, {"Numero", 1}, {"Ano", 2014}, {"Codigo", "P1"}, {"Descricao", "Parafuso ç"},
             {"QuantNormal", 1234.5}, {"Preco", 1}, {"PrecoAplicado", 0.98}, {"DescontoPer1", 5}, {"DescontoPer2", 0},
             {"DescontoPer3", 0}, {"IvaTabela", "N"}, {"IvaTaxa", 23}, {"Unidade", "UN"}, {"ValorIva", 269.75},
             {"DescontoPerGeral", 0}, {"ValDescontoGeral", 0}, {"ValDesconto1", 61.73}, {"ValDesconto2", 0},
             {"ValDesconto3", 0}, {"TotalDesconto", 61.73}, {"ValDespesa", 0}, {"DespesaPer", 0},
             {"ValorIliq", 1172.77}, {"Portes", 0}, {"ObsLinha", "obs"}, {"OutUniCod", "CX"}, {"OutUniQuant", 10.5},
             {"Lote", "L1"}, {"DataValidade", QDateTime(QDate(2015, 12, 31), QTime(0, 0))},
             {"DataFabrico", QDateTime(QDate(2014, 1, 1), QTime(0, 0))}, {"TaxaIRS", 0}, {"IncidIRS", 0},
             {"ValorIRS", 0}, {"Localizacao", "A1"}, {"Armazem", "1"}, {"Identifica", 11}, {"Vendedor", "V1"}});
        // The second line has only a code, a quantity of 1 and Identifica 12; text columns are
        // empty and dates are empty strings.
        ins("MovProduto",
            {{"Tipo", "FT"}, {"Numero", 1}, {"Ano", 2014}, {"Codigo", "SERV"}, {"Descricao", ""},
             {"QuantNormal", 1}, {"Preco", 0}, {"PrecoAplicado", 0}, {"DescontoPer1", 0}, {"DescontoPer2", 0},
             {"DescontoPer3", 0}, {"IvaTabela", ""}, {"IvaTaxa", 0}, {"Unidade", ""}, {"ValorIva", 0},
             {"DescontoPerGeral", 0}, {"ValDescontoGeral", 0}, {"ValDesconto1", 0}, {"ValDesconto2", 0},
             {"ValDesconto3", 0}, {"TotalDesconto", 0}, {"ValDespesa", 0}, {"DespesaPer", 0}, {"ValorIliq", 0},
             {"Portes", 0}, {"ObsLinha", ""}, {"OutUniCod", ""}, {"OutUniQuant", 0}, {"Lote", ""},
             {"DataValidade", ""}, {"DataFabrico", ""}, {"TaxaIRS", 0}, {"IncidIRS", 0}, {"ValorIRS", 0},
             {"Localizacao", ""}, {"Armazem", ""}, {"Identifica", 12}, {"Vendedor", ""}});
        const auto imposto = [&](const char* tab, double imp, double iva) {
            ins("ImpostosMovProduto", {{"Tipo", "FT"}, {"Numero", "1"}, {"Ano", "2014"}, {"CliFor", "C"},
                                       {"Terceiro", "C1"}, {"Produto", "P1"}, {"Identifica", "11"},
                                       {"CodigoImposto", "ECO"}, {"TabIva", tab}, {"Imposto", imp}, {"ValorIVA", iva}});
        };
        // Two rows share table N and one has an empty table.
        imposto("N", 1.5, 0.35);
        imposto("N", 0.25, 0.06);
        imposto("", 2, 0);
        // A supplier document with four VAT groups.
        QVariantMap f{{"Tipo", "VFA"}, {"Numero", "7"}, {"Ano", "2014"}, {"Codigo", "F1"},
                      {"Data", QDateTime(QDate(2014, 9, 1), QTime(0, 0))}, {"Descricao", "Fornecedor Açores"},
                      {"Observa", "ok"}, {"CondPag", 60}, {"Valor", 400}, {"Desconto", 0}, {"IVA", 64.5},
                      {"TotalDoc", 464.5}};
        // Groups 1 to 4 each hold 100, with the rates 23, 13, 6 and 0 and tables N, I, R and ISE.
        // ValIva is set to the rate itself: 23% of 100 is 23.
        const double taxas[] = {23, 13, 6, 0};
        const char* tabelas[] = {"N", "I", "R", "ISE"};
        for (int n = 1; n <= 4; ++n) {
            const QString g = QString::number(n);
            f.insert("Valor" + g, 100);
            f.insert("Desconto" + g, 0);
            f.insert("TabIva" + g, tabelas[n - 1]);
            f.insert("TaxIva" + g, taxas[n - 1]);
            f.insert("ValIva" + g, taxas[n - 1]);
        }
        ins("MovFornece", f);
        // A supplier order of one line, a requisition of two rows, internal orders.
        ins("ForMovEnc", {{"Numenc", "E1"}, {"CodFornece", "F1"}, {"DataPedido", QDateTime(QDate(2014, 9, 2), QTime())},
                          {"Descricao", "Fornecedor Açores"}, {"Observa", "urgente"}, {"Utilizador", "U1"},
                          {"Armazem", "1"}});
        ins("ForLinEnc", {{"TipoMov", "P"}, {"NumEnc", "E1"}, {"CodProduto", "P1"}, {"Descricao", "Parafuso ç"},
                          {"Quantidade", 10}, {"DescC1", 5}, {"DescC2", 0}, {"DescC3", 0}, {"IvaTabCompra", "N"},
                          {"IvaTaxaCompra", 23}, {"UnidadeCompra", "CX"}, {"Observa", ""}});
        ins("ReqPedidos", {{"TipoSTK", "REQ"}, {"NumSTK", "3"}, {"AnoSTK", "2014"}, {"Fornece", "F1"},
                           {"Produto", "P1"}, {"Descricao", "Parafuso ç"}, {"Quantidade", 2}, {"PrecoCompra", 0.5},
                           {"DescC1", 0}, {"DescC2", 0}, {"DescC3", 0}, {"IvaTabC", "N"}, {"IvaTxC", 23},
                           {"Utilizador", "U2"}, {"DataSys", QDateTime(QDate(2014, 9, 7), QTime(10, 0))}});
        // The second requisition row names supplier F9 and product X9, neither of which has a
        // record here.
        ins("ReqPedidos", {{"TipoSTK", "REQ"}, {"NumSTK", "3"}, {"AnoSTK", "2014"}, {"Fornece", "F9"},
                           {"Produto", "X9"}, {"Descricao", "Sem ficha"}, {"Quantidade", 1}, {"PrecoCompra", 3},
                           {"DescC1", 0}, {"DescC2", 0}, {"DescC3", 0}, {"IvaTabC", "N"}, {"IvaTxC", 23},
                           {"Utilizador", "U2"}, {"DataSys", QDateTime(QDate(2014, 9, 7), QTime(10, 0))}});
        ins("CliMovEnc", {{"Numenc", "E2"}, {"CodCliente", "C1"}, {"DataPedido", QDateTime(QDate(2014, 9, 3), QTime())},
                          {"Descricao", "Cliente Um"}, {"Utilizador", "U1"}, {"Armazem", "2"}});
        // E3 has no lines. It is the order behind the 5000_vazia case.
        ins("CliMovEnc", {{"Numenc", "E3"}, {"CodCliente", "C1"}, {"DataPedido", QDateTime(QDate(2014, 9, 4), QTime())},
                          {"Descricao", "Cliente Um (sem linhas)"}});
        ins("CliLinEnc", {{"TipoMov", "P"}, {"NumEnc", "E2"}, {"CodProduto", "P1"}, {"Descricao", "Parafuso ç"},
                          {"Quantidade", 3.12345}, {"Desc1", 0}, {"Desc2", 0}, {"Desc3", 0}, {"IvaTabVenda", "N"},
                          {"IvaTaxaVenda", 23}, {"UnidadeVenda", "UN"}, {"ObsLinha", ""}});
        // A line of movement type F, beside the P line above, with a description saying it must
        // not reach the message.
        ins("CliLinEnc", {{"TipoMov", "F"}, {"NumEnc", "E2"}, {"CodProduto", "P1"}, {"Descricao", "não vai"},
                          {"Quantidade", 1}, {"Desc1", 0}, {"Desc2", 0}, {"Desc3", 0}, {"IvaTabVenda", "N"},
                          {"IvaTaxaVenda", 23}, {"UnidadeVenda", "UN"}, {"ObsLinha", ""}});
        ins("VendEncCab", {{"NumEnc", "V1"}, {"Data", QDateTime(QDate(2014, 9, 5), QTime())}, {"Cliente", "C1"},
                           {"Observa", "pelo vendedor"}, {"Utilizador", "U3"}});
        ins("VendEncCli", {{"NumEnc", "V1"}, {"Produto", "P1"}, {"Quantidade", 4}, {"Desc1", 10}, {"Desc2", 0},
                           {"Desc3", 0}, {"Observa", "vend"}});
        // Product ZZ has no record.
        ins("VendEncCli", {{"NumEnc", "V1"}, {"Produto", "ZZ"}, {"Quantidade", 1}, {"Desc1", 0}, {"Desc2", 0},
                           {"Desc3", 0}, {"Observa", ""}});
        // The list behind the list messages: one full row of 17 cells, an empty row and a short
        // row of 3 cells.
        registo.linhas = {
            {"A1", "Primeira linha da lista", "12.5", "x", "y", "z", "w", "v", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
            {},
            {"A3", "Terceira", "0"},
        };
        // Switches to ODBC only after all inserts above went through the embedded connection.
        if (GetParam().odbc) usarOdbc();
    }
    ~Mensagens() override {
        // Resets the process-wide ODBC driver setting that usarOdbc changed, so later tests do not
        // inherit it.
        if (GetParam().odbc) db::setDriverOdbc("FreeTDS");
    }

    // The company database through the SQLite ODBC driver.
    void usarOdbc() {
        // Points the SQLite ODBC driver at the embedded server's folder, so both engines see the
        // same data.
        db::setDriverOdbc("SQLite3", "Pasta=" + srv.servidor());
        db::ParamLigacao p = srv.params();
        p.servidor = "SRVODBC";
        db::Ligacao odbc;
        ASSERT_TRUE(odbc.abrir(p)) << odbc.lastError().mensagem.toStdString();
        ConnEmpresa = odbc; // the queue stays on the embedded engine, whose clock the row takes
    }
};

// One row per golden file: the arguments passed to gerar, the receiver expected in the queue row,
// and the length of the text before the first CR LF.
struct Caso {
    const char* ficheiro;
    const char* tipo;
    const char* tipoDoc;
    const char* numero;
    const char* ano;
    const char* texto;
    const char* entidade;
    const char* cliFor;
    const char* entidadeTCN;
    bool vendedores;
    const char* receptor;
    int primeiroRegisto; // length of the first record
};

const Caso kCasos[] = {
    {"0001.txt", "0001", "", "E1", "", "", "", "", "", false, "FOR1", 697},
    {"0011.txt", "0011", "", "E1", "", "", "", "", "", false, "FOR1", 697},
    {"0002.txt", "0002", "FT", "1", "2014", "", "", "", "", false, "CLI1", 1161},
    {"0003.txt", "0003", "REQ", "3", "2014", "", "", "", "", false, "FOR1", 697},
    {"0004.txt", "0004", "VFA", "7", "2014", "", "", "", "", false, "FOR1", 697},
    {"0005.txt", "0005", "", "", "", "", "C1", "C", "", false, "CLI1", 44},
    {"0006.txt", "0006", "", "", "", "", "D1", "D", "", false, "DEL1", 44},
    {"1000.txt", "1000", "", "", "", "Pagamento recebido\r\ncom obrigado", "F1", "F", "", false, "FOR1", 254},
    {"1001.txt", "1001", "", "", "", "Pagamento recebido", "C1", "C", "", false, "CLI1", 354},
    {"4900.txt", "4900", "", "", "", "Olá,\r\nduas linhas\r\n", "C1", "C", "", false, "CLI1", 45},
    {"5000.txt", "5000", "", "E2", "", "", "", "", "", false, "SEDE", 697},
    {"5000_vazia.txt", "5000", "", "E3", "", "", "", "", "", false, "SEDE", 697},
    {"5000_vendedores.txt", "5000", "", "V1", "", "", "", "", "", true, "SEDE", 683},
    {"5001.txt", "5001", "FT", "1", "2014", "", "", "", "", false, "SEDE", 1161},
    {"5002.txt", "5002", "FT", "1", "2014", "", "", "", "", false, "SEDE", 1161},
    {"5003.txt", "5003", "", "", "", "Pedido", "C1", "", "", false, "SEDE", 254},
    {"5004.txt", "5004", "", "", "", "Pedido à filial", "C1", "", "FIL2", false, "FIL2", 354},
    {"5009.txt", "5009", "", "", "", "", "C1", "", "", false, "SEDE", 54},
    {"5010.txt", "5010", "", "", "", "", "C1", "", "FIL2", false, "FIL2", 54},
    {"5014.txt", "5014", "", "", "", "Tabela para PDA", "PDA1", "", "", false, "PDA1", 94},
    {"5019.txt", "5019", "", "", "", "P1;Parafuso\r\nP2;Porca", "ENC1", "", "", false, "ENC1", 94},
    {"5022.txt", "5022", "", "", "", "Texto livre\r\n", "C1", "", "", false, "CLI1", 45},
    {"9000.txt", "9000", "", "TMP1", "", "", "", "", "", false, "0000", 279},
    {"9002.txt", "9002", "", "N1", "", "Identificação", "F1", "F", "", false, "FOR1", 79},
    {"9009.txt", "9009", "", "", "", "Clientes", "", "", "", false, "0000", 84},
    {"9011.txt", "9011", "", "", "", "Texto\r\nlongo", "", "", "", false, "0000", 34 + 5},
};

TEST_P(Mensagens, CadaTipoByteAByteComOFicheiroDeOuroEAFila) {
    // Setting WT_OURO_NOVO rewrites the golden files from the embedded run only. The ODBC run is
    // then still compared against the embedded engine's bytes.
    const bool regenerar = qEnvironmentVariableIsSet("WT_OURO_NOVO");
    int linhaFila = 0;
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.ficheiro);
        ASSERT_TRUE(gerar(c.tipo, c.numero, QString::fromUtf8(c.texto), c.entidade, c.cliFor, c.tipoDoc, c.ano,
                          c.entidadeTCN, c.vendedores))
            << troca.ultimaFalha().toStdString() << "\n" << registo.cabecalho.toStdString();
        // Comparing bytes after the conversion covers the encoding as well as the layout.
        const QByteArray bytes = Ansi::fromUnicode(registo.texto);
        const QString caminho = fonte(QStringLiteral("tests/exchange/ouro/") + c.ficheiro);
        if (regenerar && !GetParam().odbc) escrever(caminho, bytes);
        EXPECT_EQ(bytes, lerTudo(caminho));
        // A text without CR LF is a single record, so its whole length is compared.
        const qsizetype fim = registo.texto.indexOf("\r\n");
        EXPECT_EQ(fim < 0 ? registo.texto.size() : fim, c.primeiroRegisto);

        const auto linhas = fila();
        // Nothing empties the queue between cases, so each generation must add exactly one row:
        // after the third case there are three.
        ASSERT_EQ(int(linhas.size()), ++linhaFila);
        const QVariantMap& q = linhas.back();
        // The queued row deciphers to exactly the text that was built.
        EXPECT_EQ(decifrado(q), registo.texto);
        EXPECT_EQ(q.value("Tipo").toString(), c.tipo);
        EXPECT_EQ(q.value("Receptor").toString(), c.receptor);
        // Type 9000 is sent with emitter 0000; every other type is sent as EMP1.
        EXPECT_EQ(q.value("Emissor").toString(), QString(c.tipo) == "9000" ? "0000" : "EMP1");
        EXPECT_EQ(q.value("Contribuinte").toString(), "500100200");
        EXPECT_EQ(q.value("Data").toString(), "2014-09-17");
        EXPECT_EQ(q.value("Enviada").toString(), "N");
        EXPECT_EQ(q.value("Modulo").toInt(), 2);
        EXPECT_EQ(q.value("Utilizador").toString(), "U1");
        EXPECT_EQ(q.value("Tentativas").toInt(), 0);
        EXPECT_EQ(q.value("Resposta").toInt(), 0);
        // None of these messages carries an attachment.
        EXPECT_TRUE(q.value("Anexo1").isNull());
        EXPECT_EQ(q.value("NumDocumento").toString(), numeroDevolvido);
        // The log ends with the completion line even when the text was built correctly, so a
        // silent partial run fails here.
        EXPECT_TRUE(registo.cabecalho.endsWith("Processo concluido.\r\n")) << registo.cabecalho.toStdString();
    }
}

// A document number over the 10 characters a message carries is refused by
// every builder that reads a document by it, before a word is read: cut, the
// header would come from 12345678901 and the lines from 1234567890.
TEST_P(Mensagens, NumeroDeDocumentoLongoERecusado) {
    db::Ligacao& l = srv.lig();
    // Copies the rows whose `coluna` is `de` under the number `para`, a number
    // where the column holds numbers.
    const auto copiar = [&](const QString& tabela, const QString& coluna, const QString& de,
                            const QString& para) {
        std::vector<QVariantMap> novas;
        // Copies each row whose key matches, dropping NumRegisto and null columns so the database
        // fills them. Only the key column changes: a numeric key gets para as an integer, so
        // Numero 1 becomes 12345678901, while a text key like NumEnc E1 gets the text.
        db::Recordset rs = l.abrirRs("SELECT * FROM " + tabela + " WHERE " + coluna + "=?", {de});
        for (; !rs.eof(); rs.moveNext()) {
            QVariantMap m;
            for (int i = 0; i < rs.numCampos(); ++i) {
                const QString nome = rs.campo(i).nome;
                if (nome.compare("NumRegisto", Qt::CaseInsensitive) == 0 || rs.nulo(i)) continue;
                // The column's kind is taken from the value read: any non-string value counts as
                // numeric.
                const bool numerica = rs.valor(i).typeId() != QMetaType::QString;
                m.insert(nome, nome.compare(coluna, Qt::CaseInsensitive) != 0 ? rs.valor(i)
                               : numerica                                     ? QVariant(para.toLongLong())
                                                                              : QVariant(para));
            }
            novas.push_back(m);
        }
        // No source row would mean the case tests nothing, so the test stops.
        ASSERT_FALSE(novas.empty()) << tabela.toStdString();
        for (const QVariantMap& m : novas)
            ASSERT_TRUE(l.inserirLinha(tabela, m)) << l.lastError().mensagem.toStdString();
    };
    const struct {
        const char* tipo;
        const char* tipoDoc;
        const char* ano;
        bool vendedores;
        const char* cabecalho; // table, number column and the fixture's number
        const char* coluna;
        const char* numero;
        const char* linhas; // table of the lines, empty for a message without lines
    } casos[] = {
        {"0001", "", "", false, "ForMovEnc", "NumEnc", "E1", "ForLinEnc"},
        {"0011", "", "", false, "ForMovEnc", "NumEnc", "E1", "ForLinEnc"},
        {"0002", "FT", "2014", false, "movcliente", "Numero", "1", "MovProduto"},
        {"5001", "FT", "2014", false, "movcliente", "Numero", "1", "MovProduto"},
        {"5002", "FT", "2014", false, "movcliente", "Numero", "1", ""},
        {"0003", "REQ", "2014", false, "ReqPedidos", "NumSTK", "3", ""},
        {"0004", "VFA", "2014", false, "MovFornece", "Numero", "7", ""},
        {"5000", "", "", false, "CliMovEnc", "NumEnc", "E2", "CliLinEnc"},
        {"5000", "", "", true, "VendEncCab", "NumEnc", "V1", "VendEncCli"},
    };
    // Tables already copied. movcliente serves 0002, 5001 and 5002, and ForMovEnc serves 0001 and
    // 0011, so copying them again would duplicate the rows.
    QSet<QString> copiadas;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.cabecalho);
        // The document under the long number, and lines under the cut one.
        if (!copiadas.contains(c.cabecalho)) copiar(c.cabecalho, c.coluna, c.numero, "12345678901");
        // The lines go under the 10-character cut number. A builder that cut the number would then
        // find lines, and only a refusal before reading keeps the queue empty.
        if (*c.linhas && !copiadas.contains(c.linhas)) copiar(c.linhas, c.coluna, c.numero, "1234567890");
        copiadas << c.cabecalho << c.linhas;
        // The padded form shows the length is measured after trimming: the message still quotes
        // the 11 characters without blanks.
        for (const char* numero : {"12345678901", " 12345678901 "}) {
            EXPECT_FALSE(gerar(c.tipo, numero, {}, {}, {}, c.tipoDoc, c.ano, {}, c.vendedores));
            EXPECT_EQ(troca.ultimaFalha(),
                      QStringLiteral("A mensagem do tipo %1 não foi gerada: o número de documento "
                                     "\"12345678901\" tem 11 caracteres e a mensagem só leva 10; "
                                     "cortado, seria o de outro documento.")
                          .arg(c.tipo));
            EXPECT_TRUE(registo.falhou);
            // The queue stays empty across all cases, because every attempt is refused.
            EXPECT_TRUE(fila().empty());
        }
    }
}

// A list cell with a line break in a right-aligned column stays in its record:
// one record per row, each of the list's width.
TEST_P(Mensagens, QuebraNumaCelulaDaListaNaoParteORegisto) {
    // Line breaks sit in cells 3, 10 and 17 of the first row; the second row is short.
    registo.linhas = {
        {"A1", "Primeira", "12\r\n5", "x", "y", "z", "w", "v", "1", "2\r\n", "3", "4", "5", "6", "7", "8",
         "\n9"},
        {"A2", "Segunda", "0"},
    };
    const struct {
        const char* tipo;
        const char* entidade;
        const char* cliFor;
        int largura;
    } casos[] = {{"0005", "C1", "C", 185}, {"0006", "D1", "D", 365}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        ASSERT_TRUE(gerar(c.tipo, {}, {}, c.entidade, c.cliFor)) << troca.ultimaFalha().toStdString();
        const QStringList registos = decifrado(fila().back()).split("\r\n");
        ASSERT_EQ(registos.size(), 4); // header, two rows, and the empty text after the last CR LF
        for (int i = 1; i <= 2; ++i) {
            EXPECT_EQ(registos[i].size(), c.largura) << i;
            EXPECT_FALSE(registos[i].contains(u'\r') || registos[i].contains(u'\n')) << i;
        }
        // Characters 65 to 84 hold the right-aligned third cell. "12\r\n5" prints as "12  5", one
        // blank for each break character, then padded on the left with 15 blanks to 20.
        EXPECT_EQ(registos[1].mid(65, 20), QString(15, u' ') + "12  5");
    }
}

// Every test runs twice. The lambda names each instance by the parameter's name, Embutido or
// OdbcSqlite.
INSTANTIATE_TEST_SUITE_P(Motores, Mensagens,
                         ::testing::Values(MotorTroca{"Embutido", false}, MotorTroca{"OdbcSqlite", true}),
                         [](const auto& i) { return std::string(i.param.nome); });

} // namespace
