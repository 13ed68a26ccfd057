/*
 * Checks one line of a document against the company database and returns the first problem found,
 * as text. The product row is read first, and its Lote, Referencia and CtrlExistencia flags decide
 * which later steps run. The later steps cover warehouse and location, the lot, the reference
 * dimensions, the client or supplier, and finally the stock balances. Each code lookup goes
 * through `existe`, which reads ConnEmpresa with the dialect's no-lock hint and a one-row limit. A
 * failed read at any step ends the check with the same "could not check" text, so a failed read
 * never lets a line pass.
 */
#include "rules/VerificacaoLinha.h"

#include "core/SaldoProduto_SP.h"
#include "core/Sessao.h"
#include "rules/ControloLeitura.h"

namespace {

// A problem of the line, or the failure that kept it from being checked.
struct Verificacao {
    QString problema;
    bool falhou = false;
};

// Whether the table has a row with the code (and the product, for lots);
// nothing when the read failed (reported).
std::optional<bool> existe(const QString& tabela, const QString& codigo, const QString& produto = QString()) {
    db::Ligacao& lig = ConnEmpresa;
    QString sql = "SELECT Codigo FROM " + tabela + lig.dialecto().semBloqueio() + " WHERE ";
    QVariantList params;
    // Only a null product (the default) leaves the product filter out; an empty but non-null
    // product still adds "Produto = ?".
    if (!produto.isNull()) {
        sql += QStringLiteral("Produto = ? AND ");
        params << produto;
    }
    sql += QStringLiteral("Codigo = ?");
    params << codigo;
    // A one-row limit is enough because only the presence of a row matters.
    Regras::Leitura l(lig, lig.dialecto().limitar(sql, 1), params);
    if (l.falhou()) {
        Regras::reportar(QStringLiteral("Verificação da Linha"), QStringLiteral("Ler ") + tabela, l.erro());
        return std::nullopt;
    }
    return l.temLinha();
}

} // namespace

