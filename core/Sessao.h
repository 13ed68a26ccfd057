#pragma once
// Program-wide values: the session state that company selection and login
// fill, the company's parameters that the parameter loader copies from
// ParamGeral, the program-wide connections and the few flags that many
// folders read. All empty (or 0, or no) until the session fills them.
#include "platform/db/Db.h"

#include <QIcon>
#include <QString>
#include <cstdint>

// Session state.
inline QString strSessaoServidor;
inline QString strSessaoLogin;
inline QString strSessaoPassword; // plain, in memory only
inline QString strSessaoTipoAutentica;
inline QString strSessaoEmpresa;
inline QString strSessaoUtilizador;
inline QString strSessaoLoginUtilizador;
inline QString strSessaoNomeEmpresa;
inline QString strNomeEmpresaListagem;

// Company parameters.
inline QString strCambioDef;
inline QString strCambioEuro;
inline QString strAnoCalculo;
inline int16_t blnZerarClientes = 0;
inline int16_t blnZerarProduto = 0;
inline int16_t blnZerarFornece = 0;
// Rows a browse loads (registosvisualizar; the search dialog makes 0 into 500)
// and the decimal places of values, prices and quantities.
inline int32_t lngRegistosVisualizar = 0;
inline int32_t lngCasaDec = 0;
inline int32_t lngCasaDecPreco = 0;
inline int32_t lngCasaDecQuant = 0;

// Program-wide connections: the main one, two further ones to the company
// database and the accounting database.
inline db::Ligacao ConnEmpresa;
inline db::Ligacao ConnEmpresa2;
inline db::Ligacao ConnEmpresa3;
inline db::Ligacao ConnContabilidade;

// Flags.
inline bool blnTransaccaoAberta = false;
inline bool blnInibeFormLoad = false;
inline QIcon picIconePrograma;
// The refusal text of the last business rule that answered no without
// showing it; the caller shows or records it. Nothing clears it.
inline QString strMensagemValidacao;
// True once the customer module's data has been found in use.
inline bool blnModuloCorvela = false;

// Number and date separators (blank until first use; a blank decimal
// separator stands for ".").
inline QString strSepDecimal;
inline QString strSepMilhares;
inline QString strSepData;
