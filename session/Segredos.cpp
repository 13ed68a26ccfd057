/*
 * Reads and writes enciphered settings under "WQuorvant"/"Segredos", using the servers' key for
 * both directions.
 */
#include "session/Segredos.h"

#include "crypto/clsEncripta.h"
#include "platform/Definicoes.h"

namespace Segredos {
QString ler(const QString& chave, const QString& valorDefeito) {
    const QString guardado = Definicoes::GetSetting("WQuorvant", "Segredos", chave);
    // Blank text, including whitespace only, means nothing is stored.
    if (guardado.trimmed().isEmpty()) return valorDefeito;
    clsEncripta porta;
    // A value that cannot be deciphered also falls back to the default.
    return porta.Desencripta(0, clsEncripta::ChaveServidores(), guardado).value_or(valorDefeito);
}
bool gravar(const QString& chave, const QString& valorPlano, QString* erro) {
    clsEncripta porta;
    return Definicoes::SaveSetting("WQuorvant", "Segredos", chave,
                                   porta.Encripta(0, clsEncripta::ChaveServidores(), valorPlano), erro);
}
} // namespace Segredos
