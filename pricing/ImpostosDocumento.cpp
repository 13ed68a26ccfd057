// A document's tax totals per tax code, and the readers and deleters of the
// stored taxes.
#include "core/Sessao.h"
#include "core/TextoMoeda.h"
#include "core/ValorMoeda.h"
#include "pricing/ContaExacta.h"
#include "pricing/Impostos.h"
#include "pricing/ImpostosComum.h"
#include "pricing/LigacaoPrecos.h"

#include <vector>

using namespace ImpostosDetalhe;

namespace {

// The sum of the first column of the rows; nothing when the statement fails,
// a value is NULL or the sum leaves the money range.
std::optional<Moeda> somar(db::Ligacao& lig, const QString& sql, const QVariantList& params) {
    // A statement that fails to open is caught here and answers nothing, with its error left on
    // the connection.
    db::Recordset rs = lig.abrirRs(sql, params);
    if (falhou(rs, lig)) return std::nullopt;
    Moeda total;
    // Any NULL value or any overflowing partial sum stops the whole sum, so a caller never gets a
    // partial total. A statement with no rows falls through to answer a zero Moeda.
    for (; !rs.eof(); rs.moveNext()) {
        const auto v = valorMoeda(rs.valor(0));
        if (!v) return falha(lig, QString("Um valor de %1 está vazio.").arg(rs.campo(0).nome)), std::nullopt;
        const auto s = ContaExacta::soma(total, *v);
        if (!s) return falha(lig, "A soma dos impostos excede o limite de um montante."), std::nullopt;
        total = *s;
    }
    // Checked again after the loop, because the reading can break off midway without the loop
    // telling it apart from the end of the rows.
    if (falhou(rs, lig)) return std::nullopt;
    return total;
}

// Runs a reader on the caller's open connection, or on one of its own that
// is given back at the end (the caller's variable then comes back closed);
// 0 when none opens (the failure has been reported).
template <class Leitor> std::optional<Moeda> comLigacao(db::Ligacao& conn, Leitor leitor) {
    // An open connection is used as it is and stays open for the caller.
    if (conn.aberta()) return leitor(conn);
    LigacaoPropria propria;
    // The caller's variable is reset to a closed Ligacao, so it comes back closed; the reader runs
    // on `propria`, which is given back when it leaves scope.
    conn = db::Ligacao();
    if (!propria.aberta()) return Moeda();
    return leitor(propria.lig());
}

// The product and the line, when given.
void produtoELinha(const QString& produto, const QString& identifica, QString& condicoes,
                   QVariantList& params) {
    // A blank or whitespace-only product or line adds no condition, so the whole document is
    // summed. Each condition's value is appended in the same order as its placeholder.
    if (!produto.trimmed().isEmpty()) {
        condicoes += " and Produto=?";
        params << produto;
    }
    if (!identifica.trimmed().isEmpty()) {
        condicoes += " and Identifica=?";
        params << identifica;
    }
}

QString chaveDocumento() {
    // The five placeholders go in the order Tipo, Numero, Ano, CliFor, Terceiro; every caller's
    // first parameters must follow that order.
    return " where Tipo=? and Numero=? and Ano=? and CliFor=? and Terceiro=?";
}

// One tax code of a document, and its four VAT groups.
struct TotalCodigo {
    QString codigo;
    Moeda incidencia, imposto, iva;
    // A group whose tabIva is blank is free; groups fill in order, first come first served.
    struct Grupo {
        QString tabIva;
        Moeda taxa, incidencia, iva;
    } grupos[4];
};

} // namespace

