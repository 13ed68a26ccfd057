#pragma once
// Kilmo's operations on list views that a form passes in each time.
//
// Column list: entries ended by "/", items separated by ","
// (caption, width in twips, alignment E/D/C, value type "Data"/"Valor",
// field name): "Código,1200/Dt Inicial,1000,C,Data,dtini/". A date or amount
// column gets a hidden companion column after all visible ones (text
// "DATA_"/"VALOR_" + caption, key that text + "_Especial_Order") holding its
// sortable values; cells are found by the column's tag (the field name).
// Rows count from 1; row 0 (or below, where said) is the current row.
#include "platform/db/Db.h"
#include "ui/listas/ListView.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>

namespace Kilmo {

// The caption users see for a field or table name; the name itself when the
// dictionary has none.
QString Campos_Equivalencias_str(const QString& strNomeCampo);

// ---- columns, cells and sorting
void Cria_lvwLISTA(ListView& lvwLisTTview, const QString& strNome_Comp_Alinha_KEY_NomeCampo_BARRA);
int32_t lvw_AddLinha(ListView& lvwLisTTview);
QString lvw_GetValue(ListView& lvwLisTTview, int32_t lngLinha, const QString& strCampo);
void lvw_PutValue(ListView& lvwLisTTview, int32_t lngLinha, const QString& strCampo, const QString& strValor);
QString lvw_SelectLinha(ListView& lvwLisTTview, int32_t lngIndex);
// Rewrites the companion cells of one row (0: every row) from the visible cells.
void Carrega_Lista_CamposESPCIAL(ListView& lvwLisTTview, int32_t lngRegisto_LVW);
// Sorts by the clicked header (from 1), dates and amounts by their
// companions; the direction alternates program-wide from one sort to the next.
void OrdenaLista(ListView& lvwLisTTview, int16_t intColumnHeader_Index_CLICK);
// The program-wide sort direction (0 at start; 1 after a descending sort).
int16_t& intSentidoOrdem();

// ---- filling from SQL
// Modes: "" replace the rows, "A" write into the current row, "N" add each
// row and make it current, anything else append. Connetti empty (closed):
// the main connection, in the caller's variable.
void CarregaLVW_GERAL(ListView& lvwListaView, const QString& strSQLGeral, const QString& strAcciones,
                      bool blnCheckBox, db::Ligacao& Connetti, const QVariantList& params = {});
// A column list with one entry per field of the query (main connection).
QString Cria_ListaParaLVW(const QString& strSQLCompleto);
// The first worksheet of a .xls or .xlsx file, rows intPrimeiraLinha to
// lngUltimaLinha (0: the last used row, written back) and columns 1 to
// intUltimaColuna, one list row per sheet row with a non-blank cell.
void ImportExcel(QString& strCaminhoFicheiro, const QString& strNomeFicheiro, ListView& lvwOutput,
                 int16_t intPrimeiraLinha, int32_t& lngUltimaLinha, int16_t intUltimaColuna);

// ---- checked rows as a filter
// " And (Campo='001' or Campo='003') " (values quoted as SQL literals), or
// for a listing header the values joined by "/" (blnParaCabListagem).
QString lvw_Gerar_SQL_str(ListView& lvwListta, const QString& Campo, const QString& strAspaAdicional,
                          bool blnParaCabListagem, int16_t intColunaChave);

// ---- row utilities
void lvw_Lista_Cor_Registo(ListView& LVWlistass, int64_t Cores, const QString& strRegSelect, bool blnBold);
int32_t Conta_LVW_Registos_Checked(ListView& lvwListaParaContar);
// Shows the check-mark menu ("Inverte Selecção", "Ligar Todos", "Desligar
// Todos") and applies the choice; false when the menu was dismissed.
bool lvw_LISTA_Inverte_Check(ListView& LVWlistass, bool blnCom_Rato);
void lvw_Lista_SaveSettings(ListView& LVWlistass, const QString& strNomeForm);
void lvw_Lista_GetSettings(ListView& LVWlistass, const QString& strNomeForm);
void lvw_Copiar_para_Outro(ListView* lvwOriggem, ListView& lvwDesttino, bool blnPassaRegistos_da_Origem);
// Moves the current row's contents (all but its first cell) one place.
void lvw_PassaRegisto_Cima_Baixo(ListView* lvwOriggem, bool blnParaCima, bool blnParaBaixo);
void lvw_AcumularColuna(ListView& lvwListita, int16_t intColunaAcumuladora);
void lvw_SaltaPagina(ListView& lvwListex, int16_t intRegistosSalta, const QString& strSinal);
int32_t Proxima_Ordem_EDI_int(ListView& lvwListVieww, int16_t intColuna);

// The choice of the check-mark menu, for tests and for programs that show
// their own: answers 1 invert, 2 check all, 3 uncheck all, 0 dismissed.
using MenuInverte = std::function<int(ListView& lista, bool comRato)>;
MenuInverte instalarMenuInverte(MenuInverte menu);

} // namespace Kilmo
