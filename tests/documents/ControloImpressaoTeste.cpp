// The pre-print control: the layout's fingerprint, the documents' signatures
// (checked against signatures made by the openssl tool with a key generated
// here) and the transport-code rule.
#include "documents/ControloImpressao.h"
#include "core/EDivPassword.h"
#include "platform/Definicoes.h"
#include "platform/Prompt.h"
#include "printing/SessaoTeste.h"
#include "support/SessaoTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Application name under which the key file setting is saved, with a fixed name when the test
// binary has none.
QString app()
{
    const QString n = QCoreApplication::applicationName();
    return n.isEmpty() ? QStringLiteral("WTarvoTmn") : n;
}

// Runs the openssl tool with entrada on its standard input. Closing the write channel gives
// commands that read standard input, such as dgst, their end of input. A wait longer than 60 s or
// a non-zero exit fails the test with openssl's error output, and the standard output is returned
// in either case.
QByteArray correrOpenssl(const QStringList& args, const QByteArray& entrada = {})
{
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    p.write(entrada);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// A 1024-bit key made by the openssl tool: its PEM file and its eight
// components as the key file holds them.
struct ChaveTeste {
    // Temporary folder for both key files, removed with the object.
    QTemporaryDir dir;
    QString pem, xml;
    // Base64 modulus, kept so a test can check that no message shows the key.
    QString modulus;

    ChaveTeste()
    {
        pem = dir.filePath("chave.pem");
        correrOpenssl({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024", "-out", pem});
        // The text dump gives each component either as "name: decimal" on one line or as a header
        // followed by indented lines of colon-separated hex bytes.
        const QString texto = QString::fromLatin1(correrOpenssl({"rsa", "-in", pem, "-text", "-noout"}));
        QMap<QString, QByteArray> partes;
        QString atual;
        for (const QString& linha : texto.split('\n')) {
            static const QRegularExpression cabeca(R"(^(\w+):\s*(\d+)?)");
            // Indented lines never count as headers, so the hex lines go to the component named by
            // the last header.
            if (const auto m = cabeca.match(linha); m.hasMatch() && !linha.startsWith(' ')) {
                atual = m.captured(1);
                if (!m.captured(2).isEmpty()) {
                    QByteArray e;
                    // The decimal value becomes big-endian bytes, e.g. 65537 = 0x010001: the loop
                    // prepends 0x01, then 0x00, then 0x01.
                    for (quint64 v = m.captured(2).toULongLong(); v; v >>= 8) e.prepend(char(v & 0xff));
                    partes[atual] = e;
                }
            } else if (linha.startsWith(' ')) {
                partes[atual] += QByteArray::fromHex(linha.trimmed().remove(':').toLatin1());
            }
        }
        // Each component gets a fixed width before base64: leading zero bytes beyond the width are
        // dropped, e.g. a 129-byte modulus that begins with 00 becomes 128 bytes, and shorter
        // values are padded on the left with zeros.
        const auto b64 = [&](const char* n, int tamanho) {
            QByteArray b = partes.value(n);
            while (b.size() > tamanho && b.startsWith('\0')) b.remove(0, 1);
            while (b.size() < tamanho) b.prepend('\0');
            return QString::fromLatin1(b.toBase64());
        };
        modulus = b64("modulus", 128);
        const QString corpo =
            QStringLiteral("<RSAKeyValue><Modulus>%1</Modulus><Exponent>%2</Exponent><P>%3</P><Q>%4</Q>"
                           "<DP>%5</DP><DQ>%6</DQ><InverseQ>%7</InverseQ><D>%8</D></RSAKeyValue>")
                .arg(modulus, b64("publicExponent", 3), b64("prime1", 64), b64("prime2", 64), b64("exponent1", 64),
                     b64("exponent2", 64), b64("coefficient", 64), b64("privateExponent", 128));
        xml = dir.filePath("chave.xml");
        QFile f(xml);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(corpo.toLatin1());
        f.close();
        // The key file is readable only by its owner, as the check requires;
        // ChaveSoDoDonoENuncaNasMensagens shows that a wider mode is refused.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // SHA-1 signature of the UTF-8 text with the PEM key, in base64, the form the Hash columns
    // hold.
    QString assinar(const QString& texto) const
    {
        return QString::fromLatin1(correrOpenssl({"dgst", "-sha1", "-sign", pem}, texto.toUtf8()).toBase64());
    }
};

class ControloImpressao : public ::testing::Test {
protected:
    // The key is generated once for the whole suite and shared by every test, since each
    // generation starts openssl processes.
    static ChaveTeste* chave;
    static void SetUpTestSuite() { chave = new ChaveTeste; }
    static void TearDownTestSuite() { delete chave; }

    teste::DefinicoesTeste definicoes;
    teste::ServidorTeste srv{{"PDocumentos", "PCampos", "TabTipoMov", "movcliente", "MovFornece", "log_movcliente",
                              "LOG_MovFornece", "MovProduto", "MovProduto_Hash", "DadosTransporte", "ParamGeral"}};
    // Records the prompts instead of showing them, so tests can read their titles and texts.
    Prompt::RespostasGravadas respostas;

    // Opens the session on this test's server and points the key file setting at the generated
    // key. Signatures are checked for FT, VFA, TRA and GR but not GT, and GT and GR are transport
    // documents.
    ControloImpressao()
    {
        teste::abrirSessao(srv);
        Definicoes::SaveSetting(app(), "Assinatura", "FicheiroChave", chave->xml);
        sql("INSERT INTO TabTipoMov (Codigo, Modulo, ControloHash, TipoMovClassifica, DocTranspEnviaAT) VALUES "
            "('FT','FC',1,'F',0), ('VFA','FF',1,'F',0), ('GT','FC',0,'G',1), ('TRA','ST',1,'T',0), "
            "('GR','FC',1,'G',1)");
    }
    // Drops the global company connection that the tests point at this test's server.
    ~ControloImpressao() override { ConnEmpresa = db::Ligacao(); }

    void sql(const QString& s, const QVariantList& p = {})
    {
        ASSERT_TRUE(srv.lig().executar(s, p)) << srv.lig().lastError().mensagem.toStdString();
    }
    // Clears the recorded prompts first, so mensagem and pedidos reflect only this call; with
    // mensagens false the check must refuse without prompting.
    bool pode(const QString& tipo, const QString& numero, const QString& ano = "2013", const QString& layout = {},
              bool mensagens = true)
    {
        respostas.limpar();
        return Assinatura::Pode_Imprimir_Documento_bln(mensagens, tipo, numero, ano, layout);
    }
    QString mensagem() const { return respostas.pedidos().empty() ? QString() : respostas.pedidos().back().texto; }

    // A signed document of the series; the hash of the one before it chains.
    QString documento(const QString& tabela, const QString& tipo, const QString& numero, const QString& total,
                      const QString& anterior, const QString& extraCols = {}, const QString& extraVals = {},
                      const QString& valorAssinado = {})
    {
        // The signed text is date;date-time;type 2013/number;amount;previous hash. valorAssinado
        // replaces the total in it, so a test can sign an amount other than TotalDoc, as the
        // verifier expects for withholding and annulled documents.
        const QString texto = QStringLiteral("2013-05-02;2013-05-02T10:11:12;%1 2013/%2;%3;%4")
                                  .arg(tipo, numero, valorAssinado.isEmpty() ? total : valorAssinado, anterior);
        const QString hash = chave->assinar(texto);
        // extraCols and extraVals are spliced after the fixed columns and so must start with a
        // comma, e.g. ", VersaoApp" and ", '000400000254'".
        sql(QStringLiteral("INSERT INTO %1 (Tipo, Numero, Ano, Data, DataSys, TotalDoc, ValorIRS, Hash%2) "
                           "VALUES (?, ?, '2013', '2013-05-02', '2013-05-02 10:11:12', ?, 0, ?%3)")
                .arg(tabela, extraCols, extraVals),
            {tipo, numero, total.toDouble(), hash});
        return hash;
    }
};
ChaveTeste* ControloImpressao::chave = nullptr;

TEST_F(ControloImpressao, TextoAssinadoComoOSistemaOEscreve)
{
    // The date-time gets a T, the year comes from the date, and the amount keeps two decimals:
    // -1234567.004 is written -1234567.00.
    EXPECT_EQ(Assinatura::Texto_Assinado("2013-05-02", QString("2013-05-02 09:08:07"), "FT", "00000125",
                                         Moeda::fromDouble(1234.5), ""),
              "2013-05-02;2013-05-02T09:08:07;FT 2013/00000125;1234.50;");
    EXPECT_EQ(Assinatura::Texto_Assinado("2013-05-02", QString("2013-05-02 09:08:07"), "NC", "7",
                                         Moeda::fromDouble(-1234567.004), "abc="),
              "2013-05-02;2013-05-02T09:08:07;NC 2013/7;-1234567.00;abc=");
}

TEST_F(ControloImpressao, ImpressaoDigitalDoLayout)
{
    // Sums of the lengths of three texts and of ten measures, the real one with its decimals.
    sql("INSERT INTO PCampos (codigodoc, fieldid, command, fname, fsize, x, y, x1, y1, x2, y2, comprimento, enabled, "
        "decimais) VALUES ('L1','Nome','',  'Arial',10, 20, 30, 1, 2, 3, 4, 12.5, 1, 2), "
        "                 ('L1','Total ',NULL,'Arial',8, 150, 30, 0, 0, 0, 0, 30, 1, NULL)");
    // The fingerprint is the layout code followed by the sums, e.g. x gives 20+150=170 and
    // comprimento 12.5+30=42.5 in the expected string.
    EXPECT_EQ(Assinatura::Impressao_Digital_Layout(srv.lig(), "L1").value_or("?"), "L190101817060123442.522");

    // The stored fingerprint is the encrypted expected string, so the unchanged layout passes.
    sql("INSERT INTO PDocumentos (Codigo, Imagem) VALUES ('L1', ?)",
        {EDiv::Encrypt_Novo("L190101817060123442.522")});
    EXPECT_TRUE(pode("FT", "1", "2013", "L1")) << mensagem().toStdString();

    // Moving, renaming or adding an element changes a sum and is refused. The last case moves Nome
    // right by 10 and Total left by 10, which leaves every sum unchanged, so it passes.
    struct Caso {
        const char* mudanca;
        const char* desfaz;
        bool passa;
    } casos[] = {
        {"UPDATE PCampos SET x = x + 1 WHERE fieldid = 'Nome'", "UPDATE PCampos SET x = x - 1 WHERE fieldid = 'Nome'", false},
        {"UPDATE PCampos SET fieldid = 'Nomes' WHERE fieldid = 'Nome'", "UPDATE PCampos SET fieldid = 'Nome' WHERE fieldid = 'Nomes'", false},
        {"INSERT INTO PCampos (codigodoc, fieldid, x) VALUES ('L1', 'X', 5)", "DELETE FROM PCampos WHERE fieldid = 'X'", false},
        {"UPDATE PCampos SET x = x + CASE fieldid WHEN 'Nome' THEN 10 ELSE -10 END",
         "UPDATE PCampos SET x = x - CASE fieldid WHEN 'Nome' THEN 10 ELSE -10 END", true},
    };
    for (const auto& c : casos) {
        sql(c.mudanca);
        EXPECT_EQ(pode("FT", "1", "2013", "L1"), c.passa) << c.mudanca;
        // A refusal with messages raises exactly one prompt with this title and text, and without
        // messages it refuses with no prompt at all.
        if (!c.passa) {
            ASSERT_EQ(respostas.pedidos().size(), 1u);
            EXPECT_EQ(respostas.pedidos()[0].titulo, QStringLiteral("IMPRESSÃO DE DOCUMENTOS"));
            EXPECT_EQ(mensagem(), "O Layout de Impressão foi alterado indevidamente!\r\nFavor contactar o responsável.");
            EXPECT_FALSE(pode("FT", "1", "2013", "L1", false));
            EXPECT_TRUE(respostas.pedidos().empty());
        }
        // Each change is undone, so the next case starts from the matching layout.
        sql(c.desfaz);
    }

    // An empty stored fingerprint refuses a layout with elements until it is stored again.
    sql("UPDATE PDocumentos SET Imagem = ''");
    EXPECT_FALSE(pode("FT", "1", "2013", "L1"));
    bool guardar = false;
    // After this call the check passes again, so the fingerprint is stored once more.
    EXPECT_TRUE(Assinatura::Controlo_Layout_bln(srv.lig(), "L1", guardar));
    EXPECT_TRUE(pode("FT", "1", "2013", "L1"));
    // No elements and no layout row: both fingerprints empty.
    EXPECT_TRUE(pode("FT", "1", "2013", "ZZ"));
    // Nothing is checked without the document's key.
    sql("UPDATE PDocumentos SET Imagem = ''");
    // With a blank number the layout is not compared, even though its stored fingerprint is empty.
    EXPECT_TRUE(pode("FT", " ", "2013", "L1"));
    // Elements that cannot be read never pass for an unchanged layout.
    sql("DROP TABLE PCampos");
    EXPECT_FALSE(pode("FT", "1", "2013", "ZZ"));
    // Nor does a movement type that cannot be read let a document through.
    sql("DROP TABLE TabTipoMov");
    EXPECT_FALSE(pode("FT", "1"));
    EXPECT_TRUE(mensagem().startsWith("Não foi possível verificar o documento.")) << mensagem().toStdString();
}

TEST_F(ControloImpressao, AssinaturaDosDocumentosEEncadeamento)
{
    // The second invoice signs the first one's hash, so the two form a chain; the purchase
    // document is in its own table and starts its own chain.
    const QString h1 = documento("MovCliente", "FT", "00000001", "100.00", "");
    documento("MovCliente", "FT", "00000002", "1234.50", h1);
    documento("MovFornece", "VFA", "1", "50.00", "");
    EXPECT_TRUE(pode("FT", "00000001")) << mensagem().toStdString();
    EXPECT_TRUE(pode("FT", "00000002")) << mensagem().toStdString();
    EXPECT_TRUE(pode("VFA", "1")) << mensagem().toStdString();
    EXPECT_TRUE(respostas.pedidos().empty());

    // A changed total, then a broken chain: refused, with and without messages.
    sql("UPDATE MovCliente SET TotalDoc = 1234.51 WHERE Numero = '00000002'");
    // A total changed by one cent no longer matches the signed 1234.50.
    EXPECT_FALSE(pode("FT", "00000002"));
    EXPECT_EQ(respostas.pedidos().at(0).titulo, "Controlo de Assinaturas");
    EXPECT_EQ(mensagem(),
              "Não pode Imprimir este Documento porque a Assinatura não é Válida!\r\nPor favor contacte o seu "
              "administrador.");
    sql("UPDATE MovCliente SET TotalDoc = 1234.50 WHERE Numero = '00000002'");
    EXPECT_TRUE(pode("FT", "00000002"));
    // Re-signing the first document leaves its own signature valid, yet the second one, whose
    // signed text holds the old h1, is refused.
    sql("UPDATE MovCliente SET Hash = ? WHERE Numero = '00000001'", {chave->assinar("outro")});
    EXPECT_FALSE(pode("FT", "00000002", "2013", {}, false));
    EXPECT_TRUE(respostas.pedidos().empty());
    // Years before signatures began are not checked.
    sql("UPDATE MovCliente SET Ano = '2010' WHERE Numero = '00000002'");
    // Only year 2010 changes: the altered chain is still in place, and the document passes.
    EXPECT_TRUE(pode("FT", "00000002", "2010"));
}

TEST_F(ControloImpressao, ValoresAssinadosAnuladosERetencao)
{
    // From version 4.0.254 on the withholding amount is signed with the total.
    const QString h1 = documento("MovCliente", "FT", "1", "100.00", "", ", VersaoApp", ", '000400000254'", "112.50");
    sql("UPDATE MovCliente SET ValorIRS = 12.5 WHERE Numero = '1'");
    EXPECT_TRUE(pode("FT", "1")) << mensagem().toStdString();
    // With an older version the verifier signs the total alone, 100.00, which no longer matches
    // the stored signature.
    sql("UPDATE MovCliente SET VersaoApp = '000400000234' WHERE Numero = '1'");
    EXPECT_FALSE(pode("FT", "1"));

    // An annulled document signs the amounts of its log row; without one, 0.
    documento("MovCliente", "FT", "2", "999.00", h1, ", Estado", ", 'A'", "0.00");
    EXPECT_TRUE(pode("FT", "2")) << mensagem().toStdString();
    // Once a log row exists, its amounts are expected instead (5.00), so the stored signature no
    // longer matches.
    sql("INSERT INTO LOG_MovCliente (Tipo, Numero, ano, TotalDoc, ValorIRS) VALUES ('FT','2','2013',5,0)");
    EXPECT_FALSE(pode("FT", "2"));
}

TEST_F(ControloImpressao, TransferenciasDeStock)
{
    sql("INSERT INTO MovProduto (Codigo, Tipo, Numero, Ano, Data) VALUES "
        "('P1','TRA','1','2012','2012-03-31'), ('P1','TRA','2','2012','2012-04-01')");
    // Of the two unsigned transfers, the one dated 2012-03-31 passes and the one dated 2012-04-01
    // is refused.
    EXPECT_TRUE(pode("TRA", "1", "2012"));
    EXPECT_FALSE(pode("TRA", "2", "2012"));
    EXPECT_EQ(respostas.pedidos().at(0).titulo, "Controlo de Assinaturas");
    const QString hash = chave->assinar("2012-04-01;2012-04-01T08:00:00;TRA 2012/2;10.00;");
    // A signature for the 2012-04-01 transfer is stored in MovProduto_Hash with a total of 10,
    // which lets it pass.
    sql("INSERT INTO MovProduto_Hash (Tipo, Numero, Ano, Data, DataSys, TotalDoc, Hash) VALUES "
        "('TRA','2','2012','2012-04-01','2012-04-01 08:00:00',10,?)",
        {hash});
    EXPECT_TRUE(pode("TRA", "2", "2012")) << mensagem().toStdString();
}

TEST_F(ControloImpressao, ChaveSoDoDonoENuncaNasMensagens)
{
    const QString h = documento("MovCliente", "FT", "1", "10.00", "");
    // Group and others may read the key file during this one check; the owner-only mode is set
    // back straight after it.
    QFile(chave->xml).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                     QFileDevice::ReadOther);
    EXPECT_FALSE(pode("FT", "1"));
    QFile(chave->xml).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(mensagem().contains("só o seu dono")) << mensagem().toStdString();
    // The message must not show even the start of the modulus.
    EXPECT_FALSE(mensagem().contains(chave->modulus.left(20)));
    Definicoes::SaveSetting(app(), "Assinatura", "FicheiroChave", "");
    EXPECT_FALSE(pode("FT", "1"));
    EXPECT_TRUE(mensagem().contains("ficheiro da chave")) << mensagem().toStdString();
}

TEST_F(ControloImpressao, CodigoDaATNosDocumentosDeTransporte)
{
    // Printing without the AT code is refused while Transp_NaoPermiteImpSemCodigo is 1.
    sql("INSERT INTO ParamGeral (Transp_DataIniReporte, Transp_NaoPermiteImpSemCodigo) VALUES ('', 1)");
    // Row 1 has no code and is refused. Rows 2, 3 and 5 have an empty code but pass through an
    // earlier date, an older version or a country other than PT. Row 4 has a code.
    sql("INSERT INTO MovCliente (Tipo, Numero, Ano, Data, Pais, VersaoApp, ATDocCodeID) VALUES "
        "('GT','1','2013','2013-07-01','PT','000400000234',NULL), ('GT','2','2013','2013-06-30','PT','000400000234',''), "
        "('GT','3','2013','2013-07-01','PT','000400000233',''), ('GT','4','2013','2013-07-01','PT','000400000234','X1'), "
        "('GT','5','2013','2013-07-01','ES','000400000234','')");
    for (int n = 1; n <= 5; ++n)
        sql("INSERT INTO DadosTransporte (Tipo, Numero, Ano, Carga_Pais, Descarga_Pais) VALUES ('GT',?,'2013','PT','PT')",
            {QString::number(n)});
    const QString recusa = "Não pode Imprimir este Documento porque não tem o Código atribuido pela AT "
                           "(Finanças)!\r\nPor favor contacte o seu administrador.";
    EXPECT_FALSE(pode("GT", "1"));
    EXPECT_EQ(respostas.pedidos().at(0).titulo, "Controlo de Documentos de Transporte");
    EXPECT_EQ(mensagem(), recusa);
    for (const char* n : {"2", "3", "4", "5"}) {
        EXPECT_TRUE(pode("GT", n)) << n;
        EXPECT_TRUE(respostas.pedidos().empty()) << n;
    }
    // Not refusing: only a warning.
    sql("UPDATE ParamGeral SET Transp_NaoPermiteImpSemCodigo = 0");
    EXPECT_TRUE(pode("GT", "1"));
    EXPECT_EQ(mensagem(), "Não deve Imprimir este Documento porque não tem o Código atribuido pela AT (Finanças)!");
    // A warning never turns a signature refusal into a yes.
    sql("INSERT INTO MovCliente (Tipo, Numero, Ano, Data, DataSys, TotalDoc, ValorIRS, Hash, Pais, VersaoApp) VALUES "
        "('GR','1','2013','2013-07-01','2013-07-01 10:00:00',1,0,'falsa','PT','000400000234')");
    sql("INSERT INTO DadosTransporte (Tipo, Numero, Ano, Carga_Pais, Descarga_Pais) VALUES ('GR','1','2013','PT','PT')");
    EXPECT_FALSE(pode("GR", "1"));
    // Both prompts are raised, the signature refusal and the transport warning, and the result
    // stays a refusal.
    EXPECT_EQ(respostas.pedidos().size(), 2u);
}

TEST_F(ControloImpressao, PelaLigacaoOdbc)
{
    sql("INSERT INTO PCampos (codigodoc, fieldid, x, comprimento) VALUES ('L1','Nome',20,12.5)");
    sql("INSERT INTO PDocumentos (Codigo) VALUES ('L1')");
    bool guardar = false;
    // Stores the fingerprint of L1, so the layout check passes through ODBC.
    ASSERT_TRUE(Assinatura::Controlo_Layout_bln(srv.lig(), "L1", guardar));
    const QString h1 = documento("MovCliente", "FT", "00000001", "100.00", "");
    documento("MovCliente", "FT", "00000002", "7.25", h1);
    // The results are kept so that the checks run after the ODBC connection is closed; ConnEmpresa
    // is set back before the block ends.
    bool antes = false, depois = true;
    {
        teste::LigacaoOdbcTeste odbc(srv);
        ASSERT_TRUE(odbc.aberta()) << odbc.lig().lastError().mensagem.toStdString();
        ConnEmpresa = odbc.lig();
        antes = pode("FT", "00000002", "2013", "L1");
        // The total is changed through the direct connection while the check reads through ODBC,
        // and the second check must see the change.
        sql("UPDATE MovCliente SET TotalDoc = 7.26 WHERE Numero = '00000002'");
        depois = pode("FT", "00000002", "2013", "L1", false);
        ConnEmpresa = srv.lig();
    }
    EXPECT_TRUE(antes) << mensagem().toStdString();
    EXPECT_FALSE(depois);
}

} // namespace
