/*
 * Sends message boxes through Prompt as a Mensagem request with a single OK button and, only when
 * given, an "icone" entry. mostrar uses the application's name as the title. Ampulheta pushes the
 * wait cursor only when a GUI application exists, and remembers whether it did so that its
 * destructor restores only its own push.
 */
#include "core/CaixaMensagem.h"

#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace CaixaMensagem {
void mostrarComTitulo(const QString& titulo, const QString& texto, const QString& icone) {
    Prompt::Pedido p;
    p.tipo = Prompt::Tipo::Mensagem;
    p.titulo = titulo;
    p.texto = texto;
    p.botoes = {QStringLiteral("OK")};
    if (!icone.isEmpty()) p.extra.insert(QStringLiteral("icone"), icone);
    Prompt::perguntar(p);
}

void mostrar(const QString& texto, const QString& icone) {
    mostrarComTitulo(QCoreApplication::applicationName(), texto, icone);
}
} // namespace CaixaMensagem

Ampulheta::Ampulheta() {
    if (qGuiApp) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_ativa = true;
    }
}

Ampulheta::~Ampulheta() {
    // The overrideCursor check keeps the destructor from restoring when the override stack is
    // already empty.
    if (m_ativa && QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}
