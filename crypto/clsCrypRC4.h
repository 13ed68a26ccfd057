#pragma once
// clsCrypRC4: the RC4 stream cipher over the frame's members, without the
// envelope: no header, no padding, output as long as the input; enciphering
// and deciphering are the same operation, and every call starts the
// keystream afresh from the key. The key text's ANSI bytes are the RC4 key
// (only the first 256 count).
#include "crypto/CifraBase.h"

#include <array>

namespace rc4 {
using Estado = std::array<uint8_t, 256>;
// The key-scheduling algorithm of RC4 (key not empty).
Estado KeyState(const QByteArray& chave);
// XORs the keystream of the scheduled state into the bytes, from its first byte.
void aplica(Estado s, QByteArray& dados, cifra::Progresso& progresso);
} // namespace rc4

class clsCrypRC4 final : public CifraBase {
public:
    clsCrypRC4() : CifraBase({.decifraTextoVazio = true}) {}

private:
    bool preparaChave(const QByteArray& chave) override;
    bool cifraBytes(QByteArray& dados, cifra::Progresso& progresso) override;
    bool decifraBytes(QByteArray& dados, cifra::Progresso& progresso) override {
        return cifraBytes(dados, progresso);
    }

    rc4::Estado m_KeyState{};
};
