// The XML table sender on an embedded company: the stock refreshed before the
// products file, the files read back as rowsets, the pictures' bytes, the
// send order, an unknown table and a balance that fails.
#include "../BaseTroca.h"
#include "core/ProcedimentosEmbutidos.h"
#include "core/Rowset.h"
#include "platform/Moeda.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using namespace teste;

// The fixture queues three products under key ProdutosC1 with stock 5, 1 and -1. It stores a
// picture for P1 only and records stock movements that give a balance for each code.
class TabelasXml : public BaseTroca {
protected:
    TabelasXml() : BaseTroca({"MovProduto", "ParamGeral"}) {
        ProcedimentosEmbutidos::registar();
        // Points TMPDIR at the fixture's temporary folder, so that files the sender writes stay
        // inside it. PastaPropriaEExistenciaNula checks where they land.
        qputenv("TMPDIR", temp.path().toUtf8());
        EXPECT_TRUE(l().executar("CREATE TABLE TarvoComNetTabelasEnviar (NumRegisto INTEGER PRIMARY KEY "
                                 "AUTOINCREMENT, Chave varchar(100) COLLATE CI_AS, Automatico varchar(1))"));
        EXPECT_TRUE(l().executar(
            "CREATE TABLE TarvoComNetTabelasEnviarRegistos (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, Chave "
            "varchar(100) COLLATE CI_AS, Accao varchar(1), Codigo varchar(15), Descricao varchar(50), OutroDiscritivo varchar(50), "
            "PrecoVenda money, Desc1 money, Desc2 money, Desc3 money, TaxaIVA money, IvaIncluido varchar(1), PromoPreco "
            "money, PromoDesc1 money, PromoDataInicial datetime, PromoDataFinal datetime, Existencia money, "
            "PrecoPublico money, Categoria varchar(10), LimiteMinimo money, LimiteMaximo money, Bonus money, "
            "Localizacao varchar(10), TipoTransporte varchar(10))"));
        EXPECT_TRUE(l().executar("ALTER TABLE Produtos ADD COLUMN FotoWeb image"));
        EXPECT_TRUE(l().executar("ALTER TABLE Produtos ADD COLUMN FotoWeb1 image"));
        EXPECT_TRUE(l().inserirLinha("Clientes", {{"Codigo", "C1"}, {"Descricao", "Loja"}, {"ID_TarvoComNet", "LOJA1"}}));
        // Automatico "N" allows only manual sends for this order, as the automatic request in
        // OrdemSoManualTabelaDesconhecidaESaldoQueFalha shows.
        EXPECT_TRUE(l().inserirLinha("TarvoComNetTabelasEnviar", {{"Chave", "ProdutosC1"}, {"Automatico", "N"}}));
        const struct {
            const char* codigo;
            double existencia;
        } produtos[] = {{"P1", 5}, {"P2", 1}, {"P3", -1}};
        for (const auto& p : produtos) {
            EXPECT_TRUE(l().inserirLinha("TarvoComNetTabelasEnviarRegistos",
                                         {{"Chave", "ProdutosC1"}, {"Accao", "A"}, {"Codigo", p.codigo},
                                          {"Descricao", QString("Produto ") + p.codigo}, {"PrecoVenda", 2.5},
                                          {"Existencia", p.existencia}}));
            EXPECT_TRUE(l().inserirLinha("Produtos", {{"Codigo", p.codigo}, {"Descricao", p.codigo}}));
        }
        // Only P1 has a picture, so the pictures file has a single row.
        EXPECT_TRUE(l().executar("UPDATE Produtos SET FotoWeb=? WHERE Codigo='P1'", {QByteArray("\x89PNG\0\x01", 6)}));
        // P1 has 3 in stock, P2 2 short, P3 (queued as -1) 8.
        for (const auto& [codigo, afecta, q] : std::vector<std::tuple<const char*, const char*, double>>{
                 {"P1", "E+", 3}, {"P2", "E-", 2}, {"P3", "E+", 8}})
            EXPECT_TRUE(l().inserirLinha("MovProduto", {{"Codigo", codigo}, {"AfectaStk", afecta}, {"QuantNormal", q}}))
                << l().lastError().mensagem.toStdString();
    }
    // Removes the TMPDIR override set by the constructor.
    ~TabelasXml() override { qunsetenv("TMPDIR"); }
    db::Ligacao& l() { return srv.lig(); }

