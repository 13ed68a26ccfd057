#pragma once
// The prompt service's real windows: the information window, the question
// window, the list-choice alert and the plain message box.
#include "platform/Prompt.h"

namespace JanelasPrompt {
// Shows the request in its window and returns the answer.
int responder(const Prompt::Pedido& p);
// Makes the real windows answer the program's questions and messages.
void instalar();
} // namespace JanelasPrompt
