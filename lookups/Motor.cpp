/*
 * Runs the lookups of form controls. executar joins a row's Definicao with a per-call Chamada. It
 * either opens a browse through the installed Navegador or validates the typed code with a select.
 * It then writes the code, the label and the extra control, and calls the caller's callbacks.
 * Three pieces of state are process-wide: the navigator, the installed Direito checked by
 * permitido, and the list varRetorno that every browse fills. Controls are read and written
 * through their user property or "text", so any widget type can serve as box or label.
 */
#include "lookups/Motor.h"

#include "core/CaixaMensagem.h"
#include "core/Calculos.h"
#include "core/EDivFormato.h"
#include "core/Erros.h"
#include "core/KilmoLigacaoOutras.h"
#include "core/KilmoTexto.h"
#include "core/Sessao.h"
#include "lookups/PesquisaTabelas.h"
#include "platform/Prompt.h"
#include "ui/dialogos/WPesquisaNOVA.h"
#include "ui/dialogos/frmTeclado.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QScopeGuard>
#include <QWidget>

namespace Lookups {

namespace {
// The property through which a control is read and written: its user
// property, or else "text". Invalid when the control has neither.
QMetaProperty valorDe(const QWidget* controlo) {
    const QMetaObject* mo = controlo->metaObject();
    const QMetaProperty utilizador = mo->userProperty();
    if (utilizador.isValid()) return utilizador;
    const int i = mo->indexOfProperty("text");
    return i >= 0 ? mo->property(i) : QMetaProperty();
}
} // namespace

// A null control, or one with no such property, gives an empty string. Other values go through
// QVariant::toString.
QString texto(const QWidget* controlo) {
    if (!controlo) return {};
    const QMetaProperty p = valorDe(controlo);
    return p.isValid() ? p.read(controlo).toString() : QString();
}

// Does nothing for a null control or a missing or read-only property.
void escrever(QWidget* controlo, const QString& valor) {
    if (!controlo) return;
    const QMetaProperty p = valorDe(controlo);
    if (p.isValid() && p.isWritable()) p.write(controlo, valor);
}

void repintar(QWidget* controlo) {
    // repaint draws at once, so the prepared code shows before a slow query starts.
    if (controlo) controlo->repaint();
}

void pendentes() {
    // User input is excluded, so keys and clicks are not handled in the middle of a lookup.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void focar(QWidget* controlo) {
    // Pending events run first, so focus goes to the control after queued updates. A disabled
    // control is left alone.
    pendentes();
    if (controlo && controlo->isEnabled()) controlo->setFocus(Qt::OtherFocusReason);
}

namespace {

// The default navigator. It uses the request's connection or ConnEmpresa, composes the browse's
// statement in the connection's flavour and opens it as a test before any window appears.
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
    // One record is enough to prove that the statement runs.
    pc.registos = 1;
    const Pesquisa::Consulta teste = Pesquisa::compor(pc, lig.dialecto().sabor());
    db::Recordset rs = lig.abrirRs(teste.sql, teste.parametros);
    if (!rs.aberto() || !rs.erro().ok()) {
        reportarErro(QStringLiteral("Pesquisa de Registos"), rs.aberto() ? rs.erro() : lig.lastError());
        return false;
    }
    // The test recordset is closed before the window runs its own queries.
    rs.fechar();
    WPesquisaNOVA::Pesquisa(p.chave, p.campo, p.colunas, p.tabela, p.select, p.where, p.order, p.campos,
                            retorno, p.ligacao, p.legenda, p.multiSeleccao, p.parametros);
    return true;
}

Navegador& navegadorAtual() {
    // Starts as the window navigator; instalarNavegador replaces it.
    static Navegador n = navegadorJanela;
    return n;
}

Direito& direitoAtual() {
    // Empty until a right is installed, and permitido then allows every code.
    static Direito d;
    return d;
}

// A row's select for this call: the caller's DISTINCT word and join, the
// table, the connection's no-lock hint and concatenation.
QString expandir(QString sql, const Chamada& c, const QString& tabela, const Definicao& d,
                 const db::Ligacao& lig) {
    const db::Dialecto& dialecto = lig.dialecto();
    // %K is replaced only when the row gives a concatenacao: "A|B" becomes the dialect's
    // concatenation of A and B. Because %T is replaced last, a %T inside the caller's distinct or
    // join text is expanded. A %K or %N in them is not.
    if (d.concatenacao)
        sql.replace(QLatin1String("%K"),
                    dialecto.concatenar(QString::fromUtf8(d.concatenacao).split(u'|')));
    sql.replace(QLatin1String("%N"), dialecto.semBloqueio());
    sql.replace(QLatin1String("%D"), c.distinct);
    sql.replace(QLatin1String("%J"), c.join);
    sql.replace(QLatin1String("%T"), tabela);
    return sql;
}

// The label of a call, a control or a variable of the caller.
void rotulo(Chamada& c, const QVariant& valor) {
    // A caller's variable takes precedence, and the label control is then left untouched.
    if (c.rotuloValor)
        *c.rotuloValor = valor;
    else
        escrever(c.lblLabel, valor.toString());
}

// The user's rights; a refusal is told.
bool autorizado(const Definicao& d, const QString& codigo) {
    if (permitido(QString::fromUtf8(d.membro), codigo)) return true;
    // The row's own refusal text takes the trimmed code as %1; otherwise the generic message is
    // used.
    mensagemCritica(d.recusado ? QString::fromUtf8(d.recusado).arg(codigo.trimmed())
                               : mensagemRecusado(codigo));
    return false;
}

// Clears the box, the label and the member's further controls.
void limparRotulo(const Definicao& d, Chamada& c) {
    rotulo(c, QString());
    // The extra control is cleared only for rows that read an extra field.
    if (d.lidoExtra) escrever(c.controloExtra, QString());
    if (c.aoLimpar) c.aoLimpar();
}

void limparTudo(const Definicao& d, Chamada& c) {
    // Clears the typed code as well, unlike limparRotulo.
    escrever(c.TXTtext, QString());
    limparRotulo(d, c);
}

// Opens the connection of a row that reads another database. A failure is
// told once: by the opening itself, or else here.
bool abrirPropria(const Definicao& d, db::Ligacao& propria) {
    int ditos = 0;
    // Installing an empty responder hands back the current one. The wrapper below counts every
    // prompt shown while the database opens and forwards it to that responder.
    Prompt::Responder anterior = Prompt::instalar({});
    Prompt::instalar([&ditos, &anterior](const Prompt::Pedido& p) {
        ++ditos;
        if (anterior) return anterior(p);
        // With no earlier responder, a choice answers 0 and any other prompt answers its default
        // button.
        return p.tipo == Prompt::Tipo::Escolha ? 0 : p.botaoDefeito;
    });
    const bool manutencao = d.base == Base::Manutencao;
    const bool ok = manutencao ? Kilmo::Abre_Connexao_WBrenvic(propria, false, 30)
                               : Kilmo::Abre_Connexao_Contabilidade(propria, false, 30, true, false, nullptr);
    // The caller's responder is restored before any message of this function is shown.
    Prompt::instalar(std::move(anterior));
    // A failure that showed no prompt gets its own message, with the connection's cause on a new
    // line when there is one.
    if (!ok && ditos == 0) {
        const QString causa = propria.lastError().mensagem;
        mensagemCritica((manutencao ? QStringLiteral("Não foi possível abrir a base de dados do WBrenvic.")
                                    : QStringLiteral("Não foi possível abrir a base de dados da "
                                                     "Contabilidade (SNC) [Parâmetros Gerais].")) +
                        (causa.isEmpty() ? QString() : QStringLiteral("\n") + causa));
    }
    // Success also requires the connection to be open.
    return ok && propria.aberta();
}

} // namespace

