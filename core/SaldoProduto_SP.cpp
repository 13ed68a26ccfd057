/*
 * Chooses the balance procedure that fits the filled filters and calls it on the caller's
 * connection, or on the main one when that is closed. montar picks the procedure and lays out
 * RETURN_VALUE, the procedure's filters and the in-out @Existencia, in that order.
 * SaldoProduto_SP_cur then reads the quantity from @Existencia and reports any failure before
 * answering nothing.
 */
#include "core/SaldoProduto_SP.h"

#include "core/ErroAdo.h"
#include "core/KilmoLigacao.h"
#include "core/SaldoProdutoChamada.h"
#include "core/Sessao.h"
#include "core/ValorMoeda.h"

#include <algorithm>

using namespace SaldoProdutoDef;

namespace SaldoProdutoChamada {

namespace {
// Blank means empty or spaces only; a tab or any other character counts as filled.
bool preenchido(const QString& s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c != u' '; });
}
} // namespace

Chamada montar(const Valores& v, bool blnVariantesVazias) {
    const bool arm = preenchido(v[Armazem]), loc = preenchido(v[Localizacao]), lote = preenchido(v[Lote]);
    bool variante = false;
    // Any of the eight variant dimensions, season to supplier, sends the call to the general
    // procedure.
    for (int f = Estacao; f <= Fornece; ++f)
        variante = variante || preenchido(v[f]);

    // Later rules replace the choice of earlier ones.
    Procedimento proc = Nenhum;
    if (variante) {
        proc = Geral;
    } else {
        // For warehouse and lot without location, this rule picks ProArm, the location rules need
        // a location and the lot-only rule needs no warehouse, so ProArm stays; a location alone
        // meets no rule and falls to Geral, and dates count only with warehouse, location and lot
        // all filled.
        if (arm) proc = ProArm;
        if (arm && loc) proc = ProArmLoc;
        if (arm && loc && lote) proc = ProArmLocLote;
        if (lote && !arm && !loc) proc = ProLote;
        if (arm && loc && lote && preenchido(v[DataFabrico]) && preenchido(v[DataValidade]))
            proc = ProArmLocLoteDatas;
        if (!arm && !loc && !lote) proc = Pro;
        if (proc == Nenhum) proc = Geral;
    }
    const DefProcedimento& def = procedimentos()[proc];

    Chamada c;
    c.procedimento = def.nome;
    c.parametros.reserve(def.filtros.size() + 2);
    c.parametros << db::ParamProc{ParamRetorno, QVariant(), db::Direcao::Retorno, db::TipoCampo::Inteiro, 0};
    for (Filtro f : def.filtros) {
        static const QString qualquer = QStringLiteral("%"), vazio = QStringLiteral("");
        const QString* valor = &v[f];
        // "%" stands for any value of a dimension left blank.
        if (proc == Geral && f != Produto && !preenchido(*valor))
            valor = (f >= Estacao && blnVariantesVazias) ? &vazio : &qualquer;
        const DefParametro& p = parametro(f);
        c.parametros.emplaceBack(p.nome, *valor, db::Direcao::Entrada, db::TipoCampo::Texto, p.tamanho);
    }
    // Last, so its value is read back from parametros.last() after the call.
    c.parametros << db::ParamProc{ParamExistencia, QVariant::fromValue<qint16>(0), db::Direcao::EntradaSaida,
                                  db::TipoCampo::Moeda, 0};
    return c;
}

} // namespace SaldoProdutoChamada

namespace {

const QString Caption = QStringLiteral("SP Saldo do Produto");

std::optional<Moeda> falha(int32_t numero, const QString& descricao) {
    reportarErro(numero, descricao, Caption, Caption);
    return std::nullopt;
}

std::optional<Moeda> falha(const db::Erro& erro) {
    reportarErroDb(erro, Caption, Caption);
    return std::nullopt;
}

} // namespace

std::optional<Moeda> SaldoProduto_SP_cur(const QString& strProduto, const QString& strArmazem,
                                         const QString& strLocalizacao, const QString& strLote,
                                         const QString& strEstacao, const QString& strSexo,
                                         const QString& strReferencia, const QString& strModelo,
                                         const QString& strCor, const QString& strTamanho,
                                         const QString& strComprimento, const QString& strFornece,
                                         const QString& strDataFabrico, const QString& strDataValidade,
                                         db::Ligacao& Connecxao, bool blnVariantesVazias) {
    if (!Connecxao.aberta()) {
        // The main connection, opened with the session's values when it is closed.
        if (!ConnEmpresa.aberta() && !Kilmo::Abre_Connexao_Local(ConnEmpresa, 120, 60, true))
            return falha(ConnEmpresa.lastError());
        Connecxao = ConnEmpresa;
    }

    SaldoProdutoChamada::Chamada c = SaldoProdutoChamada::montar(
        {strProduto, strArmazem, strLocalizacao, strLote, strEstacao, strSexo, strReferencia, strModelo,
         strCor, strTamanho, strComprimento, strFornece, strDataFabrico, strDataValidade},
        blnVariantesVazias);
    if (!Connecxao.chamarProcedimento(c.procedimento, c.parametros)) return falha(Connecxao.lastError());

    const QVariant& existencia = c.parametros.last().valor; // @Existencia
    // A NULL quantity, or one that does not convert to money, is reported with the numbers 94 or
    // 13 and their texts rather than read as 0.
    if (!existencia.isValid() || existencia.isNull()) return falha(94, "Utilização inválida de Null");
    std::optional<Moeda> r = valorMoeda(existencia);
    if (!r) return falha(13, "Tipos incompatíveis");
    return r;
}
