/*
 * Keeps the one installed document-exchange queue in a function-local static and forwards each
 * request to it. When none is installed, it reports the reason in erro.
 */
#include "printing/FilaTCN.h"

namespace impressao {

namespace {
FilaTCN& fila()
{
    static FilaTCN f;
    return f;
}
} // namespace

FilaTCN instalarFilaTCN(FilaTCN f)
{
    FilaTCN anterior = std::move(fila());
    fila() = std::move(f);
    return anterior;
}

bool enviarParaFilaTCN(const PedidoTCN& pedido, QString& erro)
{
    if (!fila()) {
        erro = QStringLiteral("A comunicação TCN não está disponível neste programa.");
        return false;
    }
    return fila()(pedido, erro);
}

} // namespace impressao
