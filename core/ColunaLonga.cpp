/*
 * Reads and writes one column of the first row a condition selects. resolver first checks the
 * connection and matches the table and column against the catalogue, quoting each name. ler
 * selects only that column, limited to one row. gravar finds the first matching row's key and
 * updates that row by its key alone, or inserts a row when asked. Both report failures through
 * db::Erro instead of throwing.
 */
#include "core/ColunaLonga.h"

namespace {
using db::erroDe;

struct Nomes {
    QString tabelaQ, campoQ, chaveQ;
    db::InfoCampo campo;
};

// The table name comes back as the catalogue spells it. The column match is case-insensitive and
// the first match is kept. The key is the first identity or primary-key column found over all the
// columns, whether or not the wanted column came first.
bool resolver(db::Ligacao& lig, const QString& tabela, const QString& campo, Nomes& n, db::Erro& erro) {
    if (!lig.aberta()) {
        erro = erroDe(db::TipoErro::LigacaoPerdida, 0, "A ligação à base de dados está fechada.");
        return false;
    }
    auto nome = lig.nomeTabela(tabela.trimmed());
    if (!nome) {
        erro = erroDe(db::TipoErro::ObjetoInexistente, 208, QString("A tabela '%1' não existe.").arg(tabela));
        return false;
    }
    const db::Dialecto& d = lig.dialecto();
    n.tabelaQ = d.citar(*nome);
    bool achou = false;
    for (const db::InfoCampo& c : lig.colunas(*nome)) {
        if (!achou && c.nome.compare(campo.trimmed(), Qt::CaseInsensitive) == 0) {
            n.campo = c;
            n.campoQ = d.citar(c.nome);
            achou = true;
        }
        if (n.chaveQ.isEmpty() && (c.identidade || c.chavePrimaria)) n.chaveQ = d.citar(c.nome);
    }
    if (!achou) {
        erro = erroDe(db::TipoErro::ObjetoInexistente, 207,
                      QString("A coluna '%1' não existe na tabela '%2'.").arg(campo, *nome));
        return false;
    }
    return true;
}

QString comCondicao(const QString& sql, const QString& condicao) {
    // A blank condition adds no WHERE clause.
    return condicao.trimmed().isEmpty() ? sql : sql + " WHERE " + condicao;
}
} // namespace

namespace ColunaLonga {

Leitura ler(db::Ligacao& lig, const QString& tabela, const QString& campo, const QString& condicao,
            const QVariantList& params) {
    Leitura r;
    Nomes n;
    if (!resolver(lig, tabela, campo, n, r.erro)) return r;
    r.campo = n.campo;
    QString sql =
        comCondicao("SELECT " + n.campoQ + " FROM " + n.tabelaQ + lig.dialecto().semBloqueio(), condicao);
    // params bind the condition's placeholders, and limitar keeps only the first row.
    db::Recordset rs = lig.abrirRs(lig.dialecto().limitar(sql, 1), params);
    if (!rs.aberto() || !rs.erro().ok()) {
        // A recordset that never opened has no error of its own, so the connection's error is
        // used.
        r.erro = rs.aberto() ? rs.erro() : lig.lastError();
        return r;
    }
    r.ok = true;
    r.temLinha = !rs.eof();
    // temLinha tells "no row" apart from a NULL value, which leaves valor invalid.
    if (r.temLinha && !rs.nulo(0)) r.valor = rs.valor(0);
    return r;
}

bool gravar(db::Ligacao& lig, const QString& tabela, const QString& campo, const QString& condicao,
            const QVariantList& params, const QVariant& valor, bool inserir, db::Erro& erro) {
    if (condicao.trimmed().isEmpty()) {
        erro = erroDe(db::TipoErro::Sintaxe, 102, "Falta a condição que escolhe a linha a gravar.");
        return false;
    }
    Nomes n;
    if (!resolver(lig, tabela, campo, n, erro)) return false;
    if (n.chaveQ.isEmpty()) {
        erro = erroDe(db::TipoErro::NaoSuportado, 0, QString("A tabela '%1' não tem chave.").arg(tabela));
        return false;
    }
    QString sql = comCondicao("SELECT " + n.chaveQ + " FROM " + n.tabelaQ, condicao);
    db::Recordset rs = lig.abrirRs(lig.dialecto().limitar(sql, 1), params);
    if (!rs.aberto() || !rs.erro().ok()) {
        erro = rs.aberto() ? rs.erro() : lig.lastError();
        return false;
    }
    bool ok;
    if (!rs.eof()) {
        // The key is read before the recordset is closed, and the UPDATE or INSERT runs only after
        // closing.
        QVariant chave = rs.valor(0);
        rs.fechar();
        // Updating by key changes exactly one row, even when the condition matches several.
        ok = lig.executar("UPDATE " + n.tabelaQ + " SET " + n.campoQ + "=? WHERE " + n.chaveQ + "=?",
                          {valor, chave});
    } else {
        rs.fechar();
        if (!inserir) {
            erro = erroDe(db::TipoErro::Outro, 0, "Nenhum registo corresponde à condição.");
            return false;
        }
        // The new row is given only this column; the condition's values are not written into it.
        ok = lig.executar("INSERT INTO " + n.tabelaQ + " (" + n.campoQ + ") VALUES (?)", {valor});
    }
    if (!ok) erro = lig.lastError();
    return ok;
}

} // namespace ColunaLonga
