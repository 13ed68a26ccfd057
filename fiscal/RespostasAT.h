#pragma once
// The Portuguese texts of the tax authority's reply codes and the internet
// check the two senders use (module Updates).
#include <QString>
#include <cstdint>

namespace Updates {
// The text shown to the user for a reply. With `manterMensagem` the reply
// message is returned as it came; otherwise the code picks a fixed text, or
// one chosen by words of the (lower-cased) message; codes without a text of
// their own keep the message.
QString Mensagem_Erro_AT_str(int32_t codigo, const QString& mensagem, bool manterMensagem);
// True when the component says the service can be reached; false also when
// it cannot be created.
bool Ligacao_Internet_AT_bln();
// The time server named in the clock texts: setting "ServidorHoras" of
// application "WQuorvant", section "WebServiceAT".
QString servidorHoras();
// A reply's text as it is stored: each apostrophe becomes an acute accent.
QString semApostrofo(QString texto);
} // namespace Updates
