#include "app/Programa.h"

#include "core/EDivSistema.h"
#include "core/ProcedimentosEmbutidos.h"
#include "session/Fluxo.h"
#include "ui/JanelasPrompt.h"

#include <QFileDialog>

namespace Programa {

void ligarServicos() {
    JanelasPrompt::instalar();
    ProcedimentosEmbutidos::registar();
    EDiv::instalarSeletorPasta([](QWidget* dono, const QString& titulo) {
        return QFileDialog::getExistingDirectory(dono, titulo);
    });
    // Windows of the folders above the session plug in here:
    //   Ganchos::registarJanela("frmTmn_Clientes", [](QWidget* pai) { return new frmTmn_Clientes(pai); });
    //   Ganchos::instalarVerificacaoCopias(...);  Ganchos::instalarVerificacaoCertificados(...);
}

int executar(QApplication& app) {
    Fluxo::mostrarSelecao();
    return app.exec();
}
} // namespace Programa