namespace Kilmo {

QString VerificarRegistos_str(const QString& strProduto, const QString& strArmazem, const QString& strLocalizacao,
                              const QString& strLote, const QString& strCliFor, const QString& strTerceiro,
                              const QString& strEstacao, const QString& strSexo, const QString& strReferencia,
                              const QString& strModelo, const QString& strCor, const QString& strTamanho,
                              const QString& strComprimento, const QString& strFornece, bool blnControlaExistencia) {
    // The one answer for every failed read, whatever table it was.
    const QString falha = QStringLiteral("Não foi possível verificar a linha do produto ") + strProduto;
    db::Ligacao& lig = ConnEmpresa;
    bool porLote = false, porReferencia = false, controlaStock = false;
    QString descricao;
    {
        Regras::Leitura l(lig,
                          "SELECT Lote, Referencia, Descricao, CtrlExistencia FROM Produtos" +
                              lig.dialecto().semBloqueio() + " WHERE Codigo = ?",
                          {strProduto});
        if (l.falhou()) {
            Regras::reportar(QStringLiteral("Verificação da Linha"), QStringLiteral("Ler Produtos"), l.erro());
            return falha;
        }
        // The code is appended with no separator: for a missing product "P1" this gives "Produto
        // Inexistente (Campo Vazio)P1".
        if (!l.temLinha()) return QStringLiteral("Produto Inexistente (Campo Vazio)") + strProduto;
        // A flag counts as set only when its column reads exactly 1.
        porLote = l.inteiro(QStringLiteral("Lote")) == 1;
        porReferencia = l.inteiro(QStringLiteral("Referencia")) == 1;
        controlaStock = l.inteiro(QStringLiteral("CtrlExistencia")) == 1;
        descricao = l.texto(QStringLiteral("Descricao"));
    }

    // Each code test, in order: the table, the code and the text when it is missing.
    struct Teste {
        QString tabela, codigo, texto;
    };
    // Warehouse and location are always looked up, even when blank, so a blank code passes only if
    // the table has a row with that code.
    QList<Teste> testes{{QStringLiteral("Armazens"), strArmazem, QStringLiteral("Armazem Inexistente - Produto ")},
                        {QStringLiteral("Localizacao"), strLocalizacao,
                         QStringLiteral("Localização Inexistente - Produto ")}};
    // Runs the tests in order and stops at the first problem. A failed read gives `falha`, a
    // missing row gives the test's text plus the product code, and nullopt means every test
    // passed.
    const auto correr = [&](const QList<Teste>& lista) -> std::optional<QString> {
        for (const Teste& t : lista) {
            const std::optional<bool> e = existe(t.tabela, t.codigo);
            if (!e) return falha;
            if (!*e) return t.texto + strProduto;
        }
        return std::nullopt;
    };
    if (auto p = correr(testes)) return *p;

    // A blank lot (after trimming) is refused without reading. The lookup matches both code and
    // product, so the same lot code belonging to another product does not count.
    if (porLote) {
        if (strLote.trimmed().isEmpty()) return QStringLiteral("Não definiu o Lote do produto ") + strProduto;
        const std::optional<bool> e = existe(QStringLiteral("TabLotes"), strLote, strProduto);
        if (!e) return falha;
        if (!*e) return QStringLiteral("Lote Inexistente - Produto ") + strProduto;
    }

    if (porReferencia) {
        // The reference is refused only when all seven of these are blank. The colour is not among
        // them, so a line with only a colour filled in is refused here.
        if (strEstacao.trimmed().isEmpty() && strSexo.trimmed().isEmpty() && strReferencia.trimmed().isEmpty() &&
            strModelo.trimmed().isEmpty() && strTamanho.trimmed().isEmpty() && strComprimento.trimmed().isEmpty() &&
            strFornece.trimmed().isEmpty())
            return QStringLiteral("Não definiu a Referência - produto ") + strProduto;
        // Only the filled dimensions are looked up. Fornece is appended after them in every case,
        // so the reference's supplier is checked even when blank: with only a season given,
        // TabEstacao is read and then Fornece with "".
        QList<Teste> dimensoes;
        for (const Teste& t : {Teste{QStringLiteral("TabEstacao"), strEstacao, QStringLiteral("Estação Inexistente - Produto ")},
                               Teste{QStringLiteral("TabSexo"), strSexo, QStringLiteral("Sexo Inexistente - Produto ")},
                               Teste{QStringLiteral("Referencias"), strReferencia,
                                     QStringLiteral("Referência Inexistente - Produto ")},
                               Teste{QStringLiteral("Modelos"), strModelo, QStringLiteral("Modelo Inexistente - Produto ")},
                               Teste{QStringLiteral("Cores"), strCor, QStringLiteral("Cor Inexistente - Produto ")},
                               Teste{QStringLiteral("Tamanhos"), strTamanho, QStringLiteral("Tamanho Inexistente - Produto ")},
                               Teste{QStringLiteral("Comprimentos"), strComprimento,
                                     QStringLiteral("Comprimento Inexistente - Produto ")}})
            if (!t.codigo.trimmed().isEmpty()) dimensoes << t;
        dimensoes << Teste{QStringLiteral("Fornece"), strFornece, QStringLiteral("Fornecedor (Ref.) Inexistente - Produto ")};
        if (auto p = correr(dimensoes)) return *p;
    }

    // The third party is checked only when it is filled and strCliFor is "C" or "F" (either case);
    // any other value skips the check.
    if (!strTerceiro.trimmed().isEmpty()) {
        const QString cf = strCliFor.toUpper();
        if (cf == QLatin1String("C") || cf == QLatin1String("F")) {
            const bool cliente = cf == QLatin1String("C");
            const std::optional<bool> e = existe(cliente ? QStringLiteral("Clientes") : QStringLiteral("Fornece"), strTerceiro);
            if (!e) return falha;
            if (!*e)
                return (cliente ? QStringLiteral("Cliente Inexistente ") : QStringLiteral("Fornecedor Inexistente ")) +
                       strTerceiro;
        }
    }

    // Without blnControlaExistencia the line is valid at this point. Otherwise up to three
    // balances are read, each with `v` (empty) for the filters it does not use.
    if (!blnControlaExistencia) return {};
    // The stock message separates its lines with "\r": product, description, warehouse and
    // location, followed by the lot or reference details where they apply.
    const QString base = QStringLiteral("PRODUTO SEM EXISTÊNCIA (") + strProduto + QStringLiteral(")\r") + descricao +
                         QStringLiteral("\r\rArmazém - ") + strArmazem + QStringLiteral("\rLocalização - ") +
                         strLocalizacao;
    const QString v;
    db::Ligacao conn = lig;
    // The balances are read in order: by lot, by reference, then overall when CtrlExistencia is 1.
    // The first failure, or the first balance of zero or below, ends the check.
    if (porLote) {
        const std::optional<Moeda> s =
            SaldoProduto_SP_cur(strProduto, strArmazem, strLocalizacao, strLote, v, v, v, v, v, v, v, v, v, v, conn, false);
        if (!s) return falha;
        // A balance of exactly zero counts as no stock, as does a negative one.
        if (*s <= Moeda()) return base + QStringLiteral("\rLote - ") + strLote;
    }
    if (porReferencia) {
        const std::optional<Moeda> s = SaldoProduto_SP_cur(strProduto, strArmazem, strLocalizacao, v, strEstacao, strSexo,
                                                           strReferencia, strModelo, strCor, strTamanho, strComprimento,
                                                           strFornece, v, v, conn, true);
        if (!s) return falha;
        if (*s <= Moeda())
            return base + QStringLiteral("\rEstação - ") + strEstacao + QStringLiteral("\rSexo - ") + strSexo +
                   QStringLiteral("\rReferência - ") + strReferencia + QStringLiteral("\rModelo - ") + strModelo +
                   QStringLiteral("\rCor - ") + strCor + QStringLiteral("\rTamanho - ") + strTamanho +
                   QStringLiteral("\rComprimento - ") + strComprimento + QStringLiteral("\rFornecedor - ") + strFornece;
    }
    if (controlaStock) {
        const std::optional<Moeda> s =
            SaldoProduto_SP_cur(strProduto, strArmazem, strLocalizacao, v, v, v, v, v, v, v, v, v, v, v, conn, false);
        if (!s) return falha;
        if (*s <= Moeda()) return base;
    }
    return {};
}

} // namespace Kilmo