bool Impostos::Calcula_Impostos_MovTerceiro(const QString& strCliFor, const QString& strTerceiro,
                                            const QString& strTipo, const QString& strNumero,
                                            const QString& strAno, const QString& strTipoGuia,
                                            const QString& strNumGuia, const QString& strAnoGuia,
                                            db::Ligacao& ConnLanc) {
    // From here on, `lig` is either the caller's open connection or the main one.
    db::Ligacao& lig = ligacaoOuPrincipal(ConnLanc);
    // With a guide, the guide's rows are read, but the totals rows are still written under the
    // document's own Tipo, Numero and Ano.
    const bool guia = !strTipoGuia.trimmed().isEmpty();
    const QString semBloqueio = lig.dialecto().semBloqueio();
    // Position 0 gathers the rows before the first code and is never written.
    std::vector<TotalCodigo> totais(1);
    {
        // Rows are chosen by type, number and year only. Ordering by CodigoImposto keeps each
        // code's rows together, which the back() comparison below relies on.
        db::Recordset rs = lig.abrirRs(
            "Select CodigoImposto,TabIva,TaxaIva,Incidencia,Imposto,ValorIVA from ImpostosMovProduto" +
                semBloqueio +
                " where Processa='S' and tipo=? and Numero=? and Ano=? Order By CodigoImposto,NumRegisto",
            guia ? QVariantList{strTipoGuia, strNumGuia, strAnoGuia}
                 : QVariantList{strTipo, strNumero, strAno});
        if (falhou(rs, lig)) return false;
        for (; !rs.eof(); rs.moveNext()) {
            const QString codigo = rs.texto(0).trimmed();
            // Codes are compared case-insensitively with the last entry only. For example, the
            // ordered codes "ECO", "eco", "IS" give two entries, ECO and IS, and any blank codes
            // at the start add into position 0.
            if (totais.back().codigo.toUpper() != codigo.toUpper())
                totais.push_back({codigo, {}, {}, {}, {}});
            TotalCodigo& t = totais.back();
            const QString tabIva = rs.texto(1);
            const auto taxa = valorMoeda(rs.valor(2)), incidencia = valorMoeda(rs.valor(3)),
                       imposto = valorMoeda(rs.valor(4)), iva = valorMoeda(rs.valor(5));
            // A NULL in any of the four amounts stops the operation before any totals row has been
            // inserted.
            if (!taxa || !incidencia || !imposto || !iva)
                return falha(lig, QString("Uma linha do imposto %1 tem valores vazios.").arg(codigo));
            // On overflow, the total is left unchanged and false is answered.
            const auto somar2 = [&](Moeda& a, Moeda b) {
                const auto s = ContaExacta::soma(a, b);
                if (s) a = *s;
                return s.has_value();
            };
            bool ok = true;
            // A row with a blank TabIva counts only in the code's totals. Otherwise it goes to the
            // first group holding the same TabIva (exact, case-sensitive comparison) or to the
            // first free group. If four other VAT codes already hold the groups, the row reaches
            // no group.
            if (!tabIva.trimmed().isEmpty())
                for (auto& g : t.grupos)
                    if (g.tabIva == tabIva || g.tabIva.trimmed().isEmpty()) {
                        g.tabIva = tabIva;
                        g.taxa = *taxa;
                        // A group's incidence adds up the tax amounts, the base its VAT falls on,
                        // and not the rows' Incidencia. Its rate is the one from the last row that
                        // reached it.
                        ok = somar2(g.incidencia, *imposto) && somar2(g.iva, *iva);
                        break;
                    }
            ok =
                ok && somar2(t.incidencia, *incidencia) && somar2(t.imposto, *imposto) && somar2(t.iva, *iva);
            if (!ok)
                return falha(lig,
                             QString("Os totais do imposto %1 excedem o limite de um montante.").arg(codigo));
        }
        if (falhou(rs, lig)) return false;
    }
    // The entity type is checked case-insensitively, and only after all the rows have been read.
    const QString tipo = strCliFor.toUpper();
    if (tipo != "C" && tipo != "F")
        return falha(
            lig, QString("O tipo de entidade \"%1\" não é C (cliente) nem F (fornecedor).").arg(strCliFor));
    int32_t decimais = 0, modo = 0;
    {
        db::Recordset rs =
            lig.abrirRs("select ArreIvaGeral,DecIvaGeral from " +
                            QString(tipo == "C" ? "Clientes" : "Fornece") + semBloqueio + " where codigo=?",
                        {strTerceiro});
        if (falhou(rs, lig)) return false;
        // With no such client or supplier, the rounding uses mode 0 and 0 decimals; a NULL setting
        // also counts as 0.
        if (!rs.eof()) {
            modo = inteiro(rs.valor(0));
            decimais = inteiro(rs.valor(1));
        }
    }
    // The 8 base columns, 16 group columns, ValorIVA and Utilizador take the 26 placeholders;
    // DataSys takes the dialect's current time.
    QString colunas = "Tipo,Numero,Ano,CliFor,Terceiro,CodigoImposto,Incidencia,Imposto";
    for (const char* c : {"TabIVA", "TaxaIVA", "IncidIVA", "ValIVA"})
        for (int n = 1; n <= 4; ++n)
            colunas += QString(",%1%2").arg(QString::fromLatin1(c)).arg(n);
    colunas += ",ValorIVA,Utilizador,DataSys";
    const QString insere = "INSERT INTO ImpostosMovTerceiro (" + colunas + ") VALUES (" +
                           QStringList(26, "?").join(',') + "," + lig.dialecto().agora() + ")";
    // Starts at 1, so position 0 is never written.
    for (size_t p = 1; p < totais.size(); ++p) {
        const TotalCodigo& t = totais[p];
        // An entry whose code is blank is never written.
        if (t.codigo.isEmpty()) continue;
        // The values follow the query's placeholder order, in which CodigoImposto comes before
        // CliFor and Terceiro.
        const QVariantList chave{strTipo, strNumero, strAno, t.codigo, strCliFor, strTerceiro};
        db::Recordset rs =
            lig.abrirRs("select NumRegisto from ImpostosMovTerceiro where  Tipo=? and Numero=? and "
                        "Ano=? and CodigoImposto=? and CliFor=? and Terceiro=?",
                        chave);
        if (falhou(rs, lig)) return false;
        // An existing row is neither updated nor replaced. Recomputing a document therefore needs
        // Delete_Produto_ImpostosMovTerceiro first.
        if (!rs.eof()) continue; // kept as it is
        // The reader is closed before the insert runs on the same connection.
        rs.fechar();
        // Only the tax total is rounded, with the entity's own settings; incidences and VAT are
        // stored as summed, all as doubles.
        QVariantList v{strTipo,
                       strNumero,
                       strAno,
                       strCliFor,
                       strTerceiro,
                       t.codigo,
                       t.incidencia.toDouble(),
                       Arredonda_Moeda(t.imposto, decimais, modo).toDouble()};
        // Four passes give TabIVA1..4, then TaxaIVA1..4, IncidIVA1..4 and ValIVA1..4, matching the
        // column list built above.
        for (const auto& g : t.grupos)
            v << g.tabIva;
        for (const auto& g : t.grupos)
            v << g.taxa.toDouble();
        for (const auto& g : t.grupos)
            v << g.incidencia.toDouble();
        for (const auto& g : t.grupos)
            v << g.iva.toDouble();
        v << t.iva.toDouble() << strSessaoUtilizador;
        // A failed insert stops the loop; the rows already inserted for earlier codes are not
        // undone here.
        if (!lig.executar(insere, v)) return false;
    }
    return true;
}

