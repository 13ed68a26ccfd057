#include "lookups/Motor.h"

#include "core/CaixaMensagem.h"
#include "core/Calculos.h"
#include "core/EDivFormato.h"
#include "core/Erros.h"
#include "core/KilmoTexto.h"
#include "core/Sessao.h"
#include "lookups/PesquisaTabelas.h"
#include "ui/dialogos/WPesquisaNOVA.h"
#include "ui/dialogos/frmTeclado.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace Lookups {

QString texto(const QWidget* controlo) {
    if (!controlo) return {};
    if (auto* t = qobject_cast<const QLineEdit*>(controlo)) return t->text();
    if (auto* l = qobject_cast<const QLabel*>(controlo)) return l->text();
    return controlo->property("text").toString();
}

void escrever(QWidget* controlo, const QString& valor) {
    if (!controlo) return;
    if (auto* t = qobject_cast<QLineEdit*>(controlo))
        t->setText(valor);
    else if (auto* l = qobject_cast<QLabel*>(controlo))
        l->setText(valor);
    else
        controlo->setProperty("text", valor);
}

void pendentes() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void focar(QWidget* controlo) {
    pendentes();
    if (controlo && controlo->isEnabled()) controlo->setFocus(Qt::OtherFocusReason);
}

namespace {

bool navegadorJanela(const PedidoNavegacao& p, QVariantList& retorno) {
    // The list's statement is tried first: a browse that cannot load is
    // reported once and never shows an empty window.
    db::Ligacao lig = p.ligacao ? *p.ligacao : ConnEmpresa;
    if (!lig.aberta()) {
        reportarErro(QStringLiteral("Pesquisa de Registos"), lig.lastError());
        return false;
    }
    Pesquisa::PedidoConsulta pc;
    pc.select = p.select;
    pc.tabelaBase = p.tabela;
    pc.whereBase = p.where;
    pc.parametrosBase = p.parametros;
    pc.order = p.order;
    pc.registos = 1;
    const Pesquisa::Consulta teste = Pesquisa::compor(pc, lig.dialecto().sabor());
    db::Recordset rs = lig.abrirRs(teste.sql, teste.parametros);
    if (!rs.aberto() || !rs.erro().ok()) {
        reportarErro(QStringLiteral("Pesquisa de Registos"), rs.aberto() ? rs.erro() : lig.lastError());
        return false;
    }
    rs.fechar();
    WPesquisaNOVA::Pesquisa(p.chave, p.campo, p.colunas, p.tabela, p.select, p.where, p.order, p.campos,
                            retorno, p.ligacao, p.legenda, p.multiSeleccao, p.parametros);
    return true;
}

Navegador& navegadorAtual() {
    static Navegador n = navegadorJanela;
    return n;
}

Direito& direitoAtual() {
    static Direito d;
    return d;
}

QString expandir(QString sql, const Chamada& c, const QString& tabela) {
    sql.replace(QLatin1String("%D"), c.distinct);
    sql.replace(QLatin1String("%J"), c.join);
    sql.replace(QLatin1String("%T"), tabela);
    return sql;
}

// The user's rights; a refusal is told.
bool autorizado(const Definicao& d, const QString& codigo) {
    if (permitido(QString::fromUtf8(d.membro), codigo)) return true;
    mensagemCritica(d.recusado ? QString::fromUtf8(d.recusado).arg(codigo.trimmed())
                               : mensagemRecusado(codigo));
    return false;
}

// Clears the box, the label and the member's further controls.
void limparTudo(Chamada& c) {
    escrever(c.TXTtext, QString());
    escrever(c.lblLabel, QString());
    if (c.aoLimpar) c.aoLimpar();
}

} // namespace

Navegador instalarNavegador(Navegador n) {
    Navegador anterior = navegadorAtual();
    navegadorAtual() = n ? std::move(n) : Navegador(navegadorJanela);
    return anterior;
}

bool navegar(const PedidoNavegacao& p, QVariantList& retorno) {
    return navegadorAtual()(p, retorno);
}

Direito instalarDireito(Direito d) {
    Direito anterior = direitoAtual();
    direitoAtual() = std::move(d);
    return anterior;
}

bool permitido(const QString& membro, const QString& codigo) {
    const Direito& d = direitoAtual();
    return !d || d(membro, codigo);
}

QString mensagemRecusado(const QString& codigo) {
    return QStringLiteral("Não tem permissão para utilizar o código %1.\n"
                          "Peça ao administrador do programa o acesso necessário.")
        .arg(codigo.trimmed());
}

