#pragma once
// EDiv's cheque printing: the amount in figures and in words, the place and
// date of issue and the payee, each at the caller's position on the cheque
// form, in millimetres from the page's top-left corner.
#include "core/EDiv.h"
#include "platform/Moeda.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class QPrinter;

namespace EDiv {

// Prints nVias copies, one a page, on a page of Alt_cm × Comp_cm centimetres.
// xData and yData are number texts (point as decimal separator); sData any
// date text the program reads. NFont, FBold and FSize are accepted and not
// read. `impressora` is where the copies go (a PDF printer in tests); without
// it, the system's default printer. Everything is checked before anything is
// printed: false, with nothing printed, for a missing printer, a page size
// that is not positive, a date or position text that cannot be read, or an
// amount that cannot be written in words (1,000,000,000 or more once rounded
// to cents). nVias below 1 prints nothing.
bool ImpCheques(float Alt_cm, float Comp_cm, Moeda SValor, int32_t xValor, int32_t yValor,
                const QString& sLocEmi, int32_t xLocEmi, int32_t yLocEmi, const QString& sData,
                const QString& xData, const QString& yData, int32_t xExtenso, int32_t yExtenso,
                const QString& sOrdem, int32_t xOrdem, int32_t yOrdem, int16_t nVias,
                const QString& NFont = QString(), bool FBold = false, float FSize = 0,
                QPrinter* impressora = nullptr);

// The amount in words on the cheque's two lines: the whole text when it has at
// most 48 characters; otherwise cut after the last blank among the first 48
// (the first line empty when there is none), the second line holding the rest, uncut.
QStringList LinhasExtensoCheque(const QString& palavras);

} // namespace EDiv