std::optional<Moeda> Impostos::Get_Imposto_ImpostosMovProduto(
    const QString& strProduto, const QString& strIdentifica, const QString& strCliFor,
    const QString& strTerceiro, const QString& strTipo, const QString& strNumero, const QString& strAno,
    bool blnComIVA, const QString& strSQL_Extra, db::Ligacao& ConnLanc, bool blnDocAnulado,
    const QVariantList& parametrosExtra) {
    db::Ligacao& lig = ligacaoOuPrincipal(ConnLanc);
    // A NULL TabIva matches neither condition, so such rows are never summed here.
    QString condicoes = blnComIVA ? " and TabIva<>''" : " and TabIva=''";
    QVariantList params{strTipo, strNumero, strAno, strCliFor, strTerceiro};
    // Only an exact uppercase "F" limits the sum to processed rows.
    if (strCliFor == "F") condicoes += " and Processa='S'";
    produtoELinha(strProduto, strIdentifica, condicoes, params);
    // The caller's fragment follows the fixed conditions, so its parameters are appended after the
    // document's and the line's.
    return somar(lig,
                 "Select Imposto from " + QString(blnDocAnulado ? "LOG_" : "") + "ImpostosMovProduto" +
                     lig.dialecto().semBloqueio() + chaveDocumento() + condicoes + " " + strSQL_Extra +
                     " Order By CodigoImposto",
                 params + parametrosExtra);
}

std::optional<Moeda> Impostos::Get_Imposto_ImpostosMovProduto_Como_Despesa(
    const QString& strProduto, const QString& strIdentifica, const QString& strCliFor,
    const QString& strTerceiro, const QString& strTipo, const QString& strNumero, const QString& strAno) {
    // Always the main connection; no connection is taken from the caller.
    db::Ligacao& lig = ConnEmpresa;
    {
        db::Recordset rs = lig.abrirRs(
            "Select AfectaSTK from TabTipoMov" + lig.dialecto().semBloqueio() + " where codigo=?", {strTipo});
        if (falhou(rs, lig)) return std::nullopt;
        // The taxes count as a cost only for a supplier on a movement type whose AfectaSTK is
        // exactly "E+". An unknown type or any other case gives 0.
        if (rs.eof() || rs.texto(0) != "E+" || strCliFor != "F") return Moeda();
    }
    // Rows are chosen by Act_UPC alone; Processa is not looked at here.
    QString condicoes = " and Act_UPC='S'";
    QVariantList params{strTipo, strNumero, strAno, strCliFor, strTerceiro};
    produtoELinha(strProduto, strIdentifica, condicoes, params);
    return somar(lig,
                 "Select Imposto from ImpostosMovProduto" + lig.dialecto().semBloqueio() + chaveDocumento() +
                     condicoes + " Order By CodigoImposto",
                 params);
}

