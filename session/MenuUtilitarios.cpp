/*
 * Connects the "Utilitários" menu of the company selection window to its commands. The server list
 * editor runs as a modal dialog and the list is reloaded afterwards. Detach, import and reopen
 * each build a fresh Manutencao::Ambiente, whose callbacks let the maintenance code update the
 * status line, reload the list, wait, ask for a folder and take a manual company choice, all
 * through this window.
 */
#include "session/MenuUtilitarios.h"

#include "session/DesanexarBase.h"
#include "session/JanelasManutencao.h"
#include "session/SelEmpresa.h"
#include "session/frmSelEmpresas_Validacao.h"
#include "ui/EDivFormularios.h"
#include "ui/listas/ListView.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace MenuUtilitarios {
namespace {
// Every callback captures the window by reference, so an Ambiente must not be kept after the
// window is gone.
Manutencao::Ambiente ambiente(frmSelEmpresa& f) {
    Manutencao::Ambiente a;
    a.estado = [&f](const QString& s) {
        f.lblStatuss->setText(s);
        // Repainting at once lets the text appear while a long command is still running, before
        // control returns to the event loop.
        f.lblStatuss->repaint();
    };
    a.recarregar = [&f] { f.Listar(); };
    a.esperar = [](int segundos) { EDiv::Espera(int16_t(segundos)); };
    a.pedirPasta = [&f](QString& caminho) {
        frmCaminho w(&f);
        w.txtCaminho->setText(caminho);
        const bool ok = w.exec() == QDialog::Accepted;
        // The typed path is copied back even when the dialog is cancelled; only the return value
        // tells the two cases apart.
        caminho = w.txtCaminho->text();
        return ok;
    };
    a.SeleccionarEmpresa_MANUAL = [&f](QString& base, QString& tipo, QString& servidor, QString& login,
                                       QString& password) {
        frmEmpresaManual w(&f);
        w.SeleccionarEmpresa_MANUAL(base, tipo, servidor, login, password);
    };
    return a;
}
} // namespace

void ligar(frmSelEmpresa& f) {
    f.mnuConfigServer->setEnabled(true);
    QObject::connect(f.mnuConfigServer, &QAction::triggered, &f, [&f] {
        {
            // The inner scope destroys the editor before the events are processed and the list is
            // rebuilt from the edited servers.
            frmSelEmpresas_Validacao editor(&f);
            editor.exec();
        }
        QCoreApplication::processEvents();
        f.Listar();
    });
    QObject::connect(f.mnuDESACTIVAR, &QAction::triggered, &f, [&f] {
        Manutencao::Ambiente a = ambiente(f);
        // A current row of 0 means no selection, and then a null row is passed.
        const int atual = f.lvwEmpresas->modelo().atual();
        const LinhaEmpresa linha = atual > 0 ? SelEmpresa::linha(f.lvwEmpresas->modelo(), atual) : LinhaEmpresa();
        Manutencao::mnuDESACTIVAR_Click(a, atual > 0 ? &linha : nullptr);
    });
    QObject::connect(f.mnuIMPORTAR, &QAction::triggered, &f, [&f] {
        Manutencao::Ambiente a = ambiente(f);
        Manutencao::mnuIMPORTAR_Click(a);
    });
    QObject::connect(f.mnuREABRIR, &QAction::triggered, &f, [&f] {
        Manutencao::Ambiente a = ambiente(f);
        Manutencao::mnuREABRIR_Click(a);
    });
}
} // namespace MenuUtilitarios
