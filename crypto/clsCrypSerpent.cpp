/*
 * Enciphers and deciphers texts with Serpent, block by block. Both string calls turn the text into
 * bytes, check or pad them to whole 16-byte blocks and hand them to blocos. blocos builds a fresh
 * block function from the call's key, reorders each block's four-byte groups around the block call
 * and reports progress. Results come back as hex or as ANSI text, and a failure leaves its reason
 * in m_ultimoErro.
 */
#include "crypto/clsCrypSerpent.h"

#include "crypto/CifraComum.h"
#include "crypto/clsCrypSerpentNucleo.h"
#include "platform/Ansi.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace {

// Reverses the order of the four-byte groups of n bytes, turning this
// class's layout into the published convention and back.
void inverteGrupos(uint8_t* p, int n) {
    // Swaps groups from both ends inward: for 16 bytes, group 0 with 3 and group 1 with 2.
    for (int i = 0, j = n - 4; i < j; i += 4, j -= 4)
        std::swap_ranges(p + i, p + i + 4, p + j);
}

int16_t percentagem(qsizetype posicao, qsizetype total) {
    return int16_t(std::min(100.0, std::nearbyint(double(posicao) / double(total) * 100.0)));
}

} // namespace

std::optional<QByteArray> clsCrypSerpent::blocos(QByteArray dados, const QString& Key, bool cifrar) {
    m_ultimoErro.clear();
    if (Key.isEmpty()) {
        m_ultimoErro = QStringLiteral("A chave da cifra não pode ser vazia.");
        return std::nullopt;
    }
    // Only the first 32 ANSI bytes count; a shorter key is zero-filled before the groups are
    // reversed.
    QByteArray chave = Ansi::fromUnicode(Key).left(32);
    chave.append(QByteArray(32 - chave.size(), '\0'));
    inverteGrupos(cifra::dadosDe(chave), 32);
    NucleoSerpent nucleo;
    nucleo.defineChave(chave);

    const qsizetype total = dados.size();
    uint8_t* p = cifra::dadosDe(dados);
    for (qsizetype i = 0; i < total; i += 16) {
        uint8_t* bloco = p + i;
        inverteGrupos(bloco, 16);
        if (cifrar)
            nucleo.cifraBloco(bloco);
        else
            nucleo.decifraBloco(bloco);
        inverteGrupos(bloco, 16);
        // For 48 bytes, enciphering reports 0, 33 and then 100; deciphering reports 0, 33 and 67.
        int16_t Percent = (cifrar && i == total - 16) ? int16_t(100) : percentagem(i, total);
        if (Progress) Progress(Percent);
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
    }
    return dados;
}

std::optional<QString> clsCrypSerpent::EncryptString(const QString& Text, const QString& Key,
                                                     bool OutputInHex) {
    QByteArray dados = Ansi::fromUnicode(Text);
    // An empty text becomes one zero block; 17 bytes become 32.
    const qsizetype total = dados.isEmpty() ? 16 : (dados.size() + 15) / 16 * 16;
    dados.append(QByteArray(total - dados.size(), '\0'));
    const std::optional<QByteArray> cifrado = blocos(dados, Key, true);
    if (!cifrado) return std::nullopt;
    return OutputInHex ? cifra::bytesParaHex(*cifrado) : Ansi::toUnicode(*cifrado);
}

std::optional<QString> clsCrypSerpent::DecryptString(const QString& Text, const QString& Key,
                                                     bool IsTextInHex) {
    const QByteArray dados = IsTextInHex ? cifra::hexParaBytes(Text) : Ansi::fromUnicode(Text);
    if (dados.isEmpty() || dados.size() % 16 != 0) {
        m_ultimoErro = QStringLiteral("O texto cifrado está vazio ou danificado.");
        return std::nullopt;
    }
    const std::optional<QByteArray> claro = blocos(dados, Key, false);
    if (!claro) return std::nullopt;
    return Ansi::toUnicode(*claro);
}

std::optional<QString> clsCrypSerpent::DecryptString(QString& Text, const QString& Key, bool IsTextInHex) {
    if (IsTextInHex) Text = cifra::HexToText(Text);
    // std::as_const makes the const QString& overload the one chosen; with a plain Text, this same
    // function would be called again.
    return DecryptString(std::as_const(Text), Key, false);
}
