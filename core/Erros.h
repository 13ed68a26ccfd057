#pragma once
// The program-wide error reporter.
#include <QString>
#include <cstdint>

namespace PesquisaTabelas {
// Rolls back an open transaction of the main connection, turns known error
// numbers into Portuguese text and shows the result in the information
// window under "<caption> -> <operation>". The three texts are rewritten in
// place.
void Erros(int32_t lngNumeroERRO, QString& strDescricaoERRO, QString& strCaptionForm, QString& strOpcao);
} // namespace PesquisaTabelas
