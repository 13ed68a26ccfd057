// cPrinter::PrintMemoRTF: a rich text printed in an area of the page, each
// stretch in its own font, size, bold, italic, underline, strike-through,
// colour and paragraph alignment, flowing over as many pages as it needs.
// The rich text is read by a small reader of our own that keeps those
// formatting runs and passes over everything else (pictures, style sheets,
// document information, unknown destinations).
#include "printing/cPrinter.h"
#include "printing/LeitorRTF.h"

#include <QStringDecoder>
#include <cmath>

namespace impressao {

namespace {
struct Estado {
    bool negrito = false, italico = false, sublinhado = false, riscado = false;
    int fonte = -1;
    int meiosPontos = 24;
    int cor = 0;
    int alinhamento = 0; // 0 left, 1 right, 2 centre
    bool saltar = false;
    int ucSaltar = 1;
};

// Only consulted for the first control word of a group (see the check on primeira), so the same
// word later in a group is not a skip.
bool destinoIgnorado(const QString& p)
{
    static const QStringList ignorados = {
        "stylesheet", "info", "pict", "header", "footer", "headerl", "headerr", "headerf", "footerl", "footerr",
        "footerf", "object", "generator", "listtable", "listoverridetable", "rsidtbl", "xmlnstbl", "themedata",
        "colorschememapping", "latentstyles", "datastore", "fldinst", "bkmkstart", "bkmkend", "field", "shp",
        "shpinst", "nonshppict", "footnote", "annotation", "filetbl", "revtbl", "pgdsctbl", "mmathPr"};
    return ignorados.contains(p);
}
} // namespace

// One pass over the characters with a stack of states and a stack of destinations. Text reaching
// the Texto destination is appended to doc.texto, and a new run (with its start offset) is
// recorded only when the formatting differs from the last run's. Input that does not begin with
// "{\rtf" after trimming gives an empty document.
DocumentoRTF lerRTF(const QString& rtf)
{
    DocumentoRTF doc;
    if (!rtf.trimmed().startsWith(QLatin1String("{\\rtf"))) return doc;
    // Parallel vectors: entry i has the name fontes[i] and the number numerosFontes[i]. With a
    // duplicate number the first entry wins in nomeDaFonte.
    std::vector<QString> fontes;     // by font number
    std::vector<int> numerosFontes;  // the numbers, in table order
    std::vector<uint32_t> cores;     // by colour number
    std::vector<Estado> pilha{Estado()};
    enum class Destino { Texto, Fontes, Cores, Saltar };
    std::vector<Destino> destinos{Destino::Texto};
    QString nomeFonte;
    int numeroFonte = -1;
    int r = 0, g = 0, b = 0;
    // True from a '{' until the next character or control, so a destination word is recognised
    // only at the very start of its group.
    bool inicioGrupo = false;
    int saltarCaracteres = 0;
    // \'hh escapes are single bytes in this code page, decoded one byte at a time.
    auto decoder = QStringDecoder("windows-1252");

    // An unknown or unset number gives an empty name, which the loop after parsing fills in.
    auto nomeDaFonte = [&](int n) -> QString {
        for (size_t i = 0; i < numerosFontes.size(); ++i)
            if (numerosFontes[i] == n) return fontes[i];
        return QString();
    };
    // Stores the pending entry only when an \f number was seen, then clears it for the next entry.
    auto fimFonte = [&] {
        if (numeroFonte < 0) return;
        numerosFontes.push_back(numeroFonte);
        fontes.push_back(nomeFonte.trimmed());
        numeroFonte = -1;
        nomeFonte.clear();
    };
    // Called with one character at a time from plain text, so in the font table a ";" arrives
    // alone and closes the entry, while any other character is added to the font's name.
    auto emitir = [&](const QString& s) {
        if (destinos.back() == Destino::Saltar || s.isEmpty()) return;
        if (destinos.back() == Destino::Fontes) {
            if (s == QLatin1String(";")) fimFonte();
            else nomeFonte += s;
            return;
        }
        if (destinos.back() != Destino::Texto) return;
        const Estado& e = pilha.back();
        RunRTF atual;
        atual.fonte = nomeDaFonte(e.fonte);
        // Integer division: \fs23 gives 11 points.
        atual.tamanho = e.meiosPontos / 2;
        atual.negrito = e.negrito;
        atual.italico = e.italico;
        atual.sublinhado = e.sublinhado;
        atual.riscado = e.riscado;
        // A \cf beyond the colour table (or negative) gives colour 0.
        atual.cor = (e.cor >= 0 && size_t(e.cor) < cores.size()) ? cores[size_t(e.cor)] : 0;
        atual.alinhamento = e.alinhamento;
        // Example: bold "ab" then bold "c" stay one run; a following plain "d" opens a run with
        // inicio 3.
        if (doc.runs.empty() || !doc.runs.back().mesmoFormato(atual)) {
            atual.inicio = int(doc.texto.size());
            doc.runs.push_back(atual);
        }
        doc.texto += s;
    };

    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = rtf[i];
        if (c == QLatin1Char('{')) {
            pilha.push_back(pilha.back());
            destinos.push_back(destinos.back());
            inicioGrupo = true;
            continue;
        }
        // A font entry still open at its group's end is stored here. The root state is never
        // popped, so an extra '}' leaves the base state in place.
        if (c == QLatin1Char('}')) {
            if (destinos.back() == Destino::Fontes) fimFonte(); // an entry without its ";"
            if (pilha.size() > 1) {
                pilha.pop_back();
                destinos.pop_back();
            }
            inicioGrupo = false;
            continue;
        }
        // Raw line breaks in the source carry no text; only \par, \line or an escaped line break
        // produce "\r\n".
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) continue;
        if (c != QLatin1Char('\\')) {
            inicioGrupo = false;
            if (saltarCaracteres > 0) {
                --saltarCaracteres;
                continue;
            }
            // Each ';' in the colour table stores the collected red, green and blue packed with
            // red lowest: \red255\green0\blue0; becomes 0x0000FF. Numbers then count from 0 in
            // table order.
            if (destinos.back() == Destino::Cores && c == QLatin1Char(';')) {
                // the first entry, usually empty, is the automatic colour 0
                cores.push_back(uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16));
                r = g = b = 0;
                continue;
            }
            emitir(QString(c));
            continue;
        }
        // a control word or symbol
        if (i + 1 >= n) break;
        const QChar s = rtf[i + 1];
        if (!s.isLetter()) {
            ++i;
            if (s == QLatin1Char('*')) {
                destinos.back() = Destino::Saltar;
            } else if (s == QLatin1Char('\'') && i + 2 < n) {
                bool ok;
                const int v = rtf.mid(i + 1, 2).toInt(&ok, 16);
                i += 2;
                if (saltarCaracteres > 0) {
                    --saltarCaracteres;
                } else if (ok) {
                    const char ch = char(v);
                    emitir(decoder.decode(QByteArray(&ch, 1)));
                }
            } else if (s == QLatin1Char('~')) {
                emitir(QString(QChar(0xA0)));
            } else if (s == QLatin1Char('\\') || s == QLatin1Char('{') || s == QLatin1Char('}')) {
                emitir(QString(s));
            } else if (s == QLatin1Char('\r') || s == QLatin1Char('\n')) {
                // A backslash followed by a line break counts as a paragraph break.
                emitir(QStringLiteral("\r\n"));
            }
            inicioGrupo = false;
            continue;
        }
        // A control word is a run of letters, then an optional number with a leading '-', then one
        // optional space that is swallowed. Example: "\fs28 Hi" gives palavra "fs", param 28, and
        // parsing resumes at 'H'.
        qsizetype j = i + 1;
        while (j < n && rtf[j].isLetter()) ++j;
        const QString palavra = rtf.mid(i + 1, j - i - 1);
        bool temParam = false;
        int param = 0;
        qsizetype k = j;
        if (k < n && (rtf[k] == QLatin1Char('-') || rtf[k].isDigit())) {
            ++k;
            while (k < n && rtf[k].isDigit()) ++k;
            param = rtf.mid(j, k - j).toInt();
            temParam = true;
        }
        if (k < n && rtf[k] == QLatin1Char(' ')) ++k;
        // k - 1 because the loop's ++i moves on to k.
        i = k - 1;
        const bool primeira = inicioGrupo;
        inicioGrupo = false;
        Estado& e = pilha.back();
        if (primeira && destinoIgnorado(palavra)) {
            destinos.back() = Destino::Saltar;
            continue;
        }
        if (palavra == QLatin1String("fonttbl")) {
            destinos.back() = Destino::Fontes;
            continue;
        }
        if (palavra == QLatin1String("colortbl")) {
            destinos.back() = Destino::Cores;
            continue;
        }
        // Inside the colour table only red, green and blue matter; other words are dropped.
        if (destinos.back() == Destino::Cores) {
            if (palavra == QLatin1String("red")) r = param;
            else if (palavra == QLatin1String("green")) g = param;
            else if (palavra == QLatin1String("blue")) b = param;
            continue;
        }
        // Inside the font table only \f (the entry's number) matters; words such as \fnil are
        // different words and are dropped.
        if (destinos.back() == Destino::Fontes) {
            if (palavra == QLatin1String("f")) {
                numeroFonte = param;
                nomeFonte.clear();
            }
            continue;
        }
        // "\b" and "\b1" switch on, "\b0" switches off.
        const bool liga = !temParam || param != 0;
        if (palavra == QLatin1String("par") || palavra == QLatin1String("line")) emitir(QStringLiteral("\r\n"));
        else if (palavra == QLatin1String("tab")) emitir(QStringLiteral("\t"));
        else if (palavra == QLatin1String("b")) e.negrito = liga;
        else if (palavra == QLatin1String("i")) e.italico = liga;
        else if (palavra == QLatin1String("ul")) e.sublinhado = liga;
        else if (palavra == QLatin1String("ulnone")) e.sublinhado = false;
        else if (palavra == QLatin1String("strike")) e.riscado = liga;
        else if (palavra == QLatin1String("fs")) e.meiosPontos = param > 0 ? param : 24;
        else if (palavra == QLatin1String("f")) e.fonte = param;
        else if (palavra == QLatin1String("cf")) e.cor = param;
        else if (palavra == QLatin1String("ql") || palavra == QLatin1String("qj")) e.alinhamento = 0;
        else if (palavra == QLatin1String("qr")) e.alinhamento = 1;
        else if (palavra == QLatin1String("qc")) e.alinhamento = 2;
        else if (palavra == QLatin1String("pard")) e.alinhamento = 0;
        else if (palavra == QLatin1String("plain")) {
            const int f = e.fonte;
            const int al = e.alinhamento;
            e = Estado();
            e.fonte = f;
            e.alinhamento = al;
        } else if (palavra == QLatin1String("uc")) e.ucSaltar = param;
        else if (palavra == QLatin1String("u")) {
            emitir(QString(QChar(char16_t(param < 0 ? param + 65536 : param))));
            saltarCaracteres = e.ucSaltar;
        }
        // any other control word is passed over
    }
    // a blank font name: "Times New Roman" for the first run, the previous run's after that
    for (size_t x = 0; x < doc.runs.size(); ++x)
        if (doc.runs[x].fonte.trimmed().isEmpty())
            doc.runs[x].fonte = x == 0 ? QStringLiteral("Times New Roman") : doc.runs[x - 1].fonte;
    // Runs are ordered by inicio and cover doc.texto from the first run's start to the end.
    return doc;
}

} // namespace impressao

