#include "core/ProcedimentosEmbutidos.h"

#include "core/ProcedimentosEmbutidosComum.h"

namespace ProcedimentosEmbutidos {

namespace detalhe {

namespace {
// The same name, told at once when both are the one static text the callers share.
bool mesmoTexto(const QString& a, const QString& b) {
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}
} // namespace

bool parametros(const QString& procedimento, QList<db::ParamProc>& params, const QStringList& nomes,
                QList<db::ParamProc*>& saida, db::Erro& erro) {
    saida = QList<db::ParamProc*>(nomes.size(), nullptr);
    qsizetype posicao = 0;
    for (db::ParamProc& p : params) {
        if (p.direcao == db::Direcao::Retorno ||
            (p.nome.size() == 12 && p.nome.compare("RETURN_VALUE", Qt::CaseInsensitive) == 0)) {
            p.valor = 0;
            continue;
        }
        // Callers mostly pass the parameters in the declared order and spelling; any order and case will do.
        qsizetype i = posicao < nomes.size() && mesmoTexto(nomes[posicao], p.nome) ? posicao : nomes.indexOf(p.nome);
        ++posicao;
        for (qsizetype k = 0; k < nomes.size() && i < 0; ++k)
            if (nomes[k].compare(p.nome.trimmed(), Qt::CaseInsensitive) == 0) i = k;
        if (i < 0) {
            erro =
                db::Erro{db::TipoErro::Outro,
                         8145,
                         {},
                         QString("'%1' não é um parâmetro do procedimento '%2'.").arg(p.nome, procedimento)};
            return false;
        }
        saida[i] = &p;
    }
    for (qsizetype k = 0; k < nomes.size(); ++k) {
        if (saida[k]) continue;
        erro = db::Erro{db::TipoErro::Outro,
                        201,
                        {},
                        QString("O procedimento '%1' espera o parâmetro '%2', que não foi fornecido.")
                            .arg(procedimento, nomes[k])};
        return false;
    }
    return true;
}

} // namespace detalhe

namespace {

// Leaves in @Produto the product code that the code received stands for: the
// product itself, the product of a barcode or of a supplier's reference;
// otherwise the code as it came, which is no product code.
bool ConverteCodigoProduto(db::Ligacao& lig, QList<db::ParamProc>& params, db::Recordset*, db::Erro& erro) {
    QList<db::ParamProc*> ps;
    if (!detalhe::parametros("ConverteCodigoProduto", params, {"@Produto"}, ps, erro)) return false;
    const QString codigo = ps[0]->valor.toString();
    static const char* const consultas[] = {
        "SELECT Codigo FROM Produtos WHERE Codigo = ?",
        "SELECT ProdutoBase FROM ProdutosCodigosBarras WHERE CodigoBarras = ? ORDER BY NumRegisto",
        "SELECT Produto FROM ProdutosOutrosDados WHERE RefProduto = ? ORDER BY NumRegisto",
    };
    for (const char* sql : consultas) {
        std::optional<QVariant> v = lig.escalar(QString::fromLatin1(sql), {codigo});
        if (!v && !lig.lastError().ok()) {
            erro = lig.lastError();
            return false;
        }
        if (v && !v->toString().isEmpty()) {
            ps[0]->valor = v->toString();
            return true;
        }
    }
    return true;
}

} // namespace

void registar() {
    for (const SaldoProdutoDef::DefProcedimento& def : SaldoProdutoDef::procedimentos())
        db::registarProcedimento(def.nome, detalhe::saldo(def));
    db::registarProcedimento("ConverteCodigoProduto", ConverteCodigoProduto);
}

} // namespace ProcedimentosEmbutidos
