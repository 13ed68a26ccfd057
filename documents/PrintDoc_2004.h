#pragma once
// PrintDoc_2004: prints one commercial document (invoice, delivery note,
// receipt, ...) from a layout kept in the company database (PDocumentos, one
// row per layout, and PCampos, one row per element). A caller creates a
// printer, may give it a connection through Conn, calls Imprime once per
// document and destroys it. Every query runs on the main connection.
//
// The sections (header, lines A, lines B, footer and the earlier lines A)
// print their elements through one element renderer, steered by a table of
// section rules (RegraSeccao) that holds what differs between them.
#include "documents/ElementoLayout.h"
#include "platform/db/Db.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class cPrinter;

namespace documentos {

// What differs in how a section prints its elements.
struct RegraSeccao {
    const char* nome;        // the section's name in error messages
    int16_t deslocBarras;    // a barcode's row from the line's row: 0 or -3
    enum class Memo {
        Caixa4mm,          // printed by the element: y − 4, nlobs × 4 mm, justified
        Adiada             // left to the section's memo pass
    } memo;
    bool memoProcessado;     // Caixa4mm: the memo text after trimming, month and date (else raw)
    bool extensoNoElemento;  // an amount in words is printed by the element (numeric values only)
    bool desenhosNoElemento; // drawings at their own coordinates (else the section draws them per line)
    bool imagemDaTabela;     // a picture from PCampos.Imagem first (else only the file of `command`)
    bool datasComOpcao;      // FormataDataAnoMesDia chooses the date form (else always dd-mm-yyyy)
    bool obscComoFlag;       // obsc through IntToBool (else any value other than 0 is true)
};

// The sections' rules, one row each.
extern const RegraSeccao kCabecalho, kLinhasA, kLinhasB, kRodape, kLinhasAAntigo;

// The fill colour of the drawn boxes: white.
inline constexpr int32_t kBranco = 16777215;
// The company connection's no-lock hint, for the layout's reads.
QString semBloqueio();

// The row arithmetic of one line of lines A: P the row, J the line jump, N
// the row below a one-row line, E the line's extent below N, F set once a
// memo text of the line has printed. Every memo of a line starts from the
// line's row; the next line starts below the deepest of them.
struct AvancoLinha {
    int16_t P = 0, J = 0, N = 0, E = 0;
    bool F = false;
    int16_t abaixoDosMemos = 0; // the deepest row below a printed memo (its end + J + 1)
    void inicio(int16_t linha, int16_t salto)
    {
        P = linha;
        J = salto;
        N = int16_t(P + J);
        E = J;
        F = false;
        abaixoDosMemos = 0;
    }
    int16_t linha() const { return int16_t(N - J); }
    // A memo without text: one millimetre more than a plain line.
    void memoVazio() { P = int16_t(N - J + 1); }
    // A memo that ended at row `fim` (as the printing service reports it).
    void memoImpresso(int32_t fim)
    {
        P = int16_t(fim + J + 1);
        if (!F || P > abaixoDosMemos) abaixoDosMemos = P;
        F = true;
        if (P - N > E) E = int16_t(P - N);
    }
    int16_t seguinte() const { return F ? int16_t(N + E) : int16_t(P + J); }
    // The earlier lines A go on right below their memos, also when a memo
    // ends above the line's own step; never back over a deeper one.
    int16_t seguinteAntigo() const { return F ? abaixoDosMemos : int16_t(P + J); }
    // A drawing of the line: its box's top and height, a rule's base row.
    int16_t topoCaixa(int16_t y1) const { return int16_t(N - 2 * J + y1); }
    int16_t alturaCaixa(int16_t y2, bool antigo) const
    {
        if (!F) return int16_t(E + 1);
        if (antigo || E != J) return int16_t(E + y2 + J);
        return int16_t(E + y2);
    }
    int16_t baseRegua() const { return F ? int16_t(N + E - J) : int16_t(N + E - 2 * J); }
};

// The page-total lists handed to cPrinter::Show.
struct ListasTotalPaginas {
    QString X, Y, Comp, Align, FontName, FontSize, Bold, Italic, Underline, Color;
};

class PrintDoc_2004 {
public:
    PrintDoc_2004();
    ~PrintDoc_2004();
    PrintDoc_2004(const PrintDoc_2004&) = delete;
    PrintDoc_2004& operator=(const PrintDoc_2004&) = delete;

