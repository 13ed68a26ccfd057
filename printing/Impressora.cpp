/*
 * Finds printers by name among the installed ones, keeps the program's own default printer in the
 * user's settings, and prints a finished VsPrinter document through a QPrinter. The list of
 * printers comes from the system unless another source has been set, and every lookup is made
 * against that list without regard to case, returning the system's spelling. imprimir resolves the
 * control's Device or the default printer, refuses a name that matches no printer, sizes the page
 * from the first recorded page and replays the pages through VsPrinter::imprimirEm. The
 * CtrlPrinters functions send both older ways of choosing a default into the program's setting.
 */
#include "printing/Impressora.h"

#include "platform/Definicoes.h"
#include "printing/VsPrinter.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace impressao {

namespace {
QString app()
{
    const QString n = QCoreApplication::applicationName();
    // An application without a name still reads and writes its printer setting under one fixed
    // key.
    return n.isEmpty() ? QStringLiteral("WTarvoTmn") : n;
}

std::function<QStringList()>& fonteImpressoras()
{
    // When empty, ImpressorasInstaladas falls back to the system's list.
    static std::function<QStringList()> f;
    return f;
}

QString procurar(const QStringList& nomes, const QString& nome)
{
    for (const QString& n : nomes)
        if (n.compare(nome, Qt::CaseInsensitive) == 0) return n;
    return {};
}
} // namespace

QStringList ImpressorasInstaladas()
{
    return fonteImpressoras() ? fonteImpressoras()() : QPrinterInfo::availablePrinterNames();
}

void setFonteImpressoras(std::function<QStringList()> fonte) { fonteImpressoras() = std::move(fonte); }

QString ImpressoraInstalada(const QString& nome)
{
    const QString n = nome.trimmed();
    return n.isEmpty() ? QString() : procurar(ImpressorasInstaladas(), n);
}

QString ImpressoraDefeito()
{
    const QStringList nomes = ImpressorasInstaladas();
    const QString escolhida = Definicoes::GetSetting(app(), QStringLiteral("Impressoras"), QStringLiteral("Defeito"));
    // The user's choice is used only while it is still in the list. Otherwise the system default
    // is used, and only if it is also in the list, which a test source can limit.
    if (const QString n = procurar(nomes, escolhida); !escolhida.isEmpty() && !n.isEmpty()) return n;
    const QString sistema = QPrinterInfo::defaultPrinterName();
    return sistema.isEmpty() ? QString() : procurar(nomes, sistema);
}

void DefinirImpressoraDefeito(Definicoes::Lote& lote, const QString& nome) {
    lote.guardar(app(), QStringLiteral("Impressoras"), QStringLiteral("Defeito"), nome);
}

bool DefinirImpressoraDefeito(const QString& nome, QString* erro) {
    // A batch of its own, saved at once through gravarSemAvisar; its result becomes the function's
    // result, and any failure text goes to erro.
    Definicoes::Lote lote{QString()};
    DefinirImpressoraDefeito(lote, nome);
    return lote.gravarSemAvisar(erro);
}

bool imprimir(VsPrinter& vp, bool dialogo, QWidget* pai, QString& erro)
{
    erro.clear();
    // This is checked before any printer is resolved, so an empty document never opens the dialog.
    if (vp.PageCount() == 0) {
        erro = QStringLiteral("O documento não tem páginas.");
        return false;
    }
    const QString pedida = vp.Device.trimmed();
    const QString nome = pedida.isEmpty() ? ImpressoraDefeito() : ImpressoraInstalada(pedida);
    // A device that was asked for but is not installed is refused; the document is never sent to
    // the default printer instead.
    if (!pedida.isEmpty() && nome.isEmpty()) {
        erro = QStringLiteral("A impressora \"") + pedida
               + QStringLiteral("\" não está instalada neste computador; o documento não foi impresso noutra.");
        return false;
    }
    // Reached only when no device was named. The message tells apart having no printers at all
    // from having printers but no default.
    if (nome.isEmpty()) {
        erro = ImpressorasInstaladas().isEmpty()
                   ? QStringLiteral("Não existe nenhuma impressora instalada.\r\nInstale uma impressora ou exporte o "
                                    "documento para PDF.")
                   : QStringLiteral("Não há nenhuma impressora predefinida.\r\nEscolha uma impressora em "
                                    "\"Impressoras Disponíveis\".");
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(nome);
    // Qt puts another printer in the place of one it cannot open: refuse it.
    if (!printer.isValid() || printer.printerName() != nome) {
        erro = QStringLiteral("A impressora \"") + nome + QStringLiteral("\" não está disponível.");
        return false;
    }
    printer.setDocName(vp.DocName);
    printer.setFullPage(true);
    // The page size comes from the first recorded page, which exists because PageCount is above
    // zero. Twips divided by 20 give points, so 11906 twips wide becomes 595.3 pt.
    const auto& pg = vp.paginas().front();
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(pg.largura / 20.0, pg.altura / 20.0), QPageSize::Point),
                                      QPageLayout::Portrait, QMarginsF()));
    // Zero for both means the whole document to imprimirEm.
    int de = 0, ate = 0;
    if (dialogo) {
        QPrintDialog dlg(&printer, pai);
        dlg.setMinMax(1, vp.PageCount());
        // On cancel the result is false and erro stays empty, because it was cleared on entry.
        if (dlg.exec() != QDialog::Accepted) return false;
        if (printer.printRange() == QPrinter::PageRange) {
            de = printer.fromPage();
            ate = printer.toPage();
        }
    }
    if (!vp.imprimirEm(printer, de, ate)) {
        erro = QStringLiteral("A impressora \"") + nome + QStringLiteral("\" recusou o documento.");
        return false;
    }
    return true;
}

} // namespace impressao

namespace CtrlPrinters {

void Define_Impressora_API(const QString& strNomeImpressoara)
{
    // A name that is empty or not installed is ignored without any message.
    if (strNomeImpressoara.isEmpty()) return;
    const QString nome = impressao::ImpressoraInstalada(strNomeImpressoara);
    if (!nome.isEmpty()) impressao::DefinirImpressoraDefeito(nome);
}

void Define_Impressora_WinIni(const QString& strNomeImpressoara)
{
    if (strNomeImpressoara.trimmed().isEmpty()) return;
    Define_Impressora_API(strNomeImpressoara);
}

// Example: "drv,porta,15,45" gives driver "drv" and port "porta". Without any comma both stay
// empty; with a single comma the port stays empty.
void Separa_Driver_Porta(const QString& valor, QString& driver, QString& porta)
{
    driver.clear();
    porta.clear();
    const qsizetype a = valor.indexOf(QLatin1Char(','));
    if (a < 0) return;
    driver = valor.left(a);
    const qsizetype b = valor.indexOf(QLatin1Char(','), a + 1);
    if (b >= 0) porta = valor.mid(a + 1, b - a - 1);
}

} // namespace CtrlPrinters
