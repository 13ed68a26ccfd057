// The members that are rows of the definitions table, each with the few
// arguments of its own that it hands to the engine.
#include "lookups/PesquisaTabelas.h"

#include "core/CaixaMensagem.h"
#include "core/EDivFormato.h"
#include "core/KilmoLigacaoOutras.h"
#include "core/Sessao.h"
#include "ui/dialogos/EDatas.h"
#include "ui/dialogos/Valor.h"

#include <QLabel>
#include <QWidget>

using namespace Lookups;

namespace PesquisaTabelas {

// Each expansion defines a member with the five standard arguments. Ref<bool> lets a caller pass
// either its own flag or a plain true/false. The stringized name is the member name that correr
// looks up in the definitions table, and correr returns Erro when no row has that name.
#define WT_LINHA(nome)                                                                                       \
    Resultado nome(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse,                             \
                   const QString& strSQL_Adicional, const QString& strDefault_Label) {                       \
        Chamada c = chamada(TXTtext, lblLabel, *Mostra_Browse, strSQL_Adicional, strDefault_Label);          \
        return correr(#nome, c);                                                                             \
    }
// These members have no logic of their own: each one's behaviour is entirely its row, so the name
// written here must match the row's membro exactly.
WT_LINHA(Documentos)
WT_LINHA(Etiquetas_Assinaturas)
WT_LINHA(Etiquetas)
WT_LINHA(PRV_SituacoesDocumentos)
WT_LINHA(Expedicao_Lorvet)
WT_LINHA(Expedicoes)
WT_LINHA(Vendedores)
WT_LINHA(Bombas)
WT_LINHA(Cobrador)
WT_LINHA(TabPostal)
WT_LINHA(TabPais)
WT_LINHA(EDI_LocalEntrega)
WT_LINHA(Tipo_Pindra)
WT_LINHA(PagaComo)
WT_LINHA(Bancos)
WT_LINHA(TiposContasBancarias)
WT_LINHA(DescontosTabelados)
WT_LINHA(GrupoProdutos)
WT_LINHA(GrupoClientes)
WT_LINHA(GrupoFornecedores)
WT_LINHA(FamiliaProdutos)
WT_LINHA(FamiliaClientes)
WT_LINHA(FamiliaFornecedores)
WT_LINHA(SubFamiliaProdutos)
WT_LINHA(SubFamiliaClientes)
WT_LINHA(SubFamiliaFornecedores)
WT_LINHA(Unidades)
WT_LINHA(Delegados)
WT_LINHA(MotivosIseIva)
WT_LINHA(Transportadores)
#undef WT_LINHA

Resultado Cambios(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse,
                  const QString& strSQL_Adicional, const QString& strDefault_Label) {
    // An empty box stands for the euro.
    if (TXTtext && texto(TXTtext).trimmed().isEmpty()) escrever(TXTtext, strCambioEuro);
    // The call is built after the euro code is written, so the engine validates that code like any
    // typed one.
    Chamada c = chamada(TXTtext, lblLabel, *Mostra_Browse, strSQL_Adicional, strDefault_Label);
    return correr("Cambios", c);
}

// The rate goes to varTaxa, which has a control and a variable. A control that is a Valor or a
// QLabel takes the rate; the variable is reached only when the control is neither of these.
Resultado IVA(QWidget* TXTtext, QWidget* lblLabel, DestinoTaxa varTaxa, Ref<bool> Mostra_Browse,
              const QString& strSQL_Adicional, const QString& strDefault_Label) {
    // The rate into its target; an unknown rate (nothing found or chosen)
    // clears a control and, after a browse, the variable.
    const auto taxa = [varTaxa](const std::optional<Moeda>& valor, bool aposPesquisa) {
        // A Valor shows zero for an unknown rate.
        if (auto* v = qobject_cast<Valor*>(varTaxa.controlo)) {
            v->setValor(valor.value_or(Moeda()));
        } else if (auto* l = qobject_cast<QLabel*>(varTaxa.controlo)) {
            // The label is formatted with two decimals. It uses "," and "." separators only after
            // a browse; after a validation it passes empty separators. An unknown rate shows the
            // fixed text "0.00".
            int32_t casas = 2;
            int16_t alinha = 0, comp = 0;
            QString mil = aposPesquisa ? QStringLiteral(",") : QString();
            QString dec = aposPesquisa ? QStringLiteral(".") : QString();
            l->setText(valor ? EDiv::FDNum(*valor, casas, alinha, comp, mil, dec).trimmed()
                             : QStringLiteral("0.00"));
        } else if (varTaxa.variavel && (valor || aposPesquisa)) {
            *varTaxa.variavel = valor.value_or(Moeda());
        }
    };
    Chamada c = chamada(TXTtext, lblLabel, *Mostra_Browse, strSQL_Adicional, strDefault_Label);
    // A null Taxa column counts as a known rate of zero. That sets the variable to zero, where a
    // missing rate would leave it alone.
    c.aoEncontrar = [taxa](const db::Recordset& rs) {
        taxa(rs.nulo(rs.indice(QStringLiteral("Taxa"))) ? std::optional<Moeda>(Moeda())
                                                        : Moeda::fromString(rs.texto(QStringLiteral("Taxa"))),
             false);
    };
    // Element 3 of the dialog's answer holds the rate. An empty one gives no value, yet
    // aposPesquisa is true, so the variable still becomes zero.
    c.aoEscolher = [taxa](const QVariantList& ret) {
        const QString t = ret.value(3).toString();
        taxa(t.isEmpty() ? std::nullopt : Moeda::fromString(t), true);
    };
    // Clearing passes no value and aposPesquisa false. A Valor or a label is reset, but the
    // variable keeps its value.
    c.aoLimpar = [taxa] { taxa(std::nullopt, false); };
    return correr("IVA", c);
}

Resultado Situacoes(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse,
                    const QString& strSQL_Adicional, const QString& strDefault_Label,
                    Ref<bool> blnMultiSeleccao) {
    // A list of codes from an earlier choice stays as it is.
    if (TXTtext) escrever(TXTtext, texto(TXTtext).trimmed());
    // Example: with multi-select on and no browse, a trimmed box "A;B" returns Multiplo before any
    // query runs, and both box and label are left as they stand. A null box reads as "" and so
    // never matches.
    if (*blnMultiSeleccao && !*Mostra_Browse && texto(TXTtext).contains(u';')) return Resultado::Multiplo;
    Chamada c = chamada(TXTtext, lblLabel, *Mostra_Browse, strSQL_Adicional, strDefault_Label);
    // With this flag the dialog may return several codes, which is how a ";" list reaches the box
    // for a later call.
    c.multiSeleccao = *blnMultiSeleccao;
    return correr("Situacoes", c);
}

namespace {
// A customers' call: the caller's join, DISTINCT word and connection.
Chamada chamadaClientes(QWidget* TXTtext, QWidget* lblLabel, bool& Mostra_Browse, const QString& strSQL_Adicional,
                        const QString& strDefault_Label, const QString& strInnerJoin, const QString& strDistinct,
                        db::Ligacao* Connectta) {
    // The join and the DISTINCT word are program text that the engine puts into the select at %J
    // and %D. A null connection means the main one.
    Chamada c = chamada(TXTtext, lblLabel, Mostra_Browse, strSQL_Adicional, strDefault_Label);
    c.join = strInnerJoin;
    c.distinct = strDistinct;
    c.ligacao = Connectta;
    return c;
}
} // namespace

// The int16_t argument is ignored.
Resultado Clientes(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse,
                   const QString& strSQL_Adicional, const QString& strDefault_Label, int16_t,
                   const QString& strInnerJoin, const QString& strDistinct, db::Ligacao* Connectta) {
    Chamada c = chamadaClientes(TXTtext, lblLabel, *Mostra_Browse, strSQL_Adicional, strDefault_Label, strInnerJoin,
                                strDistinct, Connectta);
    return correr("Clientes", c);
}

Resultado ClientesNuvrel(QWidget* TXTtext, QWidget* lblLabel, QWidget* lblNuvrel, Ref<bool> Mostra_Browse,
                         const QString& strSQL_Adicional, const QString& strDefault_Label, int16_t,
                         const QString& strInnerJoin, const QString& strDistinct, db::Ligacao* Connectta) {
    Chamada c = chamadaClientes(TXTtext, lblLabel, *Mostra_Browse, strSQL_Adicional, strDefault_Label, strInnerJoin,
                                strDistinct, Connectta);
    // lblNuvrel shows the found customer's NumNuvrel column. On a choice it takes element 3 of the
    // dialog's answer.
    c.aoEncontrar = [lblNuvrel](const db::Recordset& rs) {
        escrever(lblNuvrel, rs.texto(QStringLiteral("NumNuvrel")));
    };
    c.aoEscolher = [lblNuvrel](const QVariantList& ret) { escrever(lblNuvrel, ret.value(3).toString()); };
    c.aoLimpar = [lblNuvrel] { escrever(lblNuvrel, QString()); };
    // With this false, an empty box leaves lblNuvrel as it was. Only the other clearing cases
    // empty it.
    c.limparNoVazio = false;
    return correr("ClientesNuvrel", c);
}

namespace {
// A member that reads on the caller's connection (null: the main one).
Resultado naLigacao(const char* membro, QWidget* TXTtext, QWidget* lblLabel, bool& Mostra_Browse,
                    const QString& strSQL_Adicional, const QString& strDefault_Label, db::Ligacao* Connectta) {
    // Connectta is handed to the engine as the call's connection and is not checked here.
    Chamada c = chamada(TXTtext, lblLabel, Mostra_Browse, strSQL_Adicional, strDefault_Label);
    c.ligacao = Connectta;
    return correr(membro, c);
}
} // namespace

Resultado Fornecedores(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse,
                       const QString& strSQL_Adicional, const QString& strDefault_Label, int16_t,
                       db::Ligacao* Connectta) {
    return naLigacao("Fornecedores", TXTtext, lblLabel, *Mostra_Browse, strSQL_Adicional, strDefault_Label,
                     Connectta);
}

namespace {
// The address-list members: the owner's addresses ("000" and an empty code
// stand for the record's own address and are not looked up).
Resultado moradasLista(const char* membro, const char* colunaDono, const QString& strDono, QWidget* TXTtext,
                       QWidget* lblLabel, bool& Mostra_Browse, const QString& strSQL_Adicional,
                       const QString& strDefault_Label) {
    // The row is fetched here because the engine is run through executar rather than correr.
    // Without a row the result is Erro, and neither control is touched.
    const Definicao* d = definicao(QString::fromUtf8(membro));
    if (!d) return Resultado::Erro;
    // The trimmed text is written back, so the box and the prepared code agree. A null box reads
    // as "".
    if (TXTtext) escrever(TXTtext, texto(TXTtext).trimmed());
    const QString digitado = texto(TXTtext);
    // Only a plainly typed code is short-circuited. A "\" or "/" prefix, or a browse request, goes
    // to the engine.
    if (!prefixo(digitado).tem && !Mostra_Browse) {
        // The code is compared after the row's own preparation. Any text that preparation turns
        // into "000" is therefore treated like "000" typed.
        const QString codigo = preparar(*d, digitado, d->largura);
        if (codigo.isEmpty() || codigo == QLatin1String("000")) {
            // An empty box is rewritten as "000". The fixed label replaces any default label, and
            // Encontrado is returned without a query.
            escrever(TXTtext, QStringLiteral("000"));
            escrever(lblLabel, QStringLiteral("Morada definida na Ficha"));
            return Resultado::Encontrado;
        }
    }
    Chamada c = chamada(TXTtext, lblLabel, Mostra_Browse, strSQL_Adicional, strDefault_Label);
    // A blank owner adds no filter, so addresses of every owner are listed and validated. The
    // owner's code travels as a bound parameter, while the column name is program text.
    if (!strDono.trimmed().isEmpty()) {
        c.extra = QStringLiteral(" and %1=?").arg(QLatin1String(colunaDono));
        c.extraParametros << strDono;
    }
    return executar(*d, c);
}
} // namespace

Resultado ClientesMoradas_LISTA(const QString& strCliente, QWidget* TXTtext, QWidget* lblLabel,
                                Ref<bool> Mostra_Browse, const QString& strSQL_Adicional,
                                const QString& strDefault_Label) {
    // Customer addresses are restricted through the Cliente column.
    return moradasLista("ClientesMoradas_LISTA", "Cliente", strCliente, TXTtext, lblLabel, *Mostra_Browse,
                        strSQL_Adicional, strDefault_Label);
}

Resultado FornecedoresMoradas_LISTA(const QString& strFornecedor, QWidget* TXTtext, QWidget* lblLabel,
                                    Ref<bool> Mostra_Browse, const QString& strSQL_Adicional,
                                    const QString& strDefault_Label) {
    // Supplier addresses are restricted through the Fornece column.
    return moradasLista("FornecedoresMoradas_LISTA", "Fornece", strFornecedor, TXTtext, lblLabel,
                        *Mostra_Browse, strSQL_Adicional, strDefault_Label);
}

Resultado TipoMov(QWidget* TXTtext, QWidget* lblLabel, QWidget* txtNumero_, Ref<bool> Mostra_Browse,
                  const QString& strSQL_Adicional, const QString& strDefault_Label,
                  bool blnIgnoraSaldosIniciais, const QString& strInnerJoin, db::Ligacao* Connectta) {
    // ParamGeral is read on Connectta or, when that is null, on ConnEmpresa. The lookup itself
    // still receives Connectta as given.
    db::Ligacao& lig = Connectta ? *Connectta : ConnEmpresa;
    Chamada c = chamada(TXTtext, lblLabel, *Mostra_Browse, strSQL_Adicional, strDefault_Label);
    c.join = strInnerJoin;
    c.ligacao = Connectta;
    if (blnIgnoraSaldosIniciais) {
        // The company's opening-balance types are never offered.
        static const QStringList colunas{"TipoSICliD", "TipoSICliC", "TipoSIForD", "TipoSIForC", "TipoSIBanD",
                                         "TipoSIBanC", "TipoSIPro",  "TipoSICaiD", "TipoSICaiC"};
        // The nine opening-balance types are read in one statement, and only its first row is
        // used.
        db::Recordset rs = lig.abrirRs(QStringLiteral("Select %1 from ParamGeral").arg(colunas.join(u',')));
        // When the statement fails or ParamGeral has no row, no exclusion is added and every type
        // is offered.
        if (rs.aberto() && !rs.eof()) {
            // The leading Codigo<>'' lets each exclusion begin with "and"; it also drops an empty
            // code. Example: two non-blank types give " and (TabTipoMov.Codigo<>''  and
            // TabTipoMov.Codigo<>? and TabTipoMov.Codigo<>?) " with two parameters.
            c.extra = QStringLiteral(" and (TabTipoMov.Codigo<>'' ");
            for (const QString& coluna : colunas) {
                const QString tipo = rs.texto(coluna);
                if (tipo.trimmed().isEmpty()) continue;
                c.extra += QStringLiteral(" and TabTipoMov.Codigo<>?");
                c.extraParametros << tipo;
            }
            c.extra += QStringLiteral(") ");
        }
    }
    // The number control follows the type: it takes UltNumero when a code is found, element 3 when
    // a row is chosen, and is emptied on clearing.
    c.aoEncontrar = [txtNumero_](const db::Recordset& rs) {
        escrever(txtNumero_, rs.texto(QStringLiteral("UltNumero")));
    };
    c.aoEscolher = [txtNumero_](const QVariantList& ret) { escrever(txtNumero_, ret.value(3).toString()); };
    c.aoLimpar = [txtNumero_] { escrever(txtNumero_, QString()); };
    // The types the user may use, typed or chosen, are the session's rights
    // (direitosDoUtilizador).
    return correr("TipoMov", c);
}

Resultado Contas_Banc(Ref<QString> strBancoFILTRO, QWidget* TXTtext, Ref<bool> Mostra_Browse,
                      const QString& strSQL_Adicional) {
    // This member has no label and no default label. Only the box is validated or filled.
    Chamada c = chamada(TXTtext, nullptr, *Mostra_Browse, strSQL_Adicional, QString());
    // banco is the caller's variable, or the Ref's own copy when a value was passed. With a copy,
    // the chosen bank is lost when the call returns.
    QString& banco = *strBancoFILTRO;
    if (!banco.trimmed().isEmpty()) {
        c.extra = QStringLiteral(" and ContaBan.Banco=?");
        c.extraParametros << banco;
    }
    // The chosen account's bank limits the next validations.
    c.aoEscolher = [&banco](const QVariantList& ret) { banco = ret.value(2).toString(); };
    // The hook writes into banco while correr runs, so the filter built above still uses the bank
    // passed in.
    return correr("Contas_Banc", c);
}

Resultado TabelaGeral(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse,
                      const QString& strSQL_Adicional, const QString& strDefault_Label,
                      Ref<int16_t> intZerosZerar, const QString& strTabelaBASE) {
    // Example: width 3 with "12345" typed and no prefix or browse raises the width to 5. The new
    // width is written back to the caller's variable, and the code is not cut.
    int16_t& largura = *intZerosZerar;
    const QString aparado = texto(TXTtext).trimmed();
    // A longer code keeps its length, and the width follows it.
    if (largura > 0 && !prefixo(aparado).tem && !*Mostra_Browse && aparado.size() > largura)
        largura = int16_t(aparado.size());
    Chamada c = chamada(TXTtext, lblLabel, *Mostra_Browse, strSQL_Adicional, strDefault_Label);
    // The caller's base table replaces %T in the row's selects.
    c.tabela = strTabelaBASE;
    // A negative width becomes 0, so the call's width always overrides the row's width.
    c.largura = std::max<int>(largura, 0);
    return correr("TabelaGeral", c);
}

// The view is dropped and recreated on every call, and both results are discarded. A drop on a
// missing view therefore does not stop the lookup.
Resultado Mails(QWidget* TXTtext, const QString& strSQL_Adicional) {
    // The view of every customer's and supplier's address, made afresh.
    (void)ConnEmpresa.executar(QStringLiteral("drop view TEMP_Emails"));
    (void)ConnEmpresa.executar(
        QStringLiteral("CREATE VIEW TEMP_Emails AS Select Clientes.NumRegisto, Clientes.Descricao AS "
                       "Entidade,Clientes.Email AS "
                       "EMail from Clientes where Clientes.Email<>'' Union All Select "
                       "Fornece.NumRegisto,Fornece.Descricao AS "
                       "Entidade,Fornece.Email AS EMail from Fornece where Fornece.Email<>''"));
    // The browse flag is local and always true. navegarSempre opens the dialog without validating
    // what the box holds.
    bool browse = true;
    Chamada c = chamada(TXTtext, nullptr, browse, strSQL_Adicional, QString());
    c.navegarSempre = true;
    return correr("Mails", c);
}

// The bool argument is ignored. The chosen row is written to ObservaText through the forced
// browse.
Resultado Observacoes_str(QWidget* ObservaText, bool) {
    bool browse = true;
    Chamada c = chamada(ObservaText, nullptr, browse, QString(), QString());
    c.navegarSempre = true;
    return correr("Observacoes_str", c);
}

Resultado Encomendas(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse,
                     const QString& strSQL_Adicional, const QString& strDefault_Label,
                     const QString& strCliFor) {
    Chamada c = chamada(TXTtext, lblLabel, *Mostra_Browse, strSQL_Adicional, strDefault_Label);
    // "c" or "C" picks the customers' orders and "f" or "F" the suppliers'. Any other value leaves
    // the call's table empty.
    if (strCliFor.toUpper() == QLatin1String("C")) c.tabela = QStringLiteral("CliMovEnc");
    if (strCliFor.toUpper() == QLatin1String("F")) c.tabela = QStringLiteral("ForMovEnc");
    return correr("Encomendas", c);
}

Resultado OutUnidades(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse,
                      const QString& strSQL_Adicional, const QString& strDefault_Label, int16_t) {
    // The int16_t argument is ignored, and the call is the row alone.
    Chamada c = chamada(TXTtext, lblLabel, *Mostra_Browse, strSQL_Adicional, strDefault_Label);
    return correr("OutUnidades", c);
}

Resultado Armazens(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse,
                   const QString& strSQL_Adicional, const QString& strDefault_Label, int16_t,
                   db::Ligacao* Connectta) {
    // Only the connection differs from a plain row. The int16_t argument is ignored.
    return naLigacao("Armazens", TXTtext, lblLabel, *Mostra_Browse, strSQL_Adicional, strDefault_Label,
                     Connectta);
}

Resultado Localizacoes(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse,
                       const QString& strSQL_Adicional, const QString& strDefault_Label, int16_t,
                       const QString& strInnerJoin, const QString& strDistinct) {
    Chamada c = chamada(TXTtext, lblLabel, *Mostra_Browse, strSQL_Adicional, strDefault_Label);
    c.join = strInnerJoin;
    c.distinct = strDistinct;
    // The caller's join and DISTINCT word are program text.
    return correr("Localizacoes", c);
}

Resultado LotesTabela(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse,
                      const QString& strSQL_Adicional, const QString& strDefault_Label,
                      const QString& strInnerJoin, const QString& strDistinct, const QString& strProduto) {
    Chamada c = chamada(TXTtext, lblLabel, *Mostra_Browse, strSQL_Adicional, strDefault_Label);
    c.join = strInnerJoin;
    c.distinct = strDistinct;
    // A blank product adds no filter, so lots of every product are listed.
    if (!strProduto.trimmed().isEmpty()) {
        c.extra = QStringLiteral(" and TabLotes.Produto=?");
        c.extraParametros << strProduto;
    }
    return correr("LotesTabela", c);
}

Resultado Utilizadores(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse,
                       const QString& strSQL_Adicional, const QString& strDefault_Label,
                       db::Ligacao* Connectta) {
    db::Ligacao& lig = Connectta ? *Connectta : ConnEmpresa;
    // On a closed connection the message is shown and Erro returned. Box and label are left
    // untouched.
    if (!lig.aberta()) {
        // The users are listed only to someone who has entered the company.
        CaixaMensagem::mostrar(
            QStringLiteral("A lista de utilizadores só está disponível depois de entrar na "
                           "empresa.\nIndique o login e a password e tente de novo."),
            QStringLiteral("exclamacao"));
        return Resultado::Erro;
    }
    Chamada c = chamada(TXTtext, lblLabel, *Mostra_Browse, strSQL_Adicional, strDefault_Label);
    c.ligacao = Connectta;
    // Trimming first makes the prefix check see a "\" or "/" typed after blanks.
    if (TXTtext) escrever(TXTtext, texto(TXTtext).trimmed());
    const Prefixo daCaixa = prefixo(texto(TXTtext));
    const Prefixo doRotulo = prefixo(texto(lblLabel));
    // Without a box the dialog always opens. A label "\abc" searches "abc" by Login, and "/abc"
    // searches it by Codigo. A label without a prefix gives no search text.
    if (!TXTtext) {
        // Without a code box the label's text gives the search.
        c.navegarSempre = true;
        if (doRotulo.tem) {
            c.chaveInicial = doRotulo.chave;
            c.campoInicial = QLatin1String(doRotulo.porDescricao ? "Login" : "Codigo");
        }
    } else if (!daCaixa.tem && doRotulo.tem) {
        c.navegarSempre = true;
    }
    return correr("Utilizadores", c);
}

Resultado ProcessosMora(QWidget* TXTtext, QWidget* lblLabel, EDatas* EdatDAATAA, Ref<bool> Mostra_Browse,
                        const QString& strSQL_Adicional, const QString& strDefault_Label) {
    // The date control is optional: a null EDatas makes every hook do nothing.
    const auto data = [EdatDAATAA](const QString& t) {
        if (EdatDAATAA) EdatDAATAA->setConteudo(t);
    };
    Chamada c = chamada(TXTtext, lblLabel, *Mostra_Browse, strSQL_Adicional, strDefault_Label);
    c.aoEncontrar = [data](const db::Recordset& rs) {
        // A missing DataFinal column gives a negative index, and a null value leaves the date as
        // it was. Only a present, non-null date is converted by GData.
        const int i = rs.indice(QStringLiteral("DataFinal"));
        if (i >= 0 && !rs.nulo(i)) data(EDiv::GData(rs.texto(i)));
    };
    // A chosen row's element 3 is written to the date as it stands, with no GData conversion.
    c.aoEscolher = [data](const QVariantList& ret) { data(ret.value(3).toString()); };
    c.aoLimpar = [data] { data(QString()); };
    return correr("ProcessosMora", c);
}

namespace {
// The accounting lookups run on a connection of the call's own.
Resultado contabilidade(const char* membro, bool blnConfig, bool blnSNC, Chamada& c) {
    // The connection lives only for this call and is closed once correr returns. The Chamada must
    // not be used with it afterwards.
    db::Ligacao conn;
    // When the accounting database cannot be opened, both controls are emptied and the result is
    // Erro.
    if (!Kilmo::Abre_Connexao_Contabilidade(conn, blnConfig, 30, blnSNC, false, nullptr)) {
        escrever(c.TXTtext, QString());
        escrever(c.lblLabel, QString());
        return Resultado::Erro;
    }
    // This replaces any connection already set on the call.
    c.ligacao = &conn;
    const Resultado r = correr(membro, c);
    conn.fechar();
    return r;
}
} // namespace

Resultado Contas_Contabilidade(bool blnSoContasMov, QWidget* TXTtext, QWidget* lblLabel,
                               Ref<bool> Mostra_Browse, const QString& strSQL_Adicional,
                               const QString& strDefault_Label, bool blnSNC) {
    Chamada c = chamada(TXTtext, lblLabel, *Mostra_Browse, strSQL_Adicional, strDefault_Label);
    // Restricting to tipo 'M' is program text, not a bound parameter.
    if (blnSoContasMov) c.extra = QStringLiteral(" and  tipo='M' ");
    return contabilidade("Contas_Contabilidade", false, blnSNC, c);
}

// Each expansion is an accounting member with an SNC flag. config is passed as the opening's
// blnConfig argument.
#define WT_CONTAB(nome, config)                                                                              \
    Resultado nome(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse,                             \
                   const QString& strSQL_Adicional, const QString& strDefault_Label, bool blnSNC) {          \
        Chamada c = chamada(TXTtext, lblLabel, *Mostra_Browse, strSQL_Adicional, strDefault_Label);          \
        return contabilidade(#nome, config, blnSNC, c);                                                      \
    }
// Diarios and Situacoes open the accounting database with config true. The other two open it with
// false.
WT_CONTAB(Diarios_Contabilidade, true)
WT_CONTAB(Codigos_IVA_Contabilidade, false)
WT_CONTAB(CentrosCusto_Contabilidade, false)
WT_CONTAB(Situacoes_Contabilidade, true)
#undef WT_CONTAB

} // namespace PesquisaTabelas