Navegador instalarNavegador(Navegador n) {
    Navegador anterior = navegadorAtual();
    // A null navigator restores the window. The previous one is returned so a caller can put it
    // back.
    navegadorAtual() = n ? std::move(n) : Navegador(navegadorJanela);
    return anterior;
}

bool navegar(const PedidoNavegacao& p, QVariantList& retorno) {
    return navegadorAtual()(p, retorno);
}

Direito instalarDireito(Direito d) {
    Direito anterior = direitoAtual();
    // An empty Direito may be installed, and every code is then allowed again.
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
    // An empty driver message becomes a note that the connection is not open. The member names the
    // error window.
    QString descricao = erro.mensagem.isEmpty() ? QStringLiteral("A ligação à base de dados não está aberta.")
                                                : erro.mensagem;
    QString legenda = membro, opcao = QStringLiteral("Validar Código");
    PesquisaTabelas::Erros(erro.nativo, descricao, legenda, opcao);
}

Prefixo prefixo(const QString& t) {
    // A backslash searches by description and a slash by code, with the rest as the key. "\abc"
    // gives description key "abc", "/12" gives code key "12". Any other text, empty included, has
    // no prefix.
    Prefixo p;
    if (t.startsWith(u'\\') || t.startsWith(u'/')) {
        p.tem = true;
        p.porDescricao = t.startsWith(u'\\');
        p.chave = t.mid(1);
    }
    return p;
}

