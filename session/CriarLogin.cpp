/*
 * Creates a server login with the server administrator role, and makes sure the administrator
 * login exists at login time. Cria_Login_SQL opens its own connection to master on the session's
 * server and reads the server's product version. It then picks the statement through versaoMaior
 * and instrucaoCriacao. On an embedded server it asks that server's catalogue directly instead.
 * garantirAdministrador calls Cria_Login_SQL only when the login is missing, then sets the working
 * password on a second connection of its own.
 */
#include "session/CriarLogin.h"

#include "core/CaixaMensagem.h"
#include "core/ErroAdo.h"
#include "core/KilmoLigacao.h"
#include "core/KilmoServidor.h"
#include "core/Sessao.h"
#include "session/Segredos.h"
#include "session/Versoes.h"

namespace modSQL2005 {

// Takes the digits before the first full stop: "10.50.1600.1" gives 10, "Express" gives none, and
// "x.1" gives 0 rather than none.
std::optional<int> versaoMaior(const QString& productVersion) {
    const qsizetype ponto = productVersion.indexOf('.');
    if (ponto < 0) return std::nullopt;
    bool ok = false;
    const int v = productVersion.left(ponto).trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::optional<int>(0);
}

QString instrucaoCriacao(int maior, const QString& login, const QString& password, const db::Dialecto& d) {
    // Version 9 and later take the login quoted and the password as an escaped literal; older
    // servers take both as bound parameters, in the order login, password.
    if (maior > 8)
        return "CREATE LOGIN " + d.citar(login) + " WITH PASSWORD = N" + d.literal(password) +
               ", CHECK_POLICY = OFF";
    return "EXEC sp_addlogin ?, ?";
}

bool Cria_Login_SQL(const QString& strLogin, const QString& strPassword, int32_t& lngErroNumero,
                    QString& strErroDescricao) {
    db::Ligacao lig;
    QString password = strSessaoPassword, tipo = strSessaoTipoAutentica;
    if (!Kilmo::Abre_Connexao(lig, strSessaoServidor, "master", strSessaoLogin, password, QString(), tipo,
                              120, 60, false))
        return false;
    // Each failure after the connection opened goes through here: it sets both outputs from the
    // error, closes the connection and returns false.
    const auto falhou = [&](const db::Erro& e) {
        lngErroNumero = numeroErroAdo(e);
        strErroDescricao = e.mensagem;
        Kilmo::Fecha_Conneccao(lig);
        return false;
    };
    if (lig.motor() == db::Motor::Embutido) {
        // The catalogue has no roles: its administrator's login is what may
        // open it, and that is how this call got here.
        db::Erro e;
        if (!db::Embutido::criarLogin(strSessaoServidor, strLogin, strPassword, "SQL", &e)) return falhou(e);
        Kilmo::Fecha_Conneccao(lig);
        return true;
    }
    QString versao;
    {
        db::Recordset rs = lig.abrirRs("EXEC xp_msver ?", {QString("productversion")});
        // The error comes from the recordset when it opened, otherwise from the connection.
        if (!rs.aberto() || !rs.erro().ok()) return falhou(rs.aberto() ? rs.erro() : lig.lastError());
        // An empty answer leaves the version text empty, which versaoMaior turns into none and so
        // into the failure below.
        if (!rs.eof()) versao = rs.texto("Character_Value");
    }
    const auto maior = versaoMaior(versao);
    if (!maior) {
        db::Erro e;
        e.tipo = db::TipoErro::Outro;
        e.mensagem = QString::fromUtf8("Não foi possível saber a versão do servidor ('%1').").arg(versao);
        // The number is set to 5 after the call, replacing the one it took from the error.
        falhou(e);
        lngErroNumero = 5;
        return false;
    }
    const QString criar = instrucaoCriacao(*maior, strLogin, strPassword, lig.dialecto());
    // The statement from instrucaoCriacao has its values inlined on version 9 and later, so only
    // older servers get them bound here.
    const bool criou = *maior > 8 ? lig.executar(criar) : lig.executar(criar, {strLogin, strPassword});
    if (!criou || !lig.executar("EXEC sp_addsrvrolemember ?, 'sysadmin'", {strLogin}))
        return falhou(lig.lastError());
    Kilmo::Fecha_Conneccao(lig);
    return true;
}

void garantirAdministrador(const QString& loginDigitado) {
    // Both names are compared in upper case, and the typed login is trimmed, so " supervisor" also
    // matches.
    if (Programa::nome().toUpper() != "WQUORVANT" || loginDigitado.trimmed().toUpper() != "SUPERVISOR")
        return;
    Ampulheta ampulheta;
    if (Kilmo::Ver_se_Existe_Login(strSessaoServidor, strSessaoPassword, "SUPERVISOR")) return;
    // Cria_Login_SQL opens a connection of its own; this one is kept for the password change that
    // follows.
    db::Ligacao servidor;
    QString password = strSessaoPassword, tipo = strSessaoTipoAutentica;
    if (!Kilmo::Abre_Connexao(servidor, strSessaoServidor, "MASTER", strSessaoLogin, password, QString(),
                              tipo, 15, 10, false))
        return;
    int32_t numero = 0;
    QString descricao;
    if (Cria_Login_SQL("SUPERVISOR", Segredos::ler("PasswordInicialSupervisor", "8071@qzwm"), numero,
                       descricao)) {
        CaixaMensagem::mostrar("Foi criado o Utilizador SUPERVISOR no SQL.", "informacao");
        const QString nova = Segredos::ler("PasswordSupervisor", "Drelvimota");
        // The result of either password change is not checked; the connection is closed in either
        // case.
        if (servidor.motor() == db::Motor::Embutido)
            db::Embutido::mudarPassword(strSessaoServidor, "Supervisor", nova);
        else
            static_cast<void>(
                servidor.executar("EXEC sp_password NULL, ?, ?", {nova, QString("Supervisor")}));
    }
    Kilmo::Fecha_Conneccao(servidor);
}

} // namespace modSQL2005
