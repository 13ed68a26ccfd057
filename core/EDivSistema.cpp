/*
 * Answers questions about the machine through Qt. The printer's default page comes from
 * QPrinterInfo, a screen mode change goes through the X11 native interface to ModosEcra, and the
 * host name comes from QSysInfo. The folder picker is a replaceable function kept in one
 * function-local static, which instalarSeletorPasta swaps and BrowseForFolder calls. CortaNoNulo
 * cuts text at its first zero character, both for what the picker returns and for fixed-width byte
 * fields.
 */
#include "core/EDivSistema.h"

#include "core/ModosEcra.h"
#include "platform/Ansi.h"

#include <QDir>
#include <QGuiApplication>
#include <QPageSize>
#include <QPrinterInfo>
#include <QSysInfo>

namespace {
// Built on first use and empty until a picker is installed; instalarSeletorPasta and
// BrowseForFolder share this one instance.
EDiv::SeletorPasta& seletorAtual() {
    static EDiv::SeletorPasta s;
    return s;
}
} // namespace

namespace EDiv {

bool GetPrinterSettings(const QString& szPrinterName, int32_t, int16_t& PaperSize) {
    QPrinterInfo info = QPrinterInfo::printerInfo(szPrinterName);
    if (szPrinterName.isEmpty() || info.isNull()) {
        PaperSize = 0;
        return false;
    }
    // windowsId gives the Windows paper code of Qt's page size, for example 9 for A4.
    PaperSize = int16_t(info.defaultPageSize().windowsId());
    return true;
}

QString FillListaPrinterPaperSize() {
    return QStringLiteral(
        "9:A4 210x297mm;40:Letter 8.5x12;1:Letter 8.5x11;3:Tabloid 11x17;11:A5 148x210;256:Definido;");
}

bool MudaResolucao(int32_t Comprimento, int32_t Altura, QString* erro) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // nativeInterface gives null unless the X11 platform runs, so every other platform falls
    // through to the error text.
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->display())
        return ModosEcra::mudar(ModosEcra::nomeDoEcra(x11->display()), Comprimento, Altura, erro);
    if (erro)
        *erro =
            app && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))
                ? QStringLiteral("Sob Wayland só o ambiente de trabalho muda a resolução do ecrã; o programa "
                                 "não a pode mudar.")
                : QStringLiteral("O programa não está a ser mostrado num ecrã X: não pode mudar a resolução "
                                 "do ecrã.");
    return false;
}

void GetArg(const QString& MCommand, QStringList& Argv, int16_t& Argc) {
    QStringList pecas = MCommand.split(u' ');
    // Argv gets one empty element first, so the pieces start at index 1. Example: "a  b" splits
    // into "a", "" and "b", so Argc is 3 and Argv holds 4 entries.
    Argv = QStringList{QString()};
    for (const QString& p : pecas)
        Argv << p.trimmed();
    Argc = int16_t(pecas.size());
}

SeletorPasta instalarSeletorPasta(SeletorPasta seletor) {
    // The old picker is moved out before the new one is assigned, so the caller gets it back
    // intact.
    SeletorPasta antigo = std::move(seletorAtual());
    seletorAtual() = std::move(seletor);
    return antigo;
}

QString BrowseForFolder(QWidget* lngHwnd, const QString& strPrompt) {
    if (!seletorAtual()) return QString();
    QString pasta = seletorAtual()(lngHwnd, strPrompt);
    CortaNoNulo(pasta);
    if (pasta.isEmpty()) return QString();
    pasta = QDir::cleanPath(pasta); // no trailing separator but for the root
    return QDir::toNativeSeparators(pasta);
}

bool GetMachineName(QVariant& rpsComputerName) {
    QString nome = QSysInfo::machineHostName();
    if (nome.isEmpty()) return false;
    // The name is capped at 255 characters.
    rpsComputerName = nome.left(255);
    return true;
}

QString CortaNoNulo(QString& texto) {
    qsizetype zero = texto.indexOf(QChar(0));
    if (zero >= 0) texto.truncate(zero);
    return texto.trimmed();
}

QString TextoDeBytes(const QByteArray& bytes) {
    // Only the first 32 bytes are decoded, so a field without a zero byte is cut there.
    QString t = Ansi::toUnicode(bytes.left(32));
    return CortaNoNulo(t);
}

} // namespace EDiv
