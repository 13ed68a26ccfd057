// The sections of a document: header, lines A, lines B, the earlier lines A
// and the footer. Each reads its elements once and prints them through the
// element renderer with its row of section rules.
#include "documents/PrintDoc_2004.h"

#include "core/Calculos.h"
#include "core/EDivExtenso.h"
#include "core/EDivFormato.h"
#include "core/Sessao.h"
#include "printing/cPrinter.h"
#include "ui/dialogos/frmAguardar.h"

#include <QCoreApplication>

namespace documentos {

namespace {
// Reads a layout's PCampos rows through the main connection; the caller's text follows "and", so
// it carries both its own filter and its order by, and the layout code is bound as the only
// parameter.
std::vector<ElementoLayout> elementos(const QString& condicao, const QString& codigo)
{
    return lerElementos(ConnEmpresa,
                        QStringLiteral("select * from PCampos") + semBloqueio()
                            + QStringLiteral(" where codigodoc=? and ") + condicao,
                        {codigo});
}

// The band of a lines section: first row, band limit, line jump.
struct Banda {
    // B is S plus the band height, the first row no longer used for lines: with linhainicial 100
    // and alturalinhas 120, lines start at 100 and a break is due once the next row reaches 220.
    int16_t S = 0, B = 0, J = 0;
    std::optional<int16_t> semQuebra; // SemQuebraPagina; empty when NULL
    bool lida = false;
};

// linhasB selects the columns ending in 2. Without a PDocumentos row every value stays 0 and lida
// false; a missing or NULL column reads as 0, except SemQuebraPagina, which stays empty.
Banda lerBanda(const QString& codigo, bool linhasB)
{
    Banda b;
    auto rs = ConnEmpresa.abrirRs(QStringLiteral("select * from PDocumentos") + semBloqueio()
                                      + QStringLiteral(" where Codigo=?"),
                                  {codigo});
    if (rs.eof()) return b;
    b.lida = true;
    auto i16 = [&](const char* n) -> int16_t {
        const int i = rs.indice(QLatin1String(n));
        return i < 0 || rs.nulo(i) ? 0 : int16_t(rs.valor(i).toInt());
    };
    const QString suf = linhasB ? QStringLiteral("2") : QString();
    b.S = i16(linhasB ? "linhainicial2" : "linhainicial");
    b.B = int16_t(b.S + i16(linhasB ? "alturalinhas2" : "alturalinhas"));
    b.J = i16(linhasB ? "saltolinhas2" : "saltolinhas");
    const int q = rs.indice(QStringLiteral("SemQuebraPagina"));
    if (q >= 0 && !rs.nulo(q)) b.semQuebra = int16_t(rs.valor(q).toInt());
    return b;
}

// The font last read from an element, set again after a page break.
struct FonteLida {
    QString nome;
    int16_t tamanho = 0;
    bool negrito = false, italico = false, sublinhado = false;
    int32_t cor = 0;
    // Sections call this after every element and memo they print, so it holds the font last sent
    // before a break.
    void de(const ElementoLayout& e)
    {
        nome = e.fname;
        tamanho = e.fsize;
        negrito = e.fbold;
        italico = e.fitalic;
        sublinhado = e.funderline;
        cor = e.fcolor;
    }
    void aplicar(cPrinter& p) const
    {
        p.PFont(nome, tamanho, negrito, italico, sublinhado);
        p.PColor(cor);
    }
};
} // namespace

// Prints nothing, not even margins, when the layout has no header elements. Page breaks in the
// line sections call it again, so the margins, both watermarks and the elements, read from rsDados
// at their own rows, repeat on every page.
void PrintDoc_2004::Imprime_Cabecalho(const QString&, cPrinter& p, QString& Cambio)
{
    const auto els = elementos(QStringLiteral("posdoc=0 order by tipo desc ,drawtype asc ,x,y,ID "), strCodigoLayout);
    if (els.empty()) return;
    p.SetMargens(6.5, 6.5, 0, 7, 0, 0);
    if (blnFacturasEmAberto) {
        p.PFont(QStringLiteral("Times New Roman"), 28, true);
        p.PColor(12632256);
        p.c(QStringLiteral("DOCUMENTO EXCLUSIVAMENTE"), p.mY() / 2, 0, p.mX(), {}, false);
        p.c(QStringLiteral("PARA USO INTERNO"), p.mY() / 2 + 15, 0, p.mX(), {}, false);
    }
    if (blnAnulado) {
        const QImage carimbo = AAA_frm_Suport::imagem(QStringLiteral("picAnulado")).toImage();
        int16_t n = p.PNewImg(carimbo);
        // the control measures in twips, 15 to a dot
        const double PH = cPrinter::ConvertTWmm(carimbo.height() * 15.0 / 2);
        const double PW = cPrinter::ConvertTWmm(carimbo.width() * 15.0 / 2);
        // Half the stamp's size is taken off the page centre on both axes so its middle lands
        // there; a stamp 200 dots high is offset by 200 × 15 / 2 = 1500 twips, passed through
        // ConvertTWmm.
        p.PDrawImg(n, p.mY() / 2 - PH, p.mX() / 2 - PW, {}, {}, 6);
    }
    for (const auto& e : els) Imprime_Elemento(e, &rsDados, e.y, p, Cambio, kCabecalho);
}

namespace {
// A page break between two lines: a new page, the header on it, the fill
// and the last font again, the band's first row.
template <typename Cabecalho>
int16_t quebrarPagina(cPrinter& p, Cabecalho cabecalho, const FonteLida& fonte, int16_t S)
{
    // The header comes before the fill and font are restored because its elements change them; the
    // returned first row is where the caller resumes.
    p.PNP();
    cabecalho();
    p.PFill(1, 0, kBranco, 0, 0.1);
    fonte.aplicar(p);
    p.Wait(); // a cancel there does not stop the section
    return S;
}
} // namespace

// A rule (drawtype 2) runs from base + y1 to base + y2; anything else is a box from topoCaixa with
// alturaCaixa's height. With row 100, jump 5 and no memo, the base is 100 and a box with y1 = 2
// starts at 97.
void PrintDoc_2004::desenharNaLinha(const ElementoLayout& e, const AvancoLinha& a, bool antigo, cPrinter& p) const
{
    const int16_t base = a.baseRegua();
    desenhar(e, e.drawtype == 2 ? int16_t(base + e.y1) : a.topoCaixa(e.y1), int16_t(base + e.y2),
             a.alturaCaixa(e.y2, antigo), a.linha(), p);
}

// Prints each rsDados record as one line and returns the row below the last one, or 0 without line
// elements or open data. Plain elements print first; memos, amounts in words and drawings follow
// in tipo order, so a drawing sorted after a memo of the line sizes itself to it.
int32_t PrintDoc_2004::Imprime_LinhasA(const QString&, cPrinter& p, QString& Cambio)
{
    const auto primeiro = elementos(
        QStringLiteral("posdoc=1 and enabled=1 and Extenso<>1 order by tipo Asc ,drawtype asc,x,y,ID "),
        strCodigoLayout);
    if (primeiro.empty()) return 0;
    const auto segundo = elementos(
        QStringLiteral("posdoc=1 and enabled=1 and (obsc=1 or Tipo=2 or Extenso=1) order by tipo,x,y,ID"),
        strCodigoLayout);
    const Banda b = lerBanda(strCodigoLayout, false);
    if (!rsDados.aberto()) return 0;
    rsDados.moveFirst();
    int16_t P = b.S;
    int32_t R = 0;
    FonteLida fonte;
    while (!rsDados.eof()) {
        for (const auto& e : primeiro) {
            Imprime_Elemento(e, &rsDados, P, p, Cambio, kLinhasA);
            fonte.de(e);
        }
        AvancoLinha a;
        a.inicio(P, b.J);
        for (const auto& e : segundo) {
            if (e.tipo == 2) desenharNaLinha(e, a, false, p);
            if (e.obsc != 1 && e.extenso != 1) continue;
            QString T;
            if (e.obsc == 1) T = valorDados(e, &rsDados).trimmed();
            // An element that is both memo and amount prints the amount. With conversion, the
            // value's text is parsed as an amount (a default amount when it does not parse),
            // converted with Cambio and then spelled out.
            if (e.extenso == 1) {
                const int i = rsDados.indice(e.colunaDados());
                const QVariant v = i < 0 ? QVariant() : rsDados.valor(i);
                if (!e.converte()) {
                    T = EDiv::Extenso(v, Cambio);
                } else {
                    const Moeda m =
                        Converte_Moeda(Moeda::fromString(v.toString().trimmed()).value_or(Moeda()), Cambio,
                                       QStringLiteral("-"));
                    T = EDiv::Extenso(QVariant::fromValue(m), Cambio);
                }
            }
            // Set and recorded before the empty test, so an empty memo's font is the one restored
            // after a break.
            p.PFont(e.fname, e.fsize, e.fbold, e.fitalic, e.funderline);
            p.PColor(e.fcolor);
            fonte.de(e);
            if (T.isEmpty()) {
                a.memoVazio();
                continue;
            }
            const int16_t topo = int16_t(a.linha() + (e.LinhaInicialMEMO != 0 ? e.LinhaInicialMEMO : 0));
            // Alignments 0, 1 and 2 become printing codes 9, 2 and 1; any other prints nothing and
            // the memo counts as ending on its top row.
            int32_t codigo = e.align == 0 ? 9 : e.align == 1 ? 2 : e.align == 2 ? 1 : -1;
            int32_t fim = topo;
            if (codigo >= 0) fim = Imprime_Memo(e, T.trimmed(), topo, codigo, p);
            a.memoImpresso(fim);
        }
        // With row 100 and jump 5, the next line starts at 105 without memos, 106 after an empty
        // one and 136 after a memo ending at 130.
        P = a.seguinte();
        rsDados.moveNext();
        R = P;
        if (!rsDados.eof() && P >= b.B)
            P = quebrarPagina(p, [&] { Imprime_Cabecalho(strSQLPrincipal, p, Cambio); }, fonte, b.S);
    }
    return R;
}

// Prints each rsLinhasB record as one line with at most one memo, the first obsc = 1 element in
// tipo order, justified from the line's row. With row 100 and jump 5 the next line starts at 105
// without it, 106 when it is empty and 135 after a memo ending at 130.
void PrintDoc_2004::Imprime_LinhasB(const QString&, cPrinter& p, QString& Cambio)
{
    const auto els = elementos(QStringLiteral("posdoc=3 and enabled=1 order by tipo desc ,drawtype asc,x,y,ID "),
                               strCodigoLayout);
    if (els.empty()) return;
    const auto candidatos =
        elementos(QStringLiteral("posdoc=3 and enabled=1 order by tipo,x,y,ID"), strCodigoLayout);
    const ElementoLayout* memo = nullptr;
    for (const auto& e : candidatos)
        if (e.obsc == 1) {
            memo = &e;
            break;
        }
    const Banda b = lerBanda(strCodigoLayout, true);
    if (!rsLinhasB.aberto()) return;
    rsLinhasB.moveFirst();
    int16_t y = b.S;
    FonteLida fonte;
    while (!rsLinhasB.eof()) {
        for (const auto& e : els) {
            Imprime_Elemento(e, &rsLinhasB, y, p, Cambio, kLinhasB);
            fonte.de(e);
        }
        bool impresso = false;
        if (memo) {
            y = int16_t(y + b.J);
            const QString T = valorDados(*memo, &rsLinhasB).trimmed();
            p.PFont(memo->fname, memo->fsize, memo->fbold, memo->fitalic, memo->funderline);
            p.PColor(memo->fcolor);
            fonte.de(*memo);
            if (T.isEmpty()) {
                y = int16_t(y - (b.J - 1));
            } else {
                impresso = true;
                y = int16_t(y - b.J);
                y = int16_t(Imprime_Memo(*memo, T, y, 9, p));
                y = int16_t(y + b.J);
            }
        }
        if (!impresso) y = int16_t(y + b.J);
        rsLinhasB.moveNext();
        if (!rsLinhasB.eof() && y >= b.B)
            y = quebrarPagina(p, [&] { Imprime_Cabecalho(strSQLPrincipal, p, Cambio); }, fonte, b.S);
    }
}

// As Imprime_LinhasA, except that amounts in words print through the element renderer, each memo
// is justified from the line's row without LinhaInicialMEMO, boxes use the earlier height rule and
// no row is returned.
void PrintDoc_2004::Imprime_LinhasA_Antigo(const QString&, cPrinter& p, QString& Cambio)
{
    const auto els = elementos(QStringLiteral("posdoc=1 and enabled=1 order by tipo Asc ,drawtype asc,x,y,ID "),
                               strCodigoLayout);
    if (els.empty()) return;
    const auto segundo =
        elementos(QStringLiteral("posdoc=1 and enabled=1 and (obsc=1 or Tipo=2) order by tipo,x,y,ID"),
                  strCodigoLayout);
    const Banda b = lerBanda(strCodigoLayout, false);
    if (!rsDados.aberto()) return;
    rsDados.moveFirst();
    int16_t y = b.S;
    FonteLida fonte;
    while (!rsDados.eof()) {
        for (const auto& e : els) {
            Imprime_Elemento(e, &rsDados, y, p, Cambio, kLinhasAAntigo);
            fonte.de(e);
        }
        AvancoLinha a;
        a.inicio(y, b.J);
        for (const auto& e : segundo) {
            if (e.tipo == 2) desenharNaLinha(e, a, true, p);
            if (e.obsc != 1) continue;
            const QString T = valorDados(e, &rsDados).trimmed();
            p.PFont(e.fname, e.fsize, e.fbold, e.fitalic, e.funderline);
            p.PColor(e.fcolor);
            fonte.de(e);
            if (T.isEmpty()) a.memoVazio();
            else a.memoImpresso(Imprime_Memo(e, T, a.linha(), 9, p));
        }
        // the next line starts below the deepest memo of this one
        y = a.seguinteAntigo();
        rsDados.moveNext();
        if (!rsDados.eof() && y >= b.B)
            y = quebrarPagina(p, [&] { Imprime_Cabecalho(strSQLPrincipal, p, Cambio); }, fonte, b.S);
    }
}

// Shifts the footer down by lngRetorno, the row where the lines ended; tipo 1 elements print only
// on the last page. The caller's shift becomes 0 when the layout row is missing or SemQuebraPagina
// is 0, even without footer elements.
void PrintDoc_2004::Imprime_Rodape(const QString&, cPrinter& p, bool blnUltimaPagina, QString& Cambio,
                                   int32_t& lngRetorno)
{
    const Banda b = lerBanda(strCodigoLayout, false);
    if (!b.lida || (b.semQuebra && *b.semQuebra == 0)) lngRetorno = 0;
    const auto els = elementos(QStringLiteral("posdoc=2 order by tipo desc,drawtype asc,x,y,ID "), strCodigoLayout);
    if (els.empty()) return;
    if (rsRodape.aberto()) rsRodape.moveFirst();
    // y 250 with lngRetorno 40 prints at 290; a sum outside the 16-bit range becomes 0.
    auto mover = [&](int16_t v) -> int16_t {
        const int32_t r = int32_t(v) + lngRetorno;
        return r < -32768 || r > 32767 ? int16_t(0) : int16_t(r);
    };
    // Each element is a copy, so the shift stays out of the list; y2 moves only for rules, which
    // use it as a row.
    for (ElementoLayout e : els) {
        e.y = mover(e.y);
        e.y1 = mover(e.y1);
        if (e.tipo == 2 && e.drawtype == 2) e.y2 = mover(e.y2);
        if (e.tipo == 1 && !blnUltimaPagina) continue;
        Imprime_Elemento(e, &rsRodape, e.y, p, Cambio, kRodape);
    }
}

} // namespace documentos
