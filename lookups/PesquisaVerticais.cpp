// The lookups of the trades' own tables: rows of the definitions table
// (DefinicoesVerticais.cpp) with the arguments each member hands to the
// engine; the few with logic of their own have it in a small hook here.
#include "lookups/PesquisaVerticais.h"

#include "core/CaixaMensagem.h"
#include "core/ConversaoTexto.h"
#include "core/EDivSql.h"
#include "core/KilmoConsultas.h"
#include "core/Sessao.h"
#include "core/TextoMoeda.h"

#include <QWidget>

using namespace Lookups;

namespace PesquisaTabelas {

namespace {
// A member whose label is a control or a variable and that may fill a
// further control of its row.
Resultado comExtra(const char* membro, QWidget* TXTtext, QWidget* lblLabel, QWidget* extra, QVariant* variavel,
                   Navegar& Mostra_Browse, const QString& strSQL_Adicional, const QString& strDefault_Label) {
    // chamada gathers the arguments every member shares into one Chamada; the fields set after it
    // are the ones only this kind of member needs.
    Chamada c = chamada(TXTtext, lblLabel, Mostra_Browse, strSQL_Adicional, strDefault_Label);
    // The extra control is the further control of the row that a found or chosen record may fill,
    // such as a year or a series box.
    c.controloExtra = extra;
    // The variable gets a description when the member has no label control; nullptr means the
    // label control gets it.
    c.rotuloValor = variavel;
    // correr looks up the definitions row whose name is membro, so the string must match that
    // row's key exactly.
    return correr(membro, c);
}

// A member whose selects take the caller's join and DISTINCT word.
Resultado comJuncao(const char* membro, QWidget* TXTtext, QWidget* lblLabel, Navegar& Mostra_Browse,
                    const QString& strSQL_Adicional, const QString& strDefault_Label, const QString& strInnerJoin,
                    const QString& strDistinct, db::Ligacao* ligacao = nullptr) {
    // Empty join and DISTINCT strings leave both selects as the definition has them.
    Chamada c = chamada(TXTtext, lblLabel, Mostra_Browse, strSQL_Adicional, strDefault_Label);
    c.join = strInnerJoin;
    c.distinct = strDistinct;
    // A null connection keeps the engine's default; only the veterinary members pass one of their
    // own.
    c.ligacao = ligacao;
    return correr(membro, c);
}
} // namespace

// The member's own name, turned into a string by #nome, is the key of its definitions row, so
// renaming a member without renaming its row breaks the lookup.
#define WT_VERTICAL(nome)                                                                                    \
    Resultado nome(QWidget* TXTtext, QWidget* lblLabel, Navegar Mostra_Browse,                               \
                   const QString& strSQL_Adicional, const QString& strDefault_Label) {                       \
        Chamada c = chamada(TXTtext, lblLabel, Mostra_Browse, strSQL_Adicional, strDefault_Label);           \
        return correr(#nome, c);                                                                             \
    }
// The trailing int16_t is unnamed and discarded, so any font size the caller passes has no effect.
#define WT_VERTICAL_FONTE(nome)                                                                              \
    Resultado nome(QWidget* TXTtext, QWidget* lblLabel, Navegar Mostra_Browse,                               \
                   const QString& strSQL_Adicional, const QString& strDefault_Label, int16_t) {              \
        Chamada c = chamada(TXTtext, lblLabel, Mostra_Browse, strSQL_Adicional, strDefault_Label);           \
        return correr(#nome, c);                                                                             \
    }
// The join and DISTINCT word are forwarded with no connection, so these members run on the
// engine's default.
#define WT_AGRICOLA(nome)                                                                                    \
    Resultado nome(QWidget* TXTtext, QWidget* lblLabel, Navegar Mostra_Browse,                               \
                   const QString& strSQL_Adicional, const QString& strDefault_Label,                         \
                   const QString& strInnerJoin, const QString& strDistinct) {                                \
        return comJuncao(#nome, TXTtext, lblLabel, Mostra_Browse, strSQL_Adicional, strDefault_Label,        \
                         strInnerJoin, strDistinct);                                                         \
    }
// The caller's variable names the connection used: the main one when it named none.
#define WT_VETERINARIO(nome)                                                                                 \
    Resultado nome(QWidget* TXTtext, QWidget* lblLabel, Navegar Mostra_Browse,                               \
                   const QString& strSQL_Adicional, const QString& strDefault_Label, int16_t,                \
                   const QString& strInnerJoin, const QString& strDistinct, Ref<db::Ligacao*> Connectta) {   \
        if (!*Connectta) *Connectta = &ConnEmpresa;                                                          \
        return comJuncao(#nome, TXTtext, lblLabel, Mostra_Browse, strSQL_Adicional, strDefault_Label,        \
                         strInnerJoin, strDistinct, *Connectta);                                             \
    }

// Each line expands to a full definition. Its signature must match the declaration in the header,
// which holds the default arguments; the order here need not follow the header's.
WT_VERTICAL(ResponsaveisLORVET)
WT_VERTICAL(CoresLORVET)
WT_VERTICAL(ModulosLORVET)
WT_VERTICAL(ColunasLORVET)
WT_VERTICAL(PaginasLORVET)
WT_VERTICAL(EdicoesLORVET)
WT_VERTICAL(ProdutosPublicidade)
WT_VERTICAL(ContratosPublicidade)
WT_VERTICAL(ContratosAssinaturas)
WT_VERTICAL(TiposObras)
WT_VERTICAL_FONTE(Obras)
WT_VERTICAL_FONTE(Equipamentos_Obras)
WT_VERTICAL(Autos_Obras)
WT_VERTICAL_FONTE(Seccoes_Obras)
WT_VERTICAL(Fases_Obras)
WT_VERTICAL(Expedidores_Transitarios)
WT_VERTICAL(Navios_Transitarios)
WT_VERTICAL(Navios_AgenciaMaritima)
WT_VERTICAL(Procedencias_Transitarios)
WT_VERTICAL(Transitarios)
WT_VERTICAL(TiposContratos_Assinaturas)
WT_VERTICAL(TiposContratos_Publicidade)
WT_VERTICAL(TiposReclamacoes_Assinaturas)
WT_VERTICAL(TiposCartoes)
WT_VERTICAL(PontosClientes)
WT_VERTICAL(Lotes_Producao)
WT_VERTICAL(Estacao_Referencias)
WT_VERTICAL(Sexo_Referencias)
WT_VERTICAL(Referencia_Referencias)
WT_VERTICAL(Modelo_Referencias)
WT_VERTICAL(Cor_Referencias)
WT_VERTICAL(Tamanho_Referencias)
WT_VERTICAL(Comprimento_Referencias)
WT_VERTICAL(Caixas)
WT_VERTICAL(Impressoras_Taloes)
WT_VERTICAL(Display)
WT_VERTICAL(Hotel_Departamentos)
WT_VERTICAL(Hotel_SubDepartamentos)
WT_VERTICAL(Hotel_ServicosProdutos)
WT_VERTICAL(Hotel_Quartos)
WT_VERTICAL(Hotel_EstadoCivil)
WT_VERTICAL(Hotel_TiposID)
WT_VERTICAL(Hotel_Idiomas)
WT_VERTICAL(Hotel_Nacionalidades)
WT_VERTICAL(Hotel_Hospedes)
WT_VERTICAL(Hotel_NaturezaReservas)
WT_VERTICAL(Hotel_TiposReservas)
WT_VERTICAL(Hotel_SituacaoReservas)
WT_VERTICAL(Hotel_Precos)
WT_VERTICAL(ClassificaFornecedores)
WT_VERTICAL(PRV_Clausulas)
WT_VERTICAL_FONTE(PRF_Parcelas)
WT_VERTICAL(PRF_Etiquetas)
WT_VERTICAL(PRF_Categorias)
WT_VERTICAL(PRF_CaLibres)
WT_VERTICAL(CRMAssuntos)
WT_VERTICAL(CRMNiveisImportancia)
WT_VERTICAL(CRMSituacoes)
WT_VERTICAL(CRMNiveisUrgencia)
WT_VERTICAL(CRMLocalizacoes)
WT_VERTICAL(CRMZonas)
WT_VERTICAL(CRMOportunidadeNegocio)
WT_VERTICAL(CRMTabGrandesAgrup)
WT_VERTICAL(CRMTabMediosAgrup)
WT_VERTICAL(CRMTabPequenosAgrup)
WT_VERTICAL(CRMCargos)
WT_VERTICAL(CRMTabRelaEntEmp)
WT_VERTICAL(CRMTabClassifica)
WT_VERTICAL(CRMTabAccoesComerciais)
WT_VERTICAL(CRMConfDocs)
WT_VERTICAL(CRMEntidade)
WT_VERTICAL(CRMProcessosCtrlFinanceiro)
WT_VERTICAL_FONTE(Embalagens)
WT_VERTICAL(ORC_ProdutosSimples)
WT_VERTICAL(ORC_ProdutosCompostos)
WT_VERTICAL(ORC_ProdutosConjunto)
WT_VERTICAL(ORC_Autos)
WT_VERTICAL(Medicos)
WT_VERTICAL(Medicos_Especialidades)
WT_VERTICAL(Medicos_Servicos)
WT_VERTICAL(Medicos_UnidadesSaude)
WT_VERTICAL(CalculoFactura)
WT_VERTICAL(CalculoFacturaProdutos)
WT_VERTICAL(CalculoFactura_Descontos)
WT_VERTICAL(Roturas_STK)
WT_VERTICAL(Motivos)
WT_VERTICAL(Produtos_FacturaREST)
WT_VERTICAL(Items_Pindra)
WT_VERTICAL(Itens_WFalmor)
WT_VERTICAL(Farmacias)
WT_VERTICAL(Nomenclatura_Prod)
WT_VERTICAL(CON_TabLinhasDocumentos)
WT_VERTICAL(CON_TabSituacoes)
WT_VERTICAL(CON_TabModelosPrint)
WT_VERTICAL(CON_TabFases)
WT_VERTICAL(CON_TabConcorrencia)
WT_VERTICAL(CON_TabClassificaProcessos)
WT_VERTICAL(CON_TabOportunidades)
WT_VERTICAL(CON_Processos)
WT_VERTICAL(CON_TabAgrupamentos)
WT_VERTICAL(Tarifarios_Leituras)
WT_VERTICAL(TrabalhosRealizar_Obras)
WT_VERTICAL(Cartoes_LAVA)
WT_VERTICAL(Clientes_WBrenvic)
WT_VERTICAL(Produtos_WBrenvic)
WT_VERTICAL(Tecnicos_WBrenvic)
WT_VERTICAL(TiposMaquinas)
WT_VERTICAL(Rotas)
WT_VETERINARIO(Animal_Vet)
WT_VETERINARIO(Semen_Vet)
WT_VETERINARIO(Inseminador_Vet)
WT_VERTICAL(TransitTabRotas)
WT_AGRICOLA(CRV_FamiliasMeios)
WT_AGRICOLA(CRV_Departamentos)
WT_AGRICOLA(CRV_Programas)
WT_AGRICOLA(CRV_Meios)
WT_AGRICOLA(CRV_Zonas)
WT_AGRICOLA(CRV_Freguesias)
WT_AGRICOLA(CRV_Concelhos)
WT_AGRICOLA(CRV_TiposColheitas)
WT_AGRICOLA(CRV_TiposSementeiras)
WT_AGRICOLA(CRV_Encarregados)
WT_AGRICOLA(CRV_Terras)
WT_AGRICOLA(CRV_TiposContratos)
WT_AGRICOLA(CRV_Contratos)
#undef WT_VERTICAL
#undef WT_VERTICAL_FONTE
#undef WT_AGRICOLA
#undef WT_VETERINARIO

Resultado ProdutosAssinaturas(QWidget* TXTtext, QWidget* lblLabel, Navegar Mostra_Browse,
                              const QString& strSQL_Adicional, const QString& strDefault_Label,
                              const QString& strInnerJoin) {
    // ProdutosAssinaturas takes a join but no DISTINCT word, so an empty one is passed and its
    // selects never use DISTINCT.
    return comJuncao("ProdutosAssinaturas", TXTtext, lblLabel, Mostra_Browse, strSQL_Adicional, strDefault_Label,
                     strInnerJoin, QString());
}

Resultado Agrupamentos_Leituras(QWidget* TXTtext, QWidget* lblLabel, Navegar Mostra_Browse,
                                const QString& strSQL_Adicional, const QString& strDefault_Label,
                                const QString& strInnerJoin, const QString& strDistinct) {
    // The same forwarding as an agricultural member, written out by hand because the member is not
    // declared through that macro.
    return comJuncao("Agrupamentos_Leituras", TXTtext, lblLabel, Mostra_Browse, strSQL_Adicional,
                     strDefault_Label, strInnerJoin, strDistinct);
}

Resultado Maquinas_Obras(QWidget* TXTtext, QWidget* lblLabel, QWidget* txtAno, Navegar Mostra_Browse,
                         const QString& strSQL_Adicional, const QString& strDefault_Label) {
    // The year box is the extra control and no variable is given, so the description goes to
    // lblLabel.
    return comExtra("Maquinas_Obras", TXTtext, lblLabel, txtAno, nullptr, Mostra_Browse, strSQL_Adicional,
                    strDefault_Label);
}

Resultado ORC_Orcamentos(QWidget* TXTtext, QWidget* lblLabel, QWidget* TXTtextSERIE, Navegar Mostra_Browse,
                         const QString& strSQL_Adicional, const QString& strDefault_Label) {
    // TXTtextSERIE is the extra control that the budget's series fills.
    return comExtra("ORC_Orcamentos", TXTtext, lblLabel, TXTtextSERIE, nullptr, Mostra_Browse, strSQL_Adicional,
                    strDefault_Label);
}

Resultado PRV_MovContratos(QWidget* txtProcesso, QWidget* txtRevisao, QVariant& varAssunto,
                           Navegar Mostra_Browse, const QString& strSQL_Adicional,
                           const QString& strDefault_Label) {
    // There is no label control: the revision goes to txtRevisao, and the subject goes to
    // varAssunto through its address. The caller's variable therefore has to stay alive for the
    // whole call.
    return comExtra("PRV_MovContratos", txtProcesso, nullptr, txtRevisao, &varAssunto, Mostra_Browse,
                    strSQL_Adicional, strDefault_Label);
}

Resultado PRV_ModelosPRINT(QWidget* TXTtext, QVariant& lblLabel, Navegar Mostra_Browse,
                           const QString& strSQL_Adicional, const QString& strDefault_Label) {
    // Neither a label control nor an extra control is given, so the description lands only in the
    // variable lblLabel.
    return comExtra("PRV_ModelosPRINT", TXTtext, nullptr, nullptr, &lblLabel, Mostra_Browse, strSQL_Adicional,
                    strDefault_Label);
}

// Hooks: the members with a rule of their own.

Resultado Orcamentos_Obras(QWidget* txtNumeroDoc, QWidget* txtAnoDoc, Navegar Mostra_Browse,
                           const QString& strSQL_Adicional) {
    // The definition is fetched here rather than through correr so that vaiValidar can be asked
    // before the run, and the altered call then handed to executar.
    const Definicao* d = definicao(QStringLiteral("Orcamentos_Obras"));
    // No label control and no default label are passed: the year box is the only other control
    // involved.
    Chamada c = chamada(txtNumeroDoc, nullptr, Mostra_Browse, strSQL_Adicional, QString());
    c.controloExtra = txtAnoDoc;
    // A year in its box, as typed, limits the validation to that year.
    const QString ano = texto(txtAnoDoc);
    // A year of blanks counts as empty and adds no condition. A typed year appends " And AnoDoc=?"
    // to the condition, and the year is bound to that placeholder.
    if (vaiValidar(*d, c) && !ano.trimmed().isEmpty()) {
        c.extra = QStringLiteral(" And AnoDoc=?");
        // The parameter is the untrimmed text, so surrounding blanks reach the query.
        c.extraParametros << ano;
    }
    return executar(*d, c);
}

Resultado Empregados_Obras(QWidget* TXTtext, QWidget* lblLabel, Navegar Mostra_Browse,
                           const QString& strSQL_Adicional, const QString& strDefault_Label, int16_t) {
    // This member also accepts a font size, and it ignores it.
    const Definicao* d = definicao(QStringLiteral("Empregados_Obras"));
    Chamada c = chamada(TXTtext, lblLabel, Mostra_Browse, strSQL_Adicional, strDefault_Label);
    // The works configuration may ask the dialog for active employees only.
    if (!vaiValidar(*d, c)) {
        const QString so = Procura_Campo(QStringLiteral("ConfigObras"),
                                         QStringLiteral("MostrarApenasEmpregadosActivos"), QString(), QString());
        // The setting's text goes through numeroInicial and paraDouble. Only a result of exactly 1
        // adds " and Activo=1 ", and any other value lists every employee.
        if (ConversaoTexto::paraDouble(ConversaoTexto::numeroInicial(so)) == 1)
            c.extra = QStringLiteral(" and Activo=1 ");
    }
    // An inactive employee is taken, with a notice.
    c.aoEncontrar = [](const db::Recordset& rs) {
        // The notice needs an Activo column that exists, is not null, and reads as the number 0. A
        // missing column, a null, or non-numeric text shows nothing.
        bool numero = false;
        const int i = rs.indice(QStringLiteral("Activo"));
        // The hook only shows a message, so the employee stays taken either way.
        if (i >= 0 && !rs.nulo(i) && rs.valor(i).toDouble(&numero) == 0 && numero)
            CaixaMensagem::mostrar(QStringLiteral("Este Empregado não está Activo."), QStringLiteral("informacao"));
    };
    return executar(*d, c);
}

Resultado Items_Norma_Transit(QWidget* TXTtext, QWidget* lblLabel, Navegar Mostra_Browse,
                              const QString& strSQL_Adicional, const QString& strDefault_Label) {
    // A condition from the caller means the customers' items.
    const Definicao* d =
        definicao(QStringLiteral("Items_Norma_Transit"), strSQL_Adicional.trimmed().isEmpty()
                                                             ? QStringLiteral("TabItem")
                                                             : QStringLiteral("CliItem"));
    // The table was already chosen by definicao above; the caller's condition still goes into the
    // call unchanged.
    Chamada c = chamada(TXTtext, lblLabel, Mostra_Browse, strSQL_Adicional, strDefault_Label);
    return executar(*d, c);
}

Resultado MovBonus(QWidget* txtNumero, QVariant& curBonus, Navegar Mostra_Browse,
                   const QString& strSQL_Adicional, const QString& strDefault_Label) {
    // The number box has no label: its description goes to curBonus, which the hooks below then
    // overwrite with the amount.
    Chamada c = chamada(txtNumero, nullptr, Mostra_Browse, strSQL_Adicional, strDefault_Label);
    c.rotuloValor = &curBonus;
    const auto montante = [&curBonus](const QString& valor) {
        // Texto_Para_Moeda parses the text with "," and "." as its separators, and the result is
        // stored in curBonus as a Moeda.
        curBonus = QVariant::fromValue(Texto_Para_Moeda(valor, QStringLiteral(","), QStringLiteral(".")));
    };
    // When a record is found by validation, a missing or null Bonus column leaves curBonus invalid
    // (empty) instead of a zero amount.
    c.aoEncontrar = [&curBonus, montante](const db::Recordset& rs) {
        const int i = rs.indice(QStringLiteral("Bonus"));
        if (i < 0 || rs.nulo(i))
            curBonus = QVariant();
        else
            montante(rs.texto(i));
    };
    // After a dialog choice, the amount is read from the third returned value, but only when the
    // second, the code, is non-empty. A cancelled choice leaves curBonus as it was.
    c.aoEscolher = [montante](const QVariantList& ret) {
        if (!ret.value(1).toString().isEmpty()) montante(ret.value(2).toString());
    };
    // Both hooks capture the caller's curBonus by reference, so they write straight into the
    // caller's variable during correr.
    return correr("MovBonus", c);
}

Resultado Depart_WBrenvic(QWidget* TXTtext, QWidget* lblLabel, Navegar Mostra_Browse,
                          const QString& strSQL_Adicional, const QString& strDefault_Label) {
    Chamada c = chamada(TXTtext, lblLabel, Mostra_Browse, strSQL_Adicional, strDefault_Label);
    // Departments are padded only when the product's parameters say so.
    c.aoLigar = [&c](db::Ligacao& lig) {
        // COALESCE turns a null ZeraDepart into 0, so a null setting means no padding.
        const QVariant zera = EDiv::GetFieldValue(
            lig, QStringLiteral("Select COALESCE(ZeraDepart,0) AS ZeraDepart from ParamGeral "),
            QStringLiteral("ZeraDepart"));
        bool numero = false;
        const int valor = zera.toInt(&numero);
        // Only an integer 1 gives a width of 6. Zero, a null, or non-numeric text gives 0, which
        // leaves the code as typed.
        c.largura = numero && valor == 1 ? 6 : 0;
    };
    return correr("Depart_WBrenvic", c);
}

} // namespace PesquisaTabelas
