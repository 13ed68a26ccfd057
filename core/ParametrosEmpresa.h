#pragma once
// The company's parameters: one program-wide record that the parameter
// loader fills after login and again when the main window opens, from the
// company's ParamGeral row, the user's UtilConfGeral row, ConfigObras and
// the user's default warehouse. Every field starts 0, empty or no; a field
// that a load cannot read keeps the value it had.
// strCambioDef, strCambioEuro, strAnoCalculo, the blnZerar* fields,
// lngRegistosVisualizar and the lngCasaDec* fields are the ones declared with
// the session values (core/Sessao.h).
#include "core/Sessao.h"
#include "platform/Moeda.h"

#include <QString>
#include <array>
#include <cstdint>

// ParamGeral
inline int16_t ActualizaUPC = 0;
inline Moeda taxajuromora;
inline Moeda impostoselo;
inline QString tipojuromora;
inline QString tipoavencas;
inline QString txivaavencas;
inline Moeda LimiteRecapitulativos;
inline int16_t ControlaProdutoFornecedor = 0;
inline QString controlaquant;
inline QString strCliDiversos;
inline QString forndiversos;
inline QString proddiversos;
inline QString ProdDiversos2;
inline QString strAno;
inline QString mes;
inline QString controlaano;
inline QString controlames;
inline bool blnGridLine = false;
inline bool ContinuaAdicionar = false;
inline QString AfectaDep;
inline QString AfectaLev;
inline int16_t prontovestir = 0;
inline QString Lotes;
// Display names of a reference's attributes in elements 1 to 7 (season, sex,
// reference, model, colour, size, length); 0 and 8 to 10 stay empty.
inline std::array<QString, 11> strNomesReferencia;
inline bool blnImpCabecalhos = false;

// The 50 rounding ("arre") and decimals ("dec") settings of clients (cli),
// suppliers (for), cash box (cai) and banks (ban), by column name.
namespace ArredondamentosEmpresa {
// The value of a column such as "cliarrevalor" or "bandec"; 0 for an unknown name.
int32_t valor(const QString& coluna);
void definir(const QString& coluna, int32_t v);
} // namespace ArredondamentosEmpresa

// UtilConfGeral (the logged-in user's row)
inline QString strArmazemDefeito;
inline QString strCaixaDefeito;
inline QString tipofac;
inline int16_t NaoLancLocZero = 0;
inline QString docaberto;
inline QString MensagCli;
inline QString Mensagfor;
inline QString Mensagpro;
inline QString MensagproPMC;

// ConfigObras
inline int16_t ControlaValExecucao = 0;
inline int16_t TipoControlo = 0;
inline int16_t ControlaDevol = 0;
inline int16_t PrecoProvisao = 0;
inline int16_t PrecoDescontoOrcamento = 0;
inline QString PapelAutos;

// Lines 2 to 7 of the default warehouse's print header
inline QString linha2, linha3, linha4, linha5, linha6, linha7;

// Set at start, never changed; the configuration checks refuse an empty one.
inline QString strSimbolo;
// Grouped-companies mode: nothing in this program switches it on.
inline bool blnGruposEmpresas = false;