QString preparar(const Definicao& d, const QString& t, int largura) {
    // Every preparation except Intacto works on the trimmed text. Intacto returns it exactly as
    // typed.
    const QString aparado = t.trimmed();
    switch (d.preparacao) {
    case Preparacao::Nenhuma:
        return aparado;
    case Preparacao::Zeros: {
        // Empty text or a non-positive width is not padded.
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
        // The resolved product code is preferred; an empty answer keeps the zero-padded one.
        return resolvido.isEmpty() ? zerado : resolvido;
    }
    case Preparacao::TiraPontos:
        return Kilmo::TiraPontos(aparado);
    case Preparacao::Intacto:
        return t;
    }
    // Reached only for a value outside the enumeration.
    return aparado;
}

QVariantList& varRetorno() {
    // Eleven slots shared by every browse; they hold the last selection.
    static QVariantList v(11);
    return v;
}

void instalarJanelas() {
    // The keyboard dialog's observation picker runs the observation list on a temporary line edit
    // and returns what it wrote.
    frmTeclado::escolherObservacao = [] {
        QLineEdit nota;
        PesquisaTabelas::Observacoes_str(&nota);
        return nota.text();
    };
}

Resultado executar(const Definicao& d, Chamada& c) {
    bool browseLocal = d.navegarPorDefeito;
    // mostra aliases the caller's flag when one is given, else a local set to the row default.
    // Prefixed text sets it to true, and that persists in the caller's flag.
    bool& mostra = c.Mostra_Browse ? *c.Mostra_Browse : browseLocal;
    const bool intacto = d.preparacao == Preparacao::Intacto;
    QString tabela = QString::fromUtf8(d.tabela);
    const QString membro = QString::fromUtf8(d.membro);

    // A row that reads another database opens it for the call and closes it
    // on every way out. One that cannot be opened keeps the typed code.
    db::Ligacao propria;
    // The guard closes the row's own connection on every return, early errors included.
    const auto fechar = qScopeGuard([&propria] { propria.fechar(); });
    if (d.base != Base::Chamador) {
        if (c.TXTtext && !intacto) escrever(c.TXTtext, texto(c.TXTtext).trimmed());
        if (!abrirPropria(d, propria)) {
            limparRotulo(d, c);
            return Resultado::Erro;
        }
        // c.ligacao points at a local connection, so it is valid only during this call and inside
        // aoLigar and the other callbacks.
        c.ligacao = &propria;
        if (c.aoLigar) c.aoLigar(propria);
    }
    db::Ligacao& lig = c.ligacao ? *c.ligacao : ConnEmpresa;
    // A negative call width falls back to the row's width.
    const int largura = c.largura >= 0 ? c.largura : d.largura;

    if (c.TXTtext && !intacto) escrever(c.TXTtext, texto(c.TXTtext).trimmed());
    const QString digitado = texto(c.TXTtext);

    // A table named by the caller must be one of the database's.
    if (tabela == QLatin1String("%T")) {
        // A blank name counts as missing. The reported error keeps the connection's native fields
        // but gets this message.
        const auto nome = c.tabela.trimmed().isEmpty() ? std::nullopt : lig.nomeTabela(c.tabela.trimmed());
        if (!nome) {
            db::Erro e = lig.lastError();
            e.mensagem =
                QStringLiteral("A tabela \"%1\" não existe nesta base de dados.").arg(c.tabela.trimmed());
            reportarErro(membro, e);
            limparRotulo(d, c);
            return Resultado::Erro;
        }
        tabela = *nome;
    }
    // "%T" in a field name of the row stands for its table.
    const auto nome = [&tabela](const char* campoDaLinha) {
        return QString::fromUtf8(campoDaLinha).replace(QLatin1String("%T"), tabela);
    };

    QString chave, campo;
    bool browse = false;
    const Prefixo p = prefixo(digitado);
    // Precedence: forced browse, then a typed prefix, then the browse flag.
    if (c.navegarSempre) {
        chave = c.chaveInicial;
        campo = c.campoInicial;
        browse = true;
        mostra = true;
    } else if (p.tem) {
        chave = p.chave;
        campo = nome(p.porDescricao ? d.campoDescricao : d.campoCodigo);
        mostra = true;
        browse = true;
    } else {
        browse = mostra;
    }

    const QString where = c.strSQL_Adicional + c.extra;
    Resultado r;
    if (browse) {
        if (campo.trimmed().isEmpty())
            campo = nome(d.campoDefeito ? d.campoDefeito : d.campoCodigo);
        PedidoNavegacao pn;
        pn.chave = chave;
        pn.campo = campo;
        pn.colunas = QString::fromUtf8(d.colunas);
        pn.tabela = tabela;
        pn.select = expandir(QString::fromUtf8(d.selectBrowse), c, tabela, d, lig);
        pn.where = where;
        // situacoes is dereferenced, so a row must give at least an empty string here.
        if (*d.situacoes) {
            QString t = QString::fromUtf8(d.situacoes);
            pn.where += PesquisaTabelas::SQL_SituacoesPesquisa(t);
        }
        pn.parametros = c.extraParametros;
        pn.order = QStringLiteral(" Order by ") + campo;
        pn.campos = d.campos;
        for (Pesquisa::Campo& cp : pn.campos)
            cp.campo.replace(QLatin1String("%T"), tabela);
        pn.ligacao = c.ligacao;
        pn.legenda = QString::fromUtf8(d.legenda);
        pn.multiSeleccao = c.multiSeleccao;
        QVariantList& ret = varRetorno();
        // This early return also skips the default label at the end.
        if (!navegar(pn, ret)) return Resultado::Erro; // nothing was shown: the box stays as it was
        // An element index past the list gives an invalid QVariant, so an empty string.
        const QString codigo = ret.value(d.elementoCodigo).toString();
        const QString descricao = ret.value(d.elementoDescricao).toString();
        // Multiple selection and an empty code skip the rights check.
        if (!codigo.isEmpty() && !c.multiSeleccao && !autorizado(d, codigo)) {
            limparTudo(d, c);
            focar(c.TXTtext);
            r = Resultado::Recusado;
        } else {
            escrever(c.TXTtext, codigo);
            rotulo(c, descricao);
            if (d.elementoExtra > 0) escrever(c.controloExtra, ret.value(d.elementoExtra).toString());
            if (c.aoEscolher) c.aoEscolher(ret);
            focar(c.TXTtext);
            // Cancelado when the navigator returned neither code nor description.
            r = codigo.isEmpty() && descricao.isEmpty() ? Resultado::Cancelado : Resultado::Escolhido;
        }
    } else {
        const QString codigo = preparar(d, digitado, largura);
        if (c.TXTtext && codigo != digitado) escrever(c.TXTtext, codigo);
        // Repaint and event processing happen only for a non-empty code in a row that is not
        // intact.
        if (!codigo.trimmed().isEmpty() && !intacto) {
            repintar(c.TXTtext);
            pendentes();
        }
        if (codigo.trimmed().isEmpty()) {
            rotulo(c, QString());
            if (d.lidoExtra) escrever(c.controloExtra, QString());
            // aoLimpar runs on an empty code only when the caller asked for it with limparNoVazio.
            if (c.aoLimpar && c.limparNoVazio) c.aoLimpar();
            r = Resultado::Vazio;
        } else {
            const QString condicao = nome(d.condicaoCodigo);
            QVariantList params = c.extraParametros;
            // One copy of the code per placeholder, after the caller's parameters, matching the
            // order select, where, condition. " and A=? or B=?" appends the code twice.
            for (qsizetype i = condicao.count(u'?'); i > 0; --i)
                params << codigo;
            const QString sql = expandir(QString::fromUtf8(d.selectValida), c, tabela, d, lig) + where + condicao;
            // A closed connection yields an unopened recordset and is reported with the
            // connection's last error.
            db::Recordset rs = lig.aberta() ? lig.abrirRs(sql, params) : db::Recordset();
            if (!rs.aberto() || !rs.erro().ok()) {
                // Never an unchecked code beside an old description.
                reportarErro(membro, rs.aberto() ? rs.erro() : lig.lastError());
                limparRotulo(d, c);
                r = Resultado::Erro;
            } else if (rs.eof()) {
                // Every %1 in the row's message becomes the prepared code.
                mensagemCritica(QString::fromUtf8(d.mensagem).replace(QLatin1String("%1"), codigo));
                limparTudo(d, c);
                focar(c.TXTtext);
                r = Resultado::Inexistente;
            } else {
                // The code as stored in the table is checked for rights and written back into the
                // box.
                const QString guardado = rs.texto(QString::fromUtf8(d.lidoCodigo));
                if (!autorizado(d, guardado)) {
                    limparTudo(d, c);
                    focar(c.TXTtext);
                    r = Resultado::Recusado;
                } else {
                    escrever(c.TXTtext, guardado);
                    if (d.lidoDescricao) {
                        const QString campoRotulo = QString::fromUtf8(d.lidoDescricao);
                        // A variable receives the raw value; a control receives text.
                        if (c.rotuloValor)
                            *c.rotuloValor = rs.valor(campoRotulo);
                        else
                            escrever(c.lblLabel, rs.texto(campoRotulo));
                    }
                    if (d.lidoExtra) escrever(c.controloExtra, rs.texto(QString::fromUtf8(d.lidoExtra)));
                    if (c.aoEncontrar) c.aoEncontrar(rs);
                    r = Resultado::Encontrado;
                }
            }
        }
    }

    // Every outcome that reaches this point shows the default label when both code and label are
    // blank.
    if (c.rotuloValor) {
        if (texto(c.TXTtext).trimmed().isEmpty() && c.rotuloValor->toString().trimmed().isEmpty())
            *c.rotuloValor = c.strDefault_Label;
    } else {
        aplicarDefeito(c.TXTtext, c.lblLabel, c.strDefault_Label);
    }
    return r;
}

