#pragma once
// The plain message box with the OK button, and the busy pointer.
#include <QString>

namespace CaixaMensagem {
// Under the program's title. `icone` is "critico", "exclamacao", "informacao"
// or empty for none.
void mostrar(const QString& texto, const QString& icone = {});
// Under the given title (empty: the message box's own).
void mostrarComTitulo(const QString& titulo, const QString& texto, const QString& icone = {});
} // namespace CaixaMensagem

// Shows the hourglass while it lives and puts back the pointer it found.
class Ampulheta {
public:
    Ampulheta();
    ~Ampulheta();
    Ampulheta(const Ampulheta&) = delete;
    Ampulheta& operator=(const Ampulheta&) = delete;

private:
    bool m_ativa = false;
};
