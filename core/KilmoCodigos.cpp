#include "core/KilmoCodigos.h"

#include "core/Erros.h"

namespace Kilmo {

namespace {
// A double as the suite writes numbers: integers plainly, exponent form from
// 10^15 on ("1E+15").
QString textoNumero(double v) {
    QString s = QString::number(v, 'g', 15);
    return s.toUpper();
}

std::optional<QString> falha(const QString& descricao, int32_t numero) {
    QString d = descricao, c = "Próximo Código", o = "Calcular o Próximo Código";
    PesquisaTabelas::Erros(numero, d, c, o);
    return std::nullopt;
}
} // namespace

std::optional<QString> GetProximoCodigo(db::Ligacao& Conn, const QString& strTabela, const QString& strCampo,
                                        const QString& srtSqlAdicional, const QVariantList& params) {
    constexpr int32_t kTabelaInexistente = -2147217865;
    constexpr int32_t kCampoInexistente = -2147217900;
    auto tabela = Conn.nomeTabela(strTabela);
    if (!tabela) return falha(QString("A tabela '%1' não existe.").arg(strTabela), kTabelaInexistente);
    if (!Conn.existeColuna(*tabela, strCampo))
        return falha(QString("A coluna '%1' não existe na tabela '%2'.").arg(strCampo, *tabela), kCampoInexistente);
    const db::Dialecto& d = Conn.dialecto();
    QString campo = d.citar(strCampo.trimmed());
    QString sql = "SELECT COALESCE(MAX(CAST(" + campo + " AS numeric)), 0) AS MReturn FROM " + d.citar(*tabela) +
                  d.semBloqueio() + " WHERE " + d.numerico(campo) + " = 1 " + srtSqlAdicional;
    db::Recordset rs = Conn.abrirRs(sql, params);
    if (!rs.aberto()) return falha(Conn.lastError().mensagem, -2147467259);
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
    return strCodigo_READ.mid(inicio - 1, 14);
}

} // namespace Kilmo
