#pragma once
// The program-wide error reporter.
#include "platform/Prompt.h"

#include <QString>
#include <cstdint>

// The request that shows a message in the information window, with the
// window's own settings (alignment "E", "C" or "D", font, focus guard, size,
// bold); the window answers 1 once the user has closed it.
Prompt::Pedido pedidoInformacao(const QString& strMensagem, const QString& strAlinhamentoTexto_E_C_D,
                                const QString& strCaptionForm, const QString& strFonte,
                                bool blnCursorNo_cmdFocus, int16_t intTamanhoFonte, bool blnFonteBold);

namespace PesquisaTabelas {
// Rolls back an open transaction of the main connection, turns known error
// numbers into Portuguese text and shows the result in the information
// window under "<caption> -> <operation>". The three texts are rewritten in
// place.
void Erros(int32_t lngNumeroERRO, QString& strDescricaoERRO, QString& strCaptionForm, QString& strOpcao);
} // namespace PesquisaTabelas
