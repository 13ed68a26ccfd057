#include "app/Programa.h"

#include "core/EDivSistema.h"
#include "core/KilmoProgresso.h"
#include "core/ProcedimentosEmbutidos.h"
#include "ui/JanelasPrompt.h"

#include <QFileDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QProgressBar>
#include <QStatusBar>

namespace Programa {
namespace {
// The windows and pickers that the libraries below reach through their interfaces.
void ligarServicos() {
    JanelasPrompt::instalar();
    ProcedimentosEmbutidos::registar();
    EDiv::instalarSeletorPasta([](QWidget* dono, const QString& titulo) {
        return QFileDialog::getExistingDirectory(dono, titulo);
    });
}
} // namespace

int executar(QApplication& app) {
    ligarServicos();
    QMainWindow w;
    w.setObjectName("WMenu");
    w.setWindowTitle("Menu Principal - Exportação TMN");
    auto* mdi = new QMdiArea(&w);
    mdi->setObjectName("mdiArea");
    w.setCentralWidget(mdi);
    auto* barra = new QProgressBar(&w);
    barra->setObjectName("prgMenu");
    barra->setMaximumWidth(200);
    barra->hide();
    w.statusBar()->addPermanentWidget(barra);
    Kilmo::instalarBarraMenu(barra);
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
} // namespace Programa
