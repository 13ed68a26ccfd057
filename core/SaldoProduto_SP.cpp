#include "core/SaldoProduto_SP.h"

#include "core/Erros.h"
#include "core/SaldoProdutoChamada.h"
#include "core/Sessao.h"
#include "core/ValorMoeda.h"

using namespace SaldoProdutoDef;

namespace SaldoProdutoChamada {

namespace {
bool preenchido(const QString& s) { return !s.trimmed().isEmpty(); }
} // namespace

Chamada montar(const Valores& v, bool blnVariantesVazias) {
    const bool arm = preenchido(v[Armazem]), loc = preenchido(v[Localizacao]), lote = preenchido(v[Lote]);
    bool variante = false;
    for (int f = Estacao; f <= Fornece; ++f) variante = variante || preenchido(v[f]);

    // Later rules replace the choice of earlier ones.
    QString nome;
    if (variante) {
        nome = "SaldoProduto";
    } else {
        if (arm) nome = "SaldoProduto_ProArm";
        if (arm && loc) nome = "SaldoProduto_ProArmLoc";
        if (arm && loc && lote) nome = "SaldoProduto_ProArmLocLote";
        if (lote && !arm && !loc) nome = "SaldoProduto_ProLote";
        if (arm && loc && lote && preenchido(v[DataFabrico]) && preenchido(v[DataValidade]))
            nome = "SaldoProduto_ProArmLocLote_DtFabricoValidade";
        if (!arm && !loc && !lote) nome = "SaldoProduto_Pro";
        if (nome.isEmpty()) nome = "SaldoProduto";
    }
    const DefProcedimento* def = procedimento(nome);

    Chamada c;
    c.procedimento = def->nome;
    c.parametros << db::ParamProc{ParamRetorno, QVariant(), db::Direcao::Retorno, db::TipoCampo::Inteiro, 0};
    for (Filtro f : def->filtros) {
        QString valor = v[f];
        if (def->nome == "SaldoProduto" && f != Produto) {
            // "%" stands for any value of a dimension left blank.
            QString omissao = (f >= Estacao && blnVariantesVazias) ? QString("") : QString("%");
            if (!preenchido(valor)) valor = omissao;
        }
        const DefParametro& p = parametro(f);
        c.parametros << db::ParamProc{p.nome, valor, db::Direcao::Entrada, db::TipoCampo::Texto, p.tamanho};
    }
    c.parametros << db::ParamProc{ParamExistencia, QVariant::fromValue<qint16>(0), db::Direcao::EntradaSaida,
                                  db::TipoCampo::Moeda, 0};
    return c;
}

} // namespace SaldoProdutoChamada

namespace {

// The error number under which the suite's data access reported a failure of
// this kind, so that the error reporter shows its usual text.
int32_t numeroErro(const db::Erro& e) {
    switch (e.tipo) {
    case db::TipoErro::LoginRecusado: return -2147217843;
    case db::TipoErro::TempoEsgotado: return -2147217871;
    case db::TipoErro::ObjetoInexistente: return e.nativo == 208 ? -2147217865 : -2147217900;
    case db::TipoErro::Sintaxe:
    case db::TipoErro::ChaveDuplicada:
    case db::TipoErro::Restricao:
    case db::TipoErro::Outro: return -2147217900;
    default: return -2147467259;
    }
}

std::optional<Moeda> falha(int32_t numero, const QString& descricao) {
    QString d = descricao, caption = "SP Saldo do Produto", opcao = "SP Saldo do Produto";
    PesquisaTabelas::Erros(numero, d, caption, opcao);
    return std::nullopt;
}

// The main connection, opened with the session's values when it is closed.
bool ligacaoPrincipal(db::Erro& erro) {
    if (ConnEmpresa.aberta()) return true;
    if (strSessaoServidor.trimmed().isEmpty()) {
        erro = db::Erro{db::TipoErro::LigacaoPerdida, 0, {}, "A ligação à base de dados não está aberta."};
        return false;
    }
    db::ParamLigacao p;
    p.servidor = strSessaoServidor;
    p.baseDados = "Quorvant" + strSessaoEmpresa;
    p.login = strSessaoLogin;
    p.password = strSessaoPassword;
    p.autenticacao = strSessaoTipoAutentica.trimmed().isEmpty() ? QString("SQL") : strSessaoTipoAutentica;
    if (ConnEmpresa.abrir(p)) return true;
    erro = ConnEmpresa.lastError();
    return false;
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
        db::Erro e;
        if (!ligacaoPrincipal(e)) return falha(3709, e.mensagem);
        Connecxao = ConnEmpresa;
    }

    SaldoProdutoChamada::Chamada c = SaldoProdutoChamada::montar(
        {strProduto, strArmazem, strLocalizacao, strLote, strEstacao, strSexo, strReferencia, strModelo, strCor,
         strTamanho, strComprimento, strFornece, strDataFabrico, strDataValidade},
        blnVariantesVazias);
    if (!Connecxao.chamarProcedimento(c.procedimento, c.parametros))
        return falha(numeroErro(Connecxao.lastError()), Connecxao.lastError().mensagem);

    QVariant existencia;
    for (const db::ParamProc& p : c.parametros)
        if (p.nome.compare(SaldoProdutoDef::ParamExistencia, Qt::CaseInsensitive) == 0) existencia = p.valor;
    if (!existencia.isValid() || existencia.isNull()) return falha(94, "Utilização inválida de Null");
    std::optional<Moeda> r = valorMoeda(existencia);
    if (!r) return falha(13, "Tipos incompatíveis");
    return r;
}
