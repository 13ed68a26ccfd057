/*
 * Two alerts built on the prompt service. The list choice answers a line position and records it
 * in intRespostaAlert; the Alert class maps the buttons it shows back to option numbers.
 */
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
    // Any answer beyond the number of lines is stored and returned as 0, the same as a cancel.
    intRespostaAlert = int16_t(resposta >= 0 && resposta <= p.opcoes.size() ? resposta : 0);
    return intRespostaAlert;
}
} // namespace EDiv

int16_t Alert::DoAlert() {
    Prompt::Pedido p;
    p.tipo = Prompt::Tipo::Mensagem;
    p.titulo = Titulo;
    p.texto = Messa;
    QList<int16_t> numeros; // the option behind each button shown
    for (const auto& [numero, legenda] : {std::pair<int16_t, QString>{1, Opcao1}, {2, Opcao2}}) {
        if (legenda.trimmed().isEmpty()) continue;
        p.botoes << legenda;
        numeros << numero;
    }
    if (numeros.isEmpty()) {
        p.botoes << QStringLiteral("OK");
        Prompt::perguntar(p);
        return 0;
    }
    p.botaoDefeito = 1;
    const int resposta = Prompt::perguntar(p);
    // numeros ties each shown button to its option, so with Opcao1 blank the only button answers
    // 2. An answer outside the buttons falls back to the first one shown.
    return resposta >= 1 && resposta <= numeros.size() ? numeros[resposta - 1] : numeros.first();
}
