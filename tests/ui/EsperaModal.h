#pragma once
// As teste::quandoAbrir, for a window that lets events run (loading its rows,
// say) before it opens: waits up to two seconds for the modal window.
#include "Modal.h"

#include <QTimer>
#include <memory>

namespace teste {
inline void esperarModal(std::function<void(QDialog*)> acao) {
    auto* espera = new QTimer;
    auto tentativas = std::make_shared<int>(0);
    QObject::connect(espera, &QTimer::timeout, [espera, acao, tentativas] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d && ++*tentativas < 200) return;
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
