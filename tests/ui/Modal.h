#pragma once
// Drives a modal window from inside its own event loop: `acao` runs once the
// window is shown and active; a window still open after it is closed a
// minute later, so that a failing test cannot hang.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace teste {
inline void quandoAbrir(std::function<void(QDialog*)> acao) {
    QTimer::singleShot(0, [acao] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no modal window open";
            return;
        }
        QPointer<QDialog> janela(d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(d, 60000));
        acao(d);
        QTimer::singleShot(60000, [janela] {
            if (janela && janela->isVisible()) {
                ADD_FAILURE() << "window left open";
                janela->done(0);
            }
        });
    });
}

// A key press on the focused control of the active window.
inline void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* alvo = QApplication::focusWidget();
    if (!alvo) alvo = QApplication::activeWindow();
    QTest::keyClick(alvo, k, m);
}
} // namespace teste
