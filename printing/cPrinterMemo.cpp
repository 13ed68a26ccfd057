// cPrinter: measuring, fitting a text into a hole, boxed characters and the
// memo paragraphs.
#include "core/EDivFormato.h"
#include "core/Sessao.h"
#include "core/TextoMoeda.h"
#include "printing/cPrinter.h"

#include <cmath>

using impressao::VsPrinter;

namespace {
// Reads a variant as a number. An invalid or null variant is refused, and a string is trimmed
// before it is parsed. The return value, not out, tells whether a number was found, and m uses it
// to choose box mode or paragraph mode.
bool numeroVar(const QVariant& v, double& out)
{
    if (!v.isValid() || v.isNull()) return false;
    bool ok = false;
    out = (v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok));
    return ok;
}
} // namespace

// Measures with the control's current font and converts the twips to mm. Returns 0 when no control
// is attached.
float cPrinter::WidthOfString(const QString& strToSee)
{
    if (!mvPrinter) return 0;
    mvPrinter->setTextMeasure(strToSee);
    return ConvertTWmm(mvPrinter->TextMeasureWidth());
}

float cPrinter::HeightOfString(const QString& strToSee)
{
    if (!mvPrinter) return 0;
    mvPrinter->setTextMeasure(strToSee);
    return ConvertTWmm(mvPrinter->TextMeasureHeight());
}

// The hole's size is converted from mm to twips and rounded, so 10 mm becomes 567. The margins are
// then set so that the printable area is a hole-sized box at the page's corner, and
// ParagraphHeight measures wrapping inside that width. The margins and print position are saved
// first and put back before returning.
QString cPrinter::FitMemoToHole(const QString& strMemo, int32_t HoleHeight, int32_t HoleWidth, QString& RestoDaString,
                                bool PoeTresPontinhosNoFim, bool blnNaoSeparaPalavras, float LineDistance)
{
    RestoDaString.clear();
    if (!mvPrinter) return QString();
    const double altura = std::nearbyint(double(ConvertmmTW(HoleHeight)));
    const double largura = std::nearbyint(double(ConvertmmTW(HoleWidth)));
    const double t = mvPrinter->MarginTop, b = mvPrinter->MarginBottom, l = mvPrinter->MarginLeft,
                 rr = mvPrinter->MarginRight, x = mvPrinter->CurrentX, y = mvPrinter->CurrentY;
    // This zeroes the top and left margins; the bottom and right margins are set from the hole on
    // the next lines.
    mvPrinter->MarginTop = mvPrinter->MarginBottom = mvPrinter->MarginLeft = mvPrinter->MarginRight = 0;
    mvPrinter->MarginBottom = mvPrinter->PageHeight - altura;
    mvPrinter->MarginRight = mvPrinter->PageWidth - largura;
    mvPrinter->CurrentX = mvPrinter->CurrentY = 0;
    // A zero LineDistance keeps the control's current spacing.
    if (LineDistance != 0)
        mvPrinter->setLineSpacing(EDiv::CurToSQL(Moeda::fromDouble(double(LineDistance))) + QStringLiteral("mm"));
    QString resultado;
    auto cabe = [&](const QString& s) { return mvPrinter->ParagraphHeight(s) <= altura; };
    // If the whole text fits, it is returned as it is and the rest stays empty.
    if (cabe(strMemo)) {
        resultado = strMemo;
    } else if (!blnNaoSeparaPalavras) {
        const QString fim = PoeTresPontinhosNoFim ? QStringLiteral("...") : QString();
        bool achou = false;
        // Tries the longest prefix first, shrinking one character at a time, with "..." appended
        // when asked. The first prefix that fits wins, and the characters after it become the
        // rest. If not even one character fits, the result is empty and the whole text is the
        // rest.
        for (qsizetype n = strMemo.size(); n >= 1; --n) {
            const QString candidato = strMemo.left(n) + fim;
            if (cabe(candidato)) {
                resultado = candidato;
                if (n < strMemo.size()) RestoDaString = strMemo.mid(n);
                achou = true;
                break;
            }
        }
        if (!achou) RestoDaString = strMemo;
    } else {
        // In word mode the text is split at spaces and words are taken while the joined text still
        // fits. Each remaining word goes into the rest with a space in front, so for "aa bb cc"
        // with only "aa bb" fitting, the rest is " cc".
        QVariantList palavras;
        EDiv::FastStripString(strMemo, QStringLiteral(" "), palavras);
        QString tomadas;
        for (int i = 0; i < palavras.size(); ++i) {
            const QString w = palavras[i].toString();
            const QString teste = tomadas.isEmpty() && i == 0 ? w : tomadas + QLatin1Char(' ') + w;
            if (!cabe(teste)) {
                for (int k = i; k < palavras.size(); ++k) RestoDaString += QLatin1Char(' ') + palavras[k].toString();
                break;
            }
            tomadas = teste;
        }
        resultado = tomadas;
    }
    mvPrinter->MarginTop = t;
    mvPrinter->MarginBottom = b;
    mvPrinter->MarginLeft = l;
    mvPrinter->MarginRight = rr;
    mvPrinter->CurrentX = x;
    mvPrinter->CurrentY = y;
    return resultado;
}

