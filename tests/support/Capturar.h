#pragma once
// Saves a picture of a window into the folder WT_CAPTURAS names, if any.
#include <QString>
#include <QWidget>

inline void capturar(QWidget* w, const char* nome) {
    const QByteArray pasta = qgetenv("WT_CAPTURAS");
    if (!pasta.isEmpty() && w) w->grab().save(QString::fromLocal8Bit(pasta) + "/" + nome + ".png");
}
