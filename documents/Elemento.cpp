// The element renderer of every section, and the page-total lists.
#include "documents/PrintDoc_2004.h"

#include "core/Calculos.h"
#include "core/ConversaoTexto.h"
#include "core/EDivExtenso.h"
#include "core/EDivFormato.h"
#include "core/FicheirosBD.h"
#include "core/KilmoNumeroData.h"
#include "core/Sessao.h"
#include "core/TextoMoeda.h"
#include "pricing/KilmoCambio.h"
#include "printing/Barras.h"
#include "printing/cPrinter.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>

namespace documentos {

//                                 name          barcode memo                          processed words  drawings table  dateopt obscflag
const RegraSeccao kCabecalho{"Cabeçalhos",          0, RegraSeccao::Memo::Caixa4mm, false, true,  true,  true,  true,  false};
// Line sections lift barcodes 3 units (deslocBarras -3), defer memo elements instead of boxing
// them and read obsc as a flag. Linhas B differs from Linhas A only in drawing its drawing
// elements.
const RegraSeccao kLinhasA{"Linhas A",             -3, RegraSeccao::Memo::Adiada,   false, false, false, true,  true,  true};
const RegraSeccao kLinhasB{"Linhas B",             -3, RegraSeccao::Memo::Adiada,   false, false, true,  true,  true,  true};
const RegraSeccao kRodape{"Rodapé",                 0, RegraSeccao::Memo::Caixa4mm, true,  true,  true,  true,  true,  false};
// Same as kLinhasA, except images come only from the command path and the yyyy-MM-dd date option
// is ignored.
const RegraSeccao kLinhasAAntigo{"Linhas A",       -3, RegraSeccao::Memo::Adiada,   false, false, false, false, false, true};

namespace {
// The leading number of a text, "." as the decimal point ("" and text: 0).
QString numeroInicial(const QString& t)
{
    // Examples: "12.5kg" gives "12.5", " -3." gives "-3.", and "abc" or "" gives "0".
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const auto m = re.match(t);
    return m.hasMatch() ? m.captured(0).trimmed() : QStringLiteral("0");
}

// The number test of the program's number format: "." decimal point, ","
// thousands separator, an optional sign.
bool numerico(const QString& t)
{
    // "1,234.50" and "-12" pass. "1,23" and "12.3.4" fail, because a thousands group must be three
    // digits and only one point is allowed.
    static const QRegularExpression re(
        QStringLiteral("^\\s*[-+]?\\s*(\\d{1,3}(,\\d{3})+|\\d+)?(\\.\\d*)?\\s*$"));
    const QString s = t.trimmed();
    // The pattern also accepts "", a lone point or sign and "-.", so anything without a digit is
    // refused here.
    if (s.isEmpty() || s == u"." || s == u"-" || s == u"+") return false;
    if (std::none_of(s.cbegin(), s.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) return false;
    return re.match(s).hasMatch();
}

// Runs before every element. It is the same call desenhar makes before and after each shape.
void prelude(cPrinter& p)
{
    p.PFill(1, 0, kBranco, 0, 0.1);
}
} // namespace

// From the "[£]" marker on, the text is replaced by EDiv::Meses of the rounded number in the next
// three characters. For example, "Venc. [£]3 x" becomes "Venc. " plus EDiv::Meses(3, true), and
// the rest of the text is dropped. Without a number after the marker, the month number is 0.
QString marcaMes(const QString& valor)
{
    const qsizetype p = valor.indexOf(QStringLiteral("[£]"));
    if (p < 0) return valor;
    const int16_t n = int16_t(std::lround(numeroInicial(valor.mid(p + 3, 3)).toDouble()));
    return valor.left(p) + EDiv::Meses(n, true);
}

// Empty when there is no recordset, it is closed or at its end, or it lacks the element's column.
// Otherwise the value comes from the current row.
QString PrintDoc_2004::valorDados(const ElementoLayout& e, const db::Recordset* dados) const
{
    if (!dados || !dados->aberto() || dados->eof()) return QString();
    const int i = dados->indice(e.colunaDados());
    return i < 0 ? QString() : dados->texto(i);
}

// The value of a data element as a single line prints it; `suprimir` tells
// the zero test to apply.
QString PrintDoc_2004::textoDoValor(const ElementoLayout& e, QString valor, QString& Cambio, bool& suprimir,
                                    const RegraSeccao& regra) const
{
    // Non-numeric text comes back unchanged and is never suppressed. For a number, suppression is
    // decided before the separator check, so a number with blank separators keeps its raw text but
    // is still zero-tested.
    suprimir = false;
    if (!numerico(valor)) return valor;
    suprimir = e.NaoImpSeValorIgualZero == 1;
    if (e.sepmil.trimmed().isEmpty() || e.sepdec.trimmed().isEmpty()) return valor;
    // Thousands marks go first, so "1,234.5" is parsed as 1234.5.
    const QString limpo = valor.trimmed().remove(u',');
    // Up to four decimals the value goes through Moeda and FDNum. Beyond that it takes the
    // six-decimal exchange path and Formata_Texto_Valor.
    if (e.decimais <= 4) {
        Moeda v = Moeda::fromString(numeroInicial(limpo)).value_or(Moeda());
        if (e.converte()) v = Converte_Moeda(v, Cambio, QStringLiteral("-"));
        int32_t dec = e.decimais;
        int16_t alinh = 1, comp = 3;
        QString smil = e.sepmil, sdec = e.sepdec;
        QString t = EDiv::FDNum(v, dec, alinh, comp, smil, sdec).trimmed();
        // an amount wider than the 18-character field prints whole, every decimal kept
        const QString inteiro = ConversaoTexto::formata(ConversaoTexto::deMoeda(v), dec, smil, sdec);
        if (inteiro.size() > 18) t = inteiro;
        // no decimal mark without decimals
        if (dec <= 0 && t.endsWith(sdec)) t.chop(sdec.size());
        return t;
    }
    QVariant v = limpo;
    if (e.converte()) {
        const auto c = Kilmo::ConverteCambio_SEIS_Decimais(limpo, Cambio, QStringLiteral("-"));
        // When the six-decimal conversion fails, the value becomes 0.
        v = c ? QVariant(c->toString()) : QVariant(0);
    }
    // no thousands marks with five decimals or more
    QString t = Kilmo::Formata_Texto_Valor(v, e.decimais, false).trimmed();
    // The placeholder keeps the two swaps apart. With sepdec "," and sepmil ".", "1,234.5" becomes
    // "1#234.5", then "1#234,5", then "1.234,5".
    if (e.sepdec != strSepDecimal || e.sepmil != strSepMilhares) {
        t.replace(u',', u'#');
        t.replace(QStringLiteral("."), e.sepdec);
        t.replace(QStringLiteral("#"), e.sepmil);
    }
    Q_UNUSED(regra);
    return t;
}

// drawtype 1 is a box, 2 a line and 0 a circle; any other type draws nothing. ColorDesenho, unless
// blank or 16777215, is set as the fill between the two kBranco calls, so it reaches this shape's
// call alone.
void PrintDoc_2004::desenhar(const ElementoLayout& e, int16_t Y1, int16_t Y2, int16_t altura, int16_t centroY,
                             cPrinter& p) const
{
    p.PFill(1, 0, kBranco, 0, 0.1);
    const QString cor = e.ColorDesenho.trimmed();
    if (!cor.isEmpty() && cor != u"16777215") p.PFill(0, 0, int32_t(cor.toLongLong()), 0, 0.1);
    switch (e.drawtype) {
    case 1:
        p.pBox(Y1, e.x1, e.x2, altura, e.width, 0, 0);
        break;
    case 2:
        p.pLine(Y1, e.x1, Y2, e.x2, e.width);
        break;
    case 0:
        p.pCircle(centroY, e.x1, e.raio, e.width);
        break;
    default:
        break;
    }
    p.PFill(1, 0, kBranco, 0, 0.1);
}

// With daTabela, the stored image is read from PCampos by the element's id. When that is off or
// yields nothing, the path in command is loaded. Failing both, a null image is passed on.
void PrintDoc_2004::imprimirImagem(const ElementoLayout& e, int16_t y, cPrinter& p, bool daTabela) const
{
    QImage img;
    if (daTabela) {
        if (auto guardada = EDiv::GetImagemFromTable(ConnEmpresa, QStringLiteral("PCampos"), QStringLiteral("Imagem"),
                                                     QStringLiteral("ID=?"), {e.id}))
            img = *guardada;
    }
    if (img.isNull() && !e.command.trimmed().isEmpty()) img = QImage(e.command.trimmed());
    int16_t n = p.PNewImg(img);
    p.PDrawImg(n, y, e.x, {}, {}, 0);
}

// The first three characters of the data value are skipped, and at most 100 are kept. A blank code
// draws nothing.
void PrintDoc_2004::imprimirBarras(const ElementoLayout& e, const QString& valor, int16_t y, cPrinter& p) const
{
    const QString codigo = valor.mid(3, 100).trimmed();
    if (codigo.isEmpty()) return;
    // the two sizes the layout gives: a width of comprimento + 5 mm and a
    // height of half of comprimento + 2 mm
    const double largura = double(e.comprimento) + 5;
    // Example: comprimento 40 gives a width of 45 and a height of 22. Odd lengths round down
    // first, so 41 gives 46 by 22.
    const double altura = std::floor(double(e.comprimento) / 2) + 2;
    int16_t n = p.PNewImg(Barras::Code128(codigo, e.fname, e.fsize, largura, altura));
    int32_t a;
    // Layout codes 1 and 2 are exchanged for PDrawImg. Any other alignment draws no barcode.
    switch (e.align) {
    case 0: a = 0; break;
    case 1: a = 2; break;
    case 2: a = 1; break;
    default: return;
    }
    p.PDrawImg(n, y, e.x, {}, {}, a);
}

// A disabled element prints nothing. By tipo: 0 prints fieldid as literal text, 1 a data column, 2
// a drawing, 4 an image and 5 a date, a time or a page-total slot. Other types print nothing.
void PrintDoc_2004::Imprime_Elemento(const ElementoLayout& e, const db::Recordset* dados, int16_t y, cPrinter& p,
                                     QString& Cambio, const RegraSeccao& regra)
{
    if (!EDiv::IntToBool(e.enabled)) return;
    prelude(p);
    p.PFont(e.fname, e.fsize, e.fbold, e.fitalic, e.funderline);
    p.PColor(e.fcolor);

    // Align 0 is left from x across comprimento and 1 is right-aligned. Align 2 centres between x
    // - comprimento and x. Any other value prints nothing.
    auto colocar = [&](const QString& t) {
        switch (e.align) {
        case 0: p.L(t, y, e.x, double(e.comprimento), {}, false, true); break;
        case 1: p.r(t, y, e.x, double(e.comprimento), {}, false); break;
        case 2: p.c(t, y, double(e.x) - double(e.comprimento), double(e.x), {}, false); break;
        default: break;
        }
    };
    auto caixa4mm = [&](const QString& t) {
        // The box starts 4 units above y and is nlobs × 4 high, so nlobs 3 gives 12.
        p.m(t, int(y) - 4, e.x, double(e.nlobs) * 4, double(e.comprimento), 9, false, {}, true, false);
    };

    switch (e.tipo) {
    case 0:
        colocar(e.fieldid);
        return;
    case 1: {
        const QString bruto = valorDados(e, dados);
        // A fieldid starting with "'[#]" marks a barcode; its value bypasses all text formatting.
        if (e.fieldid.left(4) == u"'[#]") {
            imprimirBarras(e, bruto, int16_t(y + regra.deslocBarras), p);
            return;
        }
        const bool memo = regra.obscComoFlag ? EDiv::IntToBool(e.obsc) : e.obsc != 0;
        // Sections with unprocessed memos (Cabeçalhos) box the raw value. Rodapé reaches its box
        // only after month markers and dates are handled.
        if (memo && regra.memo == RegraSeccao::Memo::Caixa4mm && !regra.memoProcessado) {
            if (!bruto.trimmed().isEmpty()) caixa4mm(bruto);
            return;
        }
        QString valor = marcaMes(bruto.trimmed());
        // Text shaped yyyy-MM-dd… (ten or more characters, '-' at positions 4 and 7) is reprinted
        // as dd-MM-yyyy. It keeps yyyy-MM-dd only where the section honours FormataDataAnoMesDia
        // and the element sets it to 1.
        if (valor.size() >= 10 && valor[4] == u'-' && valor[7] == u'-') {
            if (const auto d = ConversaoTexto::lerData(valor))
                valor = d->toString(regra.datasComOpcao && e.FormataDataAnoMesDia == 1 ? QStringLiteral("yyyy-MM-dd")
                                                                                     : QStringLiteral("dd-MM-yyyy"));
        }
        // Under Memo::Adiada, memo elements print nothing here.
        if (memo) {
            if (regra.memo == RegraSeccao::Memo::Caixa4mm && !valor.trimmed().isEmpty()) caixa4mm(valor);
            return;
        }
        // Amounts in words need the section rule, extenso 1 and a numeric value. With convcamb
        // set, the amount is converted first; an empty result prints nothing.
        if (regra.extensoNoElemento && e.extenso == 1 && numerico(valor)) {
            QString W;
            const QString n = numeroInicial(valor.trimmed().remove(u','));
            if (!e.converte()) {
                W = EDiv::Extenso(n.toDouble(), Cambio);
            } else {
                const Moeda v = Converte_Moeda(Moeda::fromString(n).value_or(Moeda()), Cambio, QStringLiteral("-"));
                W = EDiv::Extenso(QVariant::fromValue(v), Cambio);
            }
            if (!W.trimmed().isEmpty()) caixa4mm(W);
            return;
        }
        bool suprimir = false;
        valor = textoDoValor(e, valor, Cambio, suprimir, regra);
        // The formatted text is parsed back, and a zero value prints nothing.
        if (suprimir && Texto_Para_Moeda(valor, QStringLiteral(","), QStringLiteral(".")) == Moeda()) return;
        colocar(valor);
        return;
    }
    case 2:
        if (regra.desenhosNoElemento) desenhar(e, e.y1, e.y2, e.y2, e.y1, p);
        return;
    case 4:
        imprimirImagem(e, y, p, regra.imagemDaTabela);
        return;
    case 5: {
        QString T;
        // special 0 prints the short system date and 1 the long system time. Special 2 records the
        // slot for page totals and prints empty text, as does any other value.
        if (e.special == 0) T = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
        else if (e.special == 1) T = QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat);
        else if (e.special == 2)
            Acumula_TotalPaginas(e.x, e.y, e.comprimento, e.align, e.fname, e.fsize, e.fbold, e.fitalic,
                                 e.funderline, e.fcolor);
        colocar(T);
        return;
    }
    default:
        return;
    }
}

// The box height is the first character's height times nlobs, plus 10%. For example, height 4 and
// nlobs 5 give 22. The result is whatever p.m returns.
int32_t PrintDoc_2004::Imprime_Memo(const ElementoLayout& e, const QString& texto, int16_t y, int32_t alinhamento,
                                    cPrinter& p)
{
    const QString t = marcaMes(texto);
    double h = double(p.HeightOfString(t.trimmed().left(1))) * e.nlobs;
    h = h + h * 10 / 100;
    return p.m(t, y, e.x, h, double(e.comprimento), alinhamento, false, {}, true, true);
}

// Each call appends one entry to all ten lists, joined by "<@>", so entry k of every list
// describes the same slot; after two calls X may read "10<@>50". The lists are cleared only on the
// first call while blnTotPag is false.
void PrintDoc_2004::Acumula_TotalPaginas(int16_t X, int16_t Y, float Comprimento, int16_t Align, const QString& FName,
                                         int16_t FSize, bool FBold, bool FItalic, bool FUnderline, int32_t FColor)
{
    if (!blnTotPag) {
        totPag = {};
        m_totPagEntradas = 0;
    }
    blnTotPag = true;
    auto juntar = [this](QString& lista, const QString& v) {
        if (m_totPagEntradas > 0) lista += QStringLiteral("<@>");
        lista += v;
    };
    auto booleano = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
    juntar(totPag.X, QString::number(X));
    juntar(totPag.Y, QString::number(Y));
    juntar(totPag.Comp, QString::number(double(Comprimento), 'g', 7));
    juntar(totPag.Align, QString::number(Align));
    juntar(totPag.FontName, FName);
    juntar(totPag.FontSize, QString::number(FSize));
    juntar(totPag.Bold, booleano(FBold));
    juntar(totPag.Italic, booleano(FItalic));
    juntar(totPag.Underline, booleano(FUnderline));
    juntar(totPag.Color, QString::number(FColor));
    ++m_totPagEntradas;
}

} // namespace documentos
