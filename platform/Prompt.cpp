/*
 * Routes questions to one process-wide responder. instalar swaps it and returns the old one, so
 * RespostasGravadas can install a scripted one while it lives and restore its predecessor; such
 * objects must end in reverse order of creation.
 */
#include "platform/Prompt.h"

namespace {
Prompt::Responder& atual() {
    static Prompt::Responder r;
    return r;
}
} // namespace

namespace Prompt {
Responder instalar(Responder r) {
    Responder antigo = std::move(atual());
    atual() = std::move(r);
    return antigo;
}

int perguntar(const Pedido& p) {
    if (atual()) return atual()(p);
    // Escolha answers 0 (cancelled); the others answer their default button.
    return p.tipo == Tipo::Escolha ? 0 : p.botaoDefeito;
}

RespostasGravadas::RespostasGravadas() {
    // The lambda holds `this`, hence the deleted copy.
    m_anterior = instalar([this](const Pedido& p) {
        m_pedidos.push_back(p);
        if (!m_respostas.empty()) {
            int r = m_respostas.front();
            m_respostas.pop_front();
            return r;
        }
        return p.tipo == Tipo::Escolha ? 0 : p.botaoDefeito;
    });
}

RespostasGravadas::~RespostasGravadas() { instalar(std::move(m_anterior)); }
} // namespace Prompt
