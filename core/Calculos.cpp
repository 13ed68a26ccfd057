/*
 * Answers the current-account balance, currency-conversion and product-code questions with
 * single-value queries. Saldo_Cliente sums the debit kinds and the credit kinds through
 * somaMovimentos. Converte_Moeda reads a formula flag from ParamGeral and rates through taxa,
 * converting directly against euro or crossing through it. Resolve_Codigo_Produto tries a supplier
 * reference or the ConverteCodigoProduto procedure, then falls back to a barcode.
 */
#include "core/Calculos.h"

#include "core/Sessao.h"
#include "core/ValorMoeda.h"

#include <cmath>

namespace {

// The sum of the amount column over the client's movements of one kind, or
// nothing when there are none or the statement fails.
std::optional<Moeda> somaMovimentos(db::Ligacao& conn, const QString& coluna, const QString& afectas,
                                    const QString& strCliente, const QString& strDataLimite) {
    // The column must be one of the table's; its name goes quoted as the catalogue spells it.
    QString nome;
    // The name put in the SQL always comes from the catalogue, never from the caller's text; among
    // case-insensitive matches the last one wins.
    for (const db::InfoCampo& c : conn.colunas("movcliente"))
        if (c.nome.compare(coluna, Qt::CaseInsensitive) == 0) nome = c.nome;
    if (nome.isEmpty()) return std::nullopt;

    // afectas is a fixed condition supplied by Saldo_Cliente; the lower year bound is the global
    // strAnoCalculo.
    QString sql = "SELECT " + conn.dialecto().somaMoeda(conn.dialecto().citar(nome)) + " AS Soma FROM movcliente" +
                  conn.dialecto().semBloqueio() + " WHERE " + afectas;
    QVariantList valores;
    // A client code that is blank after trimming adds no filter, so the sum covers all clients;
    // the date is checked without trimming.
    if (!strCliente.trimmed().isEmpty()) {
        sql += " AND codigo = ?";
        valores << strCliente;
    }
    if (!strDataLimite.isEmpty()) {
        sql += " AND data <= ?";
        valores << strDataLimite;
    }
    sql += " AND ano >= ?";
    valores << strAnoCalculo;
    std::optional<QVariant> v = conn.escalar(sql, valores);
    return v ? valorMoeda(*v) : std::nullopt;
}

// A rate of the exchange table: 1 when the currency has no row; nothing when
// it is null, unreadable or 0.
std::optional<Moeda> taxa(const QString& codigo) {
    std::optional<QVariant> v = ConnEmpresa.escalar(
        "SELECT valor FROM cambios" + ConnEmpresa.dialecto().semBloqueio() + " WHERE codigo = ?", {codigo});
    // No value with no error means the currency has no row, and its rate is 1 (Escala as the raw
    // value). No value with an error means the statement failed.
    if (!v) {
        if (ConnEmpresa.lastError().ok()) return Moeda::fromRaw(Moeda::Escala);
        return std::nullopt;
    }
    std::optional<Moeda> m = valorMoeda(*v);
    if (m && m->raw() == 0) return std::nullopt;
    return m;
}

Moeda divide(Moeda a, Moeda b) {
    // Division goes through double; b is never 0 here because taxa turns a zero rate into nothing.
    return Moeda::fromDouble(a.toDouble() / b.toDouble());
}

} // namespace

Moeda Saldo_Cliente(const QString& strCliente, const QString& strDataLimite, bool& blnTemMovimentos,
                    Moeda& curDebito, Moeda& curCredito, db::Ligacao& Conn, QString& strCampoValor) {
    if (strCampoValor.trimmed().isEmpty()) strCampoValor = "TotalDoc";
    if (!Conn.aberta()) Conn = ConnEmpresa;

    // D+ and C- are debits, C+ and D- are credits. For example, debits of 150 and credits of 40
    // return 110 with blnTemMovimentos true. A missing sum leaves the caller's total as it was.
    if (auto d = somaMovimentos(Conn, strCampoValor, "(afecta = 'D+' OR afecta = 'C-')", strCliente,
                                strDataLimite))
        curDebito = *d;
    if (auto c = somaMovimentos(Conn, strCampoValor, "(afecta = 'C+' OR afecta = 'D-')", strCliente,
                                strDataLimite))
        curCredito = *c;
    blnTemMovimentos = !(curDebito == Moeda() && curCredito == Moeda());
    return curDebito - curCredito;
}