std::optional<Moeda> Impostos::Get_IVA_ImpostosMovProduto(const QString& strProduto,
                                                          const QString& strIdentifica,
                                                          const QString& strCliFor,
                                                          const QString& strTerceiro, const QString& strTipo,
                                                          const QString& strNumero, const QString& strAno,
                                                          db::Ligacao& ConnImpostos, bool blnDocAnulado) {
    db::Ligacao& lig = ligacaoOuPrincipal(ConnImpostos);
    // Both product and line are always conditions here, so blank values match only rows with those
    // same blank values.
    return somar(lig,
                 "Select ValorIVA from " + QString(blnDocAnulado ? "LOG_" : "") + "ImpostosMovProduto" +
                     lig.dialecto().semBloqueio() + chaveDocumento() + " and Produto=? and Identifica=?" +
                     (strCliFor == "F" ? " and Processa='S'" : "") + " Order By CodigoImposto",
                 {strTipo, strNumero, strAno, strCliFor, strTerceiro, strProduto, strIdentifica});
}

namespace {

// A document's total from its totals rows (`todo`), or that of one VAT code
// over the four groups (`grupo` followed by the group's number).
std::optional<Moeda> totalTerceiro(db::Ligacao& lig, const QString& todo, const QString& grupo,
                                   const QVariantList& documento, const QString& strTabIva, int16_t intColuna,
                                   const QString& extra, const QVariantList& parametrosExtra) {
    const QString base = " from ImpostosMovTerceiro" + lig.dialecto().semBloqueio() + chaveDocumento();
    if (strTabIva.trimmed().isEmpty() && intColuna == 0)
        return somar(lig, "Select " + todo + base + " " + extra + " Order By CodigoImposto",
                     documento + parametrosExtra);
    // With no VAT code, columns 1 to 4 or a negative column give 0. A column above 4 falls through
    // and sums the groups whose TabIva is blank. With a VAT code given, intColuna is ignored.
    if (strTabIva.trimmed().isEmpty() && intColuna <= 4) return Moeda();
    Moeda total;
    for (int n = 1; n <= 4; ++n) {
        // For example, with the VAT code "N", the sum is IncidIVA1 where TabIva1 is "N", plus the
        // same for groups 2, 3 and 4.
        const auto v = somar(lig,
                             QString("Select %1%2").arg(grupo).arg(n) + base +
                                 QString(" and TabIva%1=?").arg(n) + extra + " Order By CodigoImposto",
                             documento + QVariantList{strTabIva} + parametrosExtra);
        // A failure in any group discards the sums already made.
        if (!v) return std::nullopt;
        const auto s = ContaExacta::soma(total, *v);
        if (!s) return falha(lig, "A soma dos impostos excede o limite de um montante."), std::nullopt;
        total = *s;
    }
    return total;
}

} // namespace

std::optional<Moeda> Impostos::Get_Imposto_ImpostosMovTerceiro(
    const QString& strCliFor, const QString& strTerceiro, const QString& strTipo, const QString& strNumero,
    const QString& strAno, const QString& strTabIva, int16_t intColuna, const QString& strSQL_Extra,
    db::Ligacao& ConnImpostos, const QVariantList& parametrosExtra) {
    return comLigacao(ConnImpostos, [&](db::Ligacao& lig) {
        // IncidIVA holds the tax amounts falling on each VAT code, so a group total is still a tax
        // total.
        return totalTerceiro(lig, "Imposto", "IncidIVA", {strTipo, strNumero, strAno, strCliFor, strTerceiro},
                             strTabIva, intColuna, " " + strSQL_Extra, parametrosExtra);
    });
}

