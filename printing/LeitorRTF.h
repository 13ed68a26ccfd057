#pragma once
// A small reader of rich text (RTF): the plain text (a paragraph end is
// CR LF) and its formatting runs. Everything but fonts, sizes, bold, italic,
// underline, strike-through, colours and paragraph alignment is passed over.
#include <QString>
#include <cstdint>
#include <vector>

namespace impressao {

struct RunRTF {
    int inicio = 0; // 0-based position in the plain text
    int alinhamento = 0; // 0 left, 1 right, 2 centre
    QString fonte;
    int tamanho = 12; // points
    bool negrito = false, italico = false, sublinhado = false, riscado = false;
    uint32_t cor = 0; // Windows colour &H00BBGGRR
    bool mesmoFormato(const RunRTF& o) const
    {
        return alinhamento == o.alinhamento && fonte == o.fonte && tamanho == o.tamanho && negrito == o.negrito
               && italico == o.italico && sublinhado == o.sublinhado && riscado == o.riscado && cor == o.cor;
    }
};

struct DocumentoRTF {
    QString texto;
    std::vector<RunRTF> runs;
};

// An empty document when the text is not rich text.
DocumentoRTF lerRTF(const QString& rtf);

} // namespace impressao
