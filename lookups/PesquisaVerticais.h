#pragma once
// The lookups of the trades' own tables: each ties a form's code control
// (TXTtext: a text box, or any control with a value) and its description
// label to one table, as the other members of PesquisaTabelas do. With
// Mostra_Browse left out a member browses, except the CRM members, which
// validate. The caller's extra condition is read and never changed; a
// font-size argument is accepted and has no effect.
#include "lookups/Motor.h"

#include <QString>
#include <QVariant>
#include <cstdint>

class QWidget;

namespace PesquisaTabelas {

using Lookups::Navegar;
using Lookups::Ref;
using Lookups::Resultado;

#define WT_VERTICAL(nome)                                                                                    \
    Resultado nome(QWidget* TXTtext, QWidget* lblLabel, Navegar Mostra_Browse = {},                          \
                   const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {})
#define WT_VERTICAL_FONTE(nome)                                                                              \
    Resultado nome(QWidget* TXTtext, QWidget* lblLabel, Navegar Mostra_Browse = {},                          \
                   const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {},               \
                   int16_t intLvwTamanhoFonte = 8)
// Agricultural members: the caller's join follows the table in both selects,
// its DISTINCT word follows "Select".
#define WT_AGRICOLA(nome)                                                                                    \
    Resultado nome(QWidget* TXTtext, QWidget* lblLabel, Navegar Mostra_Browse = {},                          \
                   const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {},               \
                   const QString& strInnerJoin = {}, const QString& strDistinct = {})
// Veterinary members: the code is taken as typed (blanks included), the
// caller's join and DISTINCT word widen both selects, and both run on
// Connectta; a caller's null Connectta is given the main connection.
#define WT_VETERINARIO(nome)                                                                                 \
    Resultado nome(QWidget* TXTtext, QWidget* lblLabel, Navegar Mostra_Browse = {},                          \
                   const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {},               \
                   int16_t intFontBrowse = 8, const QString& strInnerJoin = {},                              \
                   const QString& strDistinct = {}, Ref<db::Ligacao*> Connectta = nullptr)

// Publishing.
WT_VERTICAL(ResponsaveisLORVET);
WT_VERTICAL(CoresLORVET);
WT_VERTICAL(ModulosLORVET);
WT_VERTICAL(ColunasLORVET);
WT_VERTICAL(PaginasLORVET);
WT_VERTICAL(EdicoesLORVET);
WT_VERTICAL(ProdutosPublicidade);
Resultado ProdutosAssinaturas(QWidget* TXTtext, QWidget* lblLabel, Navegar Mostra_Browse = {},
                              const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {},
                              const QString& strInnerJoin = {});
WT_VERTICAL(ContratosPublicidade);
WT_VERTICAL(ContratosAssinaturas);

// Construction works. A budget is its number and its year: a year typed in
// txtAnoDoc limits the validation to it, and the budget found or chosen
// fills both boxes. A machine's year goes to txtAno. An employee whose
// Activo is 0 is taken with a notice; when the works configuration asks for
// it (MostrarApenasEmpregadosActivos), the dialog lists active employees only.
WT_VERTICAL(TiposObras);
Resultado Orcamentos_Obras(QWidget* txtNumeroDoc, QWidget* txtAnoDoc, Navegar Mostra_Browse = {},
                           const QString& strSQL_Adicional = {});
Resultado Maquinas_Obras(QWidget* TXTtext, QWidget* lblLabel, QWidget* txtAno, Navegar Mostra_Browse = {},
                         const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {});
WT_VERTICAL_FONTE(Obras);
WT_VERTICAL_FONTE(Empregados_Obras);
WT_VERTICAL_FONTE(Equipamentos_Obras);
WT_VERTICAL(Autos_Obras);
WT_VERTICAL_FONTE(Seccoes_Obras);
WT_VERTICAL(Fases_Obras);

// Forwarding and shipping. Items are those of CliItem when the caller passes
// a condition, of TabItem when it passes none.
WT_VERTICAL(Expedidores_Transitarios);
WT_VERTICAL(Navios_Transitarios);
WT_VERTICAL(Navios_AgenciaMaritima);
WT_VERTICAL(Items_Norma_Transit);
WT_VERTICAL(Procedencias_Transitarios);
WT_VERTICAL(Transitarios);

// Publishing types, loyalty cards, production batches.
WT_VERTICAL(TiposContratos_Assinaturas);
WT_VERTICAL(TiposContratos_Publicidade);
WT_VERTICAL(TiposReclamacoes_Assinaturas);
WT_VERTICAL(TiposCartoes);
WT_VERTICAL(PontosClientes);
WT_VERTICAL(Lotes_Producao);

// Clothing references (codes as typed) and point of sale.
WT_VERTICAL(Estacao_Referencias);
WT_VERTICAL(Sexo_Referencias);
WT_VERTICAL(Referencia_Referencias);
WT_VERTICAL(Modelo_Referencias);
WT_VERTICAL(Cor_Referencias);
WT_VERTICAL(Tamanho_Referencias);
WT_VERTICAL(Comprimento_Referencias);
WT_VERTICAL(Caixas);
WT_VERTICAL(Impressoras_Taloes);
WT_VERTICAL(Display);

// Hotels.
WT_VERTICAL(Hotel_Departamentos);
WT_VERTICAL(Hotel_SubDepartamentos);
WT_VERTICAL(Hotel_ServicosProdutos);
WT_VERTICAL(Hotel_Quartos);
WT_VERTICAL(Hotel_EstadoCivil);
WT_VERTICAL(Hotel_TiposID);
WT_VERTICAL(Hotel_Idiomas);
WT_VERTICAL(Hotel_Nacionalidades);
WT_VERTICAL(Hotel_Hospedes);
WT_VERTICAL(Hotel_NaturezaReservas);
WT_VERTICAL(Hotel_TiposReservas);
WT_VERTICAL(Hotel_SituacaoReservas);
WT_VERTICAL(Hotel_Precos);

// Supplier classifications and contracts: a contract's revision goes to
// txtRevisao and its subject to varAssunto; a print model's description to
// the variable lblLabel.
WT_VERTICAL(ClassificaFornecedores);
Resultado PRV_MovContratos(QWidget* txtProcesso, QWidget* txtRevisao, QVariant& varAssunto,
                           Navegar Mostra_Browse = {}, const QString& strSQL_Adicional = {},
                           const QString& strDefault_Label = {});
WT_VERTICAL(PRV_Clausulas);
Resultado PRV_ModelosPRINT(QWidget* TXTtext, QVariant& lblLabel, Navegar Mostra_Browse = {},
                           const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {});

// Parcels.
Resultado PRF_Parcelas(QWidget* TXTtext, QWidget* lblLabel, Navegar Mostra_Browse = {},
                       const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {},
                       int16_t intFontBrowse = 8);
WT_VERTICAL(PRF_Etiquetas);
WT_VERTICAL(PRF_Categorias);
WT_VERTICAL(PRF_CaLibres);

// Customer relationship management (validation by default).
WT_VERTICAL(CRMAssuntos);
WT_VERTICAL(CRMNiveisImportancia);
WT_VERTICAL(CRMSituacoes);
WT_VERTICAL(CRMNiveisUrgencia);
WT_VERTICAL(CRMLocalizacoes);
WT_VERTICAL(CRMZonas);
WT_VERTICAL(CRMOportunidadeNegocio);
WT_VERTICAL(CRMTabGrandesAgrup);
WT_VERTICAL(CRMTabMediosAgrup);
WT_VERTICAL(CRMTabPequenosAgrup);
WT_VERTICAL(CRMCargos);
WT_VERTICAL(CRMTabRelaEntEmp);
WT_VERTICAL(CRMTabClassifica);
WT_VERTICAL(CRMTabAccoesComerciais);
WT_VERTICAL(CRMConfDocs);
WT_VERTICAL(CRMEntidade);
WT_VERTICAL(CRMProcessosCtrlFinanceiro);

// Packaging and budgets: a budget's series goes to TXTtextSERIE after a
// choice in the dialog.
Resultado Embalagens(QWidget* TXTtext, QWidget* lblLabel, Navegar Mostra_Browse = {},
                     const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {},
                     int16_t intFontBrowse = 8);
WT_VERTICAL(ORC_ProdutosSimples);
WT_VERTICAL(ORC_ProdutosCompostos);
WT_VERTICAL(ORC_ProdutosConjunto);
Resultado ORC_Orcamentos(QWidget* TXTtext, QWidget* lblLabel, QWidget* TXTtextSERIE, Navegar Mostra_Browse = {},
                         const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {});
WT_VERTICAL(ORC_Autos);

// Medical services, invoice calculation, stock-outs and reasons.
WT_VERTICAL(Medicos);
WT_VERTICAL(Medicos_Especialidades);
WT_VERTICAL(Medicos_Servicos);
WT_VERTICAL(Medicos_UnidadesSaude);
WT_VERTICAL(CalculoFactura);
WT_VERTICAL(CalculoFacturaProdutos);
WT_VERTICAL(CalculoFactura_Descontos);
WT_VERTICAL(Roturas_STK);
WT_VERTICAL(Motivos);

// Bonuses (the amount, a Moeda, into curBonus; empty when there is none),
// restaurant products, shipping and credit items, pharmacies, and finished
// products (the product rule, then the code resolved).
Resultado MovBonus(QWidget* txtNumero, QVariant& curBonus, Navegar Mostra_Browse = {},
                   const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {});
WT_VERTICAL(Produtos_FacturaREST);
WT_VERTICAL(Items_Pindra);
WT_VERTICAL(Itens_WFalmor);
WT_VERTICAL(Farmacias);
WT_VERTICAL(Nomenclatura_Prod);

// Tenders.
WT_VERTICAL(CON_TabLinhasDocumentos);
WT_VERTICAL(CON_TabSituacoes);
WT_VERTICAL(CON_TabModelosPrint);
WT_VERTICAL(CON_TabFases);
WT_VERTICAL(CON_TabConcorrencia);
WT_VERTICAL(CON_TabClassificaProcessos);
WT_VERTICAL(CON_TabOportunidades);
WT_VERTICAL(CON_Processos);
WT_VERTICAL(CON_TabAgrupamentos);

// Meter readings, works, car washing; the maintenance product's tables, on a
// connection of each call's own (departments padded only when its ParamGeral
// says ZeraDepart 1).
WT_VERTICAL(Tarifarios_Leituras);
Resultado Agrupamentos_Leituras(QWidget* TXTtext, QWidget* lblLabel, Navegar Mostra_Browse = {},
                                const QString& strSQL_Adicional = {}, const QString& strDefault_Label = {},
                                const QString& strInnerJoin = {}, const QString& strDistinct = {});
WT_VERTICAL(TrabalhosRealizar_Obras);
WT_VERTICAL(Cartoes_LAVA);
WT_VERTICAL(Clientes_WBrenvic);
WT_VERTICAL(Produtos_WBrenvic);
WT_VERTICAL(Tecnicos_WBrenvic);
WT_VERTICAL(Depart_WBrenvic);

// Machine types, routes, veterinary records, forwarding routes.
WT_VERTICAL(TiposMaquinas);
WT_VERTICAL(Rotas);
WT_VETERINARIO(Animal_Vet);
WT_VETERINARIO(Semen_Vet);
WT_VETERINARIO(Inseminador_Vet);
WT_VERTICAL(TransitTabRotas);

// Agriculture; departments and programmes come from the accounting
// database, on a connection of each call's own.
WT_AGRICOLA(CRV_FamiliasMeios);
WT_AGRICOLA(CRV_Departamentos);
WT_AGRICOLA(CRV_Programas);
WT_AGRICOLA(CRV_Meios);
WT_AGRICOLA(CRV_Zonas);
WT_AGRICOLA(CRV_Freguesias);
WT_AGRICOLA(CRV_Concelhos);
WT_AGRICOLA(CRV_TiposColheitas);
WT_AGRICOLA(CRV_TiposSementeiras);
WT_AGRICOLA(CRV_Encarregados);
WT_AGRICOLA(CRV_Terras);
WT_AGRICOLA(CRV_TiposContratos);
WT_AGRICOLA(CRV_Contratos);

} // namespace PesquisaTabelas

#undef WT_VERTICAL
#undef WT_VERTICAL_FONTE
#undef WT_AGRICOLA
#undef WT_VETERINARIO
