/*
 * Turns the tax authority's reply codes into the Portuguese texts shown to the user. It also gives
 * the time-server name, an internet check and the apostrophe replacement used when a reply is
 * stored. Mensagem_Erro_AT_str first asks fixo for a fixed text. Only codes that fixo does not
 * know go to a switch, where escolher picks a text by words found in the reply message. The clock
 * texts embed servidorHoras(), so they follow the setting rather than a constant.
 */
#include "fiscal/RespostasAT.h"

#include "fiscal/ComponenteAT.h"
#include "platform/Definicoes.h"

#include <QStringList>

namespace Updates {
namespace {
// Words searched in order in the lower-cased message; the first found gives
// its text, `outro` applies when none is found (a null text: the message).
struct Escolha {
    // Matching is a plain substring search in the lower-cased message, so each word must be
    // written in lower case here; an empty list would match any message.
    QStringList palavras; // all must be present
    QString texto;
};
QString escolher(const QString& mensagem, std::initializer_list<Escolha> escolhas, const QString& outro) {
    const QString m = mensagem.toLower();
    for (const Escolha& e : escolhas) {
        bool todas = true;
        for (const QString& p : e.palavras) todas = todas && m.contains(p);
        if (todas) return e.texto;
    }
    // A null `outro` hands back the message unchanged, in its original case; an empty but non-null
    // one would return an empty text.
    return outro.isNull() ? mensagem : outro;
}

// Built on each call, so the server name comes from the current setting; codes 9 and 10 fall back
// to this text when their word is missing.
QString credencialExpirada() {
    return "Validade da Credencial Expirada (Verifique a Data e Hora do seu computador - deve sincronizar a Data / "
           "Hora com o Observatório Astronómico de Lisboa (" +
           servidorHoras() + ")";
}
QString chaveSimetricaInvalida() {
    return "Chave simétrica inválida (Certificado da aplicação inválido ou Data / Hora inválida - deve sincronizar a "
           "Data / Hora com o Observatório Astronómico de Lisboa (" +
           servidorHoras() + ")) ";
}
const QString kBase64 = "Erro de codificação (Base64 - Contacte o fornecedor da aplicação)";

// `encontrado` separates a known code whose text is empty (0 and -100) from an unknown code, since
// both would otherwise come back as an empty string.
QString fixo(int32_t codigo, bool& encontrado) {
    encontrado = true;
    switch (codigo) {
    case 0: return "";
    case 1: return "Utilizador não preenchido (Contribuinte da Empresa)";
    case 2: return "Tamanho do Utilizador Incorreto (Contribuinte da Empresa)";
    case 3: return "NIF Inválido (Contribuinte da Empresa)";
    case 4: return "Utilizador com formato inválido (Contribuinte da Empresa)";
    case 5: return "Senha não preenchida (Subtilizador para Envio de Documentos)";
    case 12: return "Chave simétrica repetida (Tente novamente)";
    case 13: return "Estrutura da senha inválida (Contacte o fornecedor da aplicação)";
    case 50: return "Header Inexistente ou Vazio.";
    case 51: return "O NIF nao está preenchido no Header.";
    case 52: return "Não foi possível verificar se o utilizador tem permissões (acesso) a esta operação.";
    case 53: return "A credencial do pedido não está preenchida no header (contacte o fornecedor da aplicação).";
    case 54: return "Não tem permissões para aceder a esta operação.";
    case 99:
        return "Erro na validação da senha (Verifique os dados de acesso do Contribuinte e Subutilizador ao Portal "
               "das Finanças)";
    case -2:
        return "O número do documento de transporte de referência (Guia Global?) não corresponde a nunhum documento "
               "de transporte já registado.\rVerifique os dados fornecidos.";
    case -3: return "Já existe um documento idêntico registado. (Número / Tipo)";
    case -4: return "Já foi anulado o documento de transporte com o número fornecido.";
    case -5: return "Estado do documento de transporte inválido. (Normal / Por Conta de Terceiros?)";
    case -6:
        return "A data de início do transpoerte não pode ser anterior à data / hora actual.\rVerifique a "
               "sincronização do relógio e também os desvios em relação a Portugal Continental.";
    case -7: return "O NIF do rementente não corresponde ao anteriormente fornecido.";
    case -8: return "O código AT está preenchido mas não existe documento de transporte.";
    case -9: return "O número do documento de transporte é diferente do anteriormente fornecido.";
    case -10: return "O remetente não tem atividade registada (Empresa).";
    case -11: return "O NIF do Adquirente não corresponde ao anteriormente fornecido.";
    case -12: return "Não foi possível verificar se o remetente tem actividade aberta (AT).";
    case -13: return "Não pode ser alterado um Documento de transporte após a Data de Início ter passado.";
    case -14: return "As referências de documento de Transporte Global com tipo de emissão 4 têm que ser do tipo 3.";
    case -15:
        return "Não pode indicar referências a documentos de transporte, uma vez que este documento já é "
               "referenciado por outros documentos parciais.";
    case -16: return "Não pode alterar a data de emissão do documento";
    case -17: return "A data de início de transporte não pode ser anterior a 2013.";
    case -18: return "O tipo de documento não pode ser alterado.";
    case -19: return "O NIF do remetente não corresponde ao anteriormente fornecido.";
    case -99: return "Erro Interno (Reportado pela AT)";
    case -100: return "";
    case -150: return "Falha de comunicação com o portal das finanças (AT) - Processamento da Resposta.";
    // Unknown codes clear the flag and return a null text, which the caller then ignores.
    default: encontrado = false; return {};
    }
}
} // namespace

// Read on every call, so a changed setting shows in the next message that names the server.
QString servidorHoras() {
    return Definicoes::GetSetting("WQuorvant", "WebServiceAT", "ServidorHoras", "ntp02.oal.ul.pt");
}

// Order matters: `manterMensagem` wins over every code, then the fixed texts, then the word
// choices; any other code returns the message as received. Example: code 0 gives an empty text
// whatever the message says, and code 33 with a message matching none of its words returns the
// message itself.
QString Mensagem_Erro_AT_str(int32_t codigo, const QString& mensagem, bool manterMensagem) {
    if (manterMensagem) return mensagem;
    bool encontrado = false;
    const QString texto = fixo(codigo, encontrado);
    if (encontrado) return texto;
    switch (codigo) {
    case 6:
        return escolher(mensagem,
                        {{{"base 64"}, kBase64},
                         {{"senha não"}, "Senha não preenchida (subutilizador para envio de documentos)"}},
                        QString());
    case 7:
        return escolher(mensagem, {{{"base 64"}, kBase64}},
                        "Cifra da Chave Pública Inválida (Certificado da AT - Contacte o fornecedor da aplicação)");
    // For code 8, a message without "cifra da chave" maps to the time-signature text, not to the
    // key text.
    case 8:
        return escolher(mensagem, {{{"cifra da chave"}, "Cifra da chave pública inválida (chave pública da AT)"}},
                        "Formato da assinatura temporal inválida (Contacte o fornecedor da aplicação)");
    case 9:
        return escolher(
            mensagem,
            {{{"timestamp"}, "Formato da assinatura temporal inválida (contacte o fornecedor da aplicação)"}},
            credencialExpirada());
    case 10:
        return escolher(mensagem,
                        {{{"o remetente não tem atividade"},
                          "O Remetente indicado (Empresa) não pode registar documentos de transporte."}},
                        credencialExpirada());
    // Code 11 ignores the message altogether.
    case 11: return chaveSimetricaInvalida();
    case 33:
        return escolher(
            mensagem,
            {{{"customertaxid"}, "Contribuinte do cliente inválido"},
             {{"found <documenttotals>"},
              "Dados do documento inválidos (Total do documento enunciado sem indicação de incidências de IVA, "
              "Valores Inconsistentes ou outros - Contacte o Fornecedor da aplicação)"},
             {{"taxexemptionreason"},
              "Dados do documento inválidos (Motivo de Isenção não preenchido ou inexistente)"},
             {{"soap"}, "Pedido SOAP Inválido (Contacte o fornecedor da aplicação)"}},
            QString());
    // The line/quantity choice needs both words; "taxid" alone is enough for the taxpayer text.
    case -1:
        return escolher(mensagem,
                        {{{"line", "quantity"}, "Quantidade da linha fora dos limites aceitáveis (negativa?)"},
                         {{"taxid"}, "Contribuinte (Cliente / Fornecedor) Inválido"}},
                        "Parâmetros de chamada inválidos (Contacte o fornecedor da aplicação)");
    default: return mensagem;
    }
}

// Creates a fresh invoice-service object on every call; a null object counts as no connection, so
// the check never reports true without the component.
bool Ligacao_Internet_AT_bln() {
    auto ws = ComponenteAT::criarFacturas();
    return ws && ws->LigacaoInternet();
}

// Takes the text by value and edits that copy; every ' becomes ´, so the stored text holds no
// apostrophes.
QString semApostrofo(QString texto) {
    return texto.replace('\'', QString::fromUtf8("´"));
}

} // namespace Updates
