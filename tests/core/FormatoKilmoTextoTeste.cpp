/*
 * Tests of the Kilmo text helpers that pad codes, strip or replace characters and words, count
 * letters, remove accents and check that a text holds only letters and digits. Several helpers
 * take the text by reference and change it as well as returning a result. Those cases check the
 * argument after the call too.
 */
#include "FormatoSessao.h"
#include "core/KilmoTexto.h"

using FormatoKilmoTexto = FormatoSessao;

// Only flag value 1 pads, after trimming: client and supplier codes to 10 characters and product
// codes to 15, with zeros on the left. Other flag values return the code untouched. A blank code
// becomes empty for clients and suppliers but is kept as it is for products.
TEST_F(FormatoKilmoTexto, ZerarCodigos) {
    enum Tipo { Cliente, Produto, Fornece };
    const struct {
        Tipo tipo;
        int16_t parametro;
        const char *codigo, *esperado;
    } casos[] = {
        {Cliente, 1, " 123 ", "0000000123"},
        {Cliente, 0, " 123 ", " 123 "},
        {Cliente, -1, " 123 ", " 123 "},
        {Cliente, 1, "   ", ""},
        {Cliente, 0, "", ""},
        {Cliente, 1, "12345678901", "12345678901"},
        {Produto, 1, "ABC", "000000000000ABC"},
        {Produto, 1, " ABCDEFGHIJKLMNOP ", "ABCDEFGHIJKLMNOP"}, // 16 characters: trimmed, never cut
        {Produto, 1, "   ", "   "},
        {Produto, 2, "ABC", "ABC"},
        {Fornece, 1, "7", "0000000007"},
        {Fornece, 1, "   ", ""},
        {Fornece, 0, "7 ", "7 "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.codigo) + " " + std::to_string(c.tipo) + " " +
                     std::to_string(c.parametro));
        // All three flags are reset before each case, so one case's setting cannot leak into the
        // next.
        blnZerarClientes = blnZerarProduto = blnZerarFornece = 0;
        switch (c.tipo) {
        case Cliente:
            blnZerarClientes = c.parametro;
            EXPECT_EQ(Kilmo::Zerar_Cliente_str(c.codigo), c.esperado);
            break;
        case Produto:
            blnZerarProduto = c.parametro;
            EXPECT_EQ(Kilmo::Zerar_Produto_str(c.codigo), c.esperado);
            break;
        case Fornece:
            blnZerarFornece = c.parametro;
            EXPECT_EQ(Kilmo::Zerar_Fornece_str(c.codigo), c.esperado);
            break;
        }
    }
}

// Only a single character is replaced; a longer or empty one leaves the text unchanged. The text
// is trimmed first, so "   " gives an empty result rather than "xxx".
TEST_F(FormatoKilmoTexto, TirarESubstituirCaracteres) {
    const struct {
        const char *texto, *caracter, *substituto, *esperado;
    } casos[] = {
        {"AB*C*", "*", "%", "AB%C%"}, {"AB*C*", "**", "%", "AB*C*"}, {"AB*C*", "", "%", "AB*C*"},
        {"a.b", ".", "", "ab"},       {"a.b", ".", "<>", "a<>b"},    {"   ", " ", "x", ""},
        {"", "*", "%", ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Kilmo::Tirar_Letras_e_Substituir_str(c.texto, c.caracter, c.substituto), c.esperado)
            << c.texto;
    }
    EXPECT_EQ(Kilmo::Tirar_Espacos_str(" a b ", " "), "ab");
    EXPECT_EQ(Kilmo::Tirar_Espacos_str("a-b-c", "-"), "abc");
    EXPECT_EQ(Kilmo::Tirar_Espacos_str("   ", " "), "");
}

