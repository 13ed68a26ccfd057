#pragma once
// Acting on a modal window from inside its showing: the action runs once the
// top-level window of that name is visible (given up after 20 s).
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace teste {

template <class W> void quandoAparecer(const QString& nome, std::function<void(W*)> acao) {
    auto* t = new QTimer;
    auto relogio = std::make_shared<QElapsedTimer>();
    relogio->start();
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, nome, acao, relogio] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == nome && w->isVisible() && QApplication::activeModalWidget() == w) {
                t->stop();
                t->deleteLater();
                acao(static_cast<W*>(w));
                return;
            }
        if (relogio->elapsed() > 20000) {
            t->stop();
            t->deleteLater();
        }
    });
    t->start();
}

} // namespace teste
