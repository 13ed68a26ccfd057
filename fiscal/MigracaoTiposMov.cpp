/*
 * Moves configuration from old movement types to their substitutes. criarSubstituto copies an old
 * TabTipoMov row under a new code, Proximo_CodigoLivre_str and Cria_Situacao_str find free codes,
 * and consultaLista and classificacao list the old types and map their classification. For each
 * Substituicao, Actualiza_Configuracoes_TiposMov sets both types' situations and re-points the
 * columns of the three Coluna tables. It also copies TabTipoMovUtilizador rows, discount entries,
 * TabPatamaresDescontos rows and the Integra tables, all through one Execucao that keeps the
 * failed statement's text in the caller's string. definicao and guardarDefinicao read and write
 * global integer settings under kNomeForm.
 */
#include "fiscal/MigracaoTiposMov.h"

#include "core/KilmoConfigUtilizador.h"
#include "core/KilmoTabelas.h"

#include <QHash>
#include <QVariant>

namespace MigracaoTiposMov {

namespace {
// Codes are tried in this order, letters before digits, 36 in all.
const QString kCandidatos = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

// One configuration column that names a movement type, with the condition
// (beyond the old code) under which it follows the substitute.
struct Coluna {
    const char* tabela;
    const char* coluna;
    const char* condicao = "";
};

// The re-pointed columns of the configuration, in the order they are changed.
const Coluna kVendas[] = {{"UtilConfGeral", "TipoFac"},       {"UtilConfGeral", "VendaPronto"},
                          {"UtilConfGeral", "VendaProntoB"},  {"UtilConfGeral", "VendaCredito"},
                          {"UtilConfGeral", "VendaCreditoB"}, {"UtilConfGeral", "GuiaTransp"},
                          {"UtilConfGeral", "DVendaPronto"},  {"UtilConfGeral", "DVendaCredito"},
                          {"UtilConfGeral", "Guia"}};
const Coluna kVendedores[] = {
    {"UtilConfGeral", "VendedorVPronto"},       {"UtilConfGeral", "VendedorVCredito"},
    {"UtilConfGeral", "VendedorDVPronto"},      {"UtilConfGeral", "VendedorDVCredito"},
    {"UtilConfGeral", "VendedorGTransp"},       {"UtilConfGeral", "VendedorGRemessa"},
    {"UtilConfGeral", "VendedorQuebras"},       {"UtilConfGeral", "VendedorRecibos"},
    {"UtilConfGeral", "VendedorVCreditoLoja"},  {"UtilConfGeral", "VendedorVCreditoLojaR"},
    {"UtilConfGeral", "VendedorDVCreditoLoja"}};
const Coluna kOutras[] = {{"LancAutoProdutos", "Tipo"},
                          {"LorvetAssinaturas", "TipoFactura", " and DataFinal>='2013-01-01'"},
                          {"LorvetPublicidade", "TipoFactura", " and DataFinal>='2013-01-01'"},
                          {"Armazens", "GR_Tipo6"},
                          {"Armazens", "GR_Tipo7"},
                          {"Armazens", "GR_Tipo8"},
                          {"Armazens", "GR_Tipo9"},
                          {"ConfigEnc", "TipoFacturaCli"},
                          {"ConfigReq", "TipoFac"},
                          {"Falmor_TabItens", "Tipo"},
                          {"ConfigObras", "TipoResult"},
                          {"TabTipoObra", "TipoPrevisto"}};

// Runs the statements of one re-pointing on one connection, keeping the
// first failure's description.
class Execucao {
public:
    Execucao(db::Ligacao& conn, QString& erro) : m_conn(conn), m_erro(erro) {}

