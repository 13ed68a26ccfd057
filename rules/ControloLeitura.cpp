/*
 * Implements Leitura, which opens a recordset when built and keeps the connection's error if it
 * does not open. Beside it are the helpers that report errors, show critical warnings and quote
 * table and column names for SQL text.
 */
#include "rules/ControloLeitura.h"

#include "core/CaixaMensagem.h"
#include "core/Erros.h"

namespace Regras {

Leitura::Leitura(db::Ligacao& lig, const QString& sql, const QVariantList& parametros)
    : m_rs(lig.abrirRs(sql, parametros)) {
    if (!m_rs.aberto()) {
        m_erro = lig.lastError();
        // A recordset that did not open while the connection recorded no error gets a
        // lost-connection error instead. So m_erro is never ok for a read that did not open.
        if (m_erro.ok()) m_erro = db::erroDe(db::TipoErro::LigacaoPerdida, 0, QStringLiteral("Ligação fechada"));
    }
}

int Leitura::inteiro(const QString& campo) const {
    const QVariant v = m_rs.valor(campo);
    if (!v.isValid() || v.isNull()) return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // The value goes through double, so "1.9" gives 1, and NULL or non-numeric text gives 0.
    return ok ? int(d) : 0;
}

void reportar(const QString& caption, const QString& opcao, const db::Erro& erro) {
    QString descricao = erro.mensagem;
    QString legenda = caption;
    QString op = opcao;
    PesquisaTabelas::Erros(erro.nativo, descricao, legenda, op);
}

void avisoCritico(const QString& texto) {
    CaixaMensagem::mostrarComTitulo(QStringLiteral("A T E N Ç Ã O !"), texto, QStringLiteral("critico"));
}

std::optional<QString> tabelaCitada(db::Ligacao& lig, const QString& tabela) {
    QString nome = tabela.trimmed();
    // A leading "dbo." is dropped in any case before the connection resolves the name. The result
    // is nullopt when no such table is known.
    if (nome.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive)) nome = nome.mid(4);
    const std::optional<QString> n = lig.nomeTabela(nome);
    if (!n) return std::nullopt;
    return lig.dialecto().citar(*n);
}

std::optional<QString> colunaCitada(db::Ligacao& lig, const QString& tabela, const QString& coluna) {
    QString nome = tabela.trimmed();
    if (nome.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive)) nome = nome.mid(4);
    // Columns match without regard to case, and the name is quoted in the spelling the connection
    // reports.
    for (const db::InfoCampo& c : lig.colunas(nome))
        if (c.nome.compare(coluna.trimmed(), Qt::CaseInsensitive) == 0) return lig.dialecto().citar(c.nome);
    return std::nullopt;
}

} // namespace Regras
