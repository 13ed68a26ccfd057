#pragma once
// Fixes the envelope's filler words while it lives, so that enciphered texts
// are reproducible; reinicia() starts the sequence again.
#include "crypto/CifraComum.h"

namespace teste {

class GeradorFixo {
public:
    GeradorFixo() : m_anterior(cifra::defineGeradorAleatorio(sequencia())) {}
    ~GeradorFixo() { cifra::defineGeradorAleatorio(m_anterior); }
    GeradorFixo(const GeradorFixo&) = delete;
    GeradorFixo& operator=(const GeradorFixo&) = delete;
    void reinicia() { cifra::defineGeradorAleatorio(sequencia()); }

private:
    static cifra::GeradorAleatorio sequencia() {
        return [n = 0u]() mutable { return 0x01020304u + n++; };
    }
    cifra::GeradorAleatorio m_anterior;
};

} // namespace teste
