/*
 * Opens db::Ligacao connections from credentials. Abre_Connexao deciphers a stored password when
 * one is given, replaces the caller's connection with a fresh object, defaults the authentication
 * type and hands everything to the shared helper abrir. Abre_Connexao_Local does the same with the
 * session's globals, on the company database name with a fixed prefix. Failures fill a db::Erro,
 * which goes to reportarErroDb unless messages are inhibited. Fecha_Conneccao and Testa_Connection
 * close and probe a connection.
 */
#include "core/KilmoLigacao.h"

#include "core/ErroAdo.h"
#include "core/KilmoLigacaoComum.h"
#include "core/Sessao.h"
#include "crypto/clsEncripta.h"

#include <optional>

namespace Kilmo {

namespace {

// Deciphers with the servers' key in slot 0. An empty optional means the envelope could not be
// deciphered, which the caller turns into a refused login.
std::optional<QString> desencriptar(const QString& envelope) {
    clsEncripta porta;
    return porta.Desencripta(0, clsEncripta::ChaveServidores(), envelope);
}

// Opens a fresh connection with the given credentials. The authentication
// type is compared upper-cased as given: only "SQL" and "WIN" are types.
bool abrir(db::Ligacao& lig, const QString& servidor, const QString& base, const QString& login,
           const QString& password, const QString& tipo, int16_t tempoComando, int16_t tempoLigacao,
           db::Erro& erro) {
    const QString t = tipo.toUpper();
    // Only the upper-cased copy is compared, so "sql" or "Win" pass, but the message quotes the
    // type as typed. Any other type fails before the connection is touched.
    if (t != "SQL" && t != "WIN") {
        erro = db::Erro();
        erro.tipo = db::TipoErro::ServidorInvalido;
        erro.mensagem = QString("O tipo de autenticação \"%1\" não é válido (SQL ou WIN).").arg(tipo);
        return false;
    }
    db::ParamLigacao p;
    p.servidor = servidor;
    p.baseDados = base;
    // For "WIN" the login is dropped; only "SQL" sends it.
    p.login = t == "SQL" ? login : QString();
    p.password = password;
    p.autenticacao = t;
    p.tempoLigacao = tempoLigacao;
    p.tempoComando = tempoComando;
    if (lig.abrir(p)) return true;
    // The connection's own last error is copied out so the caller can report it.
    erro = lig.lastError();
    return false;
}

// Closes an open connection first, then assigns a default-constructed object, so the caller's
// variable no longer holds the old one.
void novaLigacao(db::Ligacao& lig) {
    if (lig.aberta()) lig.fechar();
    lig = db::Ligacao();
}

} // namespace

bool Abre_Connexao(db::Ligacao& Connecxao, const QString& strServer, const QString& strEmpresa,
                   const QString& strLogin, QString& strPasswordDesencriptada,
                   const QString& strPasswordEncriptada, QString& strTipoAutentica, int16_t intCommandTimeOut,
                   int16_t intConnectionTimeOut, bool blnInibirMensagemERRO) {
    // A blank server answers false at once, with no message, and leaves the connection as it was.
    if (strServer.trimmed().isEmpty()) return false;
    db::Erro erro;
    // Reports the failure (unless inhibited) naming server/company, and always answers false so
    // that each failure path can simply return it.
    const auto falhou = [&] {
        if (!blnInibirMensagemERRO)
            reportarErroDb(erro, "Ligação à Base de Dados (" + strServer + "/" + strEmpresa + ")",
                           "Abrir Ligação");
        return false;
    };
    // Only a non-blank enciphered password overwrites strPasswordDesencriptada; otherwise the
    // plain password the caller passed is used as is.
    if (!strPasswordEncriptada.trimmed().isEmpty()) {
        const std::optional<QString> plana = desencriptar(strPasswordEncriptada);
        if (!plana) {
            // Refused like a wrong password, before anything is touched: the
            // caller's connection, password and authentication type stay as they were.
            erro.tipo = db::TipoErro::LoginRecusado;
            erro.mensagem =
                QString("A password guardada do utilizador '%1' não pode ser decifrada.").arg(strLogin);
            return falhou();
        }
        strPasswordDesencriptada = *plana;
    }
    novaLigacao(Connecxao);
    // The caller's own variable receives "SQL", so later calls see the default too.
    if (strTipoAutentica.trimmed().isEmpty()) strTipoAutentica = "SQL";
    if (abrir(Connecxao, strServer, strEmpresa, strLogin, strPasswordDesencriptada, strTipoAutentica,
              intCommandTimeOut, intConnectionTimeOut, erro))
        return true;
    return falhou();
}

bool Abre_Connexao_Local(db::Ligacao& Connecxao, int16_t intCommandTimeOut, int16_t intConnectionTimeOut,
                         bool blnInibirMensagemERRO, bool /*blnComPooling*/) {
    novaLigacao(Connecxao);
    db::Erro erro;
    // The database name is the session company behind a fixed prefix: session company "X01" gives
    // "QuorvantX01".
    if (abrir(Connecxao, strSessaoServidor, "Quorvant" + strSessaoEmpresa, strSessaoLogin, strSessaoPassword,
              strSessaoTipoAutentica, intCommandTimeOut, intConnectionTimeOut, erro))
        return true;
    // The pointer is restored before any message, so the busy pointer does not stay over the error
    // box; this also runs when the message is inhibited.
    detalhe::ponteiroNormal();
    if (!blnInibirMensagemERRO)
        reportarErroDb(erro, "Ligação à Base de Dados (" + strSessaoServidor + ")", "Abrir Ligação");
    return false;
}

void Fecha_Conneccao(db::Ligacao& Conn) {
    Conn.fechar();
    Conn = db::Ligacao();
}

bool Testa_Connection(db::Ligacao& Conn) {
    if (!Conn.aberta()) return false;
    // Selects the dialect's current-time expression, so the probe suits whichever server is behind
    // the connection; only whether a value came back matters.
    return Conn.escalar("SELECT " + Conn.dialecto().agora()).has_value();
}

} // namespace Kilmo
