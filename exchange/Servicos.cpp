// The services around the exchange's tables: product code translation, the
// company's member row, the state of a received message, the types a client
// refuses and the identity equivalence of a new product.
#include "core/Erros.h"
#include "core/KilmoLigacaoOutras.h"
#include "core/Sessao.h"
#include "exchange/TarvoComNet.h"
#include "platform/db/Db.h"

// The client's own mapping is tried first: the earliest row by NumRegisto for this client and file
// code whose Produto is not empty. When that gives nothing, or only spaces, any row whose Produto
// equals the file code is tried, so a file code that is already a company code maps to itself. A
// failed read is reported through PesquisaTabelas::Erros and ends the lookup.
QString TarvoComNet::ProdutoFicheiro_to_ProdutoGestao_str(const QString& strCodigoCliente,
                                                          const QString& strProdutoFicheiro) {
    // Returns the code read so far, which is empty or blank at both failure points, so the caller
    // gets an unusable code rather than a wrong one.
    const auto falhou = [&](const db::Erro& e, const QString& obtido) {
        QString d = e.mensagem, caption = QStringLiteral("Passagem do Código do Ficheiro para Código da Gestão"),
                opcao = QStringLiteral("Código do Ficheiro");
        PesquisaTabelas::Erros(e.nativo, d, caption, opcao);
        return obtido;
    };
    QString r;
    auto v = ConnEmpresa.escalar(
        ConnEmpresa.dialecto().limitar(QStringLiteral("SELECT Produto FROM TarvoComNetProdutosEquivalencias WHERE "
                                                      "Cliente=? AND ProdutoFicheiro=? AND Produto<>'' ORDER BY NumRegisto"),
                                       1),
        {strCodigoCliente, strProdutoFicheiro});
    // escalar gives no value both for "no row" and for a failed read; only the latter has an error
    // set, and only that is reported.
    if (!v && !ConnEmpresa.lastError().ok()) return falhou(ConnEmpresa.lastError(), r);
    if (v) r = v->toString();
    // A code of spaces alone counts as missing, so it does not stop the fallback lookup.
    if (r.trimmed().isEmpty()) {
        v = ConnEmpresa.escalar(
            ConnEmpresa.dialecto().limitar(
                QStringLiteral("SELECT Produto FROM TarvoComNetProdutosEquivalencias WHERE Produto=? ORDER BY NumRegisto"),
                1),
            {strProdutoFicheiro});
        if (!v && !ConnEmpresa.lastError().ok()) return falhou(ConnEmpresa.lastError(), r);
        if (v) r = v->toString();
    }
    return r;
}

// Only the first config row counts, and only when both its code and tax number are present and the
// code is not blank. The write results are discarded, and a missing ClientesTCN table skips the
// whole step silently.
QVariant TarvoComNet::Actualiza_ClienteTCN_DB() {
    db::Recordset cfg = ConnEmpresa.abrirRs(
        QStringLiteral("SELECT Codigo, Contribuinte FROM TarvoComNet_Config ORDER BY NumRegisto"));
    if (!cfg.aberto() || cfg.eof() || cfg.nulo(0) || cfg.nulo(1)) return {};
    const QString codigo = cfg.texto(0), contribuinte = cfg.texto(1);
    cfg.fechar();
    if (codigo.trimmed().isEmpty()) return {};
    db::Ligacao lig;
    if (!Kilmo::Abre_Conn_TarvoComNet_bln(lig, true)) return {};
    if (lig.existeTabela(QStringLiteral("ClientesTCN"))) {
        const auto n = lig.escalar(QStringLiteral("SELECT NumRegisto FROM ClientesTCN WHERE Codigo=? ORDER BY NumRegisto"),
                                   {codigo});
        // A failed read neither updates nor inserts, so a read error never adds a second row for
        // the same code.
        if (n) {
            (void)lig.atualizarLinha(QStringLiteral("ClientesTCN"), QStringLiteral("NumRegisto"), *n,
                                     {{QStringLiteral("Contribuinte"), contribuinte}});
        } else if (lig.lastError().ok()) {
            (void)lig.inserirLinha(QStringLiteral("ClientesTCN"),
                                   {{QStringLiteral("Codigo"), codigo}, {QStringLiteral("Contribuinte"), contribuinte}});
        }
    }
    lig.fechar();
    return {};
}

