#include "core/CaixaMensagem.h"

#include "platform/Prompt.h"

#include <QCoreApplication>

namespace CaixaMensagem {
void mostrar(const QString& texto, const QString& icone) {
    Prompt::Pedido p;
    p.tipo = Prompt::Tipo::Mensagem;
    p.titulo = QCoreApplication::applicationName();
    p.texto = texto;
    p.botoes = {QStringLiteral("OK")};
    if (!icone.isEmpty()) p.extra.insert(QStringLiteral("icone"), icone);
    Prompt::perguntar(p);
}
} // namespace CaixaMensagem