void mensagemCritica(const QString& t) {
    CaixaMensagem::mostrar(t, QStringLiteral("critico"));
}

void reportarErro(const QString& membro, const db::Erro& erro) {
    QString descricao = erro.mensagem.isEmpty() ? QStringLiteral("A ligação à base de dados não está aberta.")
                                                : erro.mensagem;
    QString legenda = membro, opcao = QStringLiteral("Validar Código");
    PesquisaTabelas::Erros(erro.nativo, descricao, legenda, opcao);
}

Prefixo prefixo(const QString& t) {
    Prefixo p;
    if (t.startsWith(u'\\') || t.startsWith(u'/')) {
        p.tem = true;
        p.porDescricao = t.startsWith(u'\\');
        p.chave = t.mid(1);
    }
    return p;
}

QString preparar(const Definicao& d, const QString& t, int largura) {
    const QString aparado = t.trimmed();
    switch (d.preparacao) {
    case Preparacao::Nenhuma:
        return aparado;
    case Preparacao::Zeros: {
        if (aparado.isEmpty() || largura <= 0) return aparado;
        int16_t n = int16_t(largura);
        QString caracter;
        return EDiv::Zerar(aparado, n, caracter, true);
    }
    case Preparacao::Maiusculas:
        return aparado.toUpper();
    case Preparacao::ZerarCliente:
        return Kilmo::Zerar_Cliente_str(aparado);
    case Preparacao::ZerarFornece:
        return Kilmo::Zerar_Fornece_str(aparado);
    case Preparacao::Produto: {
        if (aparado.isEmpty()) return aparado;
        const QString zerado = Kilmo::Zerar_Produto_str(aparado);
        const QString resolvido = Resolve_Codigo_Produto(zerado, QString(), false);
        return resolvido.isEmpty() ? zerado : resolvido;
    }
    case Preparacao::TiraPontos:
        return Kilmo::TiraPontos(aparado);
    }
    return aparado;
}

QVariantList& varRetorno() {
    static QVariantList v(11);
    return v;
}

void instalarJanelas() {
    frmTeclado::escolherObservacao = [] {
        QLineEdit nota;
        PesquisaTabelas::Observacoes_str(&nota);
        return nota.text();
    };
}