// Draws a check box with a white fill, then restores the caller's brush and pen styles and
// colours. When Value is set, the two diagonals are inset by Folga on every side. For example,
// Y=10, X=20, a 4×4 box and Folga 0.5 give lines from (10.5,20.5) to (13.5,23.5) and from
// (13.5,20.5) to (10.5,23.5).
void cPrinter::PrintCheckBox(bool Value, float Y, float X, float BoxHeight, float BoxWidth, bool PrintOutLine,
                             int16_t GrossRisco, int16_t GrossCaixa, float Folga)
{
    if (!mvPrinter) return;
    const int32_t bs = mvPrinter->BrushStyle, ps = mvPrinter->PenStyle;
    const uint32_t bc = mvPrinter->BrushColor, pc = mvPrinter->PenColor;
    PFill(1, 0, 0xFFFFFF, 0, 0.1);
    if (PrintOutLine) pBox(Y, X, BoxWidth, BoxHeight, GrossCaixa, 0, 0);
    if (Value) {
        pLine(Y + Folga, X + Folga, Y + BoxHeight - Folga, X + BoxWidth - Folga, GrossRisco);
        pLine(Y + BoxHeight - Folga, X + Folga, Y + Folga, X + BoxWidth - Folga, GrossRisco);
    }
    mvPrinter->BrushStyle = bs;
    mvPrinter->BrushColor = bc;
    mvPrinter->PenStyle = ps;
    mvPrinter->PenColor = pc;
}

namespace {
// Removes every thousands and decimal separator of the session. When a separator is not set, ","
// or "." is used in its place.
QString semSeparadores(QString s)
{
    const QString mil = strSepMilhares.isEmpty() ? QStringLiteral(",") : strSepMilhares;
    const QString dec = strSepDecimal.isEmpty() ? QStringLiteral(".") : strSepDecimal;
    s.remove(mil);
    s.remove(dec);
    return s;
}
} // namespace

// Centres each character in its own hole of width WidthBuracos, placing holes DistChar apart. With
// "R", sngCol is the right edge of the last hole: for "123" at 50 with DistChar 5 and width 4, '3'
// goes in 46–50, '2' in 41–45 and '1' in 36–40. With "L", sngCol is the left edge of the first
// hole. Any other direction prints nothing. The caller's Sentido is uppercased.
void cPrinter::PrintStringNosBuracos(const QString& strToPrint, float sngLinha, float sngCol, float DistChar,
                                     float WidthBuracos, QString& Sentido, bool TiraSeparadores)
{
    QString texto = strToPrint.trimmed();
    if (texto.isEmpty()) return;
    Sentido = Sentido.toUpper();
    if (TiraSeparadores) texto = semSeparadores(texto);
    double a = sngCol;
    if (Sentido == QLatin1String("R")) {
        for (qsizetype i = texto.size() - 1; i >= 0; --i) {
            c(QString(texto[i]), sngLinha, a - WidthBuracos, a);
            a -= DistChar;
        }
    } else if (Sentido == QLatin1String("L")) {
        for (qsizetype i = 0; i < texto.size(); ++i) {
            c(QString(texto[i]), sngLinha, a, a + WidthBuracos);
            a += DistChar;
        }
    }
}

