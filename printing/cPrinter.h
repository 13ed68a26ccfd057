#pragma once
// cPrinter: the program's printing service. A listing or document layout
// creates one object per document, calls init, prints text, lines, boxes and
// pictures in millimetres (X from the current left margin, Y from the top
// margin) and ends with Show (or Abort when init failed). The document is
// held by a print-and-preview control (VsPrinter, twips, 56.7 twips per
// millimetre); Show sends it to the preview window, the printer, a PDF file
// or an e-mail.
//
// Every printed text is also recorded as a cell of the spreadsheet capture,
// from which the preview exports a spreadsheet.
#include "printing/VsPrinter.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <optional>
#include <deque>
#include <vector>

class QTemporaryDir;
class WVSPrint;
class clsMSXML;

// What Show does with the finished document (the arguments of Show).
struct OpcoesShow {
    bool Maximize = false;
    int32_t ZoomMode = 3;
    bool EndDoc = true;
    QString strNomeFicheiro;  // PDF file; on the e-mail road, the attachment's name (rewritten)
    QString strEmailDestino;  // recipients: the e-mail road
    QString strAssunto;       // not used: the subject comes from the company's parameters
    QString strCorpoMensagem; // not used, likewise
    bool SoEmail = false;
    bool ConfDoc_PrintPageCount = false;
    // Total-page fields, each a list joined by "<@>".
    QString ConfDoc_TotPag_X, ConfDoc_TotPag_Y, ConfDoc_TotPag_Comp, ConfDoc_TotPagAlign, ConfDoc_TotPagFontName,
        ConfDoc_TotPagFontSize, ConfDoc_TotPag_Bold, ConfDoc_TotPag_Italic, ConfDoc_TotPag_Underline,
        ConfDoc_TotPag_Color;
};

// One cell of the spreadsheet capture.
struct CelulaExcel {
    QString valor;
    float x = 0, y = 0;
    int32_t pagina = 0;
    QString fonte;
    int16_t tamanho = 0;
    bool sublinhado = false, negrito = false, italico = false;
    int32_t alinhamento = 0;
};

class cPrinter : public QObject {
    Q_OBJECT
public:
    cPrinter();
    ~cPrinter() override;
    cPrinter(const cPrinter&) = delete;
    cPrinter& operator=(const cPrinter&) = delete;

    // ---- properties ----
    void setPrintPageNumbers_Caption(const QString& v) { m_numCaption = v; }
    QString PrintPageNumbers_Caption() const { return m_numCaption; }
    void setPrintPageNumbers_PosX(float v) { m_numPosX = v; }
    float PrintPageNumbers_PosX() const { return m_numPosX; }
    void setPrintPageNumbers_PosY(float v) { m_numPosY = v; }
    float PrintPageNumbers_PosY() const { return m_numPosY; }
    impressao::VsPrinter* VSPrinter() const { return mvPrinter; }
    // In mm; empty until set. A value that is not a number is refused (false).
    QVariant JumpLine() const;
    bool setJumpLine(const QVariant& mm);
    QVariant InicialLine() const;
    bool setInicialLine(const QVariant& mm);
    void setPrintPageNumbers(bool v) { m_numeraPaginas = v; }
    bool PrintPageNumbers() const { return m_numeraPaginas; }
    void setDeviceName(const QString& v) { m_deviceName = v; }
    QString DeviceName() const { return m_deviceName; }

    // ---- document ----
    // VPrinter null: a private preview window holds the document. PrtScreen
    // "S" builds for the screen, anything else for the printer; a blank one
    // becomes "S". Returns true when init failed (the message was shown).
    bool init(impressao::VsPrinter* VPrinter, const QString& Nome, int16_t MODAL, QString& PrtScreen,
              const QVariant& POri = {}, const QVariant& PPaper = {}, bool PhisicalPage = false,
              const QVariant& PageHeight = {}, const QVariant& PageWidth = {});
    // Sends the finished document on its road. False when printing or
    // writing the PDF failed (reported to the user).
    bool Show(OpcoesShow& o);
    bool Show(bool Maximize = false, int32_t ZoomMode = 3, bool EndDoc = true);
    static float ConvertmmTW(double mm) { return float(mm * 56.7); }
    static float ConvertTWmm(double tw) { return float(tw / 56.7); }
    void PNP();
    void Abort();
    // False once the user cancelled in the progress window.
    bool Wait();