Resultado executar(const Definicao& d, Chamada& c) {
    bool browseLocal = false;
    bool& mostra = c.Mostra_Browse ? *c.Mostra_Browse : browseLocal;
    db::Ligacao& lig = c.ligacao ? *c.ligacao : ConnEmpresa;
    QString tabela = QString::fromUtf8(d.tabela);
    const int largura = c.largura >= 0 ? c.largura : d.largura;

    if (c.TXTtext) escrever(c.TXTtext, texto(c.TXTtext).trimmed());
    const QString digitado = texto(c.TXTtext);

    // A table named by the caller must be one of the database's.
    if (tabela == QLatin1String("%T")) {
        const auto nome = c.tabela.trimmed().isEmpty() ? std::nullopt : lig.nomeTabela(c.tabela.trimmed());
        if (!nome) {
            db::Erro e = lig.lastError();
            e.mensagem =
                QStringLiteral("A tabela \"%1\" não existe nesta base de dados.").arg(c.tabela.trimmed());
            reportarErro(QString::fromUtf8(d.membro), e);
            escrever(c.lblLabel, QString());
            if (c.aoLimpar) c.aoLimpar();
            return Resultado::Erro;
        }
        tabela = *nome;
    }

    QString chave, campo;
    bool browse = false;
    const Prefixo p = prefixo(digitado);
    if (c.navegarSempre) {
        chave = c.chaveInicial;
        campo = c.campoInicial;
        browse = true;
        mostra = true;
    } else if (p.tem) {
        chave = p.chave;
        campo = QString::fromUtf8(p.porDescricao ? d.campoDescricao : d.campoCodigo);
        mostra = true;
        browse = true;
    } else {
        browse = mostra;
    }

    const QString where = c.strSQL_Adicional + c.extra;
    Resultado r;
    if (browse) {
        if (campo.trimmed().isEmpty())
            campo = QString::fromUtf8(d.campoDefeito ? d.campoDefeito : d.campoCodigo);
        PedidoNavegacao pn;
        pn.chave = chave;
        pn.campo = campo;
        pn.colunas = QString::fromUtf8(d.colunas);
        pn.tabela = tabela;
        pn.select = expandir(QString::fromUtf8(d.selectBrowse), c, tabela);
        pn.where = where;
        if (*d.situacoes) {
            QString t = QString::fromUtf8(d.situacoes);
            pn.where += PesquisaTabelas::SQL_SituacoesPesquisa(t);
        }
        pn.parametros = c.extraParametros;
        pn.order = QStringLiteral(" Order by ") + campo;
        pn.campos = d.campos;
        pn.ligacao = c.ligacao;
        pn.legenda = QString::fromUtf8(d.legenda);
        pn.multiSeleccao = c.multiSeleccao;
        QVariantList& ret = varRetorno();
        if (!navegar(pn, ret)) return Resultado::Erro; // nothing was shown: the box stays as it was
        const QString codigo = ret.value(d.elementoCodigo).toString();
        const QString descricao = ret.value(d.elementoDescricao).toString();
        if (!codigo.isEmpty() && !c.multiSeleccao && !autorizado(d, codigo)) {
            limparTudo(c);
            focar(c.TXTtext);
            r = Resultado::Recusado;
        } else {
            escrever(c.TXTtext, codigo);
            escrever(c.lblLabel, descricao);
            if (c.aoEscolher) c.aoEscolher(ret);
            focar(c.TXTtext);
            r = codigo.isEmpty() && descricao.isEmpty() ? Resultado::Cancelado : Resultado::Escolhido;
        }
    } else {
        const QString codigo = preparar(d, digitado, largura);
        if (c.TXTtext && codigo != digitado) escrever(c.TXTtext, codigo);
        if (!codigo.trimmed().isEmpty()) pendentes();
        if (codigo.trimmed().isEmpty()) {
            escrever(c.lblLabel, QString());
            if (c.aoLimpar && c.limparNoVazio) c.aoLimpar();
            r = Resultado::Vazio;
        } else {
            const QString condicao = QString::fromUtf8(d.condicaoCodigo);
            QVariantList params = c.extraParametros;
            for (qsizetype i = condicao.count(u'?'); i > 0; --i)
                params << codigo;
            const QString sql = expandir(QString::fromUtf8(d.selectValida), c, tabela) + where + condicao;
            db::Recordset rs = lig.aberta() ? lig.abrirRs(sql, params) : db::Recordset();
            if (!rs.aberto() || !rs.erro().ok()) {
                // Never an unchecked code beside an old description.
                reportarErro(QString::fromUtf8(d.membro), rs.aberto() ? rs.erro() : lig.lastError());
                escrever(c.lblLabel, QString());
                if (c.aoLimpar) c.aoLimpar();
                r = Resultado::Erro;
            } else if (rs.eof()) {
                mensagemCritica(QString::fromUtf8(d.mensagem).replace(QLatin1String("%1"), codigo));
                limparTudo(c);
                focar(c.TXTtext);
                r = Resultado::Inexistente;
            } else {
                const QString guardado = rs.texto(QString::fromUtf8(d.lidoCodigo));
                if (!autorizado(d, guardado)) {
                    limparTudo(c);
                    focar(c.TXTtext);
                    r = Resultado::Recusado;
                } else {
                    escrever(c.TXTtext, guardado);
                    if (d.lidoDescricao) escrever(c.lblLabel, rs.texto(QString::fromUtf8(d.lidoDescricao)));
                    if (c.aoEncontrar) c.aoEncontrar(rs);
                    r = Resultado::Encontrado;
                }
            }
        }
    }

    aplicarDefeito(c.TXTtext, c.lblLabel, c.strDefault_Label);
    return r;
}

void aplicarDefeito(QWidget* TXTtext, QWidget* lblLabel, const QString& strDefault_Label) {
    if (lblLabel && texto(TXTtext).trimmed().isEmpty() && texto(lblLabel).trimmed().isEmpty())
        escrever(lblLabel, strDefault_Label);
}

Chamada chamada(QWidget* TXTtext, QWidget* lblLabel, bool& Mostra_Browse, const QString& strSQL_Adicional,
                const QString& strDefault_Label) {
    Chamada c;
    c.TXTtext = TXTtext;
    c.lblLabel = lblLabel;
    c.Mostra_Browse = &Mostra_Browse;
    c.strSQL_Adicional = strSQL_Adicional;
    c.strDefault_Label = strDefault_Label;
    return c;
}

Resultado correr(const char* membro, Chamada& c) {
    const Definicao* d = definicao(QString::fromUtf8(membro));
    return d ? executar(*d, c) : Resultado::Erro;
}

} // namespace Lookups
