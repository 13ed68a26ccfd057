#pragma once
// Kilmo: the texts in which screens show numbers, dates and times, and the
// reading back of typed dates and hours.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>

namespace Kilmo {

// VarTexto with lngCasaDecimais decimals (1..10; any other count none, with
// the decimal separator kept except for 0), grouped by strSepMilhares when
// asked. strSepDecimal becomes "." when blank. A VarTexto that is not a
// number is set to 0 and 0 is formatted.
QString Formata_Texto_Valor(QVariant& VarTexto, int32_t lngCasaDecimais, bool blnComSeparaMilhares);

// The date typed in a text box ("5", "0503", "050314", "05032014",
// "05/03/2014", "--" for today; missing parts from today) as "dd-mm-yyyy".
// TXTtext is the box's text. A typed text that is not a date shows "Data
// Inválida!", empties TXTtext (the caller puts it back into the box), calls
// devolverFoco (which puts the focus back on the box) and gives "".
QString Formata_Texto_Data(QString& TXTtext, const std::function<void()>& devolverFoco = {});

// The sortable key of an amount text: six decimals ("12.5" gives
// "12.500000", "-5" gives "-5.000000": a leading sign stays a sign); the
// character before the last digits is taken as the decimal separator.
// Written back into strValor.
QString AcertaDecimais(QString& strValor);

// dblValor with lngDecimais decimals (0..6, otherwise none), groups of three
// separated by strSeparador_Grupos, strSeparador_Decimas before the decimals.
QString FormatValores_str(double dblValor, int16_t lngDecimais, const QString& strSeparador_Decimas,
                          const QString& strSeparador_Grupos);

// A typed time as "HH:MM": the first two characters are the hours, the next
// ones the minutes, blanks and other non-digits skipped ("0930" and "09:30"
// give "09:30"; "930" reads as hour 93). "00:00" for one that is not a time
// of day (00:00 to 23:59; "24:00" is refused too). A text ending in "60" is
// first rewritten to the next whole hour, also in the caller's variable
// ("1060" becomes "11:00").
QString FormataHora(QString& strHoraNaoFormatada);

// Minutes since midnight of "HH:MM".
int32_t ConverteHora_Minutos(const QString& strHora);

// The date of day, month and year texts as "dd-mm-yyyy": blank parts are
// filled in from today; a month of 0 or less is taken from the year before
// (month 0 of 2014 becomes 12 and 2013, written back); an impossible date
// gives today.
QString Data_Defeito_edat(QString& strDia, QString& strMes, QString& strAno);

// The last day of the month intNumMesesADD months after the base date, as
// "dd-mm-yyyy" (an empty text for an empty base date, an empty variant for one
// that cannot be read).
QVariant Data_AdicionaMes(int16_t intNumMesesADD, const QString& strDatabase);

// The weekday of a date: "Segunda-feira" ... or "SEG" ...; "" for a text that
// is not a date.
QString Dias_Semana_str(const QString& strGData, bool blnDiaCompleto);

// " entre <i> e <f>", " até <f>", " a partir de <i>" or "".
QString Gerar_Texto_Print_Datas(const QString& strGDataInicial, const QString& strGDataFinal);

// The letter of a one-digit code in a list like "0,N;1,S;"; an empty variant
// when the code is not listed. With blnRetornaValor the integer 0.
QVariant Conversor_Div(const QVariant& varValor, const QString& strEquivalenciaRetorno, bool blnRetornaValor);

} // namespace Kilmo
