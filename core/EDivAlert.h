#pragma once
// The list-choice alert: a titled list of options; answers the 1-based
// position of the line chosen, 0 when cancelled or closed. Beside it, the
// two-button alert `Alert`.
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

// A message with up to two answer buttons, shown in the plain message box.
class Alert {
public:
    QString Titulo; // window caption
    QString Opcao1; // first button; blank hides it
    QString Opcao2; // second button; blank hides it
    QString Messa;  // the message

    // Shows the alert and answers the button chosen: 1 or 2 (the number of
    // the option, also when the other one is hidden); closing the window
    // chooses the first button shown; 0 when neither is shown.
    int16_t DoAlert();
};