Moeda Converte_Moeda(Moeda curValor, QString& strCambio, const QString& strSinal) {
    if (strCambio.trimmed().isEmpty()) strCambio = strCambioDef;
    // The default currency, compared case-insensitively, is returned unchanged, with no query.
    if (strCambio.compare(strCambioDef, Qt::CaseInsensitive) == 0) return curValor;

    int formula = 0;
    // An unreadable formula, or one beyond ±32767.5, stays 0. Below, only whether it is 0 matters.
    if (auto v = ConnEmpresa.escalar("SELECT FormulaCalcCambioB FROM ParamGeral" +
                                     ConnEmpresa.dialecto().semBloqueio())) {
        bool ok = false;
        double d = v->toDouble(&ok);
        if (ok && std::fabs(d) <= 32767.5) formula = int(std::nearbyint(d));
    }

    bool euro;
    // "-" matches euro case-insensitively, while "+" needs an exact match.
    if (strSinal == "-")
        euro = strCambio.compare(strCambioEuro, Qt::CaseInsensitive) == 0;
    else if (strSinal == "+")
        euro = strCambio == strCambioEuro;
    else
        return Moeda();

    std::optional<Moeda> rE = taxa(strCambioEuro);
    std::optional<Moeda> rC = euro ? rE : taxa(strCambio);
    if (!rE || !rC) return Moeda();

    const bool para = strSinal == "-";
    // For example, with formula 0 and a euro rate of 2, an amount of 100 becomes 50 with "-" and
    // 200 with "+". A non-zero formula swaps the two operations.
    if (euro) {
        // One rate: into the currency divides by it (formula 0), out of it multiplies.
        return (para == (formula == 0)) ? divide(curValor, *rE) : curValor * *rE;
    }
    // Cross conversion through euro. With formula 0, rE = 2 and rC = 3, an amount of 100 gives 150
    // with "-", and 100 / 3 × 2 ≈ 66.67 with "+".
    if (para) return formula == 0 ? divide(curValor, *rE) * *rC : divide(curValor * *rE, *rC);
    return formula == 0 ? divide(curValor, *rC) * *rE : divide(curValor * *rC, *rE);
}

QString Resolve_Codigo_Produto(const QString& strCodigo, const QString& strFornecedor,
                               bool blnUsaRefFornecedor) {
    const QString semBloqueio = ConnEmpresa.dialecto().semBloqueio();
    QString candidato;
    // The supplier-reference path runs only when a non-blank supplier is given and the flag is
    // set. An unknown reference leaves candidato empty.
    if (!strFornecedor.trimmed().isEmpty() && blnUsaRefFornecedor) {
        if (auto v = ConnEmpresa.escalar("SELECT Produto FROM ProdutosOutrosDados" + semBloqueio +
                                             " WHERE Fornecedor = ? AND RefProduto = ?",
                                         {strFornecedor, strCodigo}))
            candidato = v->toString();
    } else {
        QList<db::ParamProc> ps = {
            {"RETURN_VALUE", QVariant(), db::Direcao::Retorno, db::TipoCampo::Inteiro, 0},
            {"@Produto", strCodigo, db::Direcao::EntradaSaida, db::TipoCampo::Texto, 15},
        };
        // Without the conversion the code is looked up as typed.
        candidato = ConnEmpresa.chamarProcedimento("ConverteCodigoProduto", ps) ? ps[1].valor.toString() : strCodigo;
    }

    // When the candidate is not an existing product code, the typed code, not the candidate, is
    // looked up as a barcode. When neither matches, the candidate is returned as it is, possibly
    // empty.
    if (!ConnEmpresa.escalar("SELECT Codigo FROM Produtos" + semBloqueio + " WHERE Codigo = ?",
                             {candidato})) {
        if (auto v = ConnEmpresa.escalar("SELECT ProdutoBase FROM ProdutosCodigosBarras" + semBloqueio +
                                             " WHERE CodigoBarras = ?",
                                         {strCodigo}))
            candidato = v->toString();
    }
    return candidato;
}