    bool enviar(QString tabela, QString cliente, bool automatico = false) {
        return troca.Enviar_Tabela_Para_TARVO_bln(tabela, cliente, automatico);
    }
    // The rows of an attachment read back as a rowset.
    std::vector<QVariantMap> linhas(const QByteArray& anexo) {
        // Writes the attachment to lido.xml and reads it back with LeitorRowset, keyed by column
        // name. A value missing from a row becomes an invalid QVariant through value(i).
        const QString f = QDir(temp.path()).filePath("lido.xml");
        escreverFicheiro(f, anexo);
        Copias::LeitorRowset r;
        QString erro;
        EXPECT_TRUE(r.abrir(f, erro)) << erro.toStdString();
        std::vector<QVariantMap> out;
        QVariantList v;
        // Reading stops whenever proxima returns false, at the end or on an error, so erro() is
        // checked after the loop.
        while (r.proxima(v)) {
            QVariantMap m;
            for (int i = 0; i < r.colunas().size(); ++i) m.insert(r.colunas()[i].nome, v.value(i));
            out.push_back(m);
        }
        EXPECT_TRUE(r.erro().isEmpty()) << r.erro().toStdString();
        return out;
    }
    // A failed ASSERT here returns only from this helper.
    static void escreverFicheiro(const QString& f, const QByteArray& b) {
        QFile x(f);
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
        x.write(b);
    }

    QTemporaryDir temp;
    Prompt::RespostasGravadas respostas;
};

TEST_F(TabelasXml, ProdutosComExistenciaRefrescadaEImagens) {
    ASSERT_TRUE(enviar("produtos", "C1")) << troca.ultimaFalha().toStdString() << (respostas.pedidos().empty() ? std::string() : respostas.pedidos()[0].texto.toStdString());
    const auto fila = this->fila();
    // The products file and the pictures file go in separate queued rows, in that order.
    ASSERT_EQ(fila.size(), 2u);
    EXPECT_EQ(fila[0].value("Tipo").toString(), "9009");
    EXPECT_EQ(fila[0].value("NomeFicheiro1").toString(), "produtos.xml");
    EXPECT_EQ(fila[1].value("NomeFicheiro1").toString(), "produtosImagens.xml");
    EXPECT_TRUE(decifrado(fila[0]).contains("produtos"));

    const auto p = linhas(fila[0].value("Anexo1").toByteArray());
    ASSERT_EQ(p.size(), 3u);
    // Traced from the movements: P1 was queued at 5 and its balance of +3 gives 3. P2's balance of
    // -2 is written as 0, not as a negative. P3 keeps its queued -1 despite a balance of +8, so a
    // negative queued stock is not refreshed.
    const double esperadas[] = {3, 0, -1};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(p[i].value("Codigo").toString(), QString("P%1").arg(i + 1));
        EXPECT_EQ(p[i].value("EntidadeDestino").toString(), "LOJA1");
        {
            const QVariant e = p[i].value("Existencia");
            // The reader may give the stock as a Moeda or as a plain number, so both are turned
            // into a double.
            const double d = e.metaType() == QMetaType::fromType<Moeda>() ? e.value<Moeda>().toDouble() : e.toDouble();
            EXPECT_DOUBLE_EQ(d, esperadas[i]) << i;
        }
        // The file names this column OutroDescritivo, while the queue table spells it
        // OutroDiscritivo.
        EXPECT_TRUE(p[i].contains("OutroDescritivo"));
    }
    const auto img = linhas(fila[1].value("Anexo1").toByteArray());
    ASSERT_EQ(img.size(), 1u);
    EXPECT_EQ(img[0].value("Codigo").toString(), "P1");
    EXPECT_EQ(img[0].value("Imagem").toByteArray(), QByteArray("\x89PNG\0\x01", 6));
    // A successful send shows no prompt at all.
    EXPECT_TRUE(respostas.pedidos().empty());
}

// The queue refuses the products file: the send ends there, in one window
// that names the file and the cause, with the generator's windows on.
TEST_F(TabelasXml, FilaRecusadaNumaSoJanelaComACausa) {
    // recusarFila makes the queue refuse the row. The single window must name the file
    // produtos.xml.
    recusarFila();
    troca.setMostrarErros(true);
    EXPECT_FALSE(enviar("produtos", "C1"));
    EXPECT_TRUE(fila().empty());
    EXPECT_TRUE(
        umaJanelaCom(respostas, {"produtos.xml", "A mensagem do tipo 9009 não foi guardada", kFilaRecusada}));
}

