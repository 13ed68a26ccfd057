/*
 * Computes the next free numeric code of a table column through one MAX query, and cuts the
 * product code out of a scanned DataMatrix text by its leading identifier.
 */
#include "core/KilmoCodigos.h"

#include "core/ErroAdo.h"

namespace Kilmo {

namespace {
// A double as the suite writes numbers: integers plainly, exponent form from
// 10^15 on ("1E+15").
QString textoNumero(double v) {
    // Fifteen significant digits print every integer below 10^15 without an exponent; from there
    // 'g' switches to "1e+15", which toUpper turns into "1E+15".
    QString s = QString::number(v, 'g', 15);
    return s.toUpper();
}

std::optional<QString> falha(const db::Erro& erro) {
    reportarErroDb(erro, "Próximo Código", "Calcular o Próximo Código");
    return std::nullopt;
}
} // namespace

std::optional<QString> GetProximoCodigo(db::Ligacao& Conn, const QString& strTabela, const QString& strCampo,
                                        const QString& srtSqlAdicional, const QVariantList& params) {
    auto tabela = Conn.nomeTabela(strTabela);
    if (!tabela)
        return falha({db::TipoErro::ObjetoInexistente, 208, {}, QString("A tabela '%1' não existe.").arg(strTabela)});
    if (!Conn.existeColuna(*tabela, strCampo))
        return falha({db::TipoErro::ObjetoInexistente, 207, {},
                      QString("A coluna '%1' não existe na tabela '%2'.").arg(strCampo, *tabela)});
    const db::Dialecto& d = Conn.dialecto();
    QString campo = d.citar(strCampo.trimmed());
    // COALESCE makes a table with no matching rows answer 0, so its first code is "1"; only rows
    // for which d.numerico gives 1 are cast and compared.
    QString sql = "SELECT COALESCE(MAX(CAST(" + campo + " AS numeric)), 0) AS MReturn FROM " + d.citar(*tabela) +
                  d.semBloqueio() + " WHERE " + d.numerico(campo) + " = 1 " + srtSqlAdicional;
    db::Recordset rs = Conn.abrirRs(sql, params);
    if (!rs.aberto()) return falha(Conn.lastError());
    double maximo = rs.eof() ? 0 : rs.valor(0).toDouble();
    return textoNumero(maximo + 1);
}

QString DataMatrix_Produto(const QString& strCodigo_READ) {
    if (strCodigo_READ.trimmed().isEmpty() || strCodigo_READ.size() <= 2) return strCodigo_READ;
    QString ia = strCodigo_READ.left(2);
    int inicio = 0;
    if (ia == "01") inicio = 3;
    else if (ia == "11" || ia == "15" || ia == "17") inicio = 11;
    if (!inicio) return strCodigo_READ;
    // inicio counts from 1: "01" skips its own two characters, and the date identifiers skip ten,
    // the identifier, six date digits and "01". E.g. "17" + "251231" + "01" + 14 digits gives
    // those 14 digits.
    return strCodigo_READ.mid(inicio - 1, 14);
}

} // namespace Kilmo
