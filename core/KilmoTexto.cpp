/*
 * Pads codes according to company parameters and cleans texts character by character. Every accent
 * and symbol replacement comes from one table built once, on first use, in trocas(). Each entry
 * holds one column for file names and one for bank files. trocaCaracteres picks a column through a
 * member pointer, so TiraAcentos and the bank variants share one loop and differ only in the
 * column they pass.
 */
#include "core/KilmoTexto.h"

#include "core/ConversaoTexto.h"
#include "core/EDivFormato.h"
#include "core/Sessao.h"

#include <QHash>

using ConversaoTexto::apara;
using ConversaoTexto::emBranco;

namespace {

// A blank code returns before the parameter is checked: an empty text when brancoDaVazio,
// otherwise the blank input itself. Padding to largura happens only when parametro is exactly 1.
QString zerarCodigo(const QString& codigo, int16_t parametro, int16_t largura, bool brancoDaVazio) {
    if (emBranco(codigo)) return brancoDaVazio ? QString() : codigo;
    if (parametro != 1) return codigo;
    QString caracter;
    return EDiv::Zerar(codigo, largura, caracter, true);
}

// Replacement of each character by the accent-removal operations: for file
// names (`nome`) and for bank files (`banco`, a null character meaning kept).
struct Troca {
    // A null QChar in either column means the character stays as it is.
    QChar nome, banco;
};

const QHash<QChar, Troca>& trocas() {
    // The lambda runs once, so later calls reuse the same table.
    static const QHash<QChar, Troca> tabela = [] {
        QHash<QChar, Troca> t;
        const struct {
            char16_t letra;
            const char16_t* acentuadas;
        } letras[] = {{u'A', u"ÃÁÀÂÄ"}, {u'a', u"ãáàâä"}, {u'E', u"ÈÉÊË"},  {u'e', u"èéêë"}, {u'I', u"ÌÍÎÏ"},
                      {u'i', u"ìíîï"},  {u'O', u"ÓÒÔÕÖ"}, {u'o', u"óòôõö"}, {u'U', u"ÙÚÛÜ"}, {u'u', u"ùúûü"},
                      {u'N', u"Ñ"},     {u'n', u"ñ"},     {u'C', u"Ç"},     {u'c', u"ç"}};
        // An accented letter maps to the same plain letter in both columns. For example, 'Ã' and
        // 'ä' both become 'A' or 'a'.
        for (const auto& l : letras)
            for (QChar c : QString::fromUtf16(l.acentuadas))
                t.insert(c, {QChar(l.letra), QChar(l.letra)});
        // Symbols that bank files keep, and those they turn into a space.
        for (QChar c : QStringView(u".,|/()?{}[];:-+<>"))
            t.insert(c, {QChar(u'_'), QChar()});
        // These symbols become '_' in file names and a space in bank files. The set above keeps
        // its symbols in bank files.
        for (QChar c : QStringView(u"!#$%&=«»@£§ºª^~*¨´`€\\\""))
            t.insert(c, {QChar(u'_'), QChar(u' ')});
        // '_' is kept in file names but becomes a space in bank files.
        t.insert(QChar(u'_'), {QChar(), QChar(u' ')});
        return t;
    }();
    return tabela;
}

// Writes through each QChar reference, so the caller's text changes in place, and then returns
// that text. A character with no entry, or with a null entry in the chosen column, is left alone.
QString trocaCaracteres(QString& texto, QChar Troca::*coluna) {
    const auto& tabela = trocas();
    for (QChar& c : texto) {
        auto it = tabela.constFind(c);
        if (it != tabela.cend() && !((*it).*coluna).isNull()) c = (*it).*coluna;
    }
    return texto;
}

// Only the ASCII digits count, not other Unicode digits.
bool digito(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

namespace Kilmo {

QString Zerar_Cliente_str(const QString& strCodigoCliente) {
    return zerarCodigo(strCodigoCliente, blnZerarClientes, 10, true);
}

QString Zerar_Produto_str(const QString& strCodigoProduto) {
    return zerarCodigo(strCodigoProduto, blnZerarProduto, 15, false);
}

QString Zerar_Fornece_str(const QString& strCodigoFornece) {
    return zerarCodigo(strCodigoFornece, blnZerarFornece, 10, true);
}

QString Tirar_Espacos_str(const QString& strString, const QString& strTipoEspaco) {
    return Tirar_Letras_e_Substituir_str(strString, strTipoEspaco, QString());
}

QString Tirar_Letras_e_Substituir_str(const QString& strString, const QString& strTipoCaracter,
                                      const QString& strTipoCaracterSubstituir) {
    if (emBranco(strString)) return {};
    // The character to remove must be exactly one character long, otherwise the text comes back
    // unchanged. The replacement may be empty, which is how Tirar_Espacos_str deletes.
    if (strTipoCaracter.size() != 1) return strString;
    QString r;
    for (QChar c : strString)
        r += c == strTipoCaracter[0] ? strTipoCaracterSubstituir : QString(c);
    return r;
}

QString Tirar_Zeros_Esquerda_str(const QString& strString, const QString& strTipoCaracter) {
    if (emBranco(strString)) return {};
    if (strTipoCaracter.size() != 1) return strString;
    qsizetype i = 0;
    // "000123" with "0" gives "123", and "000" gives "".
    while (i < strString.size() && strString[i] == strTipoCaracter[0])
        ++i;
    return strString.mid(i);
}

QString Tirar_Palavras_str(const QString& strString, QString& strPalavra,
                           const QString& strPalavraSubstituta) {
    // The word is upper-cased before the blank check, so the caller's text is changed even when
    // strString is blank.
    strPalavra = strPalavra.toUpper();
    if (emBranco(strString)) return {};
    const qsizetype n = strPalavra.size();
    if (n == 0) return strString;
    QString r;
    for (qsizetype p = 0; p < strString.size();) {
        // After a match the scan skips the whole word. So "aaa" with "aa" matches once at 0 and
        // keeps the last 'a'.
        if (strString.mid(p, n).toUpper() == strPalavra) {
            r += strPalavraSubstituta;
            p += n;
        } else {
            r += strString[p++];
        }
    }
    return r;
}

QString TiraPontos(const QString& strContaCP) {
    return apara(strContaCP).remove(u'.');
}

QString Tira_Enter_Texto_str(const QString& strTexto) {
    QString r = strTexto;
    for (QChar& c : r)
        if (c == u'\r' || c == u'\n') c = u' ';
    return r;
}

QString Tira_Letras_dos_Numeros(const QString& strConteudo, const QString& strExcepcao) {
    QString r;
    for (QChar c : strConteudo)
        if (digito(c) || QString(c) == strExcepcao) r += c;
    return r;
}

QString Tira_Primeiras_DUAS_Letras(QString& strConteudo) {
    strConteudo = apara(strConteudo);
    // When ConversaoTexto::deTexto accepts the first two characters, the trimmed text is returned
    // whole. Otherwise those two are dropped.
    if (ConversaoTexto::deTexto(strConteudo.left(2))) return strConteudo;
    return strConteudo.mid(2);
}

int32_t ContaLetras_lng(const QString& strTexto, QString& strLetra_a_Contar) {
    if (emBranco(strLetra_a_Contar)) return 0;
    strLetra_a_Contar = strLetra_a_Contar.toUpper();
    int32_t n = 0;
    for (QChar c : strTexto)
        if (QString(c).toUpper() == strLetra_a_Contar) ++n;
    return n;
}

QString Inverte_Texto(const QString& strTexto) {
    QString r = strTexto;
    std::reverse(r.begin(), r.end());
    return r;
}

QString TiraAcentos(QString& strTexto, bool /*blnApenasAcentos*/) {
    return trocaCaracteres(strTexto, &Troca::nome);
}

bool VerConteudoAZ09(const QString& strValue) {
    for (QChar c : strValue) {
        if (digito(c)) continue;
        // Works on a one-character copy so that TiraAcentos does not change strValue. Punctuation
        // turns into '_' and fails the letter test. An empty text gives true.
        QString copia(c);
        const QChar simples = TiraAcentos(copia)[0];
        if (!((simples >= u'A' && simples <= u'Z') || (simples >= u'a' && simples <= u'z'))) return false;
    }
    return true;
}

QString TiraAcentosBancoBarclays(QString& strTexto) {
    return trocaCaracteres(strTexto, &Troca::banco);
}

QString TiraAcentosSEPA(QString& strTexto) {
    return TiraAcentosBancoBarclays(strTexto);
}

} // namespace Kilmo