    bool executar(const QString& sql, const QVariantList& params) {
        if (m_conn.executar(sql, params)) return true;
        return falhou(sql);
    }
    // Overwrites the caller's string with the failed statement, whitespace-collapsed, followed by
    // the connection's last message. Callers stop at the first false, so that text is the one
    // left.
    bool falhou(const QString& oQue) {
        m_erro = oQue.simplified() + "\n" + m_conn.lastError().mensagem;
        return false;
    }
    // The keys of the rows that the statement returns, read whole before anything is written.
    std::optional<QList<qint64>> chaves(const QString& sql, const QVariantList& params) {
        db::Recordset rs = m_conn.abrirRs(sql, params);
        if (!rs.aberto()) return falhou(sql), std::nullopt;
        QList<qint64> r;
        for (; !rs.eof(); rs.moveNext()) r << rs.valor(0).toLongLong();
        // The recordset's error is checked after the loop, so a fetch that breaks off counts as a
        // failure rather than a shorter list.
        if (!rs.erro().ok()) return falhou(sql), std::nullopt;
        return r;
    }
    // nullopt means the count itself failed and the error was recorded; zero is a valid count.
    std::optional<qint64> contar(const QString& tabela, const QString& coluna, const QString& valor) {
        const QString sql = "Select Count(NumRegisto) from " + tabela + " Where " + coluna + "=?";
        auto n = m_conn.escalar(sql, {valor});
        if (!n) return falhou(sql), std::nullopt;
        return n->toLongLong();
    }
    // Copies each row under the new code: `coluna` takes `novo`, and `extra`
    // (", Utilizador='00', ..." or "") changes the copy further.
    bool copiar(const QString& tabela, const QString& coluna, const QList<qint64>& chaves, const QString& novo,
                const QString& extra) {
        // Each copy comes from Kilmo::ReplicaRegistoNormal, whose returned key identifies the new
        // row. Only that row gets the new code and the extra changes, while the original keeps the
        // old code.
        for (qint64 k : chaves) {
            auto nova = Kilmo::ReplicaRegistoNormal(tabela, k, coluna, nullptr, &m_conn);
            if (!nova) return falhou("Cópia do registo " + QString::number(k) + " de " + tabela);
            if (!executar("Update " + tabela + " set " + coluna + "=?" + extra + " where NumRegisto=?",
                          {novo, *nova}))
                return false;
        }
        return true;
    }
    db::Ligacao& conn() { return m_conn; }

private:
    db::Ligacao& m_conn;
    QString& m_erro;
};

// Moves every row of one column from the old code to the new, within the column's condition. Rows
// holding other codes are untouched, so a second run finds nothing to change.
bool repontar(Execucao& ex, const Coluna& c, const QString& antigo, const QString& novo) {
    const QString t = QString::fromLatin1(c.tabela), col = QString::fromLatin1(c.coluna);
    return ex.executar("Update " + t + " Set " + col + "=? where " + col + "=?" + QString::fromLatin1(c.condicao),
                       {novo, antigo});
}

// The old type takes the blocked situation and the new one the active one. Then come the sales
// columns, TabTipoMovUtilizador rows, seller columns, discount lists and the remaining columns;
// the first failed statement ends the sequence.
bool repontarTipo(Execucao& ex, const Substituicao& s, const QString& bloqueada, const QString& activa) {
    const db::Dialecto& d = ex.conn().dialecto();
    if (!ex.executar("Update TabTipoMov Set Situacao=? Where Codigo=?", {bloqueada, s.antigo})) return false;
    if (!ex.executar("Update TabTipoMov Set Situacao=? Where Codigo=?", {activa, s.novo})) return false;
    for (const Coluna& c : kVendas)
        if (!repontar(ex, c, s.antigo, s.novo)) return false;
    // Rows are copied with the current time only while the new type has none, so a second run adds
    // no duplicates.
    if (!ex.executar("Insert Into TabTipoMovUtilizador (Tipo, Util, Utilizador, DataSys) "
                     "Select ?, Util, Utilizador, " +
                         d.agora() +
                         " from TabTipoMovUtilizador Where Tipo=? and (Select Count(NumRegisto) from "
                         "TabTipoMovUtilizador as TmUtil Where TmUtil.Tipo=?) = 0",
                     {s.novo, s.antigo, s.novo}))
        return false;
    for (const Coluna& c : kVendedores)
        if (!repontar(ex, c, s.antigo, s.novo)) return false;
    // A discount's list of types ("A;B;") gains the substitute where it holds
    // the old type as a whole entry and not yet the substitute.
    const QString lista = d.concatenar({"';'", "Tipo"});
    for (const char* vigencia : {"DataInicial=''", "DataFinal>='2013-01-01'"})
        if (!ex.executar("Update TabDescontos Set Tipo=" + d.concatenar({"Tipo", "?"}) + " where CharIndex(?, " +
                             lista + ")>0 and CharIndex(?, " + lista + ")<=0 and " + QString::fromLatin1(vigencia),
                         {s.novo + ";", ";" + s.antigo + ";", ";" + s.novo + ";"}))
            return false;
    for (const Coluna& c : kOutras)
        if (!repontar(ex, c, s.antigo, s.novo)) return false;
    return true;
}

bool copiarPatamares(Execucao& ex, const Substituicao& s) {
    // Nothing happens when the old type has no rows or the new type already has some, so a rerun
    // leaves earlier copies alone. Copies get Utilizador '00' and the current time.
    auto velhos = ex.chaves("Select NumRegisto from TabPatamaresDescontos Where TipoMovimento=? Order By NumRegisto",
                            {s.antigo});
    if (!velhos) return false;
    if (velhos->isEmpty()) return true;
    auto jaTem = ex.contar("TabPatamaresDescontos", "TipoMovimento", s.novo);
    if (!jaTem) return false;
    if (*jaTem > 0) return true;
    return ex.copiar("TabPatamaresDescontos", "TipoMovimento", *velhos, s.novo,
                     ", Utilizador='00', DataSys=" + ex.conn().dialecto().agora());
}

bool copiarIntegracao(Execucao& ex, const Substituicao& s) {
    auto velhos = ex.chaves("Select NumRegisto from Integra where Tipo=? Order By NumRegisto", {s.antigo});
    if (!velhos) return false;
    if (velhos->isEmpty()) return true;
    // Only Integra is checked for existing rows: if the new type has any there, none of the four
    // tables is copied.
    auto jaTem = ex.contar("Integra", "Tipo", s.novo);
    if (!jaTem) return false;
    if (*jaTem > 0) return true;
    static const char* const kTabelas[] = {"Integra", "Integra1", "TabIntegraGruposProContab", "TabIntegraProContab"};
    // Before copying, the new code's rows are deleted from all four tables, which clears any rows
    // left in the other three. All deletions run before any copy, so no copy is removed.
    for (const char* t : kTabelas)
        if (!ex.executar("Delete from " + QString::fromLatin1(t) + " where Tipo=?", {s.novo})) return false;
    for (const char* t : kTabelas) {
        const QString tabela = QString::fromLatin1(t);
        // Integra reuses the keys already read; each other table reads its own old rows.
        auto linhas = tabela == "Integra" ? velhos
                                          : ex.chaves("Select NumRegisto from " + tabela +
                                                          " where Tipo=? Order By NumRegisto",
                                                      {s.antigo});
        if (!linhas || !ex.copiar(tabela, "Tipo", *linhas, s.novo, {})) return false;
    }
    return true;
}
} // namespace

// VD, TV, an empty classification and @@@ become FS, while TD and NC become NC with their own
// descriptions. Any other value gives a default-constructed Classificacao.
Classificacao classificacao(const QString& tipoMovClassifica) {
    static const QString kFS = QStringLiteral("Fatura Simplificada");
    if (tipoMovClassifica == "VD" || tipoMovClassifica == "TV" || tipoMovClassifica.isEmpty() ||
        tipoMovClassifica == "@@@")
        return {"FS", "FS", kFS};
    if (tipoMovClassifica == "TD") return {"NC", "NC", QStringLiteral("Nota de Devolução (A Pronto)")};
    if (tipoMovClassifica == "NC") return {"NC", "NC", QStringLiteral("Nota Devolução (A pronto)")};
    return {};
}

QString consultaLista() {
    // Lists types with Movimenta = 1 in modules CL or FC that existed before the equivalences,
    // limited to the listed classification and AfectaCli pairs. JaCriado is 1 once TipoSubstitui
    // names an existing type.
    return QStringLiteral(
        "Select TabTipoMov.NumRegisto, TabTipoMov.Codigo, TabTipoMov.Descricao,"
        "TabTipoMov.TipoMovClassifica, TabTipoMov.Modulo, TabTipoMov.TipoSubstitui, "
        "COALESCE(TmSubstitui.Descricao,'') as TipoSubstituiDesc, "
        "COALESCE(TmSubstitui.TipoMovClassifica,'') as TipoSubstituiClassifica, TabSituacao.Movimenta as "
        "AntigoActivo, TabTipoMov.AfectaCli, "
        "(Case When COALESCE(TmSubstitui.Codigo,'')='' Then 0 Else 1 End) as JaCriado "
        "From TabTipoMov "
        "Inner Join TabSituacao on TabSituacao.Codigo = TabTipoMov.Situacao "
        "Left Outer Join TabTipoMov as TmSubstitui on TmSubstitui.Codigo = TabTipoMov.TipoSubstitui "
        "Where (TabTipoMov.Modulo='CL' or TabTipoMov.Modulo='FC') and TabSituacao.Movimenta=1 "
        "and (TabTipoMov.TipoMovClassifica = 'VD' or "
        "TabTipoMov.TipoMovClassifica = 'TV' or "
        "TabTipoMov.TipoMovClassifica = 'TD' or "
        "(TabTipoMov.TipoMovClassifica='NC' and TabTipoMov.AfectaCli='S-') or "
        "(TabTipoMov.TipoMovClassifica='' and TabTipoMov.AfectaCli='S+') or "
        "(TabTipoMov.TipoMovClassifica='@@@' and TabTipoMov.AfectaCli='S+') or "
        "(TabTipoMov.TipoMovClassifica='NC' and TabTipoMov.AfectaCli='NA') "
        ") "
        "and TabTipoMov.JaExistiaAntesEquivalencias= 1");
}

// Tries the prefix followed by each candidate, then the prefix's first character, A and each
// candidate, comparing case-insensitively. With prefix V1 and V1A to V1Z used, V10 comes next. An
// empty text means all 72 are taken.
QString Proximo_CodigoLivre_str(const QString& Prefixo, const QStringList& usados) {
    auto livre = [&](const QString& c) { return !usados.contains(c, Qt::CaseInsensitive); };
    for (QChar c : kCandidatos)
        if (livre(Prefixo + c)) return Prefixo + c;
    for (QChar c : kCandidatos)
        if (livre(Prefixo.left(1) + "A" + c)) return Prefixo.left(1) + "A" + c;
    return {};
}

QString Cria_Situacao_str(db::Ligacao& conn, const QString& Descricao, int16_t Movimenta) {
    // The first single-character code with no TabSituacao row is inserted with Utilizador '00' and
    // returned. A failed count or insert, or all 36 codes in use, gives an empty text.
    for (QChar c : kCandidatos) {
        auto n = conn.escalar("Select Count(NumRegisto) as Contagem from TabSituacao Where Codigo=?", {QString(c)});
        if (!n) return {};
        if (n->toLongLong() != 0) continue;
        if (!conn.executar("Insert Into TabSituacao (Codigo, Descricao, Movimenta, Utilizador, DataSys, "
                           "NotaBloqueio, Observa) values (?, ?, ?, '00', " +
                               conn.dialecto().agora() + ", '', '')",
                           {QString(c), Descricao, int(Movimenta)}))
            return {};
        return QString(c);
    }
    return {};
}

int definicao(const QString& chave) {
    // The stored text is trimmed and read as an integer, so non-numeric text reads as 0; the final
    // 0 is passed as the default.
    return Kilmo::UtilConfig_Div_Retorna_var({}, kNomeForm, chave, 0).toString().trimmed().toInt();
}

// Updates the global row (empty Utilizador) and inserts one only when no row was updated.
bool guardarDefinicao(db::Ligacao& conn, const QString& chave, int valor) {
    const QString agora = conn.dialecto().agora();
    long n = 0;
    if (!conn.executar("Update UtilConfig_Div Set Conteudo=?, TipoConteudo='Integer', DataSys=" + agora +
                           " Where Utilizador='' and NomeForm=? and Chave=?",
                       {QString::number(valor), kNomeForm, chave}, &n))
        return false;
    if (n > 0) return true;
    return conn.executar("Insert Into UtilConfig_Div (Utilizador, NomeForm, Chave, Conteudo, TipoConteudo, DataSys) "
                         "values ('', ?, ?, ?, 'Integer', " +
                             agora + ")",
                         {kNomeForm, chave, QString::number(valor)});
}

bool criarSubstituto(db::Ligacao& conn, const QString& antigo, const QString& novo, const QString& descricao,
                     const QString& classifica, const QString& situacao) {
    // Columns matched by lower-case name take these values; all others are copied from the old
    // row. Setting jaexistiaantesequivalencias to 0 keeps the substitute out of consultaLista.
    const QHash<QString, QVariant> proprios = {{"codigo", novo},
                                               {"descricao", descricao},
                                               {"tipomovclassifica", classifica},
                                               {"tiposubstitui", QString()},
                                               {"situacao", situacao},
                                               {"ultnumero", QStringLiteral("00000000")},
                                               {"jaexistiaantesequivalencias", 0}};
    const db::Dialecto& d = conn.dialecto();
    QStringList colunas, valores;
    QVariantList params;
    // Identity and key columns are skipped. Placeholders and params are appended in the same walk,
    // so they stay in order, and the old code is bound last for the WHERE.
    for (const db::InfoCampo& c : conn.colunas("TabTipoMov")) {
        if (c.identidade || Kilmo::EColunaChave(c.nome)) continue;
        colunas << d.citar(c.nome);
        const auto it = proprios.constFind(c.nome.toLower());
        if (it == proprios.cend()) {
            valores << "TabTipoMov." + d.citar(c.nome);
        } else {
            valores << "?";
            params << *it;
        }
    }
    params << antigo;
    long n = 0;
    if (!conn.executar("Insert Into TabTipoMov (" + colunas.join(", ") + ") Select " + valores.join(", ") +
                           " from TabTipoMov Where Codigo=?",
                       params, &n))
        return false;
    // True only when exactly one row was copied; a missing old code inserts nothing and gives
    // false.
    return n == 1;
}

bool Actualiza_Configuracoes_TiposMov(db::Ligacao& conn, const QList<Substituicao>& linhas,
                                      const QString& strSituacaoBloqueada, const QString& strSituacaoActiva,
                                      QString& erro) {
    // Works substitution by substitution and stops at the first failure; statements that already
    // ran are not undone here.
    Execucao ex(conn, erro);
    for (const Substituicao& s : linhas)
        if (!repontarTipo(ex, s, strSituacaoBloqueada, strSituacaoActiva) || !copiarPatamares(ex, s) ||
            !copiarIntegracao(ex, s))
            return false;
    // Both settings are written as 1 only after every substitution has succeeded.
    for (const QString& chave : {kJaMostrou, kJaUpdateTipos})
        if (!guardarDefinicao(conn, chave, 1)) return ex.falhou("Gravação da definição " + chave);
    return true;
}

} // namespace MigracaoTiposMov
