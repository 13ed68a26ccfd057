#pragma once
// What every window of the address forms does when it is built: its name,
// caption, the program's icon, a fixed dialog border, the keyboard of the
// system's entry forms (Enter and Esc move the focus), centring; and
// controls created with their documented names and the tag "1".
#include "ui/EDivFormularios.h"

#include <QDialog>
#include <QPushButton>
#include <QString>

namespace JanelasMoradas {

void prepararDialogo(QDialog* d, const char* nome, const QString& caption, bool tamanhoFixo = true);
// Centres the window on the screen, once its controls are in place.
void finalizar(QDialog* d);

template <class T> T* criar(QWidget* pai, const char* nome, const QString& tag = QStringLiteral("1")) {
    auto* w = new T(pai);
    w->setObjectName(QString::fromLatin1(nome));
    if (!tag.isEmpty()) EDiv::setTag(w, tag);
    return w;
}
QPushButton* botao(QWidget* pai, const char* nome, const QString& caption, const QString& tag = QStringLiteral("1"));

} // namespace JanelasMoradas
