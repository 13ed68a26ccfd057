#pragma once
// The master-data lookups of PesquisaTabelas. Each ties a form's code box
// (TXTtext) and description control (lblLabel: a label, or any control whose
// text is its default property) to one table: with Mostra_Browse no it
// validates the typed code, with yes (or a "\" / "/" typed in front) it opens
// the search dialog and copies the chosen row back. Every member answers
// what it did (Lookups::Resultado); the caller's extra condition is read and
// never changed. Mostra_Browse comes back yes when a prefix asked for the
// dialog. A null control is absent: what would be written to it is skipped.
#include "lookups/Motor.h"
#include "platform/Moeda.h"

#include <QString>
#include <QVariantList>
#include <cstdint>

class QLineEdit;
class QWidget;
class EDatas;

namespace PesquisaTabelas {

using Lookups::Ref;
using Lookups::Resultado;

// Where IVA puts the rate: an amount control (Valor), a label (the rate
// with two decimals) or an amount variable.
struct DestinoTaxa {
    DestinoTaxa() = default;
    DestinoTaxa(QWidget* c) : controlo(c) {}
    DestinoTaxa(Moeda& v) : variavel(&v) {}
    QWidget* controlo = nullptr;
    Moeda* variavel = nullptr;
};

// Documents, exchange rates, products and VAT.
Resultado Documentos(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse = false,
                     const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {});
Resultado Cambios(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse = false,
                  const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {});
// A "|" in front asks the equivalent-products window for the text after it.
// After a browse the equivalent-products window opens for a product that has
// equivalents; after a validation a product with interactive equivalents is
// announced.
Resultado Produtos(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse = false,
                   const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {},
                   int16_t intFontBrowse = 8, const QString& strInnerJoin = {},
                   const QString& strDistinct = {});
// Opens the equivalent-products window for the box's product when it has
// equivalents and the window is not open; a code chosen there replaces the
// box's text. True when the box changed.
bool Produtos_Equivalentes(QWidget* TXTProduto_Codigo);
Resultado IVA(QWidget* TXTtext, QWidget* lblLabel, DestinoTaxa varTaxa, Ref<bool> Mostra_Browse = false,
              const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {});
// The rate of a VAT code as stored (the code unchanged); 0 when there is none
// (a failed read is reported).
Moeda IVAtaxa_cur(const QString& strCodigoIVA);

// Labels, situations and shipping modes.
Resultado Etiquetas_Assinaturas(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse = false,
                                const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {});
Resultado Etiquetas(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse = false,
                    const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {});
// With blnMultiSeleccao the dialog chooses several situations (each value
// followed by ";"), and a box holding such a list is left as it stands.
Resultado Situacoes(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse = false,
                    const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {},
                    Ref<bool> blnMultiSeleccao = false);
Resultado PRV_SituacoesDocumentos(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse = false,
                                  const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {});
Resultado Expedicao_Lorvet(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse = false,
                           const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {});
Resultado Expedicoes(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse = false,
                     const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {});

// The standard lookups of the suite's service tables (the dialog by default).
#define WT_PESQUISA_PADRAO(nome)                                                                             \
    Resultado nome(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse = true,                      \
                   const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {})
WT_PESQUISA_PADRAO(Vendedores);
WT_PESQUISA_PADRAO(Bombas);
WT_PESQUISA_PADRAO(Cobrador);
WT_PESQUISA_PADRAO(TabPostal);
WT_PESQUISA_PADRAO(TabPais);
WT_PESQUISA_PADRAO(EDI_LocalEntrega);
WT_PESQUISA_PADRAO(Tipo_Pindra);
WT_PESQUISA_PADRAO(PagaComo);
WT_PESQUISA_PADRAO(Bancos);
WT_PESQUISA_PADRAO(TiposContasBancarias);
WT_PESQUISA_PADRAO(DescontosTabelados);
WT_PESQUISA_PADRAO(GrupoProdutos);
WT_PESQUISA_PADRAO(GrupoClientes);
WT_PESQUISA_PADRAO(GrupoFornecedores);
WT_PESQUISA_PADRAO(FamiliaProdutos);
WT_PESQUISA_PADRAO(FamiliaClientes);
WT_PESQUISA_PADRAO(FamiliaFornecedores);
WT_PESQUISA_PADRAO(SubFamiliaProdutos);
WT_PESQUISA_PADRAO(SubFamiliaClientes);
WT_PESQUISA_PADRAO(SubFamiliaFornecedores);
WT_PESQUISA_PADRAO(Unidades);
WT_PESQUISA_PADRAO(Delegados);
WT_PESQUISA_PADRAO(MotivosIseIva);
WT_PESQUISA_PADRAO(Transportadores);
#undef WT_PESQUISA_PADRAO

// Customers and suppliers, on Connectta (null: the main connection); the
// dialog is restricted to the user's situations.
Resultado Clientes(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse = true,
                   const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {},
                   int16_t intFontBrowse = 8, const QString& strInnerJoin = {},
                   const QString& strDistinct = {}, db::Ligacao* Connectta = nullptr);
Resultado ClientesNuvrel(QWidget* TXTtext, QWidget* lblLabel, QWidget* lblNuvrel,
                         Ref<bool> Mostra_Browse = true, const QString& strSQL_Adicional = {},
                         const QString& strDefault_Label = {}, int16_t intFontBrowse = 8,
                         const QString& strInnerJoin = {}, const QString& strDistinct = {},
                         db::Ligacao* Connectta = nullptr);
Resultado Fornecedores(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse = true,
                       const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {},
                       int16_t intFontBrowse = 8, db::Ligacao* Connectta = nullptr);

// Delivery addresses of one customer or supplier: the address window on
// browsing, then the address code checked ("000": the record's own address).
// The owner code is required. The window is reached through the hooks below.
Resultado ClientesMoradas(const QString& strCliente, QWidget* TXTtext, QWidget* lblLabel,
                          Ref<bool> Mostra_Browse = true, const QString& strSQL_Adicional = {},
                          const QString& strDefault_Label = {});
Resultado FornecedoresMoradas(const QString& strFornecedor, QWidget* TXTtext, QWidget* lblLabel,
                              Ref<bool> Mostra_Browse = true, const QString& strSQL_Adicional = {},
                              const QString& strDefault_Label = {});
Resultado ClientesMoradas_LISTA(const QString& strCliente, QWidget* TXTtext, QWidget* lblLabel,
                                Ref<bool> Mostra_Browse = true, const QString& strSQL_Adicional = {},
                                const QString& strDefault_Label = {});
Resultado FornecedoresMoradas_LISTA(const QString& strFornecedor, QWidget* TXTtext, QWidget* lblLabel,
                                    Ref<bool> Mostra_Browse = true, const QString& strSQL_Adicional = {},
                                    const QString& strDefault_Label = {});
// The delivery-address windows of customers and suppliers (the code chosen,
// "" when none); installed by the folder that owns those windows.
using JanelaMoradas = std::function<QString(const QString& strDono, bool blnChamado_Pela_Ficha)>;
inline JanelaMoradas frmClientesMoradas_Carregar;
inline JanelaMoradas frmForneceMoradas_Carregar;

// Movement types: the type's last number into txtNumero_, the company's
// opening-balance types hidden (blnIgnoraSaldosIniciais), the user's situations.
Resultado TipoMov(QWidget* TXTtext, QWidget* lblLabel, QWidget* txtNumero_, Ref<bool> Mostra_Browse = true,
                  const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {},
                  bool blnIgnoraSaldosIniciais = true, const QString& strInnerJoin = {},
                  db::Ligacao* Connectta = nullptr);

// Bank accounts, limited to strBancoFILTRO when it is not blank; a choice in
// the dialog writes the account's bank into strBancoFILTRO.
Resultado Contas_Banc(Ref<QString> strBancoFILTRO, QWidget* TXTtext, Ref<bool> Mostra_Browse = true,
                      const QString& strSQL_Adicional = {});

// Any table with NumRegisto, Codigo and Descricao; intZerosZerar is the pad
// width (raised to a longer code's length).
Resultado TabelaGeral(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse = true,
                      const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {},
                      Ref<int16_t> intZerosZerar = int16_t(0), const QString& strTabelaBASE = {});
// The search dialog with the caller's own description; a "\" or "/" in front
// of the search text is dropped (the search field stays the caller's).
Resultado Diversos(Ref<QString> strChavePesquisa, const QString& strCampoPesquisa,
                   const QString& strLVWCampos, const QString& strTabelaBase_, const QString& strSelect_,
                   const QString& strWhereBase_, const QString& strOrder_,
                   const QList<Pesquisa::Campo>& strCampos_, QVariantList& varRetorno,
                   db::Ligacao* ConnLigacao_ = nullptr, const QString& strFormCaption = {});

// An e-mail address of the customers and suppliers into the control.
Resultado Mails(QWidget* TXTtext, const QString& strSQL_Adicional = {});
// " and (<table>.Situacao='A' or ...) " for the situations the user chose for
// searches, "" when none; a non-blank strMainTable gets "." appended.
QString SQL_SituacoesPesquisa(QString& strMainTable);

// Orders ("C" customers, "F" suppliers), units and other units.
Resultado Encomendas(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse = true,
                     const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {},
                     const QString& strCliFor = QStringLiteral("C"));
Resultado OutUnidades(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse = true,
                      const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {},
                      int16_t intFontBrowse = 8);

// Movement types with the next number and the type's effects, admitted only
// when the user may use the type (also when chosen in the dialog).
Resultado TiposMovB_str(QWidget* TipoText, QWidget* TipoLabel, const QString& strSQL_Adicional,
                        bool& Mostra_Browse, QWidget* txtUltimoNumero = nullptr,
                        QWidget* lblAfectCli = nullptr, QWidget* lblAfectFor = nullptr,
                        QWidget* lblAfectPro = nullptr, QWidget* lblAfectBan = nullptr,
                        QWidget* lblAfectCai = nullptr, QWidget* lblAfectIVA = nullptr,
                        QWidget* lblAfectGuia = nullptr);
// A standard note chosen in the dialog into the box ("" when none).
Resultado Observacoes_str(QWidget* ObservaText, bool blnBrowse = true);

// Warehouses (on Connectta), locations and lots (of strProduto when given).
Resultado Armazens(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse = true,
                   const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {},
                   int16_t intFontBrowse = 8, db::Ligacao* Connectta = nullptr);
Resultado Localizacoes(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse = true,
                       const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {},
                       int16_t intFontBrowse = 8, const QString& strInnerJoin = {},
                       const QString& strDistinct = {});
Resultado LotesTabela(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse = true,
                      const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {},
                      const QString& strInnerJoin = {}, const QString& strDistinct = {},
                      const QString& strProduto = {});

// The program's users; without a code box the label's text gives the search
// and the dialog always opens. Needs an open connection (a login): without
// one nothing is listed.
Resultado Utilizadores(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse = true,
                       const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {},
                       db::Ligacao* Connectta = nullptr);
// A login of the named server, chosen from its list ("" when none).
QString Utilizadores_SQL(const QString& strServer);

// Late-payment processes: the process's date into the date control.
Resultado ProcessosMora(QWidget* TXTtext, QWidget* lblLabel, EDatas* EdatDAATAA,
                        Ref<bool> Mostra_Browse = true, const QString& strSQL_Adicional = {},
                        const QString& strDefault_Label = {});

// The accounting database's tables, on a connection of each call's own
// (blnSNC: the SNC settings, else the POC ones).
Resultado Contas_Contabilidade(bool blnSoContasMov, QWidget* TXTtext, QWidget* lblLabel,
                               Ref<bool> Mostra_Browse = true, const QString& strSQL_Adicional = {},
                               const QString& strDefault_Label = {}, bool blnSNC = false);
#define WT_PESQUISA_CONTAB(nome)                                                                             \
    Resultado nome(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse = true,                      \
                   const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {},               \
                   bool blnSNC = false)
WT_PESQUISA_CONTAB(Diarios_Contabilidade);
WT_PESQUISA_CONTAB(Codigos_IVA_Contabilidade);
WT_PESQUISA_CONTAB(CentrosCusto_Contabilidade);
WT_PESQUISA_CONTAB(Situacoes_Contabilidade);
#undef WT_PESQUISA_CONTAB

} // namespace PesquisaTabelas
