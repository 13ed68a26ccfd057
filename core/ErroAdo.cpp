#include "core/ErroAdo.h"

#include "core/Erros.h"

namespace {

constexpr int32_t FalhaLigacao = -2147467259;         // 80004005
constexpr int32_t LoginInvalido = -2147217843;        // 80040E4D
constexpr int32_t TempoExpirado = -2147217871;        // 80040E31
constexpr int32_t TabelaInexistente = -2147217865;    // 80040E37
constexpr int32_t ErroNoComando = -2147217900;        // 80040E14
constexpr int32_t ConteudoIncompativel = -2147217913; // 80040E07
constexpr int32_t Integridade = -2147217873;          // 80040E2F
constexpr int32_t Truncado = -2147217833;             // 80040E57
constexpr int32_t LigacaoFechada = 3709;
constexpr int32_t DiscoCheio = 61;                     // disk full
constexpr int32_t SemPermissao = 70;                   // permission denied
constexpr int32_t SoLeitura = 3027;                    // database or object is read-only
constexpr int32_t Bloqueado = 3218;                    // currently locked
constexpr int32_t Impasse = 3260;                      // locked by another of this program's connections
constexpr int32_t TransacaoPerdida = -2147168242;      // 8004D00E: the transaction no longer exists
constexpr int32_t NaoSuportado = 3251;

// Server error numbers whose data-access number is not the one of their kind.
struct PorNativo {
    int nativo;
    int32_t numero;
};
constexpr PorNativo porNativo[] = {
    {208, TabelaInexistente},     // invalid object name
    {207, ErroNoComando},         // invalid column name
    {245, ConteudoIncompativel},  // conversion failed
    {241, ConteudoIncompativel},  // date conversion failed
    {242, ConteudoIncompativel},  // date out of range
    {8114, ConteudoIncompativel}, // error converting data type
    {8115, ConteudoIncompativel}, // arithmetic overflow
    {8152, Truncado},             // string or binary data would be truncated
};

struct PorTipo {
    db::TipoErro tipo;
    int32_t numero;
};
constexpr PorTipo porTipo[] = {
    {db::TipoErro::ServidorInvalido, FalhaLigacao},   {db::TipoErro::LoginRecusado, LoginInvalido},
    {db::TipoErro::BaseInexistente, FalhaLigacao},    {db::TipoErro::BaseCorrompida, FalhaLigacao},
    {db::TipoErro::LigacaoPerdida, FalhaLigacao},     {db::TipoErro::TempoEsgotado, TempoExpirado},
    {db::TipoErro::ChaveDuplicada, Integridade},      {db::TipoErro::Restricao, Integridade},
    {db::TipoErro::ObjetoInexistente, ErroNoComando}, {db::TipoErro::Sintaxe, ErroNoComando},
    {db::TipoErro::NaoSuportado, NaoSuportado},       {db::TipoErro::Outro, ErroNoComando},
    {db::TipoErro::DiscoCheio, DiscoCheio},           {db::TipoErro::SemPermissao, SemPermissao},
    {db::TipoErro::SoLeitura, SoLeitura},             {db::TipoErro::Bloqueado, Bloqueado},
    {db::TipoErro::Impasse, Impasse},                 {db::TipoErro::TransacaoPerdida, TransacaoPerdida},
};

// Kinds whose number says more than the server's own error number.
bool tipoProprio(db::TipoErro t) {
    switch (t) {
    case db::TipoErro::LoginRecusado:
    case db::TipoErro::TempoEsgotado:
    case db::TipoErro::DiscoCheio:
    case db::TipoErro::SemPermissao:
    case db::TipoErro::SoLeitura:
    case db::TipoErro::Bloqueado:
    case db::TipoErro::Impasse:
    case db::TipoErro::TransacaoPerdida: return true;
    default: return false;
    }
}

} // namespace

int32_t numeroErroAdo(const db::Erro& erro) {
    if (erro.ok()) return 0;
    // A connection that was never opened (or was closed) is the object's
    // own complaint, not the server's.
    if (erro.tipo == db::TipoErro::LigacaoPerdida && erro.nativo == 0) return LigacaoFechada;
    if (!tipoProprio(erro.tipo))
        for (const PorNativo& p : porNativo)
            if (p.nativo == erro.nativo) return p.numero;
    if (erro.tipo == db::TipoErro::Outro && erro.nativo == 0) return FalhaLigacao;
    for (const PorTipo& p : porTipo)
        if (p.tipo == erro.tipo) return p.numero;
    return FalhaLigacao;
}

void reportarErroDb(const db::Erro& erro, const QString& strCaptionForm, const QString& strOpcao) {
    reportarErro(numeroErroAdo(erro), erro.mensagem, strCaptionForm, strOpcao);
}

void reportarErro(int32_t numero, const QString& descricao, const QString& strCaptionForm,
                  const QString& strOpcao) {
    QString d = descricao, c = strCaptionForm, o = strOpcao;
    PesquisaTabelas::Erros(numero, d, c, o);
}