// There are three outcomes. Nothing is returned when the connection does not open, when the read
// fails, or when Processada is null; the last two are reported, the null case with number 94. An
// empty text means no row has that NumRegisto. Otherwise the column comes back as text.
std::optional<QString> TarvoComNet::VerSituacao_Ficheiro_str(int32_t lngNumRegisto) {
    db::Ligacao lig;
    if (!Kilmo::Abre_Conn_TarvoComNet_bln(lig, true)) return std::nullopt;
    const auto v = lig.escalar(QStringLiteral("SELECT Processada FROM FicheirosRecebe WHERE NumRegisto=?"),
                               {qint64(lngNumRegisto)});
    // The error is copied before the connection is closed, so the report describes the read
    // itself.
    const db::Erro erro = lig.lastError();
    lig.fechar();
    const auto falhou = [](int32_t numero, QString descricao) -> std::optional<QString> {
        QString caption = QStringLiteral("TarvoComNet"),
                opcao = QStringLiteral("Situação da Mensagem Recebida");
        PesquisaTabelas::Erros(numero, descricao, caption, opcao);
        return std::nullopt;
    };
    if (!v && !erro.ok())
        return falhou(erro.nativo, QStringLiteral("A situação da mensagem recebida n.º %1 não se pôde ler de "
                                                  "FicheirosRecebe:\n%2")
                                       .arg(lngNumRegisto)
                                       .arg(erro.mensagem));
    if (!v) return QString();
    if (!v->isValid() || v->isNull())
        return falhou(
            94, QStringLiteral("A mensagem recebida n.º %1 não tem situação: a coluna Processada da sua "
                               "linha em FicheirosRecebe está vazia (Nulo).")
                    .arg(lngNumRegisto));
    return v->toString();
}

// The result is true only when the count is read and is zero. Example: one row for client C1 and
// type 0002 gives a count of 1, so false; a failed read also gives false.
bool TarvoComNet::VerCliente_Tipo_bln(const QString& strCliente, const QString& strTipoMov) {
    const auto v = ConnEmpresa.escalar(
        QStringLiteral("SELECT COUNT(*) FROM TarvoComNet_ConfigClienteTipos WHERE Cliente=? AND TipoMov=?"),
        {strCliente, strTipoMov});
    return v && v->toLongLong() == 0;
}

// The insert happens only when the first config row's flag is numerically 1 and no equivalence row
// has this Produto yet, whatever its client. The row maps the code to itself with an empty
// Cliente, which the Produto-only fallback lookup of ProdutoFicheiro_to_ProdutoGestao_str can then
// find.
QVariant TarvoComNet::CriaProdutoEquivalencia(const QString& strProduto) {
    const auto cria = ConnEmpresa.escalar(
        QStringLiteral("SELECT CriaEquivalenciaNovosProdutos FROM TarvoComNet_Config ORDER BY NumRegisto"));
    if (!cria || !cria->isValid() || cria->isNull() || cria->toDouble() != 1.0) return {};
    const auto existe = ConnEmpresa.escalar(
        QStringLiteral("SELECT COUNT(*) FROM TarvoComNetProdutosEquivalencias WHERE Produto=?"), {strProduto});
    if (!existe || existe->toLongLong() != 0) return {};
    (void)ConnEmpresa.inserirLinha(QStringLiteral("TarvoComNetProdutosEquivalencias"),
                                   {{QStringLiteral("Produto"), strProduto},
                                    {QStringLiteral("ProdutoFicheiro"), strProduto},
                                    {QStringLiteral("Cliente"), QString("")}});
    return {};
}
