#pragma once
// The prompt service: every question and message of the libraries below the
// windows goes through here. The program installs the real windows; tests
// install a scripted responder, so the logic behind a window runs headless.
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <deque>
#include <functional>
#include <vector>

namespace Prompt {
enum class Tipo {
    Informacao, // the information window: text, caption, OK
    Pergunta,   // the question window: answers 0 (cancel), 1 or 2; botaoCancelar above 0
                // adds its cancel button (the window's own numbering, see frmMsgBox)
    Escolha,    // the list-choice alert: answers the 1-based choice, 0 when cancelled
    Mensagem    // the plain message box
};

struct Pedido {
    Tipo tipo = Tipo::Informacao;
    QString titulo;
    QString texto;
    QStringList botoes;      // captions, button 1 first
    int botaoDefeito = 1;    // 1-based
    int botaoCancelar = 0;   // 1-based, 0 when none
    QStringList opcoes;      // list-choice entries
    QVariantMap extra;       // anything else a window takes (alignment, font, icon, ...)
};

using Responder = std::function<int(const Pedido&)>;

// Installs the responder and returns the one it replaces.
Responder instalar(Responder r);
// Asks the installed responder; with none installed, answers the default button.
int perguntar(const Pedido& p);

// A responder for tests: answers from a queue (the default button once it is
// empty) and records every request. Installed while it lives.
class RespostasGravadas {
public:
    RespostasGravadas();
    ~RespostasGravadas();
    RespostasGravadas(const RespostasGravadas&) = delete;
    RespostasGravadas& operator=(const RespostasGravadas&) = delete;

    void responder(int resposta) { m_respostas.push_back(resposta); }
    const std::vector<Pedido>& pedidos() const { return m_pedidos; }
    void limpar() { m_pedidos.clear(); }

private:
    std::deque<int> m_respostas;
    std::vector<Pedido> m_pedidos;
    Responder m_anterior;
};
} // namespace Prompt
