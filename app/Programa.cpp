#include "app/Programa.h"

#include "core/EDivSistema.h"
#include "core/ProcedimentosEmbutidos.h"
#include "fiscal/CertificadosAT.h"
#include "session/Ganchos.h"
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
    Ganchos::instalarVerificacaoCertificados(&Updates::Verifica_Certificados_AT);
    // Windows of the folders above the session plug in here, by form name:
    //   Ganchos::registarJanela("frmTmn_Clientes", [](QWidget* pai) { return new frmTmn_Clientes(pai); });
    // and the backup check at entry and exit:
    //   Ganchos::instalarVerificacaoCopias([](const QString& modo, const QString& opcao) { ... });
}

int executar(QApplication& app) {
    Fluxo::mostrarSelecao();
    return app.exec();
}
} // namespace Programa
