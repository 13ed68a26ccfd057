#pragma once
// Connections to the databases beside the company's, described by settings
// the company keeps in its own tables: the accounting database ("SNC" and
// "POC" settings of ParamGeral), the document-exchange database TarvoComNet
// and the databases of the sibling products WTeskal, WMorvic and WBrenvic.
// Missing settings are told to the user and leave the connection unopened.
#include "platform/db/Db.h"

#include <QString>
#include <cstdint>

namespace Kilmo {

// Opens ConnContabilidade with the "POC" settings (the configuration database
// QuorPocConfig when `blnConfig`) and answers its connection text; empty
// after a failure.
QString Abre_Conn_Contab_string_NAO_USAR(bool blnConfig);

// Opens `connetiis` (the same object, reopened) on TarvoComNet with the
// settings of TarvoComNet_Config.
bool Abre_Conn_TarvoComNet_bln(db::Ligacao& connetiis, bool blnMostraMensagemErro = true);

// Opens `Connecxao` on the company's accounting database (QuorPocConfig when
// `blnConfig`), with the "SNC" or the "POC" settings read on
// `ConnLigaParamGeral`; without one, or with a closed one, the settings are
// read on the main connection, which a given variable then receives.
bool Abre_Connexao_Contabilidade(db::Ligacao& Connecxao, bool blnConfig, int16_t intConnTimeOut = 30,
                                 bool blnSNC = false, bool blnMostraMensagem = true,
                                 db::Ligacao* ConnLigaParamGeral = nullptr);

// Open `Connecxao` on the used-vehicles, vehicles and maintenance products'
// databases (their configuration databases when `blnConfig`). A product whose
// server setting is blank is not linked: False with no message.
bool Abre_Connexao_WTeskal(db::Ligacao& Connecxao, bool blnConfig, int16_t intConnTimeOut = 30);
bool Abre_Connexao_WMorvic(db::Ligacao& Connecxao, bool blnConfig, int16_t intConnTimeOut = 30);
bool Abre_Connexao_WBrenvic(db::Ligacao& Connecxao, bool blnConfig, int16_t intConnTimeOut = 30);

} // namespace Kilmo
