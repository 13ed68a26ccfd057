#include "app/Programa.h"

#include "core/EDivSistema.h"
#include "core/ProcedimentosEmbutidos.h"
#include "backup/frmSegurancas.h"
#include "core/Sessao.h"
#include "fiscal/CertificadosAT.h"
#include "lookups/Motor.h"
#include "partner/ImpressoraCPrinter.h"
#include "partner/Parceiro.h"
#include "partner/TabelasTmn.h"
#include "printing/frmPrintDlg.h"
#include "session/LogGeral.h"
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
    Lookups::instalarJanelas();
    // The partner's two tables, created by the main window at every opening.
    Ganchos::instalarCriacaoTabelas([](db::Ligacao& lig, QStringList* falhas) { return Tmn::CriarTabelas(lig, falhas); });
    // The partner windows, opened from the main menu by form name.
    for (const char* nome : {"frmTmn_TabTipoMov", "frmTmn_Clientes", "frmTmn_Produtos", "frmTmn_Armazens",
                             "frmTmn_Fornecedores", "frmTmn_Exportacao", "frmImpTmn_TabTipoMov",
                             "frmImpTmn_Clientes", "frmImpTmn_Produtos", "frmImpTmn_Armazens",
                             "frmImpTmn_Fornecedores"}) {
        const QString forma = nome;
        Ganchos::registarJanela(forma, [forma](QWidget* pai) { return Tmn::CriarFormulario(forma, pai); });
    }
    // The partner-code listings print through cPrinter (preview or printer).
    Tmn::setFabricaImpressora([] { return std::make_unique<Tmn::ImpressoraCPrinter>(); });
    // The printer choice runs its own dialog and leaves nothing to show.
    Ganchos::registarJanela("frmPrintDlg", [](QWidget*) -> QWidget* {
        frmPrintDlg().ShowPrinters();
        return nullptr;
    });
    // The backup offered on the user's schedule at entry and at exit.
    Ganchos::instalarVerificacaoCopias(&frmSegurancas::Abrir);
    Tmn::setRegistoErros([](const QString& mensagem) { LogGeral::Regista_Erro(mensagem, ConnEmpresa); });
}

int executar(QApplication& app) {
    Fluxo::mostrarSelecao();
    return app.exec();
}
} // namespace Programa
