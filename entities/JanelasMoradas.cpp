/*
 * Sets up the address windows: prepararDialogo names and titles a dialog, gives it only a close
 * button unless it may be resized, and installs the entry-form filter; finalizar fits it to its
 * controls and centres it; botao makes a named, tagged button that is not auto-default;
 * blnInibeFormLoad skips the icon and the centring.
 */
#include "entities/JanelasMoradas.h"

#include "core/Sessao.h"

namespace JanelasMoradas {

void prepararDialogo(QDialog* d, const char* nome, const QString& caption, bool tamanhoFixo) {
    d->setObjectName(QString::fromLatin1(nome));
    d->setWindowTitle(caption);
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (!tamanhoFixo) f |= Qt::WindowMinMaxButtonsHint;
    d->setWindowFlags(f);
    if (!blnInibeFormLoad) d->setWindowIcon(picIconePrograma);
    EDiv::instalarFiltro(d);
}

void finalizar(QDialog* d) {
    d->adjustSize();
    if (!blnInibeFormLoad) EDiv::CenterForm(d);
}

QPushButton* botao(QWidget* pai, const char* nome, const QString& caption, const QString& tag) {
    auto* b = criar<QPushButton>(pai, nome, tag);
    b->setText(caption);
    b->setAutoDefault(false);
    return b;
}

} // namespace JanelasMoradas
