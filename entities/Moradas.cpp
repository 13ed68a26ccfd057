/*
 * Serves the client and supplier address forms with one set of functions: each takes a Gemeo, the
 * per-kind record of table, column, window and caption names and messages, so both kinds share the
 * code. An entity's addresses are keyed by entity and code; the forms read the tree of the
 * entity's own address plus its extra ones, propose the next numeric code, validate and save an
 * address, check its uses before deleting it, and keep which address each posted listing goes to.
 * The save, delete, next-code, code-check and listing steps report their database failures through
 * reportar.
 */
#include "entities/Moradas.h"

#include "core/Erros.h"
#include "core/KilmoConsultas.h"
#include "core/KilmoServidorData.h"
#include "core/Sessao.h"
#include "entities/KilmoMoradas.h"

#include <QVariantMap>

namespace Moradas {

namespace {

const QString kMsgEmUso = QStringLiteral("Não pode Eliminar! Registo já inserido em Movimentos.");

// The client row: names of windows, captions, tables and columns, and the messages for refused
// changes and deletes, each delete message naming where the address is in use.
const Gemeo kCliente{
    Tipo::Cliente,
    "C",
    "frmClientesMoradas",
    "frmClientesMoradasADD",
    "frmClientesMoradasListagens",
    "Morada do Cliente",
    "Morada do Cliente (Manutenção)",
    "Morada do Cliente por Listagem",
    "Clientes",
    "ClientesMoradas",
    "Cliente",
    "ClientesMoradasListagens",
    "Cliente",
    "MovCliente",
    "Morada definida na Ficha do Cliente",
    "Só pode Alterar na Ficha do Cliente",
    kMsgEmUso + " (Movimentos de Clientes)",
    kMsgEmUso + " (Processamento Automático de Recibos)",
    kMsgEmUso + " (Definição das Moradas nas Listagems)",
    "Cliente Eliminado por outro Utilizador",
    8790,
    4890,
    true,
};

// Supplier messages for movements and receipts name no place, and the listings message is the
// client's.
const Gemeo kFornecedor{
    Tipo::Fornecedor,
    "F",
    "frmForneceMoradas",
    "frmForneceMoradasADD",
    "frmForneceMoradasListagens",
    "Morada do Fornecedor",
    "Morada do Fornecedor (Manutenção)",
    "Morada do Fornecedor por Listagem",
    "Fornece",
    "ForneceMoradas",
    "Fornece",
    "ForneceMoradasListagens",
    "Fornecedor",
    "MovFornece",
    "Morada definida na Ficha do Fornecedor",
    "Não pode Alterar",
    kMsgEmUso,
    kMsgEmUso,
    kCliente.msgListagens,
    "Fornece Eliminado por outro Utilizador",
    8775,
    4875,
    false,
};

// The no-lock hint of the client forms' reads; the supplier forms read without it.
QString semBloqueio(db::Ligacao& lig, const Gemeo& g) {
    return g.tipo == Tipo::Cliente ? lig.dialecto().semBloqueio() : QString();
}

// Hands the connection's last error, native code and message, to PesquisaTabelas::Erros with the
// caption and operation; an error from a recordset must be set on the connection first.
void reportar(db::Ligacao& lig, const QString& caption, const QString& opcao) {
    QString desc = lig.lastError().mensagem;
    QString cap = caption;
    QString op = opcao;
    PesquisaTabelas::Erros(lig.lastError().nativo, desc, cap, op);
}

// "123" + 1 on decimal digits of any length.
QString maisUm(QString digitos) {
    int i = digitos.size() - 1;
    for (; i >= 0; --i) {
        if (digitos[i] != QLatin1Char('9')) {
            digitos[i] = QChar(digitos[i].unicode() + 1);
            return digitos;
        }
        digitos[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digitos;
}

// The larger of two digit texts without leading zeros.
bool maior(const QString& a, const QString& b) {
    // Longer is larger; equal lengths compare as text, which for digits is numeric order, so "10"
    // beats "9".
    return a.size() != b.size() ? a.size() > b.size() : a > b;
}

// The code is left to the caller; latitude, longitude and altitude are read only when asked.
DadosMorada dadosDe(const db::Recordset& rs, bool comGeografico) {
    DadosMorada d;
    d.descricao = rs.texto("Descricao");
    d.deferencia = rs.texto("Deferencia");
    d.morada = rs.texto("Morada");
    d.local = rs.texto("Local");
    d.codPost = rs.texto("CodPost");
    d.rua = rs.texto("Rua");
    d.policia = rs.texto("Policia");
    d.telefone = rs.texto("Telefone");
    d.telemovel = rs.texto("Telemovel");
    d.fax = rs.texto("Fax");
    d.observa = rs.texto("Observa");
    if (comGeografico) {
        d.latitude = rs.texto("Latitude");
        d.longitude = rs.texto("Longitude");
        d.altitude = rs.texto("Altitude");
    }
    return d;
}

// The entity's code as its row spells it; nothing without a row, and an
// empty text when the read failed.
std::optional<QString> codigoEntidade(db::Ligacao& lig, const Gemeo& g, const QString& entidade, bool& falhou) {
    // falhou is set when the recordset did not open or carries an error, and callers check it
    // before the result; the code returned is spelled as the row stores it.
    db::Recordset rs = lig.abrirRs("SELECT Codigo FROM " + g.tabelaEntidade + semBloqueio(lig, g) +
                                       " WHERE Codigo = ?",
                                   {entidade});
    falhou = !rs.aberto() || !rs.erro().ok();
    if (falhou || rs.eof()) return std::nullopt;
    return rs.texto(0);
}

} // namespace

// Any kind other than Cliente gives the supplier row.
const Gemeo& gemeo(Tipo tipo) { return tipo == Tipo::Cliente ? kCliente : kFornecedor; }

// Matches the list, editor or listings window name of either kind; nullptr otherwise.
const Gemeo* gemeoDaJanela(const QString& nome) {
    for (const Gemeo* g : {&kCliente, &kFornecedor})
        if (nome == g->janela || nome == g->editor || nome == g->janelaListagens) return g;
    return nullptr;
}

// Trims, then left-pads with zeros to kTamanhoCodigo; an empty text stays empty and a longer code
// is kept whole.
QString formatarCodigo(const QString& codigo) {
    const QString t = codigo.trimmed();
    if (t.isEmpty()) return t;
    return t.size() >= kTamanhoCodigo ? t : QString(kTamanhoCodigo - t.size(), QLatin1Char('0')) + t;
}

// Padding first, so a shorter spelling of the reserved code matches as well.
bool codigoReservado(const QString& codigo) { return formatarCodigo(codigo) == QLatin1String(kCodigoProprio); }

// True only for a non-empty text of ASCII digits after trimming; signs, decimals and inner spaces
// fail.
bool codigoNumerico(const QString& codigo) {
    const QString t = codigo.trimmed();
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Proposes one above the largest numeric code of the entity's addresses, unpadded; non-numeric
// codes are ignored. Codes "007", "012" and "A1" give "13"; no numeric code gives "1". Leading
// zeros are stripped down to one digit, so "000" compares as "0".
std::optional<QString> proximoCodigo(db::Ligacao& lig, const Gemeo& g, const QString& entidade) {
    db::Recordset rs = lig.abrirRs("SELECT Codigo FROM " + g.tabelaMoradas + semBloqueio(lig, g) + " WHERE " +
                                       g.colunaEntidade + " = ?",
                                   {entidade});
    QString maximo = QStringLiteral("0");
    for (; rs.aberto() && !rs.eof(); rs.moveNext()) {
        const QString c = rs.texto(0).trimmed();
        if (!codigoNumerico(c)) continue;
        QString sem = c;
        while (sem.size() > 1 && sem.startsWith(QLatin1Char('0'))) sem.remove(0, 1);
        if (maior(sem, maximo)) maximo = sem;
    }
    // A read error is copied onto the connection so reportar shows it; nothing is proposed then.
    if (!rs.aberto() || !rs.erro().ok()) {
        if (rs.aberto()) lig.definirErro(rs.erro());
        reportar(lig, g.captionEditor, QStringLiteral("Próximo Código"));
        return std::nullopt;
    }
    return maisUm(maximo);
}

// True or false for an existing entity and code; empty, after reporting, when the read failed.
std::optional<bool> existeCodigo(db::Ligacao& lig, const Gemeo& g, const QString& entidade,
                                 const QString& codigo) {
    db::Recordset rs = lig.abrirRs("SELECT NumRegisto FROM " + g.tabelaMoradas + semBloqueio(lig, g) + " WHERE " +
                                       g.colunaEntidade + " = ? AND Codigo = ?",
                                   {entidade, codigo});
    if (!rs.aberto() || !rs.erro().ok()) {
        reportar(lig, g.captionEditor, QStringLiteral("Verificar Código"));
        return std::nullopt;
    }
    return !rs.eof();
}

// Builds the form's tree: a node line (third field true) followed by "label -> value" lines
// sharing its tag. An entity that cannot be read gives an empty tree with entidadeExiste false.
// The first node is the entity's own address, tagged kCodigoProprio; the others follow in code
// order, tagged with their codes.
Arvore lerArvore(db::Ligacao& lig, const Gemeo& g, const QString& entidade) {
    Arvore a;
    const QString colunas = QStringLiteral("Codigo,Descricao,Deferencia,Morada,Local,CodPost,Telefone,Telemovel,Fax");
    db::Recordset ent = lig.abrirRs("SELECT " + colunas + " FROM " + g.tabelaEntidade + semBloqueio(lig, g) +
                                        " WHERE Codigo = ?",
                                    {entidade});
    if (!ent.aberto() || ent.eof()) return a;
    a.entidadeExiste = true;
    a.nomeEntidade = ent.texto("Descricao");
    const QString codigoEnt = ent.texto("Codigo");

    auto linha = [&a](const QString& rotulo, const QString& valor, const QString& tag) {
        a.linhas.append({rotulo + QStringLiteral(" -> ") + valor, tag, false});
    };
    auto postal = [&lig](const QString& cod) {
        db::Ligacao l = lig;
        return cod + QLatin1Char(' ') + Procura_Campo("TabPostal", "Descricao", "Codigo", cod, QString(), l);
    };
    auto nodo = [&](const db::Recordset& rs, const QString& texto, const QString& tag, bool proprio) {
        a.linhas.append({texto, tag, true});
        linha(QStringLiteral("Deferência"), rs.texto("Deferencia"), tag);
        linha(QStringLiteral("Morada    "), rs.texto("Morada"), tag);
        linha(QStringLiteral("Local     "), rs.texto("Local"), tag);
        linha(QStringLiteral("Cód.Postal"), postal(rs.texto("CodPost")), tag);
        const struct {
            const char* rotulo;
            const char* coluna;
        } opcionais[] = {{"Telefone  ", "Telefone"}, {"Telemóvel ", "Telemovel"}, {"Fax       ", "Fax"},
                         {"Observação", "Observa"}};
        for (const auto& o : opcionais) {
            // The entity's own node lists telephone, mobile and fax even when empty and has no
            // observation line, since its query reads no Observa column; extra addresses show only
            // filled optional lines.
            const bool observa = QLatin1String(o.coluna) == QLatin1String("Observa");
            if (proprio && observa) continue;
            const QString v = rs.texto(QString::fromLatin1(o.coluna));
            if (proprio || !v.trimmed().isEmpty()) linha(QString::fromUtf8(o.rotulo), v, tag);
        }
    };
    nodo(ent, g.noProprio, QString::fromLatin1(kCodigoProprio), true);
    ent.fechar();

    // Reads with the code as the entity row spells it.
    db::Recordset rs = lig.abrirRs("SELECT " + colunas + ",Observa FROM " + g.tabelaMoradas + semBloqueio(lig, g) +
                                       " WHERE " + g.colunaEntidade + " = ? ORDER BY Codigo",
                                   {codigoEnt});
    for (; rs.aberto() && !rs.eof(); rs.moveNext()) nodo(rs, rs.texto("Descricao"), rs.texto("Codigo"), false);
    return a;
}

QString captionJanela(const Gemeo& g, const Arvore& a) {
    return a.entidadeExiste ? g.caption + " [ " + a.nomeEntidade + " ]" : g.caption;
}

// Checks movements, receipt lines and listing assignments in that order and returns the message of
// the first that uses the address; empty when none does.
std::optional<QString> recusaEliminar(db::Ligacao& lig, const Gemeo& g, const QString& entidade,
                                      const QString& codigo) {
    const QString nl = semBloqueio(lig, g);
    const struct {
        QString sql;
        QVariantList valores;
        QString mensagem;
    } verificacoes[] = {
        {"SELECT NumRegisto FROM " + g.tabelaMovimentos + nl + " WHERE Codigo = ? AND CodigoMorada = ?",
         {entidade, codigo}, g.msgMovimentos},
        {"SELECT NumRegisto FROM LinRec" + nl + " WHERE CliFor = ? AND Terceiro = ? AND CodigoMorada = ?",
         {g.cliFor, entidade, codigo}, g.msgRecibos},
        {"SELECT NumRegisto FROM " + g.tabelaListagens + nl + " WHERE " + g.colunaListagens +
             " = ? AND CodigoMorada = ?",
         {entidade, codigo}, g.msgListagens},
    };
    for (const auto& v : verificacoes) {
        db::Recordset rs = lig.abrirRs(v.sql, v.valores);
        // A check that cannot be made refuses as well: nothing in use is deleted.
        if (!rs.aberto() || !rs.erro().ok() || !rs.eof()) return v.mensagem;
    }
    return std::nullopt;
}

// Deletes the one address row of the entity and code, with no use check of its own; a failure is
// reported.
bool eliminarMorada(db::Ligacao& lig, const Gemeo& g, const QString& entidade, const QString& codigo) {
    if (lig.executar("DELETE FROM " + g.tabelaMoradas + " WHERE " + g.colunaEntidade + " = ? AND Codigo = ?",
                     {entidade, codigo}))
        return true;
    reportar(lig, g.caption, QStringLiteral("Eliminar Morada"));
    return false;
}

// The entity's own address, read from its record; the result never carries a mobile number, an
// observation or coordinates.
std::optional<DadosMorada> moradaDaEntidade(db::Ligacao& lig, const Gemeo& g, const QString& entidade) {
    db::Recordset rs = lig.abrirRs("SELECT * FROM " + g.tabelaEntidade + semBloqueio(lig, g) + " WHERE Codigo = ?",
                                   {entidade});
    if (!rs.aberto() || rs.eof()) return std::nullopt;
    DadosMorada d = dadosDe(rs, false);
    d.telemovel.clear();
    d.observa.clear();
    return d;
}

// Coordinates are read only for the kind whose Gemeo marks them; the code comes from the row.
std::optional<DadosMorada> lerMorada(db::Ligacao& lig, const Gemeo& g, const QString& entidade,
                                     const QString& codigo) {
    db::Recordset rs = lig.abrirRs("SELECT * FROM " + g.tabelaMoradas + semBloqueio(lig, g) + " WHERE " +
                                       g.colunaEntidade + " = ? AND Codigo = ?",
                                   {entidade, codigo});
    if (!rs.aberto() || rs.eof()) return std::nullopt;
    DadosMorada d = dadosDe(rs, g.geografico);
    d.codigo = rs.texto("Codigo");
    return d;
}

// Returns the column name of the first blank required field in the order code, description,
// address, postal code, or an empty text when all are filled.
QString campoEmFalta(const DadosMorada& d) {
    const std::pair<const char*, const QString*> campos[] = {
        {"Codigo", &d.codigo}, {"Descricao", &d.descricao}, {"Morada", &d.morada}, {"CodPost", &d.codPost}};
    for (const auto& [nome, valor] : campos)
        if (valor->trimmed().isEmpty()) return QString::fromLatin1(nome);
    return {};
}

// Validation answers come first and touch no database: missing field, reserved code, code longer
// than kTamanhoCodigo (measured untrimmed). Then the entity must still exist, the server time is
// read for the DataSys stamp and the row is looked up. An existing row is updated by NumRegisto,
// keeping its entity and code; a new one gets both set.
Gravacao gravarMorada(db::Ligacao& lig, const Gemeo& g, const QString& entidade, const DadosMorada& d,
                      bool nova, const QString& caption) {
    const QString opcao = QStringLiteral("Gravar Morada");
    if (!campoEmFalta(d).isEmpty()) return Gravacao::FaltaCampo;
    if (codigoReservado(d.codigo)) return Gravacao::CodigoReservado;
    if (d.codigo.size() > kTamanhoCodigo) return Gravacao::CodigoLongo;

    bool falhou = false;
    const std::optional<QString> codEnt = codigoEntidade(lig, g, entidade, falhou);
    if (falhou) {
        reportar(lig, caption, opcao);
        return Gravacao::Falhou;
    }
    if (!codEnt) return Gravacao::EntidadeEliminada;

    const std::optional<QDateTime> agora = Kilmo::Get_DataSysServer(lig);
    if (!agora) {
        reportar(lig, caption, opcao);
        return Gravacao::Falhou;
    }
    QVariantMap valores{{"Descricao", d.descricao}, {"Deferencia", d.deferencia}, {"Morada", d.morada},
                        {"Local", d.local},         {"CodPost", d.codPost},       {"Rua", d.rua},
                        {"Policia", d.policia},     {"Telefone", d.telefone},     {"Telemovel", d.telemovel},
                        {"Fax", d.fax},             {"Observa", d.observa},       {"Utilizador", strSessaoUtilizador},
                        {"DataSys", *agora}};
    if (g.geografico) valores.insert({{"Latitude", d.latitude}, {"Longitude", d.longitude}, {"Altitude", d.altitude}});

    db::Recordset rs = lig.abrirRs("SELECT NumRegisto FROM " + g.tabelaMoradas + " WHERE " + g.colunaEntidade +
                                       " = ? AND Codigo = ?",
                                   {*codEnt, d.codigo});
    if (!rs.aberto() || !rs.erro().ok()) {
        reportar(lig, caption, opcao);
        return Gravacao::Falhou;
    }
    const bool existe = !rs.eof();
    const QVariant chave = existe ? rs.valor(0) : QVariant();
    rs.fechar();
    // Adding a code that already exists is refused rather than overwriting it; editing (nova
    // false) updates the row.
    if (existe && nova) return Gravacao::JaExistente;
    bool ok;
    if (existe) {
        ok = lig.atualizarLinha(g.tabelaMoradas, "NumRegisto", chave, valores);
    } else {
        valores.insert({{g.colunaEntidade, *codEnt}, {"Codigo", d.codigo}});
        ok = lig.inserirLinha(g.tabelaMoradas, valores).has_value();
        // A duplicate-key failure on insert counts as an existing code when adding; any other
        // failure is reported.
        if (!ok && nova && lig.lastError().tipo == db::TipoErro::ChaveDuplicada) return Gravacao::JaExistente;
    }
    if (!ok) {
        reportar(lig, caption, opcao);
        return Gravacao::Falhou;
    }
    return Gravacao::Gravada;
}

// Lists codes "001" to "010" (n = 4 gives "004") that have a name for this kind, so clients get
// four and suppliers three. With no stored row a listing shows the own code and
// kMoradaFichaSemLinha; a blank or own stored code shows kMoradaFicha; any other code shows that
// address's description.
QList<LinhaListagem> lerListagens(db::Ligacao& lig, const Gemeo& g, const QString& entidade) {
    QList<LinhaListagem> linhas;
    for (int n = 1; n <= 10; ++n) {
        const QString codigo = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        const QString nome = Kilmo::NomeListagem(codigo, g.cliFor);
        if (nome.trimmed().isEmpty()) continue;
        LinhaListagem l{codigo, nome, QString::fromLatin1(kCodigoProprio), QString::fromUtf8(kMoradaFichaSemLinha)};
        db::Recordset rs = lig.abrirRs("SELECT CodigoMorada FROM " + g.tabelaListagens + semBloqueio(lig, g) +
                                           " WHERE " + g.colunaListagens + " = ? AND CodigoListagem = ?",
                                       {entidade, codigo});
        if (rs.aberto() && !rs.eof()) {
            l.codigoMorada = rs.texto(0);
            const QString c = l.codigoMorada.trimmed();
            if (c.isEmpty() || c == QLatin1String(kCodigoProprio)) {
                l.codigoMorada = QString::fromLatin1(kCodigoProprio);
                l.morada = QString::fromUtf8(kMoradaFicha);
            } else {
                db::Ligacao c2 = lig;
                l.morada = Procura_Campo(g.tabelaMoradas, "Descricao", "Codigo", l.codigoMorada,
                                         " and " + g.colunaEntidade + " = ?", c2, {entidade});
            }
        }
        linhas.append(l);
    }
    return linhas;
}

// Rewrites the entity's listing assignments in one transaction: all its rows are deleted, then a
// row is inserted for each listing not on the own address, which is stored as no row. Any failure
// rolls back, reports and returns false.
bool gravarListagens(db::Ligacao& lig, const Gemeo& g, const QString& entidade, const QList<LinhaListagem>& linhas,
                     const QString& caption) {
    const QString opcao = QStringLiteral("Fechar");
    // The error is saved before the rollback and set again after, so reportar shows the failure
    // rather than the rollback's result.
    auto falha = [&] {
        // The reporter rolls back the open transaction (blnTransaccaoAberta on
        // the main connection); any other connection is rolled back here.
        if (lig.emTransacao() && !(blnTransaccaoAberta && ConnEmpresa.impl() == lig.impl())) {
            const db::Erro e = lig.lastError();
            (void)lig.anularTransacao();
            lig.definirErro(e);
        }
        reportar(lig, caption, opcao);
        blnTransaccaoAberta = false;
        return false;
    };
    if (!lig.iniciarTransacao()) return falha();
    // The flag is raised only when this is the main connection, and is lowered again on commit or
    // failure.
    blnTransaccaoAberta = ConnEmpresa.impl() == lig.impl();
    if (!lig.executar("DELETE FROM " + g.tabelaListagens + " WHERE " + g.colunaListagens + " = ?", {entidade}))
        return falha();
    for (const LinhaListagem& l : linhas) {
        if (l.codigoMorada == QLatin1String(kCodigoProprio)) continue;
        if (!lig.inserirLinha(g.tabelaListagens, {{g.colunaListagens, entidade},
                                                  {"CodigoListagem", l.codigo},
                                                  {"CodigoMorada", l.codigoMorada}}))
            return falha();
    }
    if (!lig.confirmarTransacao()) return falha();
    blnTransaccaoAberta = false;
    return true;
}

} // namespace Moradas