    // ---- text ----
    void r(const QVariant& strToPrint, double Linha, double Coluna, const QVariant& Wid = {},
           const QVariant& height = {}, bool Fil = false);
    bool c(const QVariant& strToPrint, double Linha, const QVariant& Coluna = {}, const QVariant& Coluna2 = {},
           const QVariant& height = {}, bool Fil = false);
    void L(const QVariant& strToPrint, double Linha, double Coluna, const QVariant& Wid = {},
           const QVariant& height = {}, bool Fil = false, bool Pontinhos = true, const QVariant& AlignForMemo = {});

    // ---- positions, drawing, margins, page ----
    int32_t CurX() const;
    int32_t CurY() const;
    int32_t mX() const;
    int32_t mY() const;
    void PColor(int32_t Color);
    void PFill(int32_t BrushStyle, int32_t PenStyle, int32_t BrushColor, int32_t PenColor, double PenWidth_mm);
    void PFont(const QVariant& Name = {}, const QVariant& Size = {}, const QVariant& Bold = {},
               const QVariant& Italic = {}, const QVariant& Underline = {});
    void pBox(double Y, double X, double Comprimento, double Altura, double Exp, const QVariant& Ang1 = {},
              const QVariant& Ang2 = {});
    void pLine(double Y1, double x1, double Y2, double x2, double Exp);
    void pCircle(double Y, double X, double Raio, double Exp);
    int16_t PNewImg(const QImage& stdPicture);
    // NImg 0 becomes the last registered picture. False for a number outside the registry.
    bool PDrawImg(int16_t& NImg, double Y, double X, const QVariant& Width = {}, const QVariant& height = {},
                  int32_t Align = 0, const QVariant& Shade = {});
    void SetMargens(const QVariant& t = {}, const QVariant& L = {}, const QVariant& b = {}, const QVariant& r = {},
                    const QVariant& h = {}, const QVariant& f = {});
    void GetMargens(float* t = nullptr, float* L = nullptr, float* b = nullptr, float* r = nullptr,
                    float* h = nullptr, float* f = nullptr) const;
    void SetPageSize(const QVariant& height = {}, const QVariant& Width = {});
    void GetPageSize(float* height = nullptr, float* Width = nullptr) const;

    // ---- measuring, fitting, boxed text ----
    float WidthOfString(const QString& strToSee);
    float HeightOfString(const QString& strToSee);
    QString FitMemoToHole(const QString& strMemo, int32_t HoleHeight, int32_t HoleWidth, QString& RestoDaString,
                          bool PoeTresPontinhosNoFim, bool blnNaoSeparaPalavras, float LineDistance);
    void PrintCheckBox(bool Value, float Y, float X, float BoxHeight, float BoxWidth, bool PrintOutLine,
                       int16_t GrossRisco, int16_t GrossCaixa, float Folga);
    void PrintStringNosBuracos(const QString& strToPrint, float sngLinha, float sngCol, float DistChar,
                               float WidthBuracos, QString& Sentido, bool TiraSeparadores);
    void PrintGruposNosBuracos(const QString& strToPrint, int16_t NumDigGrupo, float sngLinha, float sngCol,
                               float DistChar, float DistGrupos, bool TiraSeparadores, int16_t NumDecimais,
                               float DistGruposDec, bool FiltraZeros, bool ParentesisNeg);
    // Memo: in a box of the given height, or a paragraph flowing over pages.
    int32_t m(const QVariant& StringToPrint, double Y, double X, const QVariant& height = {},
              const QVariant& Width = {}, int32_t Align = 0, bool Fil = false, const QVariant& LineDistance = {},
              bool SetIndentFirstToZero = false, bool DevolvePosYCerta = false);
    void LimpaTudo();
    // Rich text in an area; flows over pages. Returns the Y reached, mm.
    float PrintMemoRTF(const QString& TextRTF, float PosY, float PosX, float& MaxWidth, float& MaxHeight,
                       const QVariant& LineDistance = {});
    void ListagemToTCN(const QString& strTipoTransac, const QString& strCodigoEntidade,
                       const QString& strTipoDocumento, const QString& NumDocumento,
                       const QString& strGDataDocumento, const QString& Texto, const QString& CliFor,
                       bool blnModuloVendedores, QObject* LVW_Lista, const QString& strCodigoEntidade_TCN,
                       bool blnMostaFormExporta);
    QString GetFilenameExportExcel() const { return mFicheiroXML; }

