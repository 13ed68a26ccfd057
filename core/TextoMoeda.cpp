/*
 * Converts money amounts to and from text and rounds them, working on Moeda's raw integer value.
 * Texto_Para_Moeda strips the separators before ConversaoTexto reads the number. Arredonda_Moeda
 * rounds with integer arithmetic on raw ten-thousandths only. Formata_Valor and Normaliza_Hora
 * shape text for fixed-width columns and time columns.
 */
#include "core/TextoMoeda.h"

#include "core/ConversaoTexto.h"
#include "core/EDivFormato.h"

#include <QVariantList>

Moeda Texto_Para_Moeda(QString texto, const QString& separadorMilhares, const QString& separadorDecimal) {
    QString limpo;
    for (QChar c : ConversaoTexto::apara(texto)) {
        const QString um = ConversaoTexto::apara(QString(c));
        // A separator matches only as a single character, so a longer separator text never matches
        // and its characters stay in the text.
        if (um == separadorMilhares) continue;
        limpo += um == separadorDecimal ? QChar(u'.') : c;
    }
    return ConversaoTexto::paraMoeda(ConversaoTexto::numeroInicial(limpo)).value_or(Moeda());
}

Moeda Arredonda_Moeda(Moeda valor, int32_t decimais, int32_t modo) {
    if (modo == 4 || decimais < 0) return valor;
    constexpr int64_t E = Moeda::Escala;
    const int64_t raw = valor.raw();
    const int64_t I = (raw >= 0 ? raw / E : -((-raw + E - 1) / E)) * E; // floor, in ten-thousandths
    const int64_t F = raw - I;                                          // 0 .. 9999
    // k counts the significant decimals of F, and D is F without its trailing zeros: F 2350 gives
    // D 235 and k 3.
    int k = 4;
    int64_t D = F;
    while (k > 0 && D % 10 == 0) {
        D /= 10;
        --k;
    }
    if (F == 0 || k <= decimais) return valor;
    // A field of `decimais` digits (decimais < k <= 4).
    int64_t passo = 1;
    for (int i = decimais; i < 4; ++i)
        passo *= 10;
    const int64_t K = F / passo;
    if (modo == 1) {
        // A final 5 moves the value off the tie, so halves go up.
        int64_t v = raw;
        if (decimais >= 1 && D % 10 == 5) v += 1;
        // With no decimals, a half is nudged by 100 raw units, which puts r above passo / 2.
        if (decimais == 0 && F == E / 2) v += 100;
        // This is floor division with a non-negative remainder, then half to even on the nudged
        // value. For raw 12350 (1.235) to 2 decimals, v is 12351, q 123 and r 51, so q becomes 124
        // (1.24). For raw -12350, q is -124 and r is 51, which gives -1.23.
        int64_t q = v / passo, r = v % passo;
        if (r < 0) {
            r += passo;
            --q;
        }
        if (r * 2 > passo || (r * 2 == passo && q % 2 != 0)) ++q;
        return Moeda::fromRaw(q * passo);
    }
    // Because k > decimais, the remainder is never zero, so one step above the truncation is the
    // ceiling. Raw 12301 to 2 decimals gives 10000 + 24 * 100 (1.24).
    if (modo == 3) return Moeda::fromRaw(I + (K + 1) * passo);
    // Mode 2 and any other mode give the floor: raw -12301 gives I -20000 and K 76, so the result
    // is -12400 (-1.24).
    return Moeda::fromRaw(I + K * passo);
}

QString Formata_Valor(const Moeda& valor, const int16_t& alinhamento, const int16_t& decimais,
                      const QString& separadorDecimal, const QString& separadorMilhares) {
    constexpr int largura = 30;
    if (alinhamento != 1 && alinhamento != 2) return QString(largura, QChar(0));
    const QString milhares = separadorMilhares.isEmpty() ? QStringLiteral(" ") : separadorMilhares.left(1);
    const QString decimal = separadorDecimal.isEmpty() ? QStringLiteral(" ") : separadorDecimal.left(1);
    QString t = ConversaoTexto::formata(ConversaoTexto::deMoeda(valor), decimais, milhares, decimal);
    t.truncate(largura);
    return alinhamento == 1 ? t.leftJustified(largura) : t.rightJustified(largura);
}

QVariant Normaliza_Hora(const QString& hora) {
    QVariantList pedacos;
    EDiv::StripString(hora, QStringLiteral(":"), pedacos);
    if (pedacos.size() < 2) return {};
    QString r;
    for (int i = 0; i < 2; ++i) {
        int16_t largura = 2;
        QString caracter;
        r += EDiv::Zerar(pedacos[i].toString(), largura, caracter, true);
    }
    return r;
}