std::optional<Moeda> Impostos::Get_IVA_ImpostosMovTerceiro(const QString& strCliFor,
                                                           const QString& strTerceiro, const QString& strTipo,
                                                           const QString& strNumero, const QString& strAno,
                                                           const QString& strTabIva, int16_t intColuna,
                                                           db::Ligacao& ConnImpostos) {
    return comLigacao(ConnImpostos, [&](db::Ligacao& lig) {
        // No caller fragment is taken, and its parameters stay empty.
        return totalTerceiro(lig, "ValorIVA", "ValIVA", {strTipo, strNumero, strAno, strCliFor, strTerceiro},
                             strTabIva, intColuna, QString(), {});
    });
}

namespace {

// Deletes the tax rows of the line that `sql` reads (Codigo, CliFor,
// Terceiro, Identifica, Tipo, Numero, Ano, NumRegisto) by its number; the
// line's values, or nothing when there is no such line. False on a failure.
bool apagarImpostosLinha(db::Ligacao& lig, const QString& tabela, qint64 numRegisto, QVariantList& linha) {
    linha.clear();
    db::Recordset rs =
        lig.abrirRs("Select Codigo,CliFor,Terceiro,Identifica,Tipo,Numero,Ano,NumRegisto from " + tabela +
                        lig.dialecto().semBloqueio() + " where NumRegisto=?",
                    {numRegisto});
    if (falhou(rs, lig)) return false;
    // No such line is not a failure: true comes back with `linha` left empty.
    if (rs.eof()) return true;
    // The first seven values are taken as text; NumRegisto keeps its stored value.
    for (int i = 0; i < 8; ++i)
        linha << (i == 7 ? rs.valor(i) : QVariant(rs.texto(i)));
    // The reader is closed before the delete runs on the same connection.
    rs.fechar();
    // Rows are deleted by the line's product, entity, Identifica and document, not by NumRegisto.
    // The line's Codigo fills the Produto condition.
    return lig.executar(
        "Delete from ImpostosMovProduto where Produto=? and CliFor=? and Terceiro=? and Identifica=? "
        "and Tipo=? and Numero=? and Ano=?",
        linha.mid(0, 7));
}

} // namespace

bool Impostos::Delete_Produto_ImpostosMovProduto(qint64 lngNumRegisto_MovProduto) {
    QVariantList linha;
    // Only the deletion matters here; the line's values are not used.
    return apagarImpostosLinha(ConnEmpresa, "MovProduto", lngNumRegisto_MovProduto, linha);
}

bool Impostos::Delete_Produto_ImpostosMovTerceiro(const QString& strCliFor, const QString& strTerceiro,
                                                  const QString& strTipo, const QString& strNumero,
                                                  const QString& strAno) {
    // Runs on the main connection, outside any transaction opened here, and deletes the rows of
    // every tax code of the document.
    return ConnEmpresa.executar(
        "Delete from ImpostosMovTerceiro where CliFor=? and Terceiro=? and Tipo=? and Numero=? and Ano=?",
        {strCliFor, strTerceiro, strTipo, strNumero, strAno});
}

bool Impostos::Actualiza_Produto_ImpostosMovProduto_HistoricoGuias(qint64 lngNumRegisto_MovProduto) {
    db::Ligacao& lig = ConnEmpresa;
    // The delete and the new rows stand or fall together: in the caller's
    // transaction, or in one of their own.
    const bool propria = !lig.emTransacao();
    // A transaction of its own is opened only when the connection is not already in one.
    if (propria && !lig.iniciarTransacao()) return false;
    QVariantList l;
    // CalculaImposto may overwrite the connection variable it is given, so it gets a separate
    // variable and `lig` itself is not reassigned.
    db::Ligacao conn = lig;
    // The values of `l`, in order: 0 product, 1 CliFor, 2 Terceiro, 3 Identifica, 4 Tipo, 5
    // Numero, 6 Ano, 7 NumRegisto. With no such guide line, nothing is computed and the result
    // still counts as success.
    const bool ok = apagarImpostosLinha(lig, "HistoricoGuias", lngNumRegisto_MovProduto, l) &&
                    (l.isEmpty() || CalculaImposto(l[1].toString(), l[2].toString(), l[0].toString(),
                                                   "HistoricoGuias", l[7].toLongLong(), l[3].toString(),
                                                   l[4].toString(), l[5].toString(), l[6].toString(), conn));
    // Inside the caller's transaction, committing or undoing is left to the caller.
    if (!propria) return ok;
    if (ok && lig.confirmarTransacao()) return true;
    // When either step fails, or the commit itself fails, the transaction opened here is undone.
    db::anularAposFalha(lig);
    return false;
}
