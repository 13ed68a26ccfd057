/*
 * Drives a VsPrinter control with positions and sizes given in millimetres, converting them to the
 * control's twips relative to its margins. init binds either a caller's control or the control of
 * an own WVSPrint preview, sets default margins, paper, orientation and font, and starts the
 * document. L, r and c then print left, right and centred text boxes and record each text as a
 * spreadsheet cell. Slots tied to the control's page, line and end signals restore margins and
 * fonts across page breaks. Show must come last: it ends the document, stamps page numbers and
 * sends the result to the exchange queue, e-mail, a PDF file, the preview or the printer.
 */
#include "printing/cPrinter.h"

#include "core/CaixaMensagem.h"
#include "core/EDivFormato.h"
#include "core/FicheirosBD.h"
#include "core/Sessao.h"
#include "printing/EnvioPDF.h"
#include "printing/FilaTCN.h"
#include "printing/Impressora.h"
#include "printing/WVSPrint.h"
#include "printing/WVSProcessando.h"
#include "printing/clsMSXML.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTime>
#include <cmath>

using impressao::VsPrinter;

namespace {
// Whole millimetres: the Single value rounded to the nearest, halves to even.
int32_t arredondaPar(float v) { return int32_t(std::nearbyint(double(v))); }

bool numero(const QVariant& v, double& out)
{
    if (!v.isValid() || v.isNull()) return false;
    bool ok = false;
    if (v.typeId() == QMetaType::QString) out = v.toString().trimmed().toDouble(&ok);
    else out = v.toDouble(&ok);
    return ok;
}

// Text of a printed value: null gives an empty string, and floating values use up to 15
// significant digits, so 0.1 prints as "0.1" and 1e20 as "1e+20".
QString textoDe(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return QString();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Base name of the running executable, used as the prefix of the spreadsheet capture file, with a
// fixed name when none can be found.
QString nomePrograma()
{
    const QString f = QCoreApplication::applicationFilePath();
    const QString n = f.isEmpty() ? QString() : QFileInfo(f).completeBaseName();
    return n.isEmpty() ? QStringLiteral("WTarvoTmn") : n;
}

// Snapshot of the six margins taken at the start of L, r and c. repor writes them back at the end,
// so whatever changes margins in between, including the page slots below, does not outlast the
// call.
struct MargensGuardadas {
    double l, r, b, f, h, t;
    explicit MargensGuardadas(const VsPrinter& vp)
        : l(vp.MarginLeft), r(vp.MarginRight), b(vp.MarginBottom), f(vp.MarginFooter), h(vp.MarginHeader),
          t(vp.MarginTop)
    {
    }
    void repor(VsPrinter& vp) const
    {
        vp.MarginLeft = l;
        vp.MarginRight = r;
        vp.MarginBottom = b;
        vp.MarginFooter = f;
        vp.MarginHeader = h;
        vp.MarginTop = t;
    }
};
} // namespace

cPrinter::cPrinter() = default;

// Leaves the image list with a single null entry and destroys the preview window if one was
// created.
cPrinter::~cPrinter()
{
    mImagens.assign(1, QImage());
    if (mFrmPreview) {
        mFrmPreview->close();
        delete mFrmPreview;
        mFrmPreview = nullptr;
    }
}

// ---------------------------------------------------------------- properties

QVariant cPrinter::JumpLine() const { return m_jumpLine ? QVariant(ConvertTWmm(*m_jumpLine)) : QVariant(); }
// Both line properties are kept in twips and read back in mm; an unset one reads as an invalid
// QVariant.
QVariant cPrinter::InicialLine() const { return m_inicialLine ? QVariant(ConvertTWmm(*m_inicialLine)) : QVariant(); }

namespace {
// A line property written in mm and kept in twips; a value that is not a
// number leaves it unchanged.
bool definirLinha(std::optional<float>& alvo, const QVariant& mm)
{
    // An invalid or null value unsets the line, which for the jump line turns off the check in
    // mvPrinter_ControlaSalto. A non-number returns false and keeps the old value.
    double v;
    if (!mm.isValid() || mm.isNull()) {
        alvo.reset();
        return true;
    }
    if (!numero(mm, v)) return false;
    alvo = cPrinter::ConvertmmTW(v);
    return true;
}
} // namespace

bool cPrinter::setJumpLine(const QVariant& mm) { return definirLinha(m_jumpLine, mm); }
bool cPrinter::setInicialLine(const QVariant& mm) { return definirLinha(m_inicialLine, mm); }

// ---------------------------------------------------------------- document

void cPrinter::ligar(VsPrinter* vp)
{
    // Every connection from the previous control to this object is dropped first, so its signals
    // no longer reach the page slots after the switch.
    if (mvPrinter) disconnect(mvPrinter, nullptr, this, nullptr);
    mvPrinter = vp;
    if (!vp) return;
    // a control of the caller's that goes away leaves the object without one
    connect(vp, &QObject::destroyed, this, [this, vp] {
        // Compared with vp so that the destruction of a control already replaced by a later ligar
        // does not clear the current one.
        if (mvPrinter == vp) mvPrinter = nullptr;
    });
    connect(vp, &VsPrinter::InicioPagina, this, &cPrinter::mvPrinter_InicioPagina);
    connect(vp, &VsPrinter::FimPagina, this, &cPrinter::mvPrinter_FimPagina);
    connect(vp, &VsPrinter::NovaLinha, this, &cPrinter::mvPrinter_ControlaSalto);
    connect(vp, &VsPrinter::FimDocumento, this, &cPrinter::mvPrinter_FimDocumento);
}

// Returns false on success; each failure shows a message and returns true. The steps run in order:
// bind the control, set defaults, paper, custom size, orientation, then StartDoc.
bool cPrinter::init(VsPrinter* VPrinter, const QString& Nome, int16_t MODAL, QString& PrtScreen, const QVariant& POri,
                    const QVariant& PPaper, bool PhisicalPage, const QVariant& PageHeight, const QVariant& PageWidth)
{
    // Clears the exchange and RTF memo flags left over from a previous document on this object.
    mComunicacaoTCN = false;
    mMemoRTFEmCurso = false;
    // No printer installed is no failure: the preview and PDF work without one.
    Inicia_XML_Excel();
    // An empty choice is written back to the caller as "S", the preview route.
    if (PrtScreen.trimmed().isEmpty()) PrtScreen = QStringLiteral("S");
    auto falha = [](const QString& descricao) {
        CaixaMensagem::mostrar(QStringLiteral("Impressão de Documentos.\r") + descricao, QStringLiteral("critico"));
        return true;
    };
    // Without a caller's control, an own preview window is created once and reused by later init
    // calls. mPreviewProprio records which case holds, and Show and Wait use the window and the
    // progress display only in the own case.
    if (!VPrinter) {
        if (!mFrmPreview) mFrmPreview = new WVSPrint();
        mFrmPreview->setWindowTitle(Nome);
        ligar(mFrmPreview->VP);
        mPreviewProprio = true;
    } else {
        ligar(VPrinter);
        mPreviewProprio = false;
    }
    mNomeDocumento = Nome;
    mvPrinter->Device = m_deviceName;
    mvPrinter->ShowProgress = true;
    mvPrinter->DocName = Nome;
    // Any value other than "S" turns preview off, so Show later prints directly instead of opening
    // the window.
    if (PrtScreen != QLatin1String("S")) {
        mPreview = false;
        mvPrinter->Preview = false;
    } else {
        mPreview = true;
    }
    // Runs after ligar because SetMargens does nothing without a control: top 6.5, left 6.5,
    // bottom 0, right 7, header and footer 0 mm.
    SetMargens(6.5, 6.5, 0, 7, 0, 0);
    mModal = MODAL;
    mvPrinter->PhysicalPage = PhisicalPage;
    double v;
    if (PPaper.isValid() && !PPaper.isNull()) {
        if (!numero(PPaper, v)) return falha(QStringLiteral("Tamanho de papel inválido."));
        // The paper code is truncated to an integer, so 9.7 selects 9.
        mvPrinter->setPaperSize(int32_t(v));
    }
    const bool temAltura = PageHeight.isValid() && !PageHeight.isNull();
    const bool temLargura = PageWidth.isValid() && !PageWidth.isNull();
    // Giving either dimension selects custom paper size 256 and then requires both as positive
    // numbers, so a height of 297 with a null width fails.
    if (temAltura || temLargura) {
        mvPrinter->setPaperSize(256);
        double a = 0, l = 0;
        if (!numero(PageHeight, a) || !numero(PageWidth, l) || a <= 0 || l <= 0)
            return falha(QStringLiteral("A altura e a largura da página têm de ser indicadas, em milímetros."));
        mvPrinter->PageHeight = ConvertmmTW(a);
        mvPrinter->PageWidth = ConvertmmTW(l);
    }
    if (POri.isValid() && !POri.isNull()) {
        if (!numero(POri, v)) return falha(QStringLiteral("Orientação inválida."));
        mvPrinter->setOrientation(int32_t(v));
    }
    // Captured after the margins are set; the page slots put MarginLeft back to this value at
    // every page start and end.
    mMargemEsqInicial = mvPrinter->MarginLeft;
    // Runs after paper size and orientation are final, so an unset or zero jump line becomes the
    // full page height in twips.
    if (!m_jumpLine || *m_jumpLine == 0) m_jumpLine = float(mvPrinter->PageHeight);
    mvPrinter->FontName = QStringLiteral("Times New Roman");
    mvPrinter->FontSize = 8;
    mvPrinter->FontBold = mvPrinter->FontItalic = mvPrinter->FontUnderline = mvPrinter->FontStrikethru = false;
    if (!mvPrinter->StartDoc()) return falha(QStringLiteral("Não foi possível iniciar o documento."));
    return false;
}

void cPrinter::numerarPaginas(const OpcoesShow& o)
{
    // Runs after EndDoc, so the page count is final. Each page is revisited in an overlay, and the
    // preview is put back on page 1 at the end.
    const int total = mvPrinter->PageCount();
    if (m_numeraPaginas) {
        for (int i = 1; i <= total; ++i) {
            mvPrinter->setPreviewPage(i);
            mvPrinter->StartOverlay(i);
            // Zeroed before mY() is read, so the default line sits 5 mm above the page height less
            // the top, header and footer margins. With 3 pages, page 2 reads "Página: 2 / 3",
            // right-aligned to end 1 mm inside the printable width.
            mvPrinter->MarginBottom = 0;
            const QString nums = QString::number(i) + QStringLiteral(" / ") + QString::number(total);
            if (m_numPosX == 0 && m_numPosY == 0) r(QStringLiteral("Página: ") + nums, mY() - 5, mX());
            else r(m_numCaption + nums, m_numPosY, m_numPosX);
            mvPrinter->EndOverlay();
        }
        mvPrinter->setPreviewPage(1);
        return;
    }
    // Without own numbering, the configured entries are used. Each setting is a list split on
    // "<@>"; entry j takes the j-th item of every list, or an empty string where a list is
    // shorter.
    if (!o.ConfDoc_PrintPageCount) return;
    const QString sep = QStringLiteral("<@>");
    const QStringList xs = o.ConfDoc_TotPag_X.split(sep), ys = o.ConfDoc_TotPag_Y.split(sep),
                      comps = o.ConfDoc_TotPag_Comp.split(sep), aligns = o.ConfDoc_TotPagAlign.split(sep),
                      nomes = o.ConfDoc_TotPagFontName.split(sep), tams = o.ConfDoc_TotPagFontSize.split(sep),
                      negs = o.ConfDoc_TotPag_Bold.split(sep), itals = o.ConfDoc_TotPag_Italic.split(sep),
                      subs = o.ConfDoc_TotPag_Underline.split(sep), cores = o.ConfDoc_TotPag_Color.split(sep);
    auto item = [](const QStringList& l, int j) { return j < l.size() ? l[j] : QString(); };
    // Accepts "true" or "false" in any case, or a number where nonzero means true. Anything else
    // is an invalid QVariant, which PFont leaves unapplied.
    auto booleano = [](const QString& s) -> QVariant {
        const QString t = s.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        bool ok;
        const double d = t.toDouble(&ok);
        return ok ? QVariant(d != 0) : QVariant();
    };
    // An entry recorded again with the same values (a field of a line, once
    // for every line) would print over itself: it is stamped once.
    std::vector<int> entradas;
    QSet<QString> vistas;
    for (int j = 0; j < xs.size(); ++j) {
        // The ten items are joined with a NUL character, so different splits such as "1","23" and
        // "12","3" give different keys.
        const QString chave = QStringList{item(xs, j), item(ys, j), item(comps, j), item(aligns, j), item(nomes, j),
                                          item(tams, j), item(negs, j), item(itals, j), item(subs, j), item(cores, j)}
                                  .join(QChar(0));
        if (!vistas.contains(chave)) {
            vistas.insert(chave);
            entradas.push_back(j);
        }
    }
    for (int i = 1; i <= total; ++i) {
        mvPrinter->setPreviewPage(i);
        mvPrinter->StartOverlay(i);
        for (const int j : entradas) {
            bool ok;
            const int cor = item(cores, j).trimmed().toInt(&ok);
            if (ok) PColor(cor);
            const double tam = item(tams, j).trimmed().toDouble(&ok);
            // The name is sent as invalid only when the list has no item j, keeping the current
            // font; an item that exists but is empty is sent as an empty name.
            PFont(item(nomes, j).isEmpty() && j >= nomes.size() ? QVariant() : QVariant(item(nomes, j)),
                  ok ? QVariant(tam) : QVariant(), booleano(item(negs, j)), booleano(item(itals, j)),
                  booleano(item(subs, j)));
            bool okX, okY, okW, okA;
            const double x = item(xs, j).trimmed().toDouble(&okX), y = item(ys, j).trimmed().toDouble(&okY);
            const double w = item(comps, j).trimmed().toDouble(&okW);
            const int alinh = item(aligns, j).trimmed().toInt(&okA);
            // Entries without a numeric x, y or alignment print nothing, though the colour and
            // font set above for them stay in force.
            if (!okX || !okY || !okA) continue;
            const QString texto = QString::number(i) + QStringLiteral(" / ") + QString::number(total);
            // Alignment 0 prints left from x with dots on cut text; 1 prints right-aligned ending
            // at x; 2 centres in the width w ending at x, and only when w is numeric. Other codes
            // print nothing.
            if (alinh == 0) L(texto, y, x, okW ? QVariant(w) : QVariant(), {}, false, true);
            else if (alinh == 1) r(texto, y, x, okW ? QVariant(w) : QVariant(), {}, false);
            else if (alinh == 2 && okW) c(texto, y, x - w, x, {}, false);
        }
        mvPrinter->EndOverlay();
    }
    mvPrinter->setPreviewPage(1);
}

// Returns true on success; on failure the control's error text is shown and false is returned.
bool cPrinter::exportarPDF(const QString& caminho)
{
    QString erro;
    if (mvPrinter->ExportarPDF(caminho, erro)) return true;
    CaixaMensagem::mostrar(QStringLiteral("Não foi possível exportar o documento para PDF.\r\n") + erro
                               + QStringLiteral("\r\nVerifique o nome e a pasta do ficheiro."),
                           QStringLiteral("critico"));
    return false;
}

bool cPrinter::Show(bool Maximize, int32_t ZoomMode, bool EndDoc)
{
    OpcoesShow o;
    o.Maximize = Maximize;
    o.ZoomMode = ZoomMode;
    o.EndDoc = EndDoc;
    return Show(o);
}

// Returns false without a control. EndDoc runs before numbering so page counts are final. The
// first matching route wins: exchange queue, e-mail, named PDF file, own preview, SoEmail, then
// the printer.
bool cPrinter::Show(OpcoesShow& o)
{
    if (!mvPrinter) return false;
    if (o.EndDoc) mvPrinter->EndDoc();
    numerarPaginas(o);
    bool ok = true;
    if (mComunicacaoTCN) {
        ok = Exporta_PDF_Temp(mvPrinter->DocName);
        Grava_XML_Excel();
    } else if (!o.strEmailDestino.isEmpty()) {
        QString nome = o.strNomeFicheiro.trimmed().isEmpty() ? mvPrinter->DocName : o.strNomeFicheiro;
        ok = Envia_PDF_Email(o.strEmailDestino, nome);
        // The name actually used, which is the document name when none was given, is written back
        // to the caller. This route returns early and skips the capture-file removal below.
        o.strNomeFicheiro = nome;
        if (mFrmPreview) mFrmPreview->hide();
        return ok;
    } else if (!o.strNomeFicheiro.isEmpty()) {
        ok = exportarPDF(o.strNomeFicheiro);
    } else if (mPreview && mPreviewProprio) {
        if (o.Maximize) {
            // The zoom mode is applied only together with maximising.
            mFrmPreview->setWindowState(mFrmPreview->windowState() | Qt::WindowMaximized);
            mvPrinter->setZoomMode(o.ZoomMode);
        }
        Grava_XML_Excel();
        // The window needs the capture path for its spreadsheet export.
        mFrmPreview->setFileNameExcel(mFicheiroXML);
        if (!o.SoEmail) {
            // mModal 1 blocks in exec until the window closes; any other value shows the window
            // and returns at once.
            if (mModal == 1) mFrmPreview->exec();
            else mFrmPreview->show();
        }
    } else if (o.SoEmail) {
        if (mFrmPreview) mFrmPreview->hide();
    } else {
        Grava_XML_Excel();
        QString erro;
        ok = impressao::imprimir(*mvPrinter, false, mFrmPreview, erro);
        if (!ok && !erro.isEmpty())
            CaixaMensagem::mostrar(QStringLiteral("Não foi possível imprimir o documento.\r\n") + erro,
                                   QStringLiteral("critico"));
        if (mFrmPreview) mFrmPreview->hide();
    }
    // The capture file is kept only for an own preview shown with mModal 0 and preview on, since
    // that window may still export it; in every other case that reaches here it is deleted.
    if (!mFicheiroXML.isEmpty() && QFile::exists(mFicheiroXML) && !(mPreviewProprio && mModal == 0 && mPreview))
        QFile::remove(mFicheiroXML);
    return ok;
}

void cPrinter::PNP()
{
    if (mvPrinter) mvPrinter->NewPage();
}

// Only closes the progress window; the document in the control is not touched here.
void cPrinter::Abort() { WVSProcessando::fechar(); }

// Called by the document code as it goes. Returns false once the user has cancelled, closing the
// progress window, and true whenever there is no own preview or ShowProgress is off.
bool cPrinter::Wait()
{
    if (mvPrinter && mvPrinter->ShowProgress && mPreviewProprio) {
        const bool continuar = WVSProcessando::ActInfo(
            QStringLiteral("Imprimindo Página ") + QString::number(mvPrinter->CurrentPage()), mNomeDocumento);
        if (!continuar) {
            WVSProcessando::fechar();
            return false;
        }
    }
    return true;
}

// processEvents lets the close and deletion of the progress window be handled before the caller
// continues.
void cPrinter::mvPrinter_FimDocumento()
{
    if (mvPrinter && mvPrinter->ShowProgress && mPreviewProprio) {
        WVSProcessando::fechar();
        QCoreApplication::processEvents();
    }
}

// Printable width in twips: page width less the left and right margins, or 0 without a control.
double cPrinter::mXTW() const
{
    return mvPrinter ? mvPrinter->PageWidth - (mvPrinter->MarginLeft + mvPrinter->MarginRight) : 0;
}

// ---------------------------------------------------------------- page flow

void cPrinter::mvPrinter_ControlaSalto()
{
    // Skipped while mvPrinter_FimPagina runs, so lines printed by PageEnd handlers do not
    // re-trigger it. Once CurrentY passes the jump line, the current font is saved for the next
    // page and the bottom margin is raised so the page ends at the jump line. For example, a page
    // height of 16000 twips with a jump line of 15000 gives MarginBottom 1000.
    if (!m_jumpLine || mFimPaginaEmCurso) return;
    if (mvPrinter->CurrentY > *m_jumpLine) {
        mSaltoFonteNome = mvPrinter->FontName;
        mSaltoFonteTamanho = mvPrinter->FontSize;
        mSaltoFonteNegrito = mvPrinter->FontBold;
        mSaltoFonteItalico = mvPrinter->FontItalic;
        mSaltoFonteSublinhado = mvPrinter->FontUnderline;
        mvPrinter->MarginBottom = mvPrinter->PageHeight - *m_jumpLine;
    }
}

void cPrinter::mvPrinter_FimPagina()
{
    // Set for the whole handler so mvPrinter_ControlaSalto ignores lines printed from PageEnd
    // handlers.
    mFimPaginaEmCurso = true;
    if (mMemoRTFEmCurso) mvPrinter->TextColor = mCorAntesRTF;
    // PageEnd handlers see the initial left margin; a running memo then gets its own indent back
    // for the rest of its text.
    mvPrinter->MarginLeft = mMargemEsqInicial;
    emit PageEnd(mvPrinter->CurrentPage());
    if (mMemoEmCurso) {
        mvPrinter->MarginLeft = mMemoPosX;
        mvPrinter->CurrentX = mMemoPosX;
    }
    mFimPaginaEmCurso = false;
}

void cPrinter::mvPrinter_InicioPagina()
{
    mvPrinter->MarginLeft = mMargemEsqInicial;
    emit PageBegin(mvPrinter->CurrentPage());
    // Once any jump has saved a font, every later page start reapplies the font saved at the most
    // recent jump.
    if (!mSaltoFonteNome.trimmed().isEmpty()) {
        mvPrinter->FontName = mSaltoFonteNome;
        mvPrinter->FontSize = mSaltoFonteTamanho;
        mvPrinter->FontBold = mSaltoFonteNegrito;
        mvPrinter->FontItalic = mSaltoFonteItalico;
        mvPrinter->FontUnderline = mSaltoFonteSublinhado;
    }
    // A memo running across the break continues at its own column and, when the start line is set,
    // at that line of the new page.
    if (mMemoEmCurso) {
        mvPrinter->MarginLeft = mMemoPosX;
        if (m_inicialLine) mvPrinter->CurrentY = *m_inicialLine;
        mvPrinter->CurrentX = mMemoPosX;
    }
    // A running RTF memo gets back its margins, colour, line spacing and font; the font is
    // restored only when a name was saved.
    if (mMemoRTFEmCurso) {
        mvPrinter->MarginLeft = mRTFMargemEsq;
        mvPrinter->MarginRight = mRTFMargemDir;
        mvPrinter->MarginTop = mRTFMargemSup;
        mvPrinter->MarginBottom = mRTFMargemInf;
        mvPrinter->TextColor = mCorRTF;
        if (m_inicialLine) mvPrinter->CurrentY = *m_inicialLine;
        mvPrinter->CurrentX = mRTFMargemEsq;
        mvPrinter->setLineSpacing(mRTFEntrelinha);
        if (!mRTFFonteNome.trimmed().isEmpty()) {
            PFont(mRTFFonteNome, mRTFFonteTamanho, mRTFFonteNegrito, mRTFFonteItalico, mRTFFonteSublinhado);
            mvPrinter->FontStrikethru = mRTFFonteRiscado;
        }
    }
}

// ---------------------------------------------------------------- text

// One text box whose lower edge is on the line (mm from the top margin),
// with the alignment code set for it (-1: the control's own) and put back.
void cPrinter::imprimirCaixa(const QString& texto, double esq, double Linha, double largura, double altura, bool Fil,
                             int32_t codigo)
{
    // Linha is the lower edge: with MarginTop 400 twips, Linha worth 600 twips and height 200, the
    // box spans 800 to 1000. The control's alignment is restored afterwards, so the code lasts
    // only for this box.
    const int32_t alinhamento = mvPrinter->TextAlign;
    if (codigo >= 0) mvPrinter->TextAlign = codigo;
    mvPrinter->TextBox(texto, esq, mvPrinter->MarginTop + ConvertmmTW(Linha) - altura, largura, altura, Fil);
    mvPrinter->TextAlign = alinhamento;
}

// The box height of r and c: the given height, or the height the control
// measures for an empty text (one line of the current font).
double cPrinter::alturaDaCaixa(const QVariant& height)
{
    // A numeric height in mm wins; otherwise an empty text is measured, giving one line of the
    // current font.
    double alt = 0;
    if (numero(height, alt)) return ConvertmmTW(alt);
    mvPrinter->setTextMeasure(QString());
    return mvPrinter->TextMeasureHeight();
}

QString cPrinter::Moeda_Para_Texto_Ponto(double valor)
{
    // Fixed four decimals with '.' whatever the locale, then trailing zeros and a bare point are
    // cut. So 12.5 gives "12.5000" then "12.5", 3 gives "3", and -0.00001 gives "-0.0000", then
    // "-0", then "0".
    QString s = QString::number(valor, 'f', 4);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

// Returns the text unchanged when it fits. Otherwise it drops characters from the end, adding
// "..." when pontos is set, until the result fits the reduced limit. Each length is measured in
// turn, costing one measurement per removed character. When no length fits, the one-character
// result is returned even if it is still too wide.
QString cPrinter::FitStringToWidth(const QString& texto, double maximo, bool pontos)
{
    if (!mvPrinter) return texto;
    if (mvPrinter->TextWidth(texto) <= maximo) return texto;
    // A cut text leaves a space's width free at the end of its box, so that
    // it never runs into the text of the next column.
    const double limite = maximo - mvPrinter->TextWidth(QStringLiteral(" "));
    const QString fim = pontos ? QStringLiteral("...") : QString();
    QString candidato;
    for (qsizetype n = texto.size(); n >= 1; --n) {
        candidato = texto.left(n) + fim;
        if (mvPrinter->TextWidth(candidato) <= limite) return candidato;
    }
    return candidato;
}

void cPrinter::L(const QVariant& strToPrint, double Linha, double Coluna, const QVariant& Wid, const QVariant& height,
                 bool Fil, bool Pontinhos, const QVariant& AlignForMemo)
{
    if (!mvPrinter) return;
    const MargensGuardadas margens(*mvPrinter);
    const QString texto = textoDe(strToPrint);
    // The cell is recorded with the full text, before any cutting, left-aligned (0), at the column
    // and line in mm.
    Adiciona_Celula_Excel(texto, float(Coluna), float(Linha), 0);
    double wid = 0, alt = 0;
    const bool temWid = numero(Wid, wid) && wid > 0;
    const bool temAltura = numero(height, alt);
    QString imprimir = texto;
    double largura;
    if (!temWid) {
        largura = -1; // the text's own width, measured by the control only when it needs it
    } else {
        largura = ConvertmmTW(wid);
        if (!temAltura) {
            imprimir = FitStringToWidth(texto, largura, Pontinhos);
        } else {
            QString resto;
            // Width and height are passed on as whole mm.
            imprimir = FitMemoToHole(texto, int32_t(std::nearbyint(alt)), int32_t(std::nearbyint(wid)), resto, true,
                                     false, 0);
        }
    }
    double altura;
    if (temAltura) {
        altura = ConvertmmTW(alt);
    } else {
        // Measured after cutting, so the height matches what is printed.
        mvPrinter->setTextMeasure(imprimir);
        altura = mvPrinter->TextMeasureHeight();
    }
    imprimirCaixa(imprimir, mvPrinter->MarginLeft + ConvertmmTW(Coluna), Linha, largura, altura, Fil,
                  AlignForMemo.isValid() ? -1 : 6);
    margens.repor(*mvPrinter);
}

void cPrinter::r(const QVariant& strToPrint, double Linha, double Coluna, const QVariant& Wid, const QVariant& height,
                 bool Fil)
{
    if (!mvPrinter) return;
    const MargensGuardadas margens(*mvPrinter);
    const QString texto = textoDe(strToPrint);
    Adiciona_Celula_Excel(texto, float(Coluna), float(Linha), 2);
    double wid = 0;
    const double altura = alturaDaCaixa(height);
    QString imprimir = texto;
    double largura;
    if (!(numero(Wid, wid) && wid > 0)) {
        largura = mvPrinter->TextWidth(texto);
    } else {
        largura = ConvertmmTW(wid);
        imprimir = FitStringToWidth(texto, largura, true);
    }
    // Coluna is the right end, less 1 mm: Coluna 100 with a width of 20 mm puts the box from 79 to
    // 99 mm right of the left margin. Without a width, the box is the text's own width, so nothing
    // is cut.
    const double fimDireito = ConvertmmTW(Coluna - 1);
    const double esq = mvPrinter->MarginLeft + fimDireito - largura;
    imprimirCaixa(imprimir, esq, Linha, largura, altura, Fil, 8);
    margens.repor(*mvPrinter);
}

bool cPrinter::c(const QVariant& strToPrint, double Linha, const QVariant& Coluna, const QVariant& Coluna2,
                 const QVariant& height, bool Fil)
{
    if (!mvPrinter) return false;
    const MargensGuardadas margens(*mvPrinter);
    const QString texto = textoDe(strToPrint);
    double col = 0, col2 = 0;
    const bool temCol = numero(Coluna, col);
    const bool temCol2 = numero(Coluna2, col2);
    // Without Coluna, the cell is recorded at half the printable width in mm.
    Adiciona_Celula_Excel(texto, temCol ? float(col) : float(mX()) / 2, float(Linha), 1);
    const double altura = alturaDaCaixa(height);
    const double esqSpan = temCol ? ConvertmmTW(col) : 0;
    double dirSpan, largura;
    // Without Coluna2, the span runs from Coluna to the right margin and the box has the text's
    // width. With it, the box fills the span, so Coluna 20 and Coluna2 80 give a 60 mm box with
    // the text cut to fit.
    if (!temCol2) {
        dirSpan = mvPrinter->PageWidth - mvPrinter->MarginLeft - mvPrinter->MarginRight;
        largura = mvPrinter->TextWidth(texto);
    } else {
        dirSpan = ConvertmmTW(col2);
        largura = dirSpan - esqSpan;
    }
    const QString imprimir = FitStringToWidth(texto, largura, true);
    const double esq = mvPrinter->MarginLeft + esqSpan + (dirSpan - esqSpan) / 2 - largura / 2;
    imprimirCaixa(imprimir, esq, Linha, largura, altura, Fil, 1);
    margens.repor(*mvPrinter);
    // Returns true whenever a control is present.
    return true;
}

// ---------------------------------------------------------------- positions and drawing

int32_t cPrinter::CurX() const { return mvPrinter ? arredondaPar(ConvertTWmm(mvPrinter->CurrentX)) : 0; }
// Positions are in whole mm; arredondaPar rounds 12.5 to 12 and 13.5 to 14.
int32_t cPrinter::CurY() const { return mvPrinter ? arredondaPar(ConvertTWmm(mvPrinter->CurrentY)) : 0; }

int32_t cPrinter::mX() const
{
    if (!mvPrinter) return 0;
    return arredondaPar(ConvertTWmm(mvPrinter->PageWidth - (mvPrinter->MarginLeft + mvPrinter->MarginRight)));
}

// Printable height in mm: page height less the top, bottom, header and footer margins.
int32_t cPrinter::mY() const
{
    if (!mvPrinter) return 0;
    return arredondaPar(ConvertTWmm(mvPrinter->PageHeight - (mvPrinter->MarginTop + mvPrinter->MarginBottom
                                                             + mvPrinter->MarginFooter + mvPrinter->MarginHeader)));
}

void cPrinter::PColor(int32_t Color)
{
    // The colour value is passed bit for bit as unsigned.
    if (mvPrinter) mvPrinter->TextColor = uint32_t(Color);
}

void cPrinter::PFill(int32_t BrushStyle, int32_t PenStyle, int32_t BrushColor, int32_t PenColor, double PenWidth_mm)
{
    if (!mvPrinter) return;
    mvPrinter->BrushColor = uint32_t(BrushColor);
    mvPrinter->BrushStyle = BrushStyle;
    mvPrinter->PenColor = uint32_t(PenColor);
    mvPrinter->PenStyle = PenStyle;
    // Pen width is taken in mm here, while pBox, pLine and pCircle take tenths of mm.
    mvPrinter->PenWidth = ConvertmmTW(PenWidth_mm);
}

void cPrinter::PFont(const QVariant& Name, const QVariant& Size, const QVariant& Bold, const QVariant& Italic,
                     const QVariant& Underline)
{
    if (!mvPrinter) return;
    // Only given values change the font. A numeric size 0 becomes 8, and a size that is not a
    // number keeps the current one.
    auto dado = [](const QVariant& v) { return v.isValid() && !v.isNull(); };
    if (dado(Bold)) mvPrinter->FontBold = Bold.toBool();
    if (dado(Name)) mvPrinter->FontName = Name.toString();
    double tam;
    if (numero(Size, tam)) mvPrinter->FontSize = tam == 0 ? 8 : tam;
    if (dado(Italic)) mvPrinter->FontItalic = Italic.toBool();
    if (dado(Underline)) mvPrinter->FontUnderline = Underline.toBool();
}

void cPrinter::pBox(double Y, double X, double Comprimento, double Altura, double Exp, const QVariant&, const QVariant&)
{
    if (!mvPrinter) return;
    const double caneta = mvPrinter->PenWidth;
    // Exp is in tenths of mm, so 3 gives a 0.3 mm pen; the previous pen width is restored after
    // drawing. The two trailing arguments are ignored.
    mvPrinter->PenWidth = ConvertmmTW(Exp / 10);
    const double x1 = mvPrinter->MarginLeft + ConvertmmTW(X), y1 = mvPrinter->MarginTop + ConvertmmTW(Y);
    mvPrinter->DrawRectangle(x1, y1, x1 + ConvertmmTW(Comprimento), y1 + ConvertmmTW(Altura));
    mvPrinter->PenWidth = caneta;
}

void cPrinter::pLine(double Y1, double x1, double Y2, double x2, double Exp)
{
    if (!mvPrinter) return;
    const double caneta = mvPrinter->PenWidth;
    // A nonzero PenStyle gets width 0 instead of the Exp width.
    mvPrinter->PenWidth = mvPrinter->PenStyle != 0 ? 0 : ConvertmmTW(Exp / 10);
    const double l = mvPrinter->MarginLeft, t = mvPrinter->MarginTop;
    mvPrinter->DrawLine(l + ConvertmmTW(x1), t + ConvertmmTW(Y1), l + ConvertmmTW(x2), t + ConvertmmTW(Y2));
    mvPrinter->PenWidth = caneta;
}

void cPrinter::pCircle(double Y, double X, double Raio, double Exp)
{
    if (!mvPrinter) return;
    const double caneta = mvPrinter->PenWidth;
    mvPrinter->PenWidth = ConvertmmTW(Exp / 10);
    mvPrinter->DrawCircle(mvPrinter->MarginLeft + ConvertmmTW(X), mvPrinter->MarginTop + ConvertmmTW(Y),
                          ConvertmmTW(Raio));
    mvPrinter->PenWidth = caneta;
}

int16_t cPrinter::PNewImg(const QImage& stdPicture)
{
    // Returns the new image's index. Once 32768 entries are held, nothing is stored and 0 is
    // returned, keeping every index within int16_t.
    if (mImagens.size() >= 32768) return 0;
    mImagens.push_back(stdPicture);
    return int16_t(mImagens.size() - 1);
}

bool cPrinter::PDrawImg(int16_t& NImg, double Y, double X, const QVariant& Width, const QVariant& height, int32_t,
                        const QVariant&)
{
    // Index 0 stands for the most recently added image, and that index is written back to the
    // caller.
    if (NImg == 0) NImg = int16_t(mImagens.size() - 1);
    if (NImg < 0 || size_t(NImg) >= mImagens.size()) return false;
    const QImage& img = mImagens[size_t(NImg)];
    // A null image or a missing control draws nothing yet counts as success; only a bad index
    // returns false. A width or height that is not a number is passed to the control as 0.
    if (img.isNull() || !mvPrinter) return true;
    double w = 0, h = 0;
    const double lw = numero(Width, w) ? ConvertmmTW(w) : 0;
    const double lh = numero(height, h) ? ConvertmmTW(h) : 0;
    mvPrinter->DrawPicture(img, mvPrinter->MarginLeft + ConvertmmTW(X), mvPrinter->MarginTop + ConvertmmTW(Y), lw, lh);
    return true;
}

void cPrinter::SetMargens(const QVariant& t, const QVariant& L, const QVariant& b, const QVariant& r,
                          const QVariant& h, const QVariant& f)
{
    if (!mvPrinter) return;
    double v;
    // The order is top, left, bottom, right, header, footer; an argument that is not a number
    // leaves that margin unchanged.
    if (numero(t, v)) mvPrinter->MarginTop = ConvertmmTW(v);
    if (numero(L, v)) mvPrinter->MarginLeft = ConvertmmTW(v);
    if (numero(b, v)) mvPrinter->MarginBottom = ConvertmmTW(v);
    if (numero(r, v)) mvPrinter->MarginRight = ConvertmmTW(v);
    if (numero(h, v)) mvPrinter->MarginHeader = ConvertmmTW(v);
    if (numero(f, v)) mvPrinter->MarginFooter = ConvertmmTW(v);
}

void cPrinter::GetMargens(float* t, float* L, float* b, float* r, float* h, float* f) const
{
    // Null pointers are skipped, so callers may ask for some margins only.
    if (!mvPrinter) return;
    if (t) *t = ConvertTWmm(mvPrinter->MarginTop);
    if (L) *L = ConvertTWmm(mvPrinter->MarginLeft);
    if (b) *b = ConvertTWmm(mvPrinter->MarginBottom);
    if (r) *r = ConvertTWmm(mvPrinter->MarginRight);
    if (f) *f = ConvertTWmm(mvPrinter->MarginFooter);
    if (h) *h = ConvertTWmm(mvPrinter->MarginHeader);
}

void cPrinter::SetPageSize(const QVariant& height, const QVariant& Width)
{
    if (!mvPrinter) return;
    // Custom size 256 is selected even when neither value is a number, keeping the current height
    // and width.
    mvPrinter->setPaperSize(256);
    double v;
    if (numero(height, v)) mvPrinter->PageHeight = ConvertmmTW(v);
    if (numero(Width, v)) mvPrinter->PageWidth = ConvertmmTW(v);
}

void cPrinter::GetPageSize(float* height, float* Width) const
{
    if (!mvPrinter) return;
    if (height) *height = ConvertTWmm(mvPrinter->PageHeight);
    if (Width) *Width = ConvertTWmm(mvPrinter->PageWidth);
}

// ---------------------------------------------------------------- misc

void cPrinter::LimpaTudo()
{
    // Drops the control and its connections and resets the images; the preview window and the
    // captured cells remain.
    ligar(nullptr);
    mImagens.assign(1, QImage());
}

void cPrinter::ListagemToTCN(const QString& strTipoTransac, const QString& strCodigoEntidade,
                             const QString& strTipoDocumento, const QString& NumDocumento,
                             const QString& strGDataDocumento, const QString& Texto, const QString& CliFor,
                             bool blnModuloVendedores, QObject* LVW_Lista, const QString& strCodigoEntidade_TCN,
                             bool blnMostaFormExporta)
{
    // Routes the next Show to the exchange queue. The ten strings are stored in the order
    // Exporta_PDF_Temp reads them back, with the two flags as "1" or "0".
    mComunicacaoTCN = true;
    m_dadosTCN = {strTipoTransac, strCodigoEntidade, strTipoDocumento, NumDocumento, strGDataDocumento, Texto,
                  CliFor, blnModuloVendedores ? "1" : "0", strCodigoEntidade_TCN, blnMostaFormExporta ? "1" : "0"};
    m_listaTCN = LVW_Lista;
}

bool cPrinter::Exporta_PDF_Temp(const QString& nome)
{
    // The communication road: the PDF is made in the private folder, handed
    // to the exchange queue and removed again.
    QString erro;
    // Fails without a usable private folder, leaving the error text empty. The name is cleaned by
    // EDiv::CheckFileName, and any earlier file of that name is removed before export.
    bool ok = m_pastaPrivada && m_pastaPrivada->isValid();
    const QString caminho = ok ? m_pastaPrivada->filePath(EDiv::CheckFileName(nome) + QStringLiteral(".pdf")) : QString();
    if (ok) {
        QFile::remove(caminho);
        ok = mvPrinter->ExportarPDF(caminho, erro);
    }
    if (ok) {
        impressao::PedidoTCN p;
        const QStringList& d = m_dadosTCN;
        auto item = [&d](int i) { return i < d.size() ? d[i] : QString(); };
        p.strTipoTransac = item(0);
        p.strCodigoEntidade = item(1);
        p.strTipoDocumento = item(2);
        p.strNumDocumento = item(3);
        p.strGDataDocumento = item(4);
        p.strTexto = item(5);
        p.strCliFor = item(6);
        p.blnModuloVendedores = item(7) == u"1";
        p.strCodigoEntidade_TCN = item(8);
        p.blnMostaFormExporta = item(9) == u"1";
        p.ficheiroPDF = caminho;
        ok = impressao::enviarParaFilaTCN(p, erro);
    }
    // The PDF is removed whether the queueing succeeded or not; any failure shows one message.
    if (!caminho.isEmpty()) QFile::remove(caminho);
    if (!ok)
        CaixaMensagem::mostrar(QStringLiteral("O documento não foi colocado na fila da comunicação TCN.\r\n") + erro,
                               QStringLiteral("critico"));
    return ok;
}

bool cPrinter::Envia_PDF_Email(const QString& destino, QString& ficheiro)
{
    return impressao::Envia_PDF_Email(*mvPrinter, destino, ficheiro);
}

// ---------------------------------------------------------------- spreadsheet capture

void cPrinter::Inicia_XML_Excel()
{
    m_celulas.clear();
    m_pastaPrivada = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/wtarvo-XXXXXX"));
    const QTime agora = QTime::currentTime();
    const QString pasta = m_pastaPrivada->isValid() ? m_pastaPrivada->path() : QDir::tempPath();
    // Built from the hour, then '_', then minute and second without padding, so 9:05:07 gives the
    // program name plus "9_57.xml". The system temp folder is used when the private one could not
    // be made.
    mFicheiroXML = pasta + QLatin1Char('/') + nomePrograma() + QString::number(agora.hour()) + QLatin1Char('_')
                   + QString::number(agora.minute()) + QString::number(agora.second()) + QStringLiteral(".xml");
}

void cPrinter::Adiciona_Celula_Excel(const QString& valor, float x, float y, int32_t alinhamento)
{
    if (!mvPrinter) return;
    CelulaExcel cel;
    cel.valor = valor;
    cel.x = x;
    cel.y = y;
    // Page and font are read from the control at the moment of the call, so the cell carries the
    // style in force when it was recorded.
    cel.pagina = mvPrinter->CurrentPage();
    cel.fonte = mvPrinter->FontName;
    cel.tamanho = int16_t(std::nearbyint(mvPrinter->FontSize));
    cel.sublinhado = mvPrinter->FontUnderline;
    cel.negrito = mvPrinter->FontBold;
    cel.italico = mvPrinter->FontItalic;
    cel.alinhamento = alinhamento;
    m_celulas.push_back(std::move(cel));
}

bool cPrinter::Grava_XML_Excel()
{
    // Returns false when no capture file was set up, otherwise the result of saving.
    if (mFicheiroXML.isEmpty()) return false;
    clsMSXML xml;
    auto* raiz = xml.AddElement(QStringLiteral("ExportExcel"), QString(), nullptr);
    auto fmt = [](float v) {
        QString s = QString::number(double(v), 'f', 2);
        int16_t n = 7;
        QString zero = QStringLiteral("0");
        return EDiv::Zerar(s, n, zero, true);
    };
    const auto b = [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); };
    // One R element per recorded cell, in recording order; Final_Line and Final_Column are always
    // written as "0".
    for (const CelulaExcel& cel : m_celulas) {
        auto* R = xml.AddElement(QStringLiteral("R"), QString(), raiz);
        xml.AddElement(QStringLiteral("PosX"), Moeda_Para_Texto_Ponto(cel.x), R);
        xml.AddElement(QStringLiteral("PosY"), Moeda_Para_Texto_Ponto(cel.y), R);
        xml.AddElement(QStringLiteral("datatype"), Tipo_Valor_Excel(cel.valor, int16_t(cel.alinhamento)), R);
        xml.AddElement(QStringLiteral("value"), cel.valor, R);
        xml.AddElement(QStringLiteral("FontName"), cel.fonte, R);
        xml.AddElement(QStringLiteral("FontSize"), QString::number(cel.tamanho), R);
        xml.AddElement(QStringLiteral("FontUnderline"), b(cel.sublinhado), R);
        xml.AddElement(QStringLiteral("FontBold"), b(cel.negrito), R);
        xml.AddElement(QStringLiteral("FontItalic"), b(cel.italico), R);
        xml.AddElement(QStringLiteral("Final_Line"), QStringLiteral("0"), R);
        xml.AddElement(QStringLiteral("Final_Column"), QStringLiteral("0"), R);
        xml.AddElement(QStringLiteral("Alignment"), QString::number(cel.alinhamento), R);
        xml.AddElement(QStringLiteral("SortC"), fmt(cel.x), R);
        int16_t n4 = 4;
        QString zero = QStringLiteral("0");
        // SortL puts the page number, padded by EDiv::Zerar, before the formatted line, so cells
        // of one page share a prefix.
        xml.AddElement(QStringLiteral("SortL"), EDiv::Zerar(QString::number(cel.pagina), n4, zero, true) + fmt(cel.y), R);
    }
    return xml.Save(mFicheiroXML);
}

// ---------------------------------------------------------------- cell typing

namespace {
bool eNumerico(const QString& s)
{
    // Optional sign, then digits with commas and an optional decimal part, or a leading point.
    // "1,234.50", "-.5" and " + 3" match; "12-03" does not.
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?\\s*(\\d[\\d,]*(\\.\\d*)?|\\.\\d+)\\s*$"));
    return re.match(s).hasMatch();
}
// Date separator taken from strSepData, or "-" when that is empty.
QString sepData() { return strSepData.isEmpty() ? QStringLiteral("-") : strSepData; }
} // namespace

bool cPrinter::Texto_E_Data(const QVariant& valor)
{
    const QString s = valor.toString().trimmed();
    // Only ten-character texts with exactly two hyphens, as dd-MM-yyyy or yyyy-MM-dd, can qualify.
    // QDate validates the values, so "31-02-2024" is rejected.
    if (s.count(QLatin1Char('-')) != 2 || s.size() != 10) return false;
    QDate d;
    if (s[2] == QLatin1Char('-') && s[5] == QLatin1Char('-')) d = QDate::fromString(s, QStringLiteral("dd-MM-yyyy"));
    else if (s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-')) d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    return d.isValid();
}

// Drops every character equal to retirar, turns decimal into '.', removes spaces and reads the
// leading number. "1.234,5" with retirar "." and decimal "," becomes 1234.5. Both markers act only
// as single characters, and text without a leading number gives 0.
double cPrinter::Texto_Para_Numero(const QString& texto, const QString& retirar, const QString& decimal)
{
    const QString t = texto.trimmed();
    QString out;
    for (QChar ch : t) {
        const QString c1 = QString(ch).trimmed();
        if (c1 == retirar.trimmed() && !c1.isEmpty()) continue;
        if (c1 == decimal.trimmed() && !c1.isEmpty()) out += QLatin1Char('.');
        else out += ch;
    }
    out.remove(QLatin1Char(' '));
    static const QRegularExpression re(QStringLiteral("^[-+]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const auto mt = re.match(out);
    return mt.hasMatch() ? mt.captured(0).toDouble() : 0.0;
}

QString cPrinter::Tipo_Valor_Excel(const QVariant& valor, int16_t alinhamento, QVariant* convertido)
{
    const QString s = valor.toString();
    const QString sep = sepData();
    const bool temSep = s.contains(sep);
    // Length rule for dates: with separator "-", "25-12-2023" has 10 characters, less 2, giving 8.
    const bool regraComprimento = s.size() - 2 * sep.size() == 8;
    auto data = [&]() -> QString {
        QDate d = QDate::fromString(s.trimmed(), QStringLiteral("dd-MM-yyyy"));
        if (!d.isValid()) d = QDate::fromString(s.trimmed(), QStringLiteral("yyyy-MM-dd"));
        if (convertido) *convertido = d;
        return QStringLiteral("Date");
    };
    auto texto = [&](const QString& t) {
        if (convertido) *convertido = t;
        return QStringLiteral("String");
    };
    const bool numerico = eNumerico(s);
    // Right-aligned cells, as printed by r: numeric text becomes Currency, with commas dropped in
    // the converted value, so "1,234.50" converts to 1234.5; anything else is a String.
    if (alinhamento == 2) {
        if (!numerico) return texto(s);
        if (Texto_E_Data(valor) && temSep) return regraComprimento ? data() : texto(s);
        if (convertido) *convertido = Texto_Para_Numero(s, QStringLiteral(","), QStringLiteral("."));
        return QStringLiteral("Currency");
    }
    // Numeric text in other alignments is typed String with a leading apostrophe, so "123" becomes
    // "'123" and stays text.
    if (numerico) return texto(QStringLiteral("'") + s);
    // A date needs the format check, the separator and the length rule. With separator "-",
    // "25-12-2023" becomes Date, converted to the QDate.
    if (Texto_E_Data(valor)) return temSep && regraComprimento ? data() : texto(s);
    return texto(s);
}