// PosX, PosY, MaxWidth, MaxHeight and LineDistance are in millimetres and are converted to twips.
// The printer's margins are narrowed to the area so TextRun wraps and breaks pages inside it, then
// restored. The result is the final vertical position in millimetres. With no printer it returns
// 0; with blank text it returns the current position and prints nothing.
float cPrinter::PrintMemoRTF(const QString& TextRTF, float PosY, float PosX, float& MaxWidth, float& MaxHeight,
                             const QVariant& LineDistance)
{
    if (!mvPrinter) return 0;
    const impressao::DocumentoRTF doc = impressao::lerRTF(TextRTF);
    if (doc.texto.trimmed().isEmpty() || doc.runs.empty()) return ConvertTWmm(mvPrinter->CurrentY);
    mMemoRTFEmCurso = true;
    const double x = ConvertmmTW(PosX), y = ConvertmmTW(PosY);
    // MaxHeight and MaxWidth are references, so the caller gets them back in twips. A zero height
    // takes mY(), and a zero width runs from x to mX().
    MaxHeight = MaxHeight != 0 ? ConvertmmTW(MaxHeight) : ConvertmmTW(mY());
    MaxWidth = MaxWidth != 0 ? ConvertmmTW(MaxWidth) : float(ConvertmmTW(mX()) - x);
    mvPrinter->CurrentX = x;
    mvPrinter->CurrentY = y;
    const double l = mvPrinter->MarginLeft, r = mvPrinter->MarginRight, t = mvPrinter->MarginTop,
                 b = mvPrinter->MarginBottom;
    mvPrinter->MarginLeft = x;
    // The right margin is chosen so the printable width equals MaxWidth; the bottom margin
    // likewise leaves MaxHeight below y.
    mvPrinter->MarginRight = mvPrinter->PageWidth - mvPrinter->MarginLeft - MaxWidth;
    mvPrinter->MarginTop = y;
    mvPrinter->MarginBottom = mvPrinter->PageHeight - MaxHeight - y;
    mvPrinter->IndentFirst = 0;
    // The area's margins, colour and line spacing are kept in members while mMemoRTFEmCurso is
    // true.
    mRTFMargemEsq = mvPrinter->MarginLeft;
    mRTFMargemDir = mvPrinter->MarginRight;
    mRTFMargemSup = mvPrinter->MarginTop;
    mRTFMargemInf = mvPrinter->MarginBottom;
    mCorAntesRTF = mvPrinter->TextColor;
    double ld;
    bool okLd = false;
    // A numeric LineDistance in mm is passed as an exact spacing in twips with the "tw" suffix;
    // missing or non-numeric values give "100".
    if (LineDistance.isValid() && !LineDistance.isNull()) ld = LineDistance.toDouble(&okLd);
    if (!okLd) mvPrinter->setLineSpacing(QStringLiteral("100"));
    else mvPrinter->setLineSpacing(QString::number(double(ConvertmmTW(ld))) + QStringLiteral("tw"));
    mRTFEntrelinha = mvPrinter->LineSpacing();
    const impressao::RunRTF& primeiro = doc.runs.front();
    PFont(primeiro.fonte, primeiro.tamanho, primeiro.negrito, primeiro.italico, primeiro.sublinhado);
    // Maps the run alignment (0 left, 1 right, 2 centre) to 0, 2, 1; out-of-range values are
    // clamped first.
    static const int classe[] = {0, 2, 1};
    // The whole plain text is added once, with the first run's alignment.
    Adiciona_Celula_Excel(doc.texto, PosX, PosY, classe[std::clamp(primeiro.alinhamento, 0, 2)]);
    for (size_t k = 0; k < doc.runs.size(); ++k) {
        const impressao::RunRTF& run = doc.runs[k];
        PFont(run.fonte, run.tamanho, run.negrito, run.italico, run.sublinhado);
        mRTFFonteNome = run.fonte;
        mRTFFonteTamanho = run.tamanho;
        mRTFFonteNegrito = run.negrito;
        mRTFFonteItalico = run.italico;
        mRTFFonteSublinhado = run.sublinhado;
        mRTFFonteRiscado = run.riscado;
        mvPrinter->FontStrikethru = run.riscado;
        PColor(int32_t(run.cor));
        mCorRTF = run.cor;
        // A run's text ends where the next run begins, or at the end of the text for the last run.
        const int fim = k + 1 < doc.runs.size() ? doc.runs[k + 1].inicio : int(doc.texto.size());
        QString texto = doc.texto.mid(run.inicio, fim - run.inicio);
        // TextAlign codes by alignment: left 9, right 8, centre 7.
        static const int codigos[] = {9, 8, 7};
        if (run.alinhamento >= 0 && run.alinhamento <= 2) mvPrinter->TextAlign = codigos[run.alinhamento];
        // Removes a single leading '\r' or '\n' from the run's text before printing.
        if (texto.startsWith(QLatin1Char('\r')) || texto.startsWith(QLatin1Char('\n'))) texto.remove(0, 1);
        if (!texto.isEmpty()) mvPrinter->TextRun(texto);
    }
    // Restores the margins and text colour saved before printing the area.
    mvPrinter->MarginLeft = l;
    mvPrinter->MarginRight = r;
    mvPrinter->MarginTop = t;
    mvPrinter->MarginBottom = b;
    mvPrinter->TextColor = mCorAntesRTF;
    mMemoRTFEmCurso = false;
    return ConvertTWmm(mvPrinter->CurrentY);
}
