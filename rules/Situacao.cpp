/*
 * Decides whether a record may be moved by reading its situation code and then that code's row in
 * TabSituacao, where a Movimenta of 0 blocks. Situacao_bln first resolves the table and column
 * names through the connection, reads the code from the row its condition selects and hands it to
 * lerSituacao; SituacaoCodigo_bln starts from a given code. Both report a failed read and answer
 * false, and build the shown text with textoBloqueio. When the situation has no note, Situacao_bln
 * uses a caption for the table instead. Ver_Observacoes_Terceiro shows a client's or supplier's
 * notes.
 */
#include "rules/Situacao.h"

#include "core/CaixaMensagem.h"
#include "core/KilmoConsultas.h"
#include "core/Sessao.h"
#include "rules/ControloLeitura.h"
#include "ui/frmMsgINFORMA.h"

namespace {

const QString kCaptionSituacao = QStringLiteral("Situação do Registo");

// The caption that stands for a table when a blocking situation has no note.
QString legendaTabela(const QString& tabela) {
    // The table name is upper-cased before matching, so "Clientes" and "CLIENTES" give the same
    // caption. A table not listed yields an empty string, and the message then has no note.
    static const struct {
        const char* tabela;
        const char* legenda;
    } legendas[] = {{"TABIVA", "[ Tabela de IVA ]"},
                    {"TABTIPOMOV", "[ Tabela de Tipos de Movimento ]"},
                    {"LORVETASSINATURAS", "[ Contrato de Assinaturas ]"},
                    {"FORNECE", "[ Fichas de Fornecedores ]"},
                    {"CLIENTES", "[ Fichas de Clientes ]"},
                    {"PRODUTOS", "[ Fichas de Produtos ]"}};
    const QString t = tabela.toUpper();
    for (const auto& l : legendas)
        if (t == QLatin1String(l.tabela)) return QString::fromUtf8(l.legenda);
    return {};
}

// The result of one situation lookup. falhou means the read failed and was already reported. A
// missing row leaves bloqueia false, so an unknown code does not block.
struct Situacao {
    bool falhou = false;
    bool bloqueia = false;
    QString nota, descricao;
};

// The situation's row: blocking when it exists and its Movimenta is 0.
Situacao lerSituacao(const QString& codigo) {
    Regras::Leitura l(ConnEmpresa,
                      "SELECT Movimenta, NotaBloqueio, Descricao FROM TabSituacao" +
                          ConnEmpresa.dialecto().semBloqueio() + " WHERE Codigo = ?",
                      {codigo});
    Situacao s;
    if (l.falhou()) {
        s.falhou = true;
        Regras::reportar(kCaptionSituacao, QStringLiteral("Ler Situação"), l.erro());
        return s;
    }
    if (!l.temLinha()) return s;
    const QVariant m = l.rs().valor(QStringLiteral("Movimenta"));
    // Only an explicit 0 blocks. For example, 0 blocks, while 1 or NULL lets the record move.
    s.bloqueia = m.isValid() && !m.isNull() && m.toInt() == 0;
    s.nota = l.texto(QStringLiteral("NotaBloqueio"));
    s.descricao = l.texto(QStringLiteral("Descricao"));
    return s;
}

QString textoBloqueio(const QString& codigo, const QString& descricao, const QString& nota) {
    // Example: code "BLQ", description "Bloqueado" and note "X" give "Situação -> BLQ-Bloqueado",
    // then two carriage returns, then "X".
    return QStringLiteral("Situação -> ") + codigo + '-' + descricao + QStringLiteral("\r\r") + nota;
}

} // namespace

