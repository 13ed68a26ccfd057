/*
 * Builds and stores the links text of a client document. instrucaoLigacoes assembles a two-part
 * UNION over the link table that joins each listed document's movement type and its document row.
 * referencia turns each row into one reference, and Atribuicoes_Documento_str joins the references
 * with "; ". Actualiza_Atribuicoes_MovCliente reads the document's own row, decides whether a text
 * is still due, and then writes the built text. Annulled documents are read from the log tables
 * instead.
 */
#include "rules/Updates.h"

#include "core/ConversaoTexto.h"
#include "rules/AuxiliaresRegras.h"

using ConversaoTexto::apara;

namespace Updates {

namespace {

// Each half names the listed document's own movement type, so that a
// settling document is described by its type too.
QString instrucaoLigacoes(const QString& atribui, const QString& movCliente) {
    // These columns come from the listed document's row, so a link whose document has no row
    // yields nulls there in the outer-joined half.
    const QString colunas =
        QStringLiteral("%2.SerieRecuperado, %2.NumeroRecuperado, "
                       "TabTipoMov.CopiaDocumentoOriginal, TabTipoMov.TipoMovClassifica, "
                       "TabTipoMov.CopiaDocumentoOriginal_Integrado, TabTipoMov.CopiaDocumentoOriginal_Manual ");
    // %3 and %4 choose which side of the link holds the document. In the first half the document
    // is side 0 and the listed one side 1; in the second half it is the reverse.
    const QString metade = QStringLiteral(
        "SELECT %1.NumRegisto AS NumRegisto, %1.Terceiro, "
        "%1.Tipo%3 AS AtribTipo, %1.Num%3 AS AtribNum, %1.Ano%3 AS AtribAno, ") + colunas +
        QStringLiteral("FROM %1 "
                       "%5 JOIN TabTipoMov ON TabTipoMov.Codigo = %1.Tipo%3 "
                       "%5 JOIN %2 ON %2.Tipo = %1.Tipo%3 AND %2.Numero = %1.Num%3 AND %2.Ano = %1.Ano%3 "
                       "WHERE %1.Tipo%4 = ? AND %1.Num%4 = ? AND %1.Ano%4 = ?");
    // The first half uses inner joins, so a link whose listed document lacks a type or a row is
    // dropped there; the second half keeps it with nulls. Both halves are sorted together by the
    // link row's NumRegisto.
    return metade.arg(atribui, movCliente, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("INNER")) +
           QStringLiteral(" UNION ") +
           metade.arg(atribui, movCliente, QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("LEFT OUTER")) +
           QStringLiteral(" ORDER BY NumRegisto");
}

// A null or missing value never counts as equal, so a null CopiaDocumentoOriginal takes the
// copied-original form below.
bool igual(const QVariant& v, int n) { return v.isValid() && !v.isNull() && v.toDouble() == n; }

QString referencia(const db::Recordset& rs) {
    const auto t = [&](const char* c) { return Regras::texto(rs, QString::fromLatin1(c)); };
    // A type that does not copy originals is named by type, year and number, for example "FAC
    // 2014/1".
    if (igual(rs.valor(QStringLiteral("CopiaDocumentoOriginal")), 0))
        return t("AtribTipo") + QStringLiteral(" ") + t("AtribAno") + QStringLiteral("/") + t("AtribNum");
    QString prefixo;
    const QVariant classifica = rs.valor(QStringLiteral("TipoMovClassifica"));
    // Without a classification no prefix is added, which leaves just "series/number". With "FT"
    // and a manual original the result is "FTM A/15".
    if (classifica.isValid() && !classifica.isNull())
        prefixo = classifica.toString() +
                  (igual(rs.valor(QStringLiteral("CopiaDocumentoOriginal_Manual")), 1) ? QStringLiteral("M ")
                                                                                          : QStringLiteral("D "));
    return prefixo + t("SerieRecuperado") + QStringLiteral("/") + t("NumeroRecuperado");
}

} // namespace

QString Atribuicoes_Documento_str(db::Ligacao& conn, const QString& strTipo, const QString& strNumero,
                                  const QString& strAno, const QString& strEstado) {
    // Only the exact state "A" switches to the log tables, and the key values are then upper-cased
    // before binding.
    const bool anulado = strEstado == QLatin1String("A");
    QVariantList p{strTipo, strNumero, strAno};
    if (anulado)
        for (QVariant& v : p) v = v.toString().toUpper();
    const QString sql = anulado ? instrucaoLigacoes(QStringLiteral("log_atribui"), QStringLiteral("log_movcliente"))
                                : instrucaoLigacoes(QStringLiteral("Atribui"), QStringLiteral("MovCliente"));
    // p + p binds the same type, number and year to each half of the UNION.
    db::Recordset rs = conn.abrirRs(sql, p + p);
    if (!rs.aberto()) return {};
    QString texto;
    // Separators go only between references, so a single link gives no "; " at all.
    for (bool primeiro = true; !rs.eof(); rs.moveNext(), primeiro = false) {
        if (!primeiro) texto += QStringLiteral("; ");
        texto += referencia(rs);
    }
    // A read that broke off leaves no partial text behind.
    if (!rs.erro().ok()) return {};
    return texto;
}

bool Actualiza_Atribuicoes_MovCliente(db::Ligacao& conn, const QString& strTipo, const QString& strNumero,
                                      const QString& strAno, const QString& strExtra) {
    // A blank key counts as nothing to do, and the function reports success.
    if (apara(strTipo).isEmpty() || apara(strNumero).isEmpty() || apara(strAno).isEmpty()) return true;
    const QVariantList chave{strTipo, strNumero, strAno};
    QString estado;
    {
        db::Recordset rs = conn.abrirRs(
            QStringLiteral("SELECT COALESCE(Atribuicoes,'') AS MAtribuicoes, Afecta, COALESCE(Estado,'N') AS MEstado "
                           "FROM MovCliente%1 WHERE Tipo = ? AND Numero = ? AND Ano = ?")
                .arg(conn.dialecto().semBloqueio()),
            chave);
        // Estado reads as "N" when it is null, so only a stored "A" leads to the log tables.
        if (!rs.aberto() || !rs.erro().ok()) return false;
        if (rs.eof()) return true;
        const QString afecta = Regras::texto(rs, QStringLiteral("Afecta"));
        // Debit documents never receive a links text.
        if (afecta == QLatin1String("D+") || afecta == QLatin1String("S+")) return true;
        // Any stored text, even blanks, is kept as it is. COALESCE turns a null column into an
        // empty string, so a null counts as still due.
        if (!rs.texto(QStringLiteral("MAtribuicoes")).isEmpty()) return true;
        estado = rs.texto(QStringLiteral("MEstado"));
    }
    QString texto = Atribuicoes_Documento_str(conn, strTipo, strNumero, strAno, estado);
    if (!apara(texto).isEmpty()) {
        texto = apara(texto);
        // A single trailing ';' is dropped from the built text.
        if (texto.endsWith(QLatin1Char(';'))) texto.chop(1);
    }
    // The extra text follows after "; ", or stands alone when there is no link text.
    if (!apara(strExtra).isEmpty()) texto = apara(texto).isEmpty() ? strExtra : texto + QStringLiteral("; ") + strExtra;
    // The write takes place even when the text is empty, which stores an empty string.
    return conn.executar(QStringLiteral("UPDATE MovCliente SET Atribuicoes = ? WHERE Tipo = ? AND Numero = ? AND Ano = ?"),
                         QVariantList{texto} + chave);
}

} // namespace Updates