TEST_F(TabelasXml, OrdemSoManualTabelaDesconhecidaESaldoQueFalha) {
    // An automatic request meets a manual-only order, and Fornece is a table the sender does not
    // know. Both are refused.
    EXPECT_FALSE(enviar("Produtos", "C1", true));
    EXPECT_FALSE(enviar("Fornece", "C1"));
    EXPECT_TRUE(fila().empty());
    // The balance cannot be had: the send ends and no stock becomes 0.
    ASSERT_TRUE(l().executar("DROP TABLE MovProduto"));
    EXPECT_FALSE(enviar("Produtos", "C1"));
    EXPECT_TRUE(fila().empty());
    EXPECT_EQ(l().escalar("SELECT Existencia FROM TarvoComNetTabelasEnviarRegistos WHERE Codigo='P1'")->toDouble(), 5);
    EXPECT_FALSE(respostas.pedidos().empty());
}

// The files as an outside XML parser reads them: the rowset namespaces, one
// row per product with the refreshed stock, and the picture's hexadecimal
// text giving back the stored bytes.
TEST_F(TabelasXml, FicheirosLidosPorXmllint) {
    ASSERT_TRUE(enviar("Produtos", "C1"));
    const auto fila = this->fila();
    ASSERT_EQ(fila.size(), 2u);
    // Writes the attachment of the given row to its own file and runs xmllint --xpath on it, so
    // xmllint must be on the PATH. It returns the trimmed output and fails the test if the exit
    // code is not zero.
    const auto xpath = [&](int linha, const QString& expr) {
        const QString f = QDir(temp.path()).filePath(QString("lido%1.xml").arg(linha));
        escreverFicheiro(f, fila[linha].value("Anexo1").toByteArray());
        QProcess p;
        p.start("xmllint", {"--xpath", expr, f});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    // Rows are matched by local name and namespace URI, so the checks do not depend on the
    // prefixes the file uses.
    const QString row = "//*[local-name()='data' and namespace-uri()='urn:schemas-microsoft-com:rowset']"
                        "/*[local-name()='row' and namespace-uri()='#RowsetSchema']";
    EXPECT_EQ(xpath(0, "count(" + row + ")"), "3");
    EXPECT_EQ(xpath(0, "string(" + row + "[@Codigo='P1']/@Existencia)").toDouble(), 3.0);
    EXPECT_EQ(xpath(0, "string(" + row + "[@Codigo='P2']/@Existencia)").toDouble(), 0.0);
    EXPECT_EQ(xpath(0, "string(" + row + "[@Codigo='P1']/@EntidadeDestino)"), "LOJA1");
    EXPECT_EQ(xpath(1, "count(" + row + ")"), "1");
    // The picture is written as hexadecimal text. Decoding it must give back the stored bytes.
    EXPECT_EQ(QByteArray::fromHex(xpath(1, "string(" + row + "/@Imagem)").toLatin1()), QByteArray("\x89PNG\0\x01", 6));
    // No row of the pictures file carries an ImagemReduzida attribute.
    EXPECT_EQ(xpath(1, "count(" + row + "/@ImagemReduzida)"), "0");
}

// The files are kept in a folder of the user's own; a queued NULL stock stays NULL.
TEST_F(TabelasXml, PastaPropriaEExistenciaNula) {
    // P1's queued stock is NULL. After the send it must still be NULL, not refreshed and not 0.
    ASSERT_TRUE(l().executar("UPDATE TarvoComNetTabelasEnviarRegistos SET Existencia=NULL WHERE Codigo='P1'"));
    ASSERT_TRUE(enviar("Produtos", "C1"));
    const QFileInfo pasta(QDir(temp.path()).filePath("TarvoComNetXML"));
    // The file name follows the case of the table argument ("Produtos.xml" here, "produtos.xml"
    // earlier).
    EXPECT_TRUE(QFileInfo::exists(pasta.filePath() + "/Produtos.xml"));
    // The folder must deny read to group and others, and write to others.
    EXPECT_EQ(pasta.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // Nothing is written directly in TMPDIR.
    EXPECT_FALSE(QFileInfo::exists(QDir(temp.path()).filePath("Produtos.xml")));
    EXPECT_TRUE(l().escalar("SELECT Existencia FROM TarvoComNetTabelasEnviarRegistos WHERE Codigo='P1'")->isNull());
}

} // namespace
