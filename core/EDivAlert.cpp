#include "core/EDivAlert.h"

#include "platform/Prompt.h"

namespace EDiv {
int16_t Alert(const QString& Titulo, const QVariantList& Opcoes) {
    Prompt::Pedido p;
    p.tipo = Prompt::Tipo::Escolha;
    p.titulo = Titulo;
    for (const QVariant& v : Opcoes)
        if (v.isValid()) p.opcoes << v.toString();
    p.botoes = QStringList{QStringLiteral("&Selecionar"), QStringLiteral("&Cancelar")};
    p.botaoDefeito = 1;
    p.botaoCancelar = 2;
    const int resposta = Prompt::perguntar(p);
    intRespostaAlert = int16_t(resposta >= 0 && resposta <= p.opcoes.size() ? resposta : 0);
    return intRespostaAlert;
}
} // namespace EDiv
