#pragma once
// EDiv: padding, number, date and text formatting, splitting and the small
// conversions that nearly every screen, listing and file writer uses.
#include "core/EDiv.h"
#include "platform/Moeda.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>

namespace EDiv {

// Pads the trimmed text to Nchar characters with the first character of
// Caracter, on the left when blnZerarEsquerda is true. An empty Caracter
// becomes "0"; a text longer than Nchar is never cut and Nchar becomes its
// length.
QString Zerar(const QString& Texto, int16_t& Nchar, QString& Caracter, bool blnZerarEsquerda);

// A money amount as a fixed-width field: NumDec decimals (0..6) with SDec
// before them, integer groups separated by SMil, in 8, 14 or 18 characters
// (MCompRet 1, 2, 3; 0 means 3) aligned left (Align 1, and 0) or right (2).
// Blank separators fall back to the program-wide ones ("." for a blank
// decimal separator). An amount that does not fit is written with fewer
// decimals; when even without decimals it is wider than the field, the whole
// text is returned, wider than the field, rather than lose digits. Any other
// Align gives the field in code-0 characters; any other MCompRet an empty text.
QString FDNum(Moeda Numero, int32_t& NumDec, int16_t& Align, int16_t& MCompRet, QString& SMil, QString& SDec);
// The older variant: NumDec 0..4; an empty SMil becomes ",", an empty SDec
// "$"; no defaults for Align and MCompRet.
QString XX_Segura_FDNum(const Moeda& Numero, int32_t& NumDec, int16_t Align, int16_t MCompRet, QString& SMil,
                        QString& SDec);

// The amount as a SQL number literal ("-1234.5", "100").
QString CurToSQL(Moeda curValue);

// The date held by a text as "dd-mm-yyyy" (GData) or "yyyy-mm-dd" (PData); a
// text that is not a date comes back as it is.
QString GData(const QString& mdata);
QString PData(const QString& mdata);

// Hour × 60 + minute of the time a variant holds (a date and time, a time or
// their text); 0 when it holds none.
int32_t DataToMinutes(const QVariant& mdata);

// Month 1..12 or weekday 1..7 (1 = Sunday), long or short; any other index
// gives the index followed by " - Não Defenido".
QString Meses(int16_t Index, bool Completo);
QString Dias(int16_t Index, bool Completo);
// The long month name; empty outside 1..12.
QString MesesStr(int16_t Mes);

// Splits at sChar (trimmed, may be several characters): ARR becomes the
// trimmed pieces, empty ones kept. Always true.
bool StripString(QString SString, QString sChar, QVariantList& ARR);
// Splits at Character dropping empty pieces, pieces not trimmed; false with one
// empty element for a blank text.
bool FastStripString(QString StringToStrip, const QString& Character, QVariantList& aReturn);
// Carriage returns and line feeds become blanks; the result is trimmed.
QString StripVBCRLFString(QString xString);

int16_t BoolToInt(bool MValor);
// 0 and 1 only; any other value shows a message and gives false.
bool IntToBool(int16_t MValor);

// Value2 when Value1 is Null (a variant without a value, as the database layer
// gives NULL, or one holding a null pointer, as GetFieldValue answers NULL),
// otherwise Value1.
QVariant IsNulo(const QVariant& Value1, const QVariant& Value2);

// Exchange sort in place: ordType 1 ascending, any other value descending.
// Numbers compare by value, texts by character codes, a number before a text;
// Null never moves.
void SortArray(QVariantList& aArray, int32_t ordType);

} // namespace EDiv
