/*
 * Prints the code/description/equivalence listing through whichever ImpressoraListagem a settable
 * factory supplies. ImprimirListagem lays rows out 4 units apart under a header repeated on each
 * page, with a footer before each page break.
 */
#include "partner/Listagem.h"

#include "partner/ImpressoraCPrinter.h"

namespace Tmn {

namespace {
// Stays empty until setFabricaImpressora is called; until then novaImpressora returns null.
std::function<std::unique_ptr<ImpressoraListagem>()>& fabrica() {
    static std::function<std::unique_ptr<ImpressoraListagem>()> f;
    return f;
}

void cabecalho(ImpressoraListagem& prt, const ConfigEquivalencia& cfg, const CabecalhoListagem& c) {
    prt.PFont(18, true);
    prt.L(c.empresa, 8, 10);
    prt.PFont(12);
    prt.L(c.titulo, 14, 10);
    prt.PFont(10, true);
    prt.L(c.ordem, 20, 10);
    prt.pLine(21, 10, 21, 190, 1);
    prt.PFont(10, true);
    prt.L("Código", 26, 10);
    prt.L("Descrição", 26, cfg.xDescricao);
    prt.L("Equivalência", 26, cfg.xEquivalencia);
    prt.pLine(27, 10, 27, 190, 1);
    prt.PFont(10, false);
}
} // namespace

void setFabricaImpressora(std::function<std::unique_ptr<ImpressoraListagem>()> f) {
    fabrica() = std::move(f);
}

std::unique_ptr<ImpressoraListagem> novaImpressora() {
    return fabrica() ? fabrica()() : nullptr;
}

void ImprimirListagem(ImpressoraListagem& prt, const ConfigEquivalencia& cfg, const CabecalhoListagem& cab,
                      const QList<LinhaListagem>& linhas, QString& destino) {
    // A printer that fails to start is still aborted and shown, and no rows are laid out.
    if (!prt.init(cab.titulo, destino)) {
        prt.Abort();
        prt.Show();
        return;
    }
    int y = 34;
    cabecalho(prt, cfg, cab);
    bool cancelada = false;
    for (const LinhaListagem& l : linhas) {
        if (!prt.Wait()) {
            cancelada = true;
            break;
        }
        // With mY 280 the limit is 250, so the row at 250 prints and the next, at 254, opens a new
        // page restarting at 34.
        if (y > prt.mY() - 30) {
            prt.Rodape(190, 10);
            prt.PNP();
            cabecalho(prt, cfg, cab);
            y = 34;
        }
        prt.L(l.Codigo, y, 10);
        prt.L(l.Descricao, y, cfg.xDescricao, 100);
        prt.L(l.Equivalencia, y, cfg.xEquivalencia);
        y += 4;
    }
    // A cancelled print gets no final footer, but it is still shown.
    if (!cancelada) prt.Rodape(190, 10);
    prt.Show();
}

} // namespace Tmn
