#pragma once
// Kilmo's operations on a form's controls: combo and option-list loading,
// the movement-type list, button pictures by name or caption, grid
// operations (a QTableWidget whose row 0 is the header row), picture fitting,
// chart type, button captions, the wait progress, open-form tests and
// closing, enabling and colouring controls by their name prefix, colours.
// Colours are 0x00BBGGRR (red + 256 × green + 65536 × blue).
#include "platform/db/Db.h"
#include "ui/listas/ListView.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QAbstractButton;
class QTableWidget;
class QWidget;
class SelOpta;

namespace Kilmo {

// ---- combos and option lists
// The distinct values of one column ("Codigo") or two joined by " - "
// ("Codigo,Descricao") of a table. Names are checked against the catalogue.
QString Carregar_CMB(QComboBox* cmb_Combo, const QString& strCampo, const QString& strTabela, db::Ligacao& Connectyys,
                     const QString& strWhere_Completo = {}, const QString& strUNION = {});
QString Carregar_ESEL(SelOpta* eselLista, const QString& strCampoChave, QString& strCampoDescricao,
                      const QString& strTabela, db::Ligacao& Connectyys, const QString& strWhere_Completo = {});
QString Descricao_Esel(const SelOpta* eselNomeESEL);
// The text of the entry whose key is strChave in an option list ("0:Não;1:Sim;").
QString Descricao_Lista(const QString& eselLista, const QString& strChave);
QVariant CarregarFontes(QComboBox* cmb_Combo);

// ---- movement types (main connection); strOrder blank: " Order by Modulo,Descricao", written back
QVariant Carregar_TiposMovimento_lvw(ListView& lvwListinha, const QString& strSQL_AND, bool blnCarregaModulo,
                                     bool blnCarregaAfecta_Cli, bool blnCarregaAfecta_For, bool blnCarregaAfecta_STK,
                                     bool blnItemCheck, bool blnCarregaAfecta_CAIXA, bool blnCarregaAfecta_Banco,
                                     QString& strOrder);

// ---- button pictures: graphical buttons (property "Style" 1) named cmd…/chk…
QVariant IconBotao(QWidget* FormName, bool VerificaPorNomeCTRL, bool VerificaPorCaptionCTRL);
// The picture a button of that name or caption takes ("picOk"), empty when none.
QString imagemDoNome(const QString& nome);
QString imagemDaLegenda(const QString& legenda);

// ---- grids: row 0 is the header row; the current cell is the table's current cell
QVariant Flex_Back_Cor(QTableWidget* mFlex, int64_t Mcor, int intLinha, int intColuna);
QVariant Flex_Fore_Cor(QTableWidget* mFlex, int64_t Mcor, int intLinha, int intColuna);
QVariant Flex_Fonte(QTableWidget* mFlex, const QString& Fonte, int intTamanho, bool blnBolt, int intLinha, int intColuna);
QVariant Flex_Colunas_Tamanhos(QTableWidget* mFlex, const QString& strCompletos);
int32_t Flex_AddLinha(QTableWidget* mFlex);
QVariant Flex_PutValue(QTableWidget* mFlex, int intLinha, int intColuna, const QString& Conteudo, int64_t Backcor,
                       int64_t Forecor);

// ---- pictures, charts, captions, wait progress
// Shrinks the picture (keeping its shape) to fit the box and centres it there when asked.
QVariant Imagem_Ajustrar(QLabel* ImgImagemm, int32_t lngAltura_Max, int32_t lngLargura_Max, int32_t lngCentrar_Left,
                         int32_t lngCentrar_Top);
int32_t Imagem_Largura(const QImage& ImgImagemm);
int32_t Imagem_Altura(const QImage& ImgImagemm);
// Steps a chart (property "ChartType", 0 to 15) to the next type it accepts.
QVariant Grafico_MudaTipo(QObject* chkGraficco);
// Right button (2): asks for a new caption and keeps it per user.
QVariant AlterarCaptions(QAbstractButton* cmdBotao, int intBotaoRato);
// How AlterarCaptions asks; nothing when cancelled.
using PerguntaTexto = std::function<std::optional<QString>(const QString& prompt, const QString& titulo, const QString& proposta)>;
PerguntaTexto instalarPerguntaTexto(PerguntaTexto p);
QVariant Barras(int32_t lngValor, int32_t lngTotal, bool blnMostraBarra);

// ---- open forms (top-level windows and MDI children, hidden ones included,
// by objectName, case ignored; IsLoaded is in ui/KilmoFormularios.h)
QVariant Form_Fecha(const QString& strNomeForm);
QVariant Form_Fecha_TODAS();
bool Enabled_FORM(const QString& strNomeForm, bool blnEnabled_Form);

// ---- enabling and colouring controls by name prefix (CMD TXT EINT EVAL EDAT CHK ESEL CMB OPT LBL)
struct TiposControlo {
    bool TXT = false, CMD = false, EVAL = false, EINT = false, EDAT = false, CHK = false, ESEL = false, CMB = false,
         OPT = false, LBL = false;
};
QVariant Enabled_Objectos(QWidget* Forme, const TiposControlo& Fecha);
QVariant Enabled_Objectos_FALSE(QWidget* Forme, const TiposControlo& Abre);
QVariant Cor_Objectos(QWidget* Forme, int64_t Mcor, const TiposControlo& Aplica);
int64_t Cor_GetRGB(int64_t Color, int16_t intPercentReduz);
int64_t Inverte_Cores(int64_t lngCorOrigem);
// One stable colour per key from the caller's table of (key, colour) rows.
int64_t GetCores(std::vector<std::pair<QString, int64_t>>& varCores, const QString& strChave);
QVariant Print_no_Pricture(QLabel* Picture, int intX, int intY, const QString& strTexto, const QString& strFonte_Nome,
                           const QString& intFonte_Tamanho);
// A random colour, each component 0 to 255.
int64_t Cor_Aleatoria();

} // namespace Kilmo
