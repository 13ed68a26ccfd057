// The rows of the trades' own tables: publishing, construction works,
// forwarding and shipping, loyalty cards and batches, clothing, point of
// sale, hotels, contracts, parcels, CRM, budgets, medical services, invoice
// calculation, bonuses, tenders, meter readings, the maintenance product,
// veterinary records and agriculture.
//
// Most rows follow one rule (linha): "Codigo" and "Descricao" of the table,
// the typed code padded to a width, the standard columns. In the selects "%T"
// is the table, "%N" the connection's no-lock hint, "%D" and "%J" the
// caller's DISTINCT word and join, "%K" the row's concatenation; "%T" in a
// field name is the table too.
#include "lookups/Motor.h"

namespace Lookups {
namespace {

using Campos = QList<Pesquisa::Campo>;
// Each pair gives first a column name that the rule's selects return and second the heading that
// kColunas shows for that column. Every row built by linha starts with these two fields, so
// distinta, validando, manutencao and agricola rows have them too. CRV_Terras replaces them with
// %T-qualified names, and CRV_Contratos adds a third pair for Ano. Rows written out in full pass
// their own list, in the column order of their own browse select.
const Campos kCamposPadrao{{"Codigo", "Código"}, {"Descricao", "Descrição"}};
// The layout is a list of slash-terminated segments, each a heading, a comma and a number. Here
// the numbers are 1200 and 7000, which add up to 8200. Most layouts in this file keep that sum:
// kColunasLargas (2000+6200), the budget rows (1650+6550), Obras (1200+3300+2000+700+1000) and
// Animal_Vet (1200+3500+3500). Some explicit rows put further comma parts after a number; this
// layout has none.
constexpr const char* kColunas = "Código,1200/Descrição,7000/";
// The same two columns, with the code widened from 1200 to 2000 and the description narrowed from
// 7000 to 6200, so the sum stays 8200. Referencia_Referencias uses it through linha's last
// argument, and every manutencao row uses it.
constexpr const char* kColunasLargas = "Código,2000/Descrição,6200/";

// A row by the rule; a width of 0 pads nothing.
Definicao linha(const char* membro, const char* tabela, int largura, const char* mensagem,
                const char* colunas = kColunas) {
    // Designated initializers must name members in Definicao's declaration order. Any member not
    // named keeps Definicao's own default, so the rule's code and description field names, code
    // condition and base all come from there. The browse select carries %N after the table, while
    // the validate select has no hint. The validate select ends in a Where clause with a trailing
    // space, so a condition beginning with " And", like the condicaoCodigo strings of the explicit
    // rows, can follow it. For example, linha("Caixas", "Caixas", 2, ...) gets Zeros preparation
    // and largura 2, and linha("Sexo_Referencias", "TabSexo", 0, ...) gets Nenhuma preparation and
    // largura 0.
    return {.membro = membro,
            .tabela = tabela,
            .selectBrowse = "Select Codigo,Descricao from %T%N ",
            .selectValida = "Select Codigo,Descricao from %T Where NumRegisto>0 ",
            .colunas = colunas,
            .campos = kCamposPadrao,
            .mensagem = mensagem,
            .preparacao = largura > 0 ? Preparacao::Zeros : Preparacao::Nenhuma,
            .largura = largura};
}

// The same, listing and validating each code and description once.
Definicao distinta(const char* membro, const char* tabela, int largura, const char* mensagem) {
    // Building on linha means the message, layout, preparation and fields are the rule's, and only
    // the two selects are swapped. There is no colunas parameter, so ORC_ProdutosCompostos and
    // ORC_ProdutosConjunto set 1650/6550 widths in a lambda after the call. For example,
    // distinta("Hotel_Precos", "HotelTabPrecos", 3, ...) takes Zeros preparation to width 3 from
    // linha and its DISTINCT selects from the next two lines.
    Definicao d = linha(membro, tabela, largura, mensagem);
    // Like linha's browse select, this keeps %N right after %T, so the no-lock hint still follows
    // the table name. The DISTINCT word is written into the text here, not left to the caller's
    // %D, which only the agricultural rows and a few explicit rows use.
    d.selectBrowse = "Select Distinct Codigo,Descricao from %T%N ";
    // Validation is DISTINCT as well. Apart from that word it matches linha's validate select,
    // with no hint and the same trailing space before any appended condition.
    d.selectValida = "Select Distinct Codigo,Descricao from %T Where NumRegisto>0 ";
    // The row is returned by value, so every call gives an independent row that a caller can still
    // change field by field.
    return d;
}

// Rows that validate when the caller leaves the browse flag out.
Definicao validando(Definicao d) {
    // This applies to a finished row, so it can wrap linha or any of its variants without knowing
    // how the row was built. The wrapped CRM rows get false whatever default Definicao gives other
    // rows. CRMEntidade and CRMProcessosCtrlFinanceiro set the same field themselves in their full
    // initializers.
    d.navegarPorDefeito = false;
    // The parameter is taken by value and returned, so changing it touches only the temporary
    // built by the wrapped linha call and no other row.
    return d;
}

// Rows of the maintenance product's database.
Definicao manutencao(const char* membro, const char* tabela, int largura, const char* mensagem) {
    // The four WBrenvic rows have code widths from 6 to 15, and all of them get the wider code
    // column of kColunasLargas. Their selects, message and preparation follow linha.
    Definicao d = linha(membro, tabela, largura, mensagem, kColunasLargas);
    // Only this field separates these rows from plain linha rows and sends them to the maintenance
    // product's database. For example, Tecnicos_WBrenvic pads its code to 6 with Zeros preparation
    // and reads TabTecnico there.
    d.base = Base::Manutencao;
    // This returns the changed copy, so the rule row built by linha is never shared between
    // entries.
    return d;
}

// The agricultural rows: fields named with their table, the caller's
// DISTINCT word and join in both selects.
Definicao agricola(const char* membro, const char* tabela, int largura, const char* mensagem,
                   Base base = Base::Chamador) {
    // Base defaults to Chamador, and CRV_Departamentos and CRV_Programas pass Base::Contabilidade.
    // A width of 0 (FamiliasMeios, Departamentos, Programas, Meios) gives Nenhuma preparation, and
    // 5 or 10 give Zeros. campos keeps kCamposPadrao's unqualified names unless the row replaces
    // them afterwards, as CRV_Terras and CRV_Contratos do in their lambdas.
    Definicao d = linha(membro, tabela, largura, mensagem);
    // %D comes right after Select, so the caller's DISTINCT word covers the whole column list. %J
    // comes after %T%N, so any join follows the table and its hint. The columns are prefixed with
    // %T because a table brought in by the join could also have Codigo or Descricao, which would
    // make the bare names ambiguous in SQL.
    d.selectBrowse = "Select %D %T.Codigo,%T.Descricao from %T%N %J";
    // Unlike the browse select, this one has no %N, and %J comes before the Where. NumRegisto is
    // qualified with %T for the same ambiguity reason as the columns. The trailing space leaves
    // room for condicaoCodigo's " And" clause.
    d.selectValida = "Select %D %T.Codigo,%T.Descricao from %T %J Where %T.NumRegisto>0 ";
    // This replaces linha's defaults with the qualified name, so the code field matches the
    // %T.Codigo column of both selects above when the caller's join is present.
    d.campoCodigo = "%T.Codigo";
    // This is qualified like the code field, for the same reason. CRV_Contratos keeps these
    // qualified field names even though its lambda replaces campos with unqualified ones.
    d.campoDescricao = "%T.Descricao";
    // The condition starts with a space and And, so it can be appended after selectValida's "Where
    // %T.NumRegisto>0 ". The ? is the placeholder for the typed code, qualified here so the joined
    // select stays unambiguous.
    d.condicaoCodigo = " And %T.Codigo=?";
    // This is set after linha has run, so it overrides Definicao's default base. Rows left at
    // Chamador read from whatever base the caller supplies.
    d.base = base;
    // This returns the row with every agricultural change applied. Callers such as the CRV_Terras
    // and CRV_Contratos lambdas change it further on their own copy.
    return d;
}

} // namespace

QList<Definicao> definicoesVerticais() {
    // clang-format off
    return {
    // Publishing reference tables, editions, products and contracts.
    linha("ResponsaveisLORVET", "LorvetTabResponsaveis", 3, "Responsável Inexistente"),
    linha("CoresLORVET", "LorvetTabCores", 3, "Cor Inexistente"),
    linha("ModulosLORVET", "LorvetTabModulos", 3, "Módulo Inexistente"),
    linha("ColunasLORVET", "LorvetTabColunas", 3, "Coluna Inexistente"),
    linha("PaginasLORVET", "LorvetTabPaginas", 3, "Página  Inexistente"),
    linha("EdicoesLORVET", "LorvetTabEdicoes", 5, "Edição Inexistente"),
    {.membro = "ProdutosPublicidade", .tabela = "LorvetTabProdutosPub", .selectBrowse = "Select ProdutoPub,Descricao from %T%N ", .selectValida = "Select ProdutoPub,Descricao from %T Where NumRegisto>0 ", .colunas = kColunas, .campos = Campos{{"ProdutoPub", "Código"}, {"Descricao", "Descrição"}}, .mensagem = "Produto Inexistente (Publicidade)", .campoCodigo = "ProdutoPub", .lidoCodigo = "ProdutoPub", .condicaoCodigo = " And ProdutoPub=?", .preparacao = Preparacao::Nenhuma},
    {.membro = "ProdutosAssinaturas", .tabela = "LorvetTabProdutosAss", .selectBrowse = "Select %T.ProdutoAss,%T.Descricao from %T%N %J", .selectValida = "Select %T.ProdutoAss,%T.Descricao from %T%N %J Where %T.NumRegisto>0 ", .colunas = kColunas, .campos = Campos{{"ProdutoAss", "Código"}, {"Descricao", "Descrição"}}, .mensagem = "Produto Inexistente ou não pode ser movimentado nesta opção (Assinaturas)", .campoCodigo = "%T.ProdutoAss", .lidoCodigo = "ProdutoAss", .condicaoCodigo = " And %T.ProdutoAss=?", .preparacao = Preparacao::Nenhuma},
    {.membro = "ContratosPublicidade", .tabela = "LorvetPublicidade", .selectBrowse = "Select NumContrato,Descricao,Situacao,DataInicial,DataFinal from %T%N ", .selectValida = "Select NumContrato,Descricao from %T Where NumRegisto>0 ", .colunas = "Nº Contrato,1200/Descrição,5000/Situação,800,C/Dt Inicial,1000,C,Data/Dt Final,1000,C,Data/", .campos = Campos{{"NumContrato", "Nº Contrato"}, {"Descricao", "Descrição"}, {"Situacao", ""}, {"DataInicial", ""}, {"DataFinal", ""}}, .mensagem = "Contrato de Publicidade Inexistente", .campoCodigo = "NumContrato", .lidoCodigo = "NumContrato", .condicaoCodigo = " And NumContrato=?", .largura = 10},
    {.membro = "ContratosAssinaturas", .tabela = "LorvetAssinaturas", .selectBrowse = "Select NumContrato,Descricao,Situacao,DataInicial,DataFinal from %T%N ", .selectValida = "Select NumContrato,Descricao from %T Where NumRegisto>0 ", .colunas = "Nº Contrato,1200/Descrição,4200/Situação,800,C/Dt Inicial,1000,C,Data/Dt Final,1000,C,Data/", .campos = Campos{{"NumContrato", "Nº Contrato"}, {"Descricao", "Descrição"}, {"Situacao", ""}, {"DataInicial", ""}, {"DataFinal", ""}}, .mensagem = "Contrato de Assinaturas Inexistente ou não pode ser movimentado nesta opção", .campoCodigo = "NumContrato", .lidoCodigo = "NumContrato", .condicaoCodigo = " And NumContrato=?", .largura = 10},
    // Construction works.
    linha("TiposObras", "TabTipoObra", 2, "Tipo de Obra Inexistente"),
    {.membro = "Orcamentos_Obras", .tabela = "MovOrcamento", .selectBrowse = "Select NumeroDoc,ClienteDescricao,AnoDoc from %T%N ", .selectValida = "Select NumeroDoc,ClienteDescricao,AnoDoc from %T Where NumRegisto>0 ", .colunas = "Nº Documento,1200/Descrição do Cliente,6000/Ano Doc.,1000,C/", .campos = Campos{{"NumeroDoc", "Nº Documento"}, {"ClienteDescricao", "Descrição do Cliente"}, {"AnoDoc", "Ano Doc."}}, .mensagem = "Orçamento Inexistente", .campoCodigo = "NumeroDoc", .campoDescricao = "ClienteDescricao", .lidoCodigo = "NumeroDoc", .lidoDescricao = nullptr, .condicaoCodigo = " And NumeroDoc=?", .largura = 8, .elementoExtra = 3, .lidoExtra = "AnoDoc"},
    {.membro = "Maquinas_Obras", .tabela = "TabMaquinas", .selectBrowse = "Select Codigo,Descricao,Ano from %T%N ", .selectValida = "Select Codigo,Descricao,Ano from %T Where NumRegisto>0 ", .colunas = "Código,1200/Descrição,6000/Ano,1000/", .campos = Campos{{"Codigo", "Código"}, {"Descricao", "Descrição"}, {"Ano", "Ano"}}, .mensagem = "Máquina Inexistente", .preparacao = Preparacao::Nenhuma, .elementoExtra = 3, .lidoExtra = "Ano"},
    {.membro = "Obras", .tabela = "Obras", .selectBrowse = "Select NumObra,Descricao,DesCliente,DataFim,Serie from %T%N ", .selectValida = "Select NumObra,Descricao from %T Where NumRegisto>0 ", .colunas = "Nº Obra,1200/Descrição,3300/Cliente,2000/Nº Série,700/Dt Encerramento,1000,C,Data/", .campos = Campos{{"NumObra", "Nº Obra"}, {"Descricao", "Descrição"}, {"DesCliente", "Cliente"}, {"Serie", "Série"}, {"DataFim", ""}}, .mensagem = "Obra Inexistente ou não pode ser aplicada nesta situação", .campoCodigo = "NumObra", .lidoCodigo = "NumObra", .condicaoCodigo = " And NumObra=?", .largura = 10},
    {.membro = "Empregados_Obras", .tabela = "Empregados", .selectBrowse = "Select Codigo,Nome from %T%N ", .selectValida = "Select Codigo,Nome,Activo from %T Where NumRegisto>0 ", .colunas = kColunas, .campos = Campos{{"Codigo", "Código"}, {"Nome", "Nome"}}, .mensagem = "Empregado Inexistente", .campoDescricao = "Nome", .lidoDescricao = "Nome", .largura = 4},
    linha("Equipamentos_Obras", "TabEquipamentos", 4, "Equipamento Inexistente"),
    linha("Autos_Obras", "TabAutos", 4, "Auto Inexistente (Obras)"),
    linha("Seccoes_Obras", "TabSeccoesObra", 4, "Secçãos Inexistente (Obras)"),
    linha("Fases_Obras", "TabFasesObra", 4, "Fase Inexistente (Obras)"),
    // Forwarding and shipping.
    linha("Expedidores_Transitarios", "TransitExpedidores", 5, "Expedidor Inexistente"),
    linha("Navios_Transitarios", "TransitNavios", 5, "Navio Inexistente"),
    linha("Navios_AgenciaMaritima", "PindraNavios", 5, "Navio Inexistente"),
    linha("Items_Norma_Transit", "TabItem", 5, "Item Inexistente"),
    {.membro = "Items_Norma_Transit", .tabela = "CliItem", .selectBrowse = "Select Item,Descricao from %T%N ", .selectValida = "Select Item,Descricao from %T Where NumRegisto>0 ", .colunas = kColunas, .campos = Campos{{"Item", "Código"}, {"Descricao", "Descrição"}}, .mensagem = "Item Inexistente", .campoCodigo = "Item", .lidoCodigo = "Item", .condicaoCodigo = " And Item=?", .largura = 5},
    linha("Procedencias_Transitarios", "TransitProcedencias", 5, "Procedência Inexistente"),
    linha("Transitarios", "TransitTransitarios", 5, "Transitário Inexistente"),
    // Publishing contract and complaint types.
    linha("TiposContratos_Assinaturas", "LorvetTabTiposContratosAss", 3, "Tipo de Contratos de Assinatura Inexistente"),
    linha("TiposContratos_Publicidade", "LorvetTabTiposContratosPub", 3, "Tipo de Contrato de Publicidade Inexistente"),
    linha("TiposReclamacoes_Assinaturas", "LorvetTabTiposReclamacoes", 3, "Tipo de Reclamação Inexistente"),
    // Loyalty cards and production batches.
    linha("TiposCartoes", "PontosTiposCartoes", 3, "Tipo de Cartão Inexistente (Pontos)"),
    {.membro = "PontosClientes", .tabela = "PontosCartoes", .selectBrowse = "Select NumCartao,TipoCartao,PontosTiposCartoes.Descricao,DataValidadeInicial,DataValidadeFinal from %T%N inner join PontosTiposCartoes on PontosTiposCartoes.Codigo=PontosCartoes.TipoCartao ", .selectValida = "Select NumCartao,Descricao from %T inner join PontosTiposCartoes on PontosTiposCartoes.Codigo=PontosCartoes.TipoCartao Where PontosCartoes.NumRegisto>0 ", .colunas = "Nº Cartão,1200/Tipo,600/Descrição do Tipo de Cartão,4400/Dt.Inicial (Validade),1000,C,Data/Dt.Final (Validade),1000,C,Data/", .campos = Campos{{"PontosCartoes.NumCartao", "Nº Cartão"}, {"PontosCartoes.TipoCartao", "Tipo"}, {"PontosTiposCartoes.Descricao", "Descrição do Tipo de Cartão"}, {"PontosCartoes.DataValidadeInicial", ""}, {"PontosCartoes.DataValidadeFinal", ""}}, .mensagem = "Cartão Inexistente para este Cliente", .campoCodigo = "PontosCartoes.NumCartao", .campoDescricao = "PontosTiposCartoes.Descricao", .lidoCodigo = "NumCartao", .condicaoCodigo = " And NumCartao=?", .preparacao = Preparacao::Nenhuma, .elementoDescricao = 3},
    {.membro = "Lotes_Producao", .tabela = "Lotes", .selectBrowse = "Select Lotes.*,Produtos.Descricao from %T%N Inner Join Produtos on Produtos.Codigo=Lotes.Produto ", .selectValida = "Select Lotes.*,Produtos.Descricao from %T Inner Join Produtos on Produtos.Codigo=Lotes.Produto Where Lotes.NumRegisto>0 ", .colunas = "Lote,1200/Produto Acabado,2000/Descrição do Produto Acabado,5000/", .campos = Campos{{"Lotes.Lote", "Lote"}, {"Lotes.Produto", "Produto Acabado"}, {"Produtos.Descricao", "Descrição do Produto Acabado"}}, .mensagem = "Lote Inexistente (Produção)", .campoCodigo = "Lotes.Lote", .campoDescricao = "Produtos.Descricao", .lidoCodigo = "Lote", .lidoDescricao = "Produto", .condicaoCodigo = " And Lotes.Lote=?", .largura = 10},
    // Clothing references: codes as typed.
    linha("Estacao_Referencias", "TabEstacao", 0, "Estação Inexistente"),
    linha("Sexo_Referencias", "TabSexo", 0, "Sexo Inexistente"),
    linha("Referencia_Referencias", "Referencias", 0, "Referência Inexistente", kColunasLargas),
    linha("Modelo_Referencias", "Modelos", 0, "Modelo Inexistente"),
    linha("Cor_Referencias", "Cores", 0, "Cor Inexistente"),
    linha("Tamanho_Referencias", "Tamanhos", 0, "Tamanho Inexistente"),
    linha("Comprimento_Referencias", "Comprimentos", 0, "Comprimento Inexistente"),
    // Point of sale.
    linha("Caixas", "Caixas", 2, "Caixa Inexistente"),
    linha("Impressoras_Taloes", "ImpTaloes", 2, "Impressora de Talões Inexistente"),
    linha("Display", "TabDisplay", 2, "Display Inexistente (Mostrador)"),
    // Hotels.
    linha("Hotel_Departamentos", "HotelTabDepartamentos", 3, "Departamento Inexistente"),
    linha("Hotel_SubDepartamentos", "HotelTabSubDepartamentos", 3, "Sub-Departamento Inexistente"),
    linha("Hotel_ServicosProdutos", "HotelTabServicosProdutos", 6, "Serviço / Produto Inexistente"),
    linha("Hotel_Quartos", "HotelTabQuartos", 4, "Alojamento / Quarto Inexistente"),
    linha("Hotel_EstadoCivil", "HotelTabEstadoCivil", 3, "Estado Civil Inexistente"),
    linha("Hotel_TiposID", "HotelTabTiposID", 3, "Tipo de Identificação Inexistente"),
    linha("Hotel_Idiomas", "HotelTabIdiomas", 3, "Idioma  Inexistente"),
    linha("Hotel_Nacionalidades", "HotelTabNacionalidades", 3, "Nacionalidade Inexistente"),
    linha("Hotel_Hospedes", "HotelTabHospedes", 10, "Hóspede Inexistente"),
    linha("Hotel_NaturezaReservas", "HotelTabNaturezaReservas", 3, "Natureza da Reserva Inexistente"),
    linha("Hotel_TiposReservas", "HotelTabTiposReservas", 3, "Tipo de Reserva Inexistente"),
    linha("Hotel_SituacaoReservas", "HotelTabSituacaoReservas", 3, "Situação da Reserva Inexistente"),
    distinta("Hotel_Precos", "HotelTabPrecos", 3, "Preçário Inexistente"),
    // Supplier classifications and contracts.
    linha("ClassificaFornecedores", "TabClassificaFornecedores", 3, "Classificação de Fornecedor Inexistente"),
    {.membro = "PRV_MovContratos", .tabela = "PRVMovContratos", .selectBrowse = "Select Processo,Revisao,Assunto from %T%N ", .selectValida = "Select Processo,Revisao,Assunto from %T Where NumRegisto>0 ", .colunas = "Processo,1200/Revisão,1000/Assunto,6000/", .campos = Campos{{"Processo", "Processo"}, {"Revisao", "Revisão"}, {"Assunto", "Assunto"}}, .mensagem = "Orçamento Inexistente", .campoCodigo = "Processo", .campoDescricao = "Assunto", .lidoCodigo = "Processo", .lidoDescricao = "Assunto", .condicaoCodigo = " And Processo=?", .largura = 10, .campoDefeito = "Processo,Revisao", .elementoDescricao = 3, .elementoExtra = 2, .lidoExtra = "Revisao"},
    distinta("PRV_Clausulas", "PRVTabClausulas", 4, "Cláusula Inexistente"),
    distinta("PRV_ModelosPRINT", "PRVTabModelosPrint", 4, "Modelo Inexistente"),
    // Parcels.
    linha("PRF_Parcelas", "PRFTabParcelas", 5, "Parcela Inexistente"),
    linha("PRF_Etiquetas", "PRFTabEtiquetas", 3, "Etiqueta Inexistente"),
    linha("PRF_Categorias", "PRFTabCategorias", 2, "Categoria Inexistente"),
    linha("PRF_CaLibres", "PRFTabCalibres", 2, "Calibre Inexistente"),
    // Customer relationship management: validation by default.
    validando(linha("CRMAssuntos", "CRMTabAssuntos", 3, "Assunto Inexistente")),
    validando(linha("CRMNiveisImportancia", "CRMTabNiveisImportancia", 3, "Nível de Importância Inexistente")),
    validando(linha("CRMSituacoes", "CRMTabSituacoes", 3, "Situação Inexistente")),
    validando(linha("CRMNiveisUrgencia", "CRMTabNiveisUrgencia", 3, "Nível de Urgência Inexistente")),
    validando(linha("CRMLocalizacoes", "CRMTabLocGeo", 3, "Localização Geográfica Inexistente")),
    validando(linha("CRMZonas", "CRMTabZonas", 3, "Zona Inexistente")),
    validando(linha("CRMOportunidadeNegocio", "CRMTabOportunidadeNeg", 3, "Opotunidade de Negócio Inexistente")),
    validando(linha("CRMTabGrandesAgrup", "CRMTabGrandesAgrup", 3, "Grande Agrupamento Inexistente")),
    validando(linha("CRMTabMediosAgrup", "CRMTabMediosAgrup", 3, "Médio Agrupamento Inexistente")),
    validando(linha("CRMTabPequenosAgrup", "CRMTabPequenosAgrup", 3, "Pequeno Agrupamento Inexistente")),
    validando(linha("CRMCargos", "CRMTabCargos", 3, "Cargo Inexistente")),
    validando(linha("CRMTabRelaEntEmp", "CRMTabRelaEntEmp", 3, "Relação Inexistente")),
    validando(linha("CRMTabClassifica", "CRMTabClassifica", 3, "Nível de Classificação Inexistente")),
    validando(linha("CRMTabAccoesComerciais", "CRMTabAccoesComerciais", 3, "Acção Comercial Inexistente")),
    validando(linha("CRMConfDocs", "CRMConfDoc", 5, "Documento Inexistente")),
    {.membro = "CRMEntidade", .tabela = "CRMTabEntidades", .selectBrowse = "Select Codigo,Descricao,Classificacao,InternoExterno from %T%N ", .selectValida = "Select Codigo,Descricao from %T Where NumRegisto>0 ", .colunas = "Código,2000/Descrição,4200/Classificação,1000/Interno-Externo,1000/", .campos = Campos{{"Codigo", "Código"}, {"Descricao", "Descrição"}, {"Classificacao", "Classificação"}, {"InternoExterno", "Interno-Externo"}}, .mensagem = "Entidade Inexistente", .largura = 20, .navegarPorDefeito = false},
    {.membro = "CRMProcessosCtrlFinanceiro", .tabela = "CRMHistoricoCtrlFinanceiro", .selectBrowse = "Select ProcessoNumero,ProcessoDescricao from %T%N ", .selectValida = "Select ProcessoNumero,ProcessoDescricao from %T Where NumRegisto>0 ", .colunas = "Processo,1200/Descrição,7000/", .campos = Campos{{"ProcessoNumero", "Processo"}, {"ProcessoDescricao", "Descrição"}}, .mensagem = "Processo Inexistente", .campoCodigo = "ProcessoNumero", .campoDescricao = "ProcessoDescricao", .lidoCodigo = "ProcessoNumero", .lidoDescricao = "ProcessoDescricao", .condicaoCodigo = " And ProcessoNumero=?", .largura = 10, .navegarPorDefeito = false},
    // Packaging and budgets.
    linha("Embalagens", "TabEmbalagens", 2, "Tipo de Embalagem Clientes Inexistente"),
    linha("ORC_ProdutosSimples", "ORCTabPrecosSimples", 15, "Produto de Preço Simples Inexistente", "Código,1650/Descrição,6550/"),
    [] { Definicao d = distinta("ORC_ProdutosCompostos", "OrcTabPrecosCompostos", 15, "Produto de Preço Composto Inexistente"); d.colunas = "Código,1650/Descrição,6550/"; return d; }(),
    [] { Definicao d = distinta("ORC_ProdutosConjunto", "OrcTabPrecosConjuntos", 15, "Produto de Preço Conjunto Inexistente"); d.colunas = "Código,1650/Descrição,6550/"; return d; }(),
    {.membro = "ORC_Orcamentos", .tabela = "OrcOrcamentos", .selectBrowse = "Select OrcamentoNumero,OrcamentoSerie,OrcamentoDescricao,ClienteDescricao from %T%N ", .selectValida = "Select OrcamentoNumero,OrcamentoDescricao from %T Where NumRegisto>0 ", .colunas = "Nº Orçamento,1200/Nº Série,1000/Descrição do Orçamento,3000/Descrição do Cliente,3000/", .campos = Campos{{"OrcamentoNumero", "Nº Orçamento"}, {"OrcamentoSerie", "Nº Série"}, {"OrcamentoDescricao", "Descrição do Orçamento"}, {"ClienteDescricao", "Descrição do Cliente"}}, .mensagem = "Orçamento Inexistente ou não pode ser utilizado nesta opção!", .campoCodigo = "OrcamentoNumero", .campoDescricao = "OrcamentoDescricao", .lidoCodigo = "OrcamentoNumero", .lidoDescricao = "OrcamentoDescricao", .condicaoCodigo = " And OrcamentoNumero=?", .largura = 10, .elementoDescricao = 3, .elementoExtra = 2},
    {.membro = "ORC_Autos", .tabela = "OrcOrcamentosAutos", .selectBrowse = "Select Distinct Auto,AutoDescricao from %T%N ", .selectValida = "Select Distinct Auto,AutoDescricao from %T Where NumRegisto>0 ", .colunas = "Auto,2200/Descrição,6000/", .campos = Campos{{"Auto", "Auto"}, {"AutoDescricao", "Descrição"}}, .mensagem = "Auto Inexistente ou não pertence a este Orçamento", .campoCodigo = "Auto", .campoDescricao = "AutoDescricao", .lidoCodigo = "Auto", .lidoDescricao = "AutoDescricao", .condicaoCodigo = " And Auto=?", .largura = 4},
    // Medical services, invoice calculation, stock-outs and reasons.
    linha("Medicos", "Medicos", 6, "Médico Inexistente"),
    linha("Medicos_Especialidades", "Especialidades", 4, "Especialidade Inexistente"),
    linha("Medicos_Servicos", "Servico", 4, "Serviço Inexistente"),
    linha("Medicos_UnidadesSaude", "UnidadesSaude", 4, "Unidade de Saúde Inexistente"),
    {.membro = "CalculoFactura", .tabela = "CalculoFac", .selectBrowse = "Select distinct NumCalc,ObsCalc from %T%N ", .selectValida = "Select distinct NumCalc,ObsCalc from %T Where NumRegisto>0 ", .colunas = "Nº Cálculo,1200/Descrição,7000/", .campos = Campos{{"NumCalc", "Nº Cálculo"}, {"ObsCalc", "Descrição"}}, .mensagem = "Cálculo Inexistente", .campoCodigo = "NumCalc", .campoDescricao = "ObsCalc", .lidoCodigo = "NumCalc", .lidoDescricao = "ObsCalc", .condicaoCodigo = " And NumCalc=?", .largura = 8},
    {.membro = "CalculoFacturaProdutos", .tabela = "CalculoFaturaProduto", .selectBrowse = "Select distinct ProcessoNumero,ProcessoDescricao from %T%N ", .selectValida = "Select distinct ProcessoNumero,ProcessoDescricao from %T Where NumRegisto>0 ", .colunas = "Nº Processo,1200/Descrição do processo,7000/", .campos = Campos{{"ProcessoNumero", "Nº Processo"}, {"ProcessoDescricao", "Descrição do processo"}}, .mensagem = "Processo Inexistente", .campoCodigo = "ProcessoNumero", .campoDescricao = "ProcessoDescricao", .lidoCodigo = "ProcessoNumero", .lidoDescricao = "ProcessoDescricao", .condicaoCodigo = " And ProcessoNumero=?", .largura = 8},
    {.membro = "CalculoFactura_Descontos", .tabela = "CalculoDescontos", .selectBrowse = "Select distinct Processo,%K AS Descricao from %T%N ", .selectValida = "Select distinct Processo,%K AS Descricao from %T Where NumRegisto>0 ", .colunas = "Processo,1200/Documento,7000/", .campos = Campos{{"Processo", "Processo"}, {"Descricao", "Documento"}}, .mensagem = "Processo Inexistente", .campoCodigo = "Processo", .campoDescricao = "Processo", .lidoCodigo = "Processo", .condicaoCodigo = " And Processo=?", .largura = 10, .concatenacao = "Tipo|' / '|Numero|' / '|Data"},
    linha("Roturas_STK", "TabRoturas", 4, "Rotura Inexistente"),
    linha("Motivos", "TabMotivos", 4, "Motivo Inexistente"),
    // Bonuses, restaurant products, shipping and credit items, pharmacies, nomenclature.
    {.membro = "MovBonus", .tabela = "MovBonus", .selectBrowse = "Select Numero,Bonus,DataMov,DataValidade from %T%N ", .selectValida = "Select Numero,Bonus,DataMov,DataValidade from %T Where NumRegisto>0 ", .colunas = "Número,2200/Valor Bónus,2000,D,Valor/Data,2000,C,Data/Validade,2000,C,Data/", .campos = Campos{{"Numero", "Número"}, {"Bonus", ""}, {"DataMov", ""}, {"DataValidade", ""}}, .mensagem = "Bónus Inexistente", .campoCodigo = "Numero", .campoDescricao = "Numero", .lidoCodigo = "Numero", .lidoDescricao = nullptr, .condicaoCodigo = " And Numero=?", .largura = 8},
    {.membro = "Produtos_FacturaREST", .tabela = "ProdutosFacturaREST", .selectBrowse = "Select Distinct Codigo,Descricao,DataInicial,DataFinal from %T%N ", .selectValida = "Select Distinct Codigo,Descricao,DataInicial,DataFinal from %T Where NumRegisto>0 ", .colunas = "Código,1200/Descrição,5000/Dt. Inicial,1000,,Data/Dt. Final,1000,,Data/", .campos = Campos{{"Codigo", "Código"}, {"Descricao", "Descrição"}, {"DataInicial", "Data Inicial"}, {"DataFinal", "Data Final"}}, .mensagem = "Registo Inexistente", .largura = 2},
    linha("Items_Pindra", "PindraItems", 3, "Item Inexistente"),
    {.membro = "Itens_WFalmor", .tabela = "Falmor_TabItens", .selectBrowse = "Select Codigo,Descricao,Tipo,CAST(Valor AS varchar(20)) AS MValor from %T%N ", .selectValida = "Select Codigo,Descricao from %T Where NumRegisto>0 ", .colunas = "Código,1200/Descrição,5000/Tipo Mov.,1000,C/Valor-Percentagem,1000,D,VALOR/", .campos = Campos{{"Codigo", "Código"}, {"Descricao", "Descrição"}, {"tipo", "Tipo Mov."}, {"MValor", "Valor"}}, .mensagem = "Item Inexistente ou não pode ser movimentado nesta opção.", .largura = 5},
    linha("Farmacias", "Farmacias", 4, "Farmacia Inexistente"),
    {.membro = "Nomenclatura_Prod", .tabela = "nomenclatura", .selectBrowse = "Select distinct ProdutoAcabado,DescProdutoAcabado from %T%N ", .selectValida = "Select distinct ProdutoAcabado,DescProdutoAcabado from %T Where NumRegisto>0 ", .colunas = "Produto,1700/Descrição,6500/", .campos = Campos{{"ProdutoAcabado", "Produto"}, {"DescProdutoAcabado", "Descrição"}}, .mensagem = "Produto Inexistente - Nomenclatura", .campoCodigo = "ProdutoAcabado", .campoDescricao = "DescProdutoAcabado", .lidoCodigo = "ProdutoAcabado", .lidoDescricao = "DescProdutoAcabado", .condicaoCodigo = " And ProdutoAcabado=?", .preparacao = Preparacao::Produto},
    // Tenders.
    distinta("CON_TabLinhasDocumentos", "CONTabDocumentosLinhas", 4, "Linha de Documento Inexistente"),
    linha("CON_TabSituacoes", "CONTabSituacoes", 2, "Situação Inexistente"),
    linha("CON_TabModelosPrint", "ConTabModelosImp", 4, "Modelo Inexistente"),
    linha("CON_TabFases", "CONTabFases", 3, "Fase Inexistente"),
    linha("CON_TabConcorrencia", "CONTabConcorre", 5, "Concorrente Inexistente"),
    linha("CON_TabClassificaProcessos", "CONTabClassificaProc", 2, "Classificação Inexistente"),
    linha("CON_TabOportunidades", "CONTabOportunidades", 3, "Oportunidade Inexistente"),
    {.membro = "CON_Processos", .tabela = "CONMovProcessos", .selectBrowse = "Select ProcessoNumero,ProcessoDescricao,ClienteDescricaoOficial from %T%N ", .selectValida = "Select ProcessoNumero,ProcessoDescricao,ClienteDescricaoOficial from %T Where NumRegisto>0 ", .colunas = "Nº do Processo,2000/Nome do Processo,3600/Cliente,2600/", .campos = Campos{{"ProcessoNumero", "Nº do Processo"}, {"ProcessoDescricao", "Nome do Processo"}, {"ClienteDescricaoOficial", "Descrição do Cliente"}}, .mensagem = "Processo Inexistente", .campoCodigo = "ProcessoNumero", .campoDescricao = "ProcessoDescricao", .lidoCodigo = "ProcessoNumero", .lidoDescricao = "ProcessoDescricao", .condicaoCodigo = " And ProcessoNumero=?", .largura = 15},
    linha("CON_TabAgrupamentos", "CONTabAgrupamentos", 3, "Agrupamento Inexistente"),
    // Meter readings, works, car washing and the maintenance product.
    distinta("Tarifarios_Leituras", "TabTarifarios", 5, "Tarifário Inexistente"),
    [] { Definicao d = linha("Agrupamentos_Leituras", "TabAgrupamentos", 5, "Agrupamento Inexistente"); d.selectBrowse = "Select %D Codigo,Descricao from %T%N %J"; d.selectValida = "Select Codigo,Descricao from %T %J Where %T.NumRegisto>0 "; return d; }(),
    linha("TrabalhosRealizar_Obras", "TabTrabalhosRealizar", 10, "Trabalho a Realizar Inexistente (Obras)"),
    [] { Definicao d = linha("Cartoes_LAVA", "LAV_TabCartoes", 3, "Cartão Inexistente"); d.selectBrowse = "Select Distinct Codigo,Descricao from %T%N "; return d; }(),
    manutencao("Clientes_WBrenvic", "TabClientes", 10, "Clientes Inexistente (WBrenvic)"),
    manutencao("Produtos_WBrenvic", "TabProdutos", 15, "Produto Inexistente (WBrenvic)"),
    manutencao("Tecnicos_WBrenvic", "TabTecnico", 6, "Técnico Inexistente (WBrenvic)"),
    manutencao("Depart_WBrenvic", "TabDepart", 6, "Departamento Inexistente (WBrenvic)"),
    // Machine types, routes, veterinary records, forwarding routes.
    linha("TiposMaquinas", "TabTiposMaquinas", 3, "Tipo de Obra Inexistente"),
    linha("Rotas", "TabRotas", 3, "Rota Inexistente"),
    {.membro = "Animal_Vet", .tabela = "Vet_TabAnimais", .selectBrowse = "Select %D %T.NumSanitario,%T.Descricao,COALESCE(Clientes.Descricao,'') AS CDescricao from %T%N Left Outer Join Clientes on %T.ProprietarioActual=Clientes.Codigo %J", .selectValida = "Select %D %T.NumSanitario,%T.Descricao from %T %J Where %T.NumRegisto>0 ", .colunas = "Nº Sanitario,1200/Descrição,3500/Proprietário,3500/", .campos = Campos{{"%T.NumSanitario", "Nº Sanitario"}, {"%T.Descricao", "Descrição"}, {"CDescricao", ""}}, .mensagem = "Animal não encontrado!", .campoCodigo = "%T.NumSanitario", .campoDescricao = "%T.Descricao", .lidoCodigo = "NumSanitario", .condicaoCodigo = " And NumSanitario=?", .preparacao = Preparacao::Intacto},
    {.membro = "Semen_Vet", .tabela = "Vet_TabSemen", .selectBrowse = "Select %D %T.NumSanitario,%T.Descricao,COALESCE(Fornece.Descricao,'') AS FDescricao from %T%N Left Outer Join Fornece on Fornece.Codigo=%T.Fornecedor %J", .selectValida = "Select %D %T.NumSanitario,%T.Descricao from %T %J Where %T.NumRegisto>0 ", .colunas = "Nº Sanitario,1200/Descrição,3500/Fornecedor,3500", .campos = Campos{{"%T.NumSanitario", "Nº Sanitario"}, {"%T.Descricao", "Descrição"}, {"FDescricao", ""}}, .mensagem = "Sémen não encontrado!", .campoCodigo = "%T.NumSanitario", .campoDescricao = "%T.Descricao", .lidoCodigo = "NumSanitario", .condicaoCodigo = " And NumSanitario=?", .preparacao = Preparacao::Intacto},
    {.membro = "Inseminador_Vet", .tabela = "Vet_Vendedores", .selectBrowse = "Select %D %T.CodigoInseminador,%T.Descricao from %T%N %J", .selectValida = "Select %D %T.CodigoInseminador,%T.Descricao from %T %J Where %T.NumRegisto>0 ", .colunas = kColunas, .campos = Campos{{"%T.CodigoInseminador", "Inseminador"}, {"%T.Descricao", "Descrição"}}, .mensagem = "Inseminador não encontrado!", .campoCodigo = "%T.CodigoInseminador", .campoDescricao = "%T.Descricao", .lidoCodigo = "CodigoInseminador", .condicaoCodigo = " And CodigoInseminador=?", .preparacao = Preparacao::Intacto},
    linha("TransitTabRotas", "TransitTabRotas", 5, "Rota Inexistente"),
    // Agriculture.
    agricola("CRV_FamiliasMeios", "CRV_TabFamiliasMeios", 0, "Família de Meio Inexistente (CRV)"),
    agricola("CRV_Departamentos", "CRV_TabDepartamentos", 0, "Departamento Inexistente (CRV)", Base::Contabilidade),
    agricola("CRV_Programas", "CRV_TabProgramas", 0, "Programa Inexistente (CRV)", Base::Contabilidade),
    agricola("CRV_Meios", "CRV_TabMeios", 0, "Meio Inexistente (CRV)"),
    agricola("CRV_Zonas", "CRV_TabZonas", 5, "Zona Inexistente (CRV)"),
    agricola("CRV_Freguesias", "CRV_TabFreguesias", 5, "Freguesia Inexistente (CRV)"),
    agricola("CRV_Concelhos", "CRV_TabConcelhos", 5, "Concelho Inexistente (CRV)"),
    agricola("CRV_TiposColheitas", "CRV_TabTiposColheitas", 5, "Tipo de Colheita Inexistente (CRV)"),
    agricola("CRV_TiposSementeiras", "CRV_TabTiposSementeiras", 5, "Tipo de Sementeira Inexistente (CRV)"),
    agricola("CRV_Encarregados", "CRV_TabEncarregados", 5, "Encarregado Inexistente (CRV)"),
    [] { Definicao d = agricola("CRV_Terras", "CRV_TabTerras", 5, "Terra Inexistente (CRV)"); d.campos = Campos{{"%T.Codigo", "Código"}, {"%T.Descricao", "Descrição"}}; return d; }(),
    agricola("CRV_TiposContratos", "CRV_TabTiposContratos", 5, "Tipo de Contrato Inexistente (CRV)"),
    [] { Definicao d = agricola("CRV_Contratos", "CRV_Contratos", 10, "Contrato Inexistente (CRV)"); d.selectBrowse = "Select %D %T.Codigo,%T.Descricao,%T.Ano from %T%N %J"; d.colunas = "Código,1200/Descrição,6000/Ano,1000,C/"; d.campos = Campos{{"Codigo", "Código"}, {"Descricao", "Descrição"}, {"Ano", "Ano"}}; return d; }(),
    };
    // clang-format on
}

} // namespace Lookups
