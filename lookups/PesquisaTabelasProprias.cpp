// The members with logic of their own: products (equivalents), the VAT
// rate, delivery addresses, the generic browse, the user's situation filter,
// movement types with their flags and the server's logins.
#include "core/CaixaMensagem.h"
#include "core/ConversaoTexto.h"
#include "core/EDivAlert.h"
#include "core/EDivFormato.h"
#include "core/KilmoLigacao.h"
#include "core/Sessao.h"
#include "lookups/KilmoTipoMov.h"
#include "lookups/PesquisaTabelas.h"
#include "lookups/frmProdutosEquivalentes.h"
#include "ui/KilmoFormularios.h"

#include <QLineEdit>
#include <QWidget>

using namespace Lookups;

namespace PesquisaTabelas {

namespace {
// The first row of a product's equivalences (as base or as equivalent).
db::Recordset equivalencia(const QString& campo, const QString& codigo, bool& falhou) {
    // Only the first row is needed, so the query is limited to one row. The same code is bound to
    // both placeholders, so a product found either as base or as equivalent counts. campo is
    // spliced in as the selected column.
    const QString sql = ConnEmpresa.dialecto().limitar(
        QStringLiteral("Select %1 from ProdutosEquivalentes%2 where (ProdutoBase=? or ProdutoEquivalente=?)")
            .arg(campo, ConnEmpresa.dialecto().semBloqueio()),
        1);
    db::Recordset rs = ConnEmpresa.abrirRs(sql, {codigo, codigo});
    // falhou is true when the recordset did not open or carries an error. The error comes from the
    // recordset when it opened, else from the connection, so callers must test falhou before eof.
    falhou = !rs.aberto() || !rs.erro().ok();
    if (falhou)
        reportarErro(QStringLiteral("Produtos Equivalentes"),
                     rs.aberto() ? rs.erro() : ConnEmpresa.lastError());
    return rs;
}
} // namespace

Resultado Produtos(QWidget* TXTtext, QWidget* lblLabel, Ref<bool> Mostra_Browse,
                   const QString& strSQL_Adicional, const QString& strDefault_Label, int16_t,
                   const QString& strInnerJoin, const QString& strDistinct) {
    const QString digitado = texto(TXTtext);
    // A "|" prefix bypasses the table lookup: the box is emptied, the window searches for the text
    // after the bar (for example "|ABC" searches "ABC"), and whatever comes back is written to the
    // box; an empty choice gives Cancelado.
    if (digitado.startsWith(u'|')) {
        // A product looked for among the equivalences.
        escrever(TXTtext, QString());
        const QString escolhido = frmProdutosEquivalentes::Equivalencias_Produtos(digitado.mid(1), QString());
        escrever(TXTtext, escolhido);
        focar(TXTtext);
        return escolhido.isEmpty() ? Resultado::Cancelado : Resultado::Escolhido;
    }
    // The shared call record is built first; the join and distinct clauses are set on it
    // afterwards, before correr runs the "Products" lookup.
    Chamada c = chamada(TXTtext, lblLabel, *Mostra_Browse, strSQL_Adicional, strDefault_Label);
    c.join = strInnerJoin;
    c.distinct = strDistinct;
    const Resultado r = correr("Produtos", c);
    const QString codigo = texto(TXTtext);
    // The equivalents checks read the box after the run, so a blank code returns the lookup's
    // result untouched.
    if (codigo.trimmed().isEmpty()) return r;
    // After a dialog choice the equivalents window may replace the code, and a line edit then has
    // its whole text selected. A typed code that was validated instead gets only the announcement
    // below, and only in an enabled box.
    if (r == Resultado::Escolhido) {
        Produtos_Equivalentes(TXTtext);
        if (auto* caixa = qobject_cast<QLineEdit*>(TXTtext)) caixa->selectAll();
    } else if (r == Resultado::Encontrado && TXTtext && TXTtext->isEnabled()) {
        bool falhou = false;
        db::Recordset rs = equivalencia(QStringLiteral("Interactividade"), codigo, falhou);
        // The message appears only when a first equivalence row exists and its Interactividade is
        // non-null and zero; a failed read has already been reported and stays silent here.
        if (!falhou && !rs.eof() && !rs.nulo(0) && rs.valor(0).toDouble() == 0)
            CaixaMensagem::mostrarComTitulo(QStringLiteral("I N F O R M A Ç Ã O"),
                                            QStringLiteral("Produto com Produtos Equivalentes."),
                                            QStringLiteral("informacao"));
    }
    return r;
}

bool Produtos_Equivalentes(QWidget* TXTProduto_Codigo) {
    const QString codigo = texto(TXTProduto_Codigo);
    if (codigo.trimmed().isEmpty()) return false;
    bool falhou = false;
    {
        db::Recordset rs = equivalencia(QStringLiteral("ProdutoBase"), codigo, falhou);
        // The query reads ProdutoBase, but its filter matches either side, so a product that is
        // only an equivalent also opens the window. A read failure (already reported) or no row
        // gives false.
        if (falhou || rs.eof()) return false;
    }
    QString nome = QStringLiteral("frmProdutosEquivalentes");
    // An already open equivalents window is not opened a second time, and the box is left as it
    // is.
    if (Kilmo::IsLoaded(nome)) return false;
    const QString escolhido = frmProdutosEquivalentes::Equivalencias_Produtos(QString(), codigo);
    pendentes();
    if (escolhido.trimmed().isEmpty()) return false;
    escrever(TXTProduto_Codigo, escolhido);
    focar(TXTProduto_Codigo);
    return true;
}

// The rate comes back as text and is parsed by Moeda::fromString. An unparseable value, a missing
// code and a null rate all give an empty Moeda, and only a failed query is reported.
Moeda IVAtaxa_cur(const QString& strCodigoIVA) {
    db::Recordset rs =
        ConnEmpresa.abrirRs(QStringLiteral("select Taxa from TabIva where Codigo=?"), {strCodigoIVA});
    if (!rs.aberto() || !rs.erro().ok()) {
        reportarErro(QStringLiteral("IVAtaxa_cur"), rs.aberto() ? rs.erro() : ConnEmpresa.lastError());
        return Moeda();
    }
    if (rs.eof() || rs.nulo(0)) return Moeda();
    return Moeda::fromString(rs.texto(0)).value_or(Moeda());
}

namespace {
// Describes one owner kind for moradas. janela points at the hook variable itself, so a hook
// installed after the table was built is still seen at call time.
struct Dono {
    const char* coluna; // owner column of the address table
    const char* tabela;
    const char* mensagem; // an address the owner does not have
    const char* ficha;    // the record's own address
    JanelaMoradas* janela;
};

Resultado moradas(const Dono& dono, const QString& strDono, QWidget* TXTtext, QWidget* lblLabel,
                  bool& Mostra_Browse, const QString& strDefault_Label) {
    // A blank owner code ends the call before anything is written to the controls.
    if (strDono.trimmed().isEmpty()) return Resultado::Vazio;
    escrever(TXTtext, texto(TXTtext).trimmed());
    // Mostra_Browse refers to the caller's flag, so a "\" or "/" prefix leaves it true for the
    // caller.
    if (prefixo(texto(TXTtext)).tem) {
        Mostra_Browse = true;
        pendentes();
    }
    bool escolha = false;
    if (Mostra_Browse) {
        // The owner's address window chooses the address.
        escrever(TXTtext, *dono.janela ? (*dono.janela)(strDono, false) : QString());
        escrever(lblLabel, QString());
        escolha = true;
    }
    QString codigo = texto(TXTtext).trimmed();
    if (!codigo.isEmpty()) {
        // The trimmed code passes through EDiv::Zerar with width 3. Its result, not the typed
        // text, is what is searched and compared with "000".
        int16_t largura = 3;
        QString caracter;
        codigo = EDiv::Zerar(codigo, largura, caracter, true);
        escrever(TXTtext, codigo);
        pendentes();
    }
    // This default stands only when the code ends up empty: Cancelado after the window, else
    // Vazio.
    Resultado r = escolha ? Resultado::Cancelado : Resultado::Vazio;
    if (codigo.isEmpty()) {
        escrever(lblLabel, QString());
    } else {
        db::Recordset rs = ConnEmpresa.abrirRs(
            QStringLiteral("select Codigo,Descricao from %1 where %2=? And Codigo=? order by Codigo")
                .arg(QLatin1String(dono.tabela), QLatin1String(dono.coluna)),
            {strDono, codigo});
        if (!rs.aberto() || !rs.erro().ok()) {
            reportarErro(QLatin1String(dono.tabela), rs.aberto() ? rs.erro() : ConnEmpresa.lastError());
            escrever(lblLabel, QString());
            r = Resultado::Erro;
        } else if (!rs.eof()) {
            escrever(TXTtext, rs.texto(0));
            escrever(lblLabel, rs.texto(1));
            r = escolha ? Resultado::Escolhido : Resultado::Encontrado;
        } else if (codigo == QLatin1String("000")) {
            escrever(TXTtext, codigo);
            escrever(lblLabel, QString::fromUtf8(dono.ficha));
            r = escolha ? Resultado::Escolhido : Resultado::Encontrado;
        } else {
            mensagemCritica(QString::fromUtf8(dono.mensagem));
            escrever(TXTtext, QString());
            escrever(lblLabel, QString());
            focar(TXTtext);
            r = Resultado::Inexistente;
        }
    }
    // The default label is applied on every path past the owner check, including errors.
    aplicarDefeito(TXTtext, lblLabel, strDefault_Label);
    return r;
}
} // namespace

Resultado ClientesMoradas(const QString& strCliente, QWidget* TXTtext, QWidget* lblLabel,
                          Ref<bool> Mostra_Browse, const QString&, const QString& strDefault_Label) {
    // strSQL_Adicional is unnamed here, so it has no effect. The table and column names are
    // spliced into the SQL text, so they must stay fixed literals.
    static const Dono dono{"Cliente", "ClientesMoradas", "Morada Inexistente para este Cliente",
                           "Morada definida na Ficha do Cliente", &frmClientesMoradas_Carregar};
    return moradas(dono, strCliente, TXTtext, lblLabel, *Mostra_Browse, strDefault_Label);
}

Resultado FornecedoresMoradas(const QString& strFornecedor, QWidget* TXTtext, QWidget* lblLabel,
                              Ref<bool> Mostra_Browse, const QString&, const QString& strDefault_Label) {
    static const Dono dono{"Fornece", "ForneceMoradas", "Morada Inexistente para este Fornecedor",
                           "Morada definida na Ficha do Fornecedor", &frmForneceMoradas_Carregar};
    return moradas(dono, strFornecedor, TXTtext, lblLabel, *Mostra_Browse, strDefault_Label);
}

Resultado Diversos(Ref<QString> strChavePesquisa, const QString& strCampoPesquisa,
                   const QString& strLVWCampos, const QString& strTabelaBase_, const QString& strSelect_,
                   const QString& strWhereBase_, const QString& strOrder_,
                   const QList<Pesquisa::Campo>& strCampos_, QVariantList& retorno, db::Ligacao* ConnLigacao_,
                   const QString& strFormCaption) {
    QString& chave = *strChavePesquisa;
    // The caller's key is changed in place: a prefixed "\ABC" becomes "ABC", and the remainder is
    // capped at 1000 characters.
    if (prefixo(chave).tem) chave = chave.mid(1, 1000);
    PedidoNavegacao p;
    p.chave = chave;
    p.campo = strCampoPesquisa;
    p.colunas = strLVWCampos;
    p.tabela = strTabelaBase_;
    p.select = strSelect_;
    p.where = strWhereBase_;
    p.order = strOrder_;
    p.campos = strCampos_;
    p.ligacao = ConnLigacao_;
    p.legenda = strFormCaption;
    if (!navegar(p, retorno)) return Resultado::Erro;
    // A choice counts only when position 1 of the returned row is non-empty.
    return retorno.value(1).toString().isEmpty() ? Resultado::Cancelado : Resultado::Escolhido;
}

QString SQL_SituacoesPesquisa(QString& strMainTable) {
    // strMainTable is changed in place: "Clientes" becomes "Clientes.", so each term reads
    // Clientes.Situacao=...
    if (!strMainTable.trimmed().isEmpty()) strMainTable += u'.';
    db::Recordset rs = ConnEmpresa.abrirRs(
        QStringLiteral(
            "Select Chave from UtilConfig_Div Where Utilizador=? and NomeForm='SituacoesPesquisa'"),
        {strSessaoUtilizador});
    // A query that did not open yields "" without a report, so the search runs unfiltered.
    if (!rs.aberto()) return {};
    QString resultado;
    for (; !rs.eof(); rs.moveNext()) {
        const QString chave = rs.texto(0);
        if (chave.trimmed().isEmpty()) continue;
        // The first non-blank key opens " and (" and each later one adds " or ". With table T and
        // keys A and B this gives " and (T.Situacao='A' or T.Situacao='B') ". Blank keys are
        // skipped.
        resultado += (resultado.trimmed().isEmpty() ? QStringLiteral(" and (") : QStringLiteral(" or ")) +
                     strMainTable + QStringLiteral("Situacao=") + ConnEmpresa.dialecto().literal(chave);
    }
    // An error met while reading discards any terms already built.
    if (!rs.erro().ok()) return {};
    if (!resultado.trimmed().isEmpty()) resultado += QStringLiteral(") ");
    return resultado;
}

Resultado TiposMovB_str(QWidget* TipoText, QWidget* TipoLabel, const QString& strSQL_Adicional,
                        bool& Mostra_Browse, QWidget* txtUltimoNumero, QWidget* lblAfectCli,
                        QWidget* lblAfectFor, QWidget* lblAfectPro, QWidget* lblAfectBan,
                        QWidget* lblAfectCai, QWidget* lblAfectIVA, QWidget* lblAfectGuia) {
    // The order matters: 0 is the box, 1 the label, 2 the number, and 3 to 9 are the effect labels
    // in the order of efeitos. limpar empties from the given index onward.
    const QList<QWidget*> controlos{TipoText,    TipoLabel,   txtUltimoNumero, lblAfectCli, lblAfectFor,
                                    lblAfectPro, lblAfectBan, lblAfectCai,     lblAfectIVA, lblAfectGuia};
    const auto limpar = [&controlos](int desde) {
        for (int i = desde; i < controlos.size(); ++i)
            escrever(controlos.at(i), QString());
    };
    const QString membro = QStringLiteral("TiposMovB_str");
    // The user's own movement-type check decides first and shows no message here; permitido is
    // asked next, and only its refusal is announced.
    const auto podeUsar = [&membro](const QString& tipo) {
        if (!Kilmo::TipoMov_Utilizador_bln(tipo, strSessaoUtilizador, true)) return false;
        if (permitido(membro, tipo)) return true;
        mensagemCritica(mensagemRecusado(tipo));
        return false;
    };

    escrever(TipoText, texto(TipoText).trimmed());
    const Prefixo p = prefixo(texto(TipoText));
    if (p.tem) Mostra_Browse = true;
    if (Mostra_Browse) {
        PedidoNavegacao pn;
        pn.chave = p.chave;
        // The search is by description only when a prefix asked for it, and the list is ordered by
        // the same field.
        pn.campo = p.tem && p.porDescricao ? QStringLiteral("Descricao") : QStringLiteral("Codigo");
        pn.colunas = QStringLiteral("Código,1200/Descrição,6000/Últ. Número,1000/");
        pn.tabela = QStringLiteral("TabtipoMov");
        pn.select = QStringLiteral("Select Codigo,Descricao,UltNumero from TabtipoMov With (NoLock) ");
        pn.where = strSQL_Adicional;
        pn.order = QStringLiteral(" Order by ") + pn.campo;
        pn.campos = {{QStringLiteral("Codigo"), QStringLiteral("Código")},
                     {QStringLiteral("Descricao"), QStringLiteral("Descrição")},
                     {QStringLiteral("UltNumero"), QStringLiteral("Últ. Número")}};
        // Positions 1 to 3 of the shared return row carry Codigo, Descricao and UltNumero. After a
        // dialog choice only the box, label and number are written, so the seven effect labels
        // keep their earlier text.
        QVariantList& ret = varRetorno();
        if (!navegar(pn, ret)) return Resultado::Erro;
        const QString tipo = ret.value(1).toString();
        // A type chosen in the list needs the same right as a typed one.
        if (!tipo.trimmed().isEmpty() && !podeUsar(tipo)) {
            limpar(0);
            return Resultado::Recusado;
        }
        escrever(TipoText, tipo);
        escrever(TipoLabel, ret.value(2).toString());
        escrever(txtUltimoNumero, ret.value(3).toString());
        focar(TipoText);
        return tipo.isEmpty() ? Resultado::Cancelado : Resultado::Escolhido;
    }

    // The code is upper-cased before the lookup; a blank box clears every control.
    const QString tipo = texto(TipoText).toUpper();
    if (tipo.trimmed().isEmpty()) {
        limpar(0);
        return Resultado::Vazio;
    }
    escrever(TipoText, tipo);
    pendentes();
    // strSQL_Adicional is spliced between the fixed filter and the code condition, so it must be
    // empty or begin with a connective such as " And ...".
    db::Recordset rs = ConnEmpresa.abrirRs(QStringLiteral("Select * from TabtipoMov Where NumRegisto>0 ") +
                                               strSQL_Adicional + QStringLiteral(" And Codigo=?"),
                                           {tipo});
    if (!rs.aberto() || !rs.erro().ok()) {
        reportarErro(membro, rs.aberto() ? rs.erro() : ConnEmpresa.lastError());
        // On a read error the typed code stays in the box and only the other controls are cleared.
        limpar(1);
        return Resultado::Erro;
    }
    if (rs.eof()) {
        mensagemCritica(QStringLiteral("Tipo Inexistente ou não pertence a este Módulo"));
        limpar(0);
        return Resultado::Inexistente;
    }
    if (!podeUsar(tipo)) {
        limpar(0);
        return Resultado::Recusado;
    }
    escrever(TipoText, rs.texto(QStringLiteral("Codigo")));
    escrever(TipoLabel, rs.texto(QStringLiteral("Descricao")));
    // The next number: the number the last one starts with, plus one, in eight digits at least.
    const double ultimo =
        ConversaoTexto::paraDouble(ConversaoTexto::numeroInicial(rs.texto(QStringLiteral("UltNumero"))));
    // For example, an UltNumero of "41" gives 42, written as "00000042". The 'f' format with no
    // decimals keeps large values free of exponents.
    int16_t largura = 8;
    QString caracter;
    escrever(txtUltimoNumero, EDiv::Zerar(QString::number(ultimo + 1, 'f', 0), largura, caracter, true));
    const char* efeitos[] = {"AfectaCli",   "AfectaFor", "AfectaStk", "AfectaBan",
                             "AfectaCaixa", "AfectaIva", "GuiaTransp"};
    // Effect i goes to control 3+i; a null label is skipped by escrever.
    for (int i = 0; i < 7; ++i)
        escrever(controlos.at(3 + i), rs.texto(QString::fromLatin1(efeitos[i])));
    return Resultado::Encontrado;
}

QString Utilizadores_SQL(const QString& strServer) {
    db::Ligacao conn;
    QString password = strSessaoPassword, tipo = strSessaoTipoAutentica;
    // A separate connection to the server's Master database is opened with the session's login,
    // and it is closed as soon as the logins are read, before the dialog shows.
    if (!Kilmo::Abre_Connexao(conn, strServer, QStringLiteral("Master"), strSessaoLogin, password, QString(),
                              tipo, 120, 10, false))
        return {};
    const QStringList logins = conn.logins();
    conn.fechar();
    QVariantList opcoes;
    for (const QString& l : logins)
        opcoes << l;
    const int escolha = EDiv::Alert(QStringLiteral("Nome do Utilizador"), opcoes);
    // The alert's answer is 1-based: with three logins, 2 picks the second one, and any value
    // outside 1..count gives "".
    return escolha >= 1 && escolha <= logins.size() ? logins.at(escolha - 1) : QString();
}

} // namespace PesquisaTabelas
