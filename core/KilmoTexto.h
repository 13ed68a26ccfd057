#pragma once
// Kilmo: code padding by the company's parameters and the cleaning of texts
// for codes, search patterns, file names and bank files.
#include <QString>
#include <cstdint>

namespace Kilmo {

// Client, product and supplier codes padded on the left with "0" to 10, 15
// and 10 characters when the company's parameter (blnZerarClientes,
// blnZerarProduto, blnZerarFornece) is 1, otherwise exactly as typed. A blank
// client or supplier code gives an empty text, a blank product code itself.
QString Zerar_Cliente_str(const QString& strCodigoCliente);
QString Zerar_Produto_str(const QString& strCodigoProduto);
QString Zerar_Fornece_str(const QString& strCodigoFornece);

// The text without every strTipoEspaco (one character); a blank text gives "".
QString Tirar_Espacos_str(const QString& strString, const QString& strTipoEspaco);
// Every strTipoCaracter (one character) replaced; a blank text gives "".
QString Tirar_Letras_e_Substituir_str(const QString& strString, const QString& strTipoCaracter,
                                      const QString& strTipoCaracterSubstituir);
// The text without its leading run of strTipoCaracter; a text that does not
// begin with it comes back unchanged; a blank text gives "".
QString Tirar_Zeros_Esquerda_str(const QString& strString, const QString& strTipoCaracter);
// Every occurrence of the word (any case, left to right, not overlapping)
// replaced; strPalavra is left upper-cased. An empty word changes nothing.
QString Tirar_Palavras_str(const QString& strString, QString& strPalavra,
                           const QString& strPalavraSubstituta);
// The account code trimmed and without its dots ("2.1.1" gives "211").
QString TiraPontos(const QString& strContaCP);
// Each carriage return and each line feed becomes a space.
QString Tira_Enter_Texto_str(const QString& strTexto);
// Only the digits and the exception character, in order.
QString Tira_Letras_dos_Numeros(const QString& strConteudo, const QString& strExcepcao);
// strConteudo is trimmed; a two-letter prefix ("PT123456789") is removed; a
// text that begins with a number comes back (trimmed) unchanged.
QString Tira_Primeiras_DUAS_Letras(QString& strConteudo);
// How many characters equal the letter, both upper-cased; strLetra_a_Contar
// is left upper-cased. 0 for a blank letter.
int32_t ContaLetras_lng(const QString& strTexto, QString& strLetra_a_Contar);
// The characters in reverse order.
QString Inverte_Texto(const QString& strTexto);
// Accented letters to plain ones and punctuation to "_", in place and as the
// result; blnApenasAcentos has no effect.
QString TiraAcentos(QString& strTexto, bool blnApenasAcentos = false);
// True when every character is a digit or a letter (accented letters count).
bool VerConteudoAZ09(const QString& strValue);
// Accented letters to plain ones and the symbols that bank files refuse to a
// space, in place and as the result.
QString TiraAcentosBancoBarclays(QString& strTexto);
QString TiraAcentosSEPA(QString& strTexto);

} // namespace Kilmo
