#pragma once
// Built-in secrets of the suite (the support login's password, certificate
// passwords) kept as settings: application "WQuorvant", section "Segredos",
// each value enciphered in the stored-secret envelope. Without a setting, the
// suite's own value holds, so existing installations keep working.
#include <QString>

namespace Segredos {
QString ler(const QString& chave, const QString& valorDefeito);
// False when it could not be written; `erro` then says why.
bool gravar(const QString& chave, const QString& valorPlano, QString* erro = nullptr);
} // namespace Segredos