    // ---- for the capture's readers and the tests ----
    const std::deque<CelulaExcel>& celulasCapturadas() const { return m_celulas; }
    WVSPrint* janelaPreview() const { return mFrmPreview; }
    static QString Moeda_Para_Texto_Ponto(double valor);
    static QString Tipo_Valor_Excel(const QVariant& valor, int16_t alinhamento, QVariant* convertido = nullptr);
    static bool Texto_E_Data(const QVariant& valor);
    static double Texto_Para_Numero(const QString& texto, const QString& retirar, const QString& decimal);
    // Cuts a text to a width in twips, ending it in "..." when asked.
    QString FitStringToWidth(const QString& texto, double maximo, bool pontos);
    // Writes the capture file now (the preview's spreadsheet export reads it).
    bool Grava_XML_Excel();

signals:
    void PageBegin(int32_t PageNumber);
    void PageEnd(int32_t PageNumber);

private:
    void ligar(impressao::VsPrinter* vp);
    void mvPrinter_FimDocumento();
    void mvPrinter_FimPagina();
    void mvPrinter_ControlaSalto();
    void mvPrinter_InicioPagina();
    double mXTW() const;
    void Inicia_XML_Excel();
    void Adiciona_Celula_Excel(const QString& valor, float x, float y, int32_t alinhamento);
    bool Exporta_PDF_Temp(const QString& nome);
    bool Envia_PDF_Email(const QString& destino, QString& ficheiro);
    bool exportarPDF(const QString& caminho);
    void numerarPaginas(const OpcoesShow& o);
    double alturaDaCaixa(const QVariant& height);
    void imprimirCaixa(const QString& texto, double esq, double Linha, double largura, double altura, bool Fil,
                       int32_t codigo);

    impressao::VsPrinter* mvPrinter = nullptr;
    WVSPrint* mFrmPreview = nullptr;
    std::unique_ptr<QTemporaryDir> m_pastaPrivada;
    std::deque<CelulaExcel> m_celulas; // grows in blocks: a long listing never moves its cells
    QString mFicheiroXML;
    QString mNomeDocumento;
    bool mComunicacaoTCN = false;
    QStringList m_dadosTCN;
    QPointer<QObject> m_listaTCN;
    bool mPreviewProprio = false;
    bool mPreview = true;
    int16_t mModal = 1;
    double mMargemEsqInicial = 0;
    std::optional<float> m_jumpLine, m_inicialLine; // twips
    bool mFimPaginaEmCurso = false;
    bool mMemoEmCurso = false;
    double mMemoPosX = 0;
    QString mSaltoFonteNome;
    double mSaltoFonteTamanho = 0;
    bool mSaltoFonteNegrito = false, mSaltoFonteItalico = false, mSaltoFonteSublinhado = false;
    bool mMemoRTFEmCurso = false;
    uint32_t mCorAntesRTF = 0, mCorRTF = 0;
    double mRTFMargemEsq = 0, mRTFMargemDir = 0, mRTFMargemSup = 0, mRTFMargemInf = 0;
    QString mRTFFonteNome;
    double mRTFFonteTamanho = 0;
    bool mRTFFonteNegrito = false, mRTFFonteItalico = false, mRTFFonteSublinhado = false, mRTFFonteRiscado = false;
    QString mRTFEntrelinha;
    std::vector<QImage> mImagens{QImage()};
    bool m_numeraPaginas = true;
    float m_numPosX = 0, m_numPosY = 0;
    QString m_numCaption;
    QString m_deviceName;
};

// The listing footer and the report field list.
namespace Impressoes {
// The standard footer: a rule at mY − 14, the issue date at mY − 10 and the
// "processed by computer" line with the company name at mY − 5.
QVariant Cabecalho_Listagem(cPrinter* ObjPrinter, const QVariant& Direita, const QVariant& Esquerda);
// The fields a filter or ordering text refers to, each qualified by `tabela`.
QString Divide_SQL(const QString& tabela, const QString& sql);
} // namespace Impressoes