bool vaiValidar(const Definicao& d, const Chamada& c) {
    // Predicts whether executar will validate rather than browse. It uses the same precedence and
    // trims unless the row is intact.
    if (c.navegarSempre) return false;
    const QString t = texto(c.TXTtext);
    if (prefixo(d.preparacao == Preparacao::Intacto ? t : t.trimmed()).tem) return false;
    return !(c.Mostra_Browse ? *c.Mostra_Browse : d.navegarPorDefeito);
}

void aplicarDefeito(QWidget* TXTtext, QWidget* lblLabel, const QString& strDefault_Label) {
    // Needs a label and both texts blank.
    if (lblLabel && texto(TXTtext).trimmed().isEmpty() && texto(lblLabel).trimmed().isEmpty())
        escrever(lblLabel, strDefault_Label);
}

Chamada chamada(QWidget* TXTtext, QWidget* lblLabel, bool& Mostra_Browse, const QString& strSQL_Adicional,
                const QString& strDefault_Label) {
    Chamada c;
    c.TXTtext = TXTtext;
    c.lblLabel = lblLabel;
    // Keeps a pointer to the caller's flag, which must outlive the Chamada.
    c.Mostra_Browse = &Mostra_Browse;
    c.strSQL_Adicional = strSQL_Adicional;
    c.strDefault_Label = strDefault_Label;
    return c;
}

Chamada chamada(QWidget* TXTtext, QWidget* lblLabel, Navegar& Mostra_Browse, const QString& strSQL_Adicional,
                const QString& strDefault_Label) {
    bool semVariavel = false;
    Chamada c = chamada(TXTtext, lblLabel, semVariavel, strSQL_Adicional, strDefault_Label);
    // The local only fills the first overload's parameter; its pointer is replaced here.
    c.Mostra_Browse = Mostra_Browse.ponteiro();
    return c;
}

Resultado correr(const char* membro, Chamada& c) {
    const Definicao* d = definicao(QString::fromUtf8(membro));
    // An unknown member returns Erro without touching any control.
    return d ? executar(*d, c) : Resultado::Erro;
}

} // namespace Lookups