void cPrinter::PrintGruposNosBuracos(const QString& strToPrint, int16_t NumDigGrupo, float sngLinha, float sngCol,
                                     float DistChar, float DistGrupos, bool TiraSeparadores, int16_t NumDecimais,
                                     float DistGruposDec, bool FiltraZeros, bool ParentesisNeg)
{
    if (strToPrint.isEmpty()) return;
    // The sign and the zero test come from the parsed value, with "," removed and "." taken as the
    // decimal mark. The minus sign is stripped from the text only when separators are stripped.
    const Moeda valor = Texto_Para_Moeda(strToPrint, QStringLiteral(","), QStringLiteral("."));
    const bool negativo = valor.toDouble() < 0;
    if (FiltraZeros && valor.toDouble() == 0) return;
    QString texto = strToPrint;
    if (TiraSeparadores) {
        texto = semSeparadores(texto);
        if (negativo) texto.remove(QLatin1Char('-'));
    }
    // groups, right to left
    QStringList grupos;
    bool primeiroDecimal = false;
    QString atual;
    bool decimalFechado = NumDecimais <= 0;
    // Cuts groups from the right. The first NumDecimais characters form the decimal group, then
    // groups of NumDigGrupo follow. For example, "1234567.89" with separators stripped, 2 decimals
    // and groups of 3 gives "89", "567", "234", "1".
    for (qsizetype i = texto.size() - 1; i >= 0; --i) {
        atual.prepend(texto[i]);
        if (!decimalFechado && atual.size() == NumDecimais) {
            grupos << atual;
            atual.clear();
            decimalFechado = true;
            primeiroDecimal = true;
        } else if (NumDigGrupo > 0 && atual.size() == NumDigGrupo) {
            grupos << atual;
            atual.clear();
        }
    }
    if (!atual.isEmpty()) grupos << atual;
    double a = sngCol;
    // ")" is printed just right of sngCol. "(" joins the leftmost group, so it takes a hole of its
    // own.
    if (negativo && ParentesisNeg) {
        L(QStringLiteral(")"), sngLinha, a - 0.5, {}, {}, false, true);
        if (!grupos.isEmpty()) grupos.last().prepend(QLatin1Char('('));
    }
    QString direita = QStringLiteral("R");
    // Each group is right-aligned at a. The next group starts DistGruposDec to the left after the
    // decimal group, and DistGrupos to the left otherwise. These steps do not depend on how many
    // digits a group has, so they must cover a whole group and its gap.
    for (int g = 0; g < grupos.size(); ++g) {
        PrintStringNosBuracos(grupos[g], sngLinha, float(a), DistChar, DistChar, direita, true);
        a -= (g == 0 && primeiroDecimal) ? DistGruposDec : DistGrupos;
    }
}