    // The connection is kept until the printer ends; no query uses it.
    void setConn(const db::Ligacao& c) { m_conn = c; }

    // Prints one document (see the steps in the source). sWhere becomes its
    // upper-case form in the caller's variable.
    void Imprime(QString& Config, QString& sWhere, bool blnEcran, QString& Cambio, QString& strMainTable,
                 QString& strTipoTransac, QString& strCodigoEntidade, QString& strCodigoEntidade_TCN,
                 QString& strTipoDOC, QString& strNumeroDOC, QString& strAnoDoc, QString& strPDataDoc,
                 QString& strNomeFicheiroGerar, QString& strEmailDestino, bool blnApenasEMail,
                 bool blnFacturasEmAberto_);

    // The pre-print check of a document (installed by the program; every
    // document may be printed when none is installed).
    using VerificaFn = std::function<bool(bool mostrarMensagens, const QString& tipo, const QString& numero,
                                          const QString& ano, const QString& layout)>;
    static void setVerificaImpressao(VerificaFn f);

    // ---- the parts of a run, reachable by the tests ----
    QString Monta_SQL_Principal();
    QString Monta_SQL_LinhasB();
    void Imprime_Cabecalho(const QString& strSQL, cPrinter& objPrinter, QString& Cambio);
    int32_t Imprime_LinhasA(const QString& strSQL, cPrinter& objPrinter, QString& Cambio);
    void Imprime_LinhasB(const QString& strSQL, cPrinter& objPrinter, QString& Cambio);
    void Imprime_LinhasA_Antigo(const QString& strSQL, cPrinter& objPrinter, QString& Cambio);
    void Imprime_Rodape(const QString& strSQL, cPrinter& objPrinter, bool blnUltimaPagina, QString& Cambio,
                        int32_t& lngRetorno);
    // One element of any section at the line's row `y`.
    void Imprime_Elemento(const ElementoLayout& e, const db::Recordset* dados, int16_t y, cPrinter& objPrinter,
                          QString& Cambio, const RegraSeccao& regra);
    // A memo text in a box of measured height (nlobs text lines + 10 %) from
    // row y at the element's x; returns the row below the text.
    int32_t Imprime_Memo(const ElementoLayout& e, const QString& texto, int16_t y, int32_t alinhamento,
                         cPrinter& objPrinter);
    void Acumula_TotalPaginas(int16_t X, int16_t Y, float Comprimento, int16_t Align, const QString& FName,
                              int16_t FSize, bool FBold, bool FItalic, bool FUnderline, int32_t FColor);

    // Members the run sets and the sections read.
    QString strCodigoLayout, strSQLPrincipal, strWhere, strOrder, strWhereCampos, strWhereCamposB;
    int16_t intCursorType = 0, intLockType = 0;
    bool blnFacturasEmAberto = false, blnAnulado = false;
    bool blnTotPag = false;
    ListasTotalPaginas totPag;
    db::Recordset rsDados, rsLinhasB, rsRodape;

private:
    QString valorDados(const ElementoLayout& e, const db::Recordset* dados) const;
    QString textoDoValor(const ElementoLayout& e, QString valor, QString& Cambio, bool& suprimir,
                         const RegraSeccao& regra) const;
    void desenhar(const ElementoLayout& e, int16_t Y1, int16_t Y2, int16_t altura, int16_t centroY,
                  cPrinter& objPrinter) const;
    void desenharNaLinha(const ElementoLayout& e, const AvancoLinha& a, bool antigo, cPrinter& p) const;
    void imprimirImagem(const ElementoLayout& e, int16_t y, cPrinter& objPrinter, bool daTabela) const;
    void imprimirBarras(const ElementoLayout& e, const QString& valor, int16_t y, cPrinter& objPrinter) const;
    db::Recordset abrirDados(const QString& sql);
    int32_t m_totPagEntradas = 0;

    db::Ligacao m_conn;
};

// The text of a data value as a single-line element prints it (month
// marker, date form, number format, zero test), for the tests too.
QString marcaMes(const QString& valor);

} // namespace documentos
