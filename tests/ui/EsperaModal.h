#pragma once
// As teste::quandoAbrir, for a window that lets events run (loading its rows,
// say) before it opens: polls for the modal window, for a minute at most,
// however slow the machine.
#include "Modal.h"

#include <QDeadlineTimer>
#include <QTimer>

namespace teste {
inline void esperarModal(std::function<void(QDialog*)> acao) {
    auto* espera = new QTimer;
    const QDeadlineTimer prazo(60000);
    QObject::connect(espera, &QTimer::timeout, [espera, acao, prazo] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d && !prazo.hasExpired()) return;
        espera->stop();
        espera->deleteLater();
        if (!d) {
            ADD_FAILURE() << "no modal window open";
            return;
        }
        quandoAbrir(acao);
    });
    espera->start(10);
}
} // namespace teste
