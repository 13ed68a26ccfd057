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
    return n.isEmpty() ? QStringLiteral("WTarvoTmn") : n;
}
} // namespace

QString ImpressoraDefeito()
{
    const QString escolhida = Definicoes::GetSetting(app(), QStringLiteral("Impressoras"), QStringLiteral("Defeito"));
    const QStringList nomes = QPrinterInfo::availablePrinterNames();
    if (!escolhida.isEmpty() && nomes.contains(escolhida)) return escolhida;
    return QPrinterInfo::defaultPrinterName();
}

void DefinirImpressoraDefeito(const QString& nome)
{
    Definicoes::SaveSetting(app(), QStringLiteral("Impressoras"), QStringLiteral("Defeito"), nome);
}

bool imprimir(VsPrinter& vp, bool dialogo, QWidget* pai, QString& erro)
{
    erro.clear();
    if (vp.PageCount() == 0) {
        erro = QStringLiteral("O documento não tem páginas.");
        return false;
    }
    const QString nome = vp.Device.trimmed().isEmpty() ? ImpressoraDefeito() : vp.Device.trimmed();
    if (nome.isEmpty()) {
        erro = QStringLiteral("Não existe nenhuma impressora instalada.\r\nInstale uma impressora ou exporte o "
                              "documento para PDF.");
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(nome);
    if (!printer.isValid()) {
        erro = QStringLiteral("A impressora \"") + nome + QStringLiteral("\" não está disponível.");
        return false;
    }
    printer.setDocName(vp.DocName);
    printer.setFullPage(true);
    const auto& pg = vp.paginas().front();
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(pg.largura / 20.0, pg.altura / 20.0), QPageSize::Point),
                                      QPageLayout::Portrait, QMarginsF()));
    int de = 0, ate = 0;
    if (dialogo) {
        QPrintDialog dlg(&printer, pai);
        dlg.setMinMax(1, vp.PageCount());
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
    if (strNomeImpressoara.isEmpty()) return;
    if (QPrinterInfo::availablePrinterNames().contains(strNomeImpressoara))
        impressao::DefinirImpressoraDefeito(strNomeImpressoara);
}

void Define_Impressora_WinIni(const QString& strNomeImpressoara)
{
    if (strNomeImpressoara.trimmed().isEmpty()) return;
    Define_Impressora_API(strNomeImpressoara);
}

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
