// Document numbers: next number, last number, date order and typed form.
#include "EmpresaControlos.h"
#include "rules/NumeracaoDocumentos.h"

namespace teste {
namespace {

// Tests document numbering: the next number of a movement type, the guard that keeps the last
// number from going back, the check for later-dated documents with lower numbers, and the
// digits-only rule. The fixture sets up four tables. tipo creates a type in module FC. documento
// stores a document whose Ano is the date's first four characters. proximo calls
// ProximoNumTabTipoMov with a connection that is not yet open. Messages are read back through
// respostas and textos().
class Numeracao : public EmpresaControlos {
protected:
    Numeracao() : EmpresaControlos({"TabTipoMov", "movcliente", "MovCaixa", "UtilConfGeral"}) {}
    void tipo(const QString& codigo, const QVariantMap& mais) { tipoMov(codigo, "FC", mais); }
    void documento(const QString& tipo, const QString& numero, const QString& data, const QString& tabela = "movcliente") {
        // Ano is derived from the date, so "2013-03-02" gives "2013".
        inserir(tabela, {{"Tipo", tipo}, {"Numero", numero}, {"Data", data}, {"Ano", data.left(4)}});
    }
    QString proximo(const QString& t, const QString& data) {
        // A default Ligacao starts closed; LigacaoFechadaPassaAPrincipal shows the call opens it.
        db::Ligacao fechada;
        return Kilmo::ProximoNumTabTipoMov(t, data, fechada);
    }
};

TEST_F(Numeracao, ProximoNumeroDoTipo) {
    tipo("FA", {{"UltNumero", "00000123"}});
    tipo("VZ", {});
    tipo("FM", {{"UltNumero", "00000007"}, {"IncrementaMes", 1}});
    tipo("FH", {{"UltNumero", "00000007"}, {"IncrementaMes", 1}, {"ControloHash", 1}});
    tipo("CP", {{"UltNumero", "00000050"}, {"CopiaDocumentoOriginal", 1}});
    tipo("CM", {{"UltNumero", "00000050"}, {"CopiaDocumentoOriginal", 1}, {"CopiaDocumentoOriginal_Manual", 1}});
    tipo("CN", {{"UltNumero", "00000050"}, {"CopiaDocumentoOriginal", 1}, {"CopiaDocumentoOriginal_Integrado", QVariant()}});
    // This is inserted directly so its module is ZZ, which has no movement table; IncrementaMes is
    // then ignored and 9 becomes 00000010.
    inserir("TabTipoMov", {{"Codigo", "XX"}, {"Modulo", "ZZ"}, {"UltNumero", "9"}, {"IncrementaMes", 1}});
    // For FM in March the greatest stored number is 03000004, so the next is 03000005. February's
    // 02000009 does not count.
    documento("FM", "03000004", "2013-03-02");
    documento("FM", "02000009", "2013-02-20");
    documento("CP", "00000017", "2013-06-01");
    // A 2012 document with a higher number is ignored when numbering 2013, which leaves 00000017 +
    // 1 = 00000018.
    documento("CP", "00000099", "2012-06-01");
    const struct {
        const char* tipo;
        const char* data;
        const char* numero;
    } casos[] = {
        {"FA", "2013-03-15", "00000124"},
        {"VZ", "2013-03-15", "00000001"},
        {"NAOHA", "2013-03-15", ""},
        {"FM", "2013-03-15", "03000005"}, // the month's greatest plus one
        {"FM", "2013-04-15", "04000001"}, // the first of April
        {"FM", "", "00000008"},           // no date: from the last number
        {"FH", "2013-03-15", "00000008"}, // a signed type is never numbered by month
        {"XX", "2013-03-15", "00000010"}, // a module without a movement table
        {"CP", "2013-01-01", "00000018"}, // from the year's stored documents
        {"CP", "2014-01-01", "00000001"},
        {"CM", "2013-01-01", "00000051"},
        {"CN", "2013-01-01", "00000051"}, // a NULL flag: not numbered from the documents
    };
    // On failure the type and date are streamed into the report.
    for (const auto& c : casos) EXPECT_EQ(proximo(c.tipo, c.data), QString(c.numero)) << c.tipo << c.data;
    // Even the unknown type NAOHA, which gives an empty number, shows no message.
    EXPECT_TRUE(respostas.pedidos().empty());
}

TEST_F(Numeracao, NumerosEsgotadosRecusados) {
    // 99999999 is the eight-digit ceiling, so FA has nothing left and gives an empty number.
    tipo("FA", {{"UltNumero", "99999999"}});
    tipo("FM", {{"UltNumero", "1"}, {"IncrementaMes", 1}});
    // March's 03999999 uses up the month, yet April still starts at 04000001.
    documento("FM", "03999999", "2013-03-02");
    EXPECT_EQ(proximo("FA", "2013-03-15"), "");
    EXPECT_EQ(proximo("FM", "2013-03-15"), "");
    EXPECT_EQ(proximo("FM", "2013-04-15"), "04000001");
    // One message per exhausted case, in call order.
    ASSERT_EQ(textos().size(), 2);
    EXPECT_EQ(textos()[0], "O Tipo de Movimento FA já usou todos os números (até 99999999).");
    EXPECT_EQ(textos()[1], "O Tipo de Movimento FM já usou todos os números do mês (até 03999999).");
}

TEST_F(Numeracao, LigacaoFechadaPassaAPrincipal) {
    tipo("FA", {{"UltNumero", "5"}});
    db::Ligacao fechada;
    // UltNumero "5" is padded to eight digits after the increment.
    EXPECT_EQ(Kilmo::ProximoNumTabTipoMov("FA", "2013-01-01", fechada), "00000006");
    EXPECT_TRUE(fechada.aberta());
}

TEST_F(Numeracao, UltimoNumeroNuncaRecua) {
    tipo("FA", {{"UltNumero", "00000012"}});
    tipo("NL", {{"UltNumero", QVariant()}});
    const struct {
        const char* tipo;
        const char* numero;
        const char* fica;
    } casos[] = {{"FA", "00000010", "00000012"},
                 {"FA", "00000012", "00000012"},
                 {"FA", "00000013", "00000013"},
                 {"NL", "00000002", "00000002"}};
    for (const auto& c : casos) {
        // The call takes the connection by reference, so each case gets its own copy of
        // ConnEmpresa.
        db::Ligacao lig = ConnEmpresa;
        EXPECT_FALSE(Kilmo::ActTabTipoMov(c.tipo, c.numero, lig));
        EXPECT_EQ(valor("SELECT UltNumero FROM TabTipoMov WHERE Codigo = ?", {c.tipo}), QString(c.fica)) << c.numero;
    }
}

TEST_F(Numeracao, DataSuperiorComNumeroInferior) {
    documento("FA", "00000008", "2013-03-05");
    documento("FA", "00000006", "2013-03-04");
    // The CX document is stored in MovCaixa, which the CX module consults.
    documento("CX", "00000001", "2013-03-09", "MovCaixa");
    const struct {
        const char* configuracao; // the user's setting; null: no row
        const char* modulo;
        const char* tipo;
        const char* numero;
        const char* data;
        bool resultado;
    } casos[] = {
        {"1", "fc", "FA", "00000010", "2013-03-01", false},
        {"1", "FC", "FA", "00000007", "2013-03-01", true},
        {"1", "FC", "FA", "00000010", "2013-03-05", true}, // only later dates count
        {"1", "CX", "CX", "00000002", "2013-03-01", false},
        {"1", "ZZ", "FA", "00000010", "2013-03-01", true},
        {"0", "FC", "FA", "00000010", "2013-03-01", true},
        {"", "FC", "FA", "00000010", "2013-03-01", true},
        {nullptr, "FC", "FA", "00000010", "2013-03-01", true},
    };
    for (const auto& c : casos) {
        executar("DELETE FROM UtilConfGeral");
        if (c.configuracao) inserir("UtilConfGeral", {{"utilizador", "07"}, {"MensagemCompara_Numero_Data", c.configuracao}});
        respostas.limpar();
        EXPECT_EQ(Kilmo::Ver_Compara_Numero_Data_bln(c.modulo, c.tipo, c.numero, c.data), c.resultado)
            << c.modulo << c.numero << c.data;
        // A refusal shows exactly one message; a pass shows none.
        EXPECT_EQ(respostas.pedidos().size(), c.resultado ? 0u : 1u);
    }
    respostas.limpar();
    inserir("UtilConfGeral", {{"utilizador", "07"}, {"MensagemCompara_Numero_Data", "1"}});
    EXPECT_FALSE(Kilmo::Ver_Compara_Numero_Data_bln("FC", "FA", "00000010", "2013-03-01"));
    ASSERT_EQ(respostas.pedidos().size(), 1u);
    const Prompt::Pedido& p = respostas.pedidos()[0];
    EXPECT_EQ(p.titulo, " A V I S O ");
    EXPECT_EQ(p.extra.value("icone"), "exclamacao");
    // The stored date 2013-03-05 is shown as 05-03-2013, followed by the offending document's type
    // and number.
    EXPECT_EQ(p.texto, "Já Existem Documentos com Data Superior e Numeração Inferior!\r\r"
                       "Data  [ 05-03-2013 ]     Tipo  [ FA ]     Nº  [ 00000008 ]");
}

TEST_F(Numeracao, NumeroSoDeAlgarismos) {
    const struct {
        const char* numero;
        bool resultado;
    } casos[] = {{"", true},      {"   ", true},   {"00012", true}, {"12.5", false}, {"1,5", false},
                 {"-3", false},   {"+3", false},   {"1E5", false},  {"12A", false},  {" 12", false}};
    for (const auto& c : casos) {
        for (bool aviso : {false, true}) {
            respostas.limpar();
            EXPECT_EQ(Kilmo::ValidaNumeroDoc(c.numero, aviso), c.resultado) << c.numero;
            const bool mostrou = !respostas.pedidos().empty();
            // The warning appears only when aviso is true and the number is refused.
            EXPECT_EQ(mostrou, aviso && !c.resultado) << c.numero;
            if (mostrou) {
                EXPECT_EQ(respostas.pedidos()[0].titulo, "Controlo ao abrigo da Portaria Nº 363/2010");
                EXPECT_EQ(respostas.pedidos()[0].texto, "O número do documento apenas pode conter algarismos.");
                EXPECT_EQ(respostas.pedidos()[0].extra.value("icone"), "critico");
            }
        }
    }
}

} // namespace
} // namespace teste
