#pragma once
// Kilmo: the eight periodicities of recurring items, daily to yearly.
#include <QString>
#include <cstdint>

namespace Kilmo {

// The option list "DIA:Diário;SEMANA:Semanal;...;ANO:Anual;".
QString Periodicidade_Lista();

// Periods of the periodicity (code compared upper-cased) from the initial to
// the final date ("dd-mm-yyyy"); negative when the final date comes first. 0
// for a blank date, a date that cannot be read or an unknown code.
int32_t Periodicidade_Dias(const QString& strTipoPeriodicidade, const QString& strDataInicial,
                           const QString& strDataFinal);

// Days from the date to its next occurrence; without a date the fixed count
// of the periodicity (1, 7, 15, 30, 90, 120, 182, 364). 0 for an unknown code
// or a date that cannot be read.
int32_t Periodicidade_Salta_Dias_por_Tipo_Peiodicidade(const QString& strTipoPeriodicidade,
                                                       const QString& strData);

} // namespace Kilmo
