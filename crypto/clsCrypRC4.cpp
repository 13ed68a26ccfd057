/*
 * Implements RC4: preparaChave schedules the state once per key and stores it, and cifraBytes runs
 * the keystream over the data from that stored state.
 */
#include "crypto/clsCrypRC4.h"

#include <numeric>

namespace rc4 {

Estado KeyState(const QByteArray& chave) {
    Estado s;
    std::iota(s.begin(), s.end(), 0);
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = uint8_t(j + s[i] + uint8_t(chave[i % chave.size()]));
        std::swap(s[i], s[j]);
    }
    return s;
}

// s is taken by value, so the stored state stays as scheduled and each call restarts the
// keystream.
void aplica(Estado s, QByteArray& dados, cifra::Progresso& progresso) {
    uint8_t i = 0, j = 0;
    uint8_t* p = cifra::dadosDe(dados);
    for (qsizetype n = 0; n < dados.size(); ++n) {
        i = uint8_t(i + 1);
        j = uint8_t(j + s[i]);
        std::swap(s[i], s[j]);
        p[n] ^= s[uint8_t(s[i] + s[j])];
        progresso.posicao(n);
    }
}

} // namespace rc4

bool clsCrypRC4::preparaChave(const QByteArray& chave) {
    if (chave.isEmpty()) return false;
    m_KeyState = rc4::KeyState(chave);
    return true;
}

bool clsCrypRC4::cifraBytes(QByteArray& dados, cifra::Progresso& progresso) {
    rc4::aplica(m_KeyState, dados, progresso);
    return true;
}