TEST_F(FormatoKilmoTexto, TirarZerosEsquerda) {
    const struct {
        const char *texto, *caracter, *esperado;
    } casos[] = {
        {"000123", "0", "123"}, {"000", "0", ""}, {"0100", "0", "100"},
        {"123", "0", "123"},    {"  ", "0", ""},  {"xx9", "x", "9"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Kilmo::Tirar_Zeros_Esquerda_str(c.texto, c.caracter), c.esperado) << c.texto;
}

// Matching ignores case, and palavra is written back in upper case. The text is trimmed before
// matching but the result is not trimmed again, which is why removing "Select" leaves a leading
// blank.
TEST_F(FormatoKilmoTexto, TirarPalavras) {
    const struct {
        const char *texto, *palavra, *substituta, *esperado, *palavraDepois;
    } casos[] = {
        {"Select Distinct Codigo", "distinct", "", "Select  Codigo", "DISTINCT"},
        {"select * from T", "Select", "", " * from T", "SELECT"},
        {"Clientes.Codigo, clientes.Nome", "Clientes.", "", "Codigo, Nome", "CLIENTES."},
        {"aaaa", "aa", "a", "aa", "AA"}, // the replacement is never looked at again
        {"abc", "", "x", "abc", ""},
        {"  ", "x", "y", "", "X"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        QString palavra = c.palavra;
        EXPECT_EQ(Kilmo::Tirar_Palavras_str(c.texto, palavra, c.substituta), c.esperado);
        EXPECT_EQ(palavra, c.palavraDepois);
    }
}

// Tira_Enter_Texto_str turns each CR and LF into a blank without trimming. Tira_Letras_dos_Numeros
// keeps only digits plus the characters given in its second argument.
TEST_F(FormatoKilmoTexto, LimpezasSimples) {
    EXPECT_EQ(Kilmo::TiraPontos(" 21.1 "), "211");
    EXPECT_EQ(Kilmo::TiraPontos("2.1.1"), "211");
    EXPECT_EQ(Kilmo::Tira_Enter_Texto_str("a\r\nb"), "a  b");
    EXPECT_EQ(Kilmo::Tira_Enter_Texto_str("\na\r"), " a ");
    EXPECT_EQ(Kilmo::Tira_Letras_dos_Numeros("12-34/5", "-"), "12-345");
    EXPECT_EQ(Kilmo::Tira_Letras_dos_Numeros("PT 5.0", ""), "50");
    EXPECT_EQ(Kilmo::Inverte_Texto("Ação"), "oãçA");
    EXPECT_EQ(Kilmo::Inverte_Texto(""), "");
}

// The text is trimmed in place. A number comes back whole; otherwise the first two characters are
// dropped, so "1A23" gives "23" and "A" gives an empty result.
TEST_F(FormatoKilmoTexto, TiraPrimeirasDuasLetras) {
    const struct {
        const char *texto, *esperado, *textoDepois;
    } casos[] = {
        {" PT123456789 ", "123456789", "PT123456789"},
        {"123456789", "123456789", "123456789"}, // a number comes back as it is
        {"1A23", "23", "1A23"},
        {"A", "", "A"},
        {"", "", ""},
    };
    for (const auto& c : casos) {
        QString t = c.texto;
        EXPECT_EQ(Kilmo::Tira_Primeiras_DUAS_Letras(t), c.esperado) << c.texto;
        EXPECT_EQ(t, c.textoDepois);
    }
}

// The letter is upper-cased in place and counted regardless of case. A two-character argument
// counts nothing even where it occurs, so "an" in "Banana" gives 0.
TEST_F(FormatoKilmoTexto, ContaLetras) {
    const struct {
        const char *texto, *letra;
        int32_t esperado;
        const char* letraDepois;
    } casos[] = {
        {"Banana", "a", 3, "A"},
        {"Banana", " ", 0, " "},
        {"BANANA", "n", 2, "N"},
        {"Banana", "an", 0, "AN"},
    };
    for (const auto& c : casos) {
        QString letra = c.letra;
        EXPECT_EQ(Kilmo::ContaLetras_lng(c.texto, letra), c.esperado) << c.texto << c.letra;
        EXPECT_EQ(letra, c.letraDepois);
    }
}

// TiraAcentos maps accented letters to plain ones and each listed punctuation mark or symbol to
// "_". The SEPA and Barclays variants keep the punctuation of the third case and turn the symbols
// and "_" into blanks. All three leave "ý", "Å", the apostrophe and the tab alone.
TEST_F(FormatoKilmoTexto, TiraAcentos) {
    const struct {
        const char *texto, *nome, *banco;
    } casos[] = {
        {"Ação nº 5/2014", "Acao n_ 5_2014", "Acao n  5/2014"},
        {"ÃÁÀÂÄãáàâäÈÉÊËèéêëÌÍÎÏìíîïÓÒÔÕÖóòôõöÙÚÛÜùúûüÑñÇç",
         "AAAAAaaaaaEEEEeeeeIIIIiiiiOOOOOoooooUUUUuuuuNnCc",
         "AAAAAaaaaaEEEEeeeeIIIIiiiiOOOOOoooooUUUUuuuuNnCc"},
        {".,|/()?{}[];:-+<>", "_________________", ".,|/()?{}[];:-+<>"},
        {"!#$%&=«»@£§ºª^~*¨´`€\\\"", "______________________", "                      "},
        {"a_b", "a_b", "a b"},
        {"ýÅ' x9\t", "ýÅ' x9\t", "ýÅ' x9\t"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        QString t = QString::fromUtf8(c.texto);
        EXPECT_EQ(Kilmo::TiraAcentos(t), QString::fromUtf8(c.nome));
        EXPECT_EQ(t, QString::fromUtf8(c.nome)); // changed in place
        t = QString::fromUtf8(c.texto);
        EXPECT_EQ(Kilmo::TiraAcentosSEPA(t), QString::fromUtf8(c.banco));
        EXPECT_EQ(t, QString::fromUtf8(c.banco));
        t = QString::fromUtf8(c.texto);
        EXPECT_EQ(Kilmo::TiraAcentosBancoBarclays(t), QString::fromUtf8(c.banco));
    }
}

// Accented letters count here, while a blank, "_", "." or "ý" makes the result false; an empty
// text gives true.
TEST_F(FormatoKilmoTexto, VerConteudoAZ09) {
    const struct {
        const char* texto;
        bool esperado;
    } casos[] = {{"Ação1", true}, {"", true},   {"ABCxyz0189", true}, {"A B", false},
                 {"A_1", false},  {"ý", false}, {"1.5", false}};
    for (const auto& c : casos)
        EXPECT_EQ(Kilmo::VerConteudoAZ09(QString::fromUtf8(c.texto)), c.esperado) << c.texto;
}