namespace Kilmo {

bool Situacao_bln(const QString& strTabela, QString& strCampoSit, const QString& strAnd_SQL,
                  bool blnMostraMensagens, const QString& strTitulo, const QVariantList& parametros) {
    // The default for a blank column is written back, so the caller sees which column was read.
    if (strCampoSit.trimmed().isEmpty()) strCampoSit = QStringLiteral("Situacao");
    strCampoSit = strCampoSit.trimmed();

    // Both names are resolved and quoted through the connection before they go into the SQL. The
    // column is looked up only once the table is known.
    const std::optional<QString> tabela = Regras::tabelaCitada(ConnEmpresa, strTabela);
    const std::optional<QString> coluna =
        tabela ? Regras::colunaCitada(ConnEmpresa, strTabela, strCampoSit) : std::nullopt;
    if (!tabela || !coluna) {
        Regras::reportar(
            kCaptionSituacao, QStringLiteral("Ler Situação"),
            db::erroDe(db::TipoErro::ObjetoInexistente, 207,
                       QStringLiteral("Tabela ou campo inexistente: %1.%2").arg(strTabela, strCampoSit)));
        return false;
    }
    QString codigo;
    {
        // strAnd_SQL is appended as written after "NumRegisto > 0". It must therefore start with a
        // connector such as " and ", and its values are bound from parametros.
        Regras::Leitura l(ConnEmpresa,
                          "SELECT " + *coluna + " FROM " + *tabela + ConnEmpresa.dialecto().semBloqueio() +
                              " WHERE NumRegisto > 0 " + strAnd_SQL,
                          parametros);
        if (l.falhou()) {
            Regras::reportar(kCaptionSituacao, QStringLiteral("Ler Situação"), l.erro());
            return false;
        }
        // No matching record means there is nothing to block, so the answer is yes.
        if (!l.temLinha()) return true;
        codigo = l.rs().texto(0);
    }
    const Situacao s = lerSituacao(codigo);
    if (s.falhou) return false;
    if (!s.bloqueia) return true;
    // Without a note of its own, the message names the table. For example, PRODUTOS gives "[
    // Fichas de Produtos ]".
    const QString nota = s.nota.trimmed().isEmpty() ? legendaTabela(strTabela) : s.nota;
    if (blnMostraMensagens)
        CaixaMensagem::mostrarComTitulo(strTitulo, textoBloqueio(codigo, s.descricao, nota),
                                        QStringLiteral("critico"));
    // A blocked record answers false whether or not the message was shown.
    return false;
}

bool SituacaoCodigo_bln(const QString& strSituacao, bool blnMostraMensagens, QString& strMensagem) {
    const Situacao s = lerSituacao(strSituacao);
    if (s.falhou) return false;
    if (!s.bloqueia) return true;
    // A blank note keeps the caller's strMensagem, which then serves as the message's note.
    if (!s.nota.trimmed().isEmpty()) strMensagem = s.nota;
    if (blnMostraMensagens)
        CaixaMensagem::mostrarComTitulo(QStringLiteral("<< Controlo da Situação do Registo >>"),
                                        textoBloqueio(strSituacao, s.descricao, strMensagem),
                                        QStringLiteral("critico"));
    return false;
}

void Ver_Observacoes_Terceiro(const QString& strTerceiro, const QString& strCliFor) {
    // Only the first letter of strCliFor matters, in either case. "cliente" picks clients,
    // "Fornecedor" picks suppliers, and anything else shows nothing.
    const QString letra = strCliFor.left(1).toUpper();
    const auto mostrar = [&](const QString& tabela, const QString& legenda) {
        // Observa is looked up by Codigo in the chosen table. A blank result opens no window.
        const QString notas = Procura_Campo(tabela, QStringLiteral("Observa"), QStringLiteral("Codigo"), strTerceiro);
        if (!notas.trimmed().isEmpty())
            frmMsgINFORMA::Informacao(notas, QStringLiteral("E"), legenda, QStringLiteral("MS Sans Serif"), false,
                                      10, false);
    };
    if (letra == QLatin1String("C")) mostrar(QStringLiteral("clientes"), QStringLiteral("Observações do Cliente:"));
    if (letra == QLatin1String("F")) mostrar(QStringLiteral("Fornece"), QStringLiteral("Observações do Fornecedor"));
}

} // namespace Kilmo
