#pragma once
// The list-choice alert: a titled list of options; answers the 1-based
// position of the line chosen, 0 when cancelled or closed.
#include <QString>
#include <QVariantList>
#include <cstdint>

// The alert's last answer, kept until the next choice.
inline int16_t intRespostaAlert = 0;

namespace EDiv {
// One list line per element of Opcoes, as text; an invalid (missing)
// element is skipped, so the answer is the line's position, not the index.
// Asks through the prompt service.
int16_t Alert(const QString& Titulo, const QVariantList& Opcoes);
} // namespace EDiv
