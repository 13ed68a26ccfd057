#include "app/Programa.h"
#include "ui/JanelasPrompt.h"

#include <QMainWindow>
#include <QMdiArea>

namespace Programa {
int executar(QApplication& app) {
    JanelasPrompt::instalar();
    QMainWindow w;
    w.setObjectName("WMenu");
    w.setWindowTitle("Menu Principal - Exportação TMN");
    auto* mdi = new QMdiArea(&w);
    mdi->setObjectName("mdiArea");
    w.setCentralWidget(mdi);
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
} // namespace Programa