int32_t cPrinter::m(const QVariant& StringToPrint, double Y, double X, const QVariant& height, const QVariant& Width,
                    int32_t Align, bool Fil, const QVariant& LineDistance, bool SetIndentFirstToZero,
                    bool DevolvePosYCerta)
{
    if (!mvPrinter) return 0;
    double alt = 0;
    // Box mode, chosen when a height is given. The text goes through L with its line set to Y plus
    // the height, and with Align as the memo alignment. The caller's TextAlign is restored
    // afterwards.
    if (numeroVar(height, alt)) {
        const int32_t guardado = mvPrinter->TextAlign;
        mvPrinter->TextAlign = Align;
        L(StringToPrint, float(Y + alt), float(X), Width, height, Fil, true, Align);
        mvPrinter->TextAlign = guardado;
        // The print position after a boxed text: below its wrapped lines,
        // never below the box.
        double w = 0;
        if (numeroVar(Width, w) && w > 0) {
            const double esq = mvPrinter->MarginLeft, dir = mvPrinter->MarginRight, recuo = mvPrinter->IndentFirst;
            mvPrinter->MarginLeft = 0;
            mvPrinter->MarginRight = mvPrinter->PageWidth - ConvertmmTW(w);
            if (SetIndentFirstToZero) mvPrinter->IndentFirst = 0;
            // Example: Y=20 mm, a 10 mm box and text that wraps to 12 mm. The height is clamped to
            // 567 twips, so CurrentY becomes MarginTop + 1134 + 567.
            const double h = std::min(mvPrinter->ParagraphHeight(StringToPrint.toString()), double(ConvertmmTW(alt)));
            mvPrinter->MarginLeft = esq;
            mvPrinter->MarginRight = dir;
            mvPrinter->IndentFirst = recuo;
            mvPrinter->CurrentY = mvPrinter->MarginTop + ConvertmmTW(Y) + h;
        }
    } else {
        // Paragraph mode. Without a width, the column runs from X to the right margin. CurrentY is
        // placed one text height above Y, so Y is the bottom of the first line. The margins are
        // narrowed to the column so that Paragraph wraps and flows over pages inside it.
        const QString texto = StringToPrint.toString();
        const double H = mvPrinter->TextHeight(texto);
        double largura, w = 0;
        if (numeroVar(Width, w)) largura = ConvertmmTW(w);
        else largura = mvPrinter->PageWidth - mvPrinter->MarginLeft - mvPrinter->MarginRight - ConvertmmTW(X);
        const double esqGuardada = mvPrinter->MarginLeft, dirGuardada = mvPrinter->MarginRight;
        const int32_t alinhGuardado = mvPrinter->TextAlign;
        mvPrinter->CurrentX = esqGuardada + ConvertmmTW(X);
        mvPrinter->CurrentY = mvPrinter->MarginTop + ConvertmmTW(Y) - H;
        mvPrinter->MarginLeft = mvPrinter->CurrentX;
        mvPrinter->MarginRight = mvPrinter->PageWidth - (esqGuardada + ConvertmmTW(X) + largura);
        // While Paragraph runs, mMemoEmCurso is set and mMemoPosX holds the column's left edge in
        // rounded twips. The cell is captured before printing, in mm.
        mMemoPosX = std::nearbyint(esqGuardada + ConvertmmTW(X));
        mvPrinter->TextAlign = Align;
        mMemoEmCurso = true;
        double ld;
        if (numeroVar(LineDistance, ld)) mvPrinter->setLineSpacing(Moeda_Para_Texto_Ponto(ld) + QStringLiteral("mm"));
        if (SetIndentFirstToZero) mvPrinter->IndentFirst = 0;
        Adiciona_Celula_Excel(texto, float(X), float(Y), impressao::classeAlinhamento(Align));
        mvPrinter->Paragraph(texto);
        mMemoEmCurso = false;
        mvPrinter->MarginLeft = esqGuardada;
        mvPrinter->TextAlign = alinhGuardado;
        mvPrinter->MarginRight = dirGuardada;
    }
    // The result is CurrentY in mm, rounded. It is measured from the page top, or from the top
    // margin when DevolvePosYCerta is set. For example, CurrentY 2268 with MarginTop 567 gives 40
    // or 30.
    double y = mvPrinter->CurrentY;
    if (DevolvePosYCerta) y -= mvPrinter->MarginTop;
    return int32_t(std::nearbyint(double(ConvertTWmm(y))));
}
