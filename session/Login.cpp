/*
 * Signs a user into the session's company. confirmar opens a new main connection with the given
 * login. It creates the support or supervisor user row when missing, maps the login to a user code
 * and may stop to demand a new password. It then opens two more connections, installs the user's
 * lookup rights, loads the parameters and checks the right to this program. mudarPassword changes
 * the password on the server, or on the embedded engine, and then in table Utilizador, clearing
 * the flag that demands a change.
 */
#include "session/Login.h"
#include "session/CriarLogin.h"

#include "core/CaixaMensagem.h"
#include "core/EDivPassword.h"
#include "core/ErroAdo.h"
#include "core/KilmoConsultas.h"
#include "core/KilmoLigacao.h"
#include "core/Sessao.h"
#include "lookups/KilmoTipoMov.h"
#include "session/Acessos.h"
#include "session/Ganchos.h"
#include "session/Parametros.h"
#include "session/Segredos.h"
#include "session/Versoes.h"

namespace Login {

QString passwordSuporte() { return Segredos::ler("PasswordSuporte", "TIRVANOGULEPASKEMB"); }

void fecharLigacoes() {
    Kilmo::Fecha_Conneccao(ConnEmpresa);
    Kilmo::Fecha_Conneccao(ConnContabilidade);
    Kilmo::Fecha_Conneccao(ConnEmpresa2);
    Kilmo::Fecha_Conneccao(ConnEmpresa3);
}

// Only a stored value of 1 demands a change. A missing user or an empty value reads as 0.
bool exigeNovaPassword(const QString& codigo) {
    return Procura_Campo("Utilizador", "AlteraPassWord", "Codigo", codigo, QString(), ConnEmpresa).toDouble() == 1;
}

bool direitoAoPrograma(const QString& codigo) {
    // Codes "00" and "01" are the ones confirmar creates for TARVO and Supervisor, and they always
    // pass.
    if (codigo == "00" || codigo == "01") return true;
    QString contador;
    const QString programa = Programa::nome();
    // With no access rows for this user and program, all of them are created. A failure there is
    // reported, but the check below still runs.
    if (Kilmo::ContaRegistos_lng("acessos", contador, " and utilizador = ? and chave = ?", &ConnEmpresa, QString(),
                                 false, {codigo, programa}) == 0 &&
        !Acessos::CriaTodososAcessos(codigo, 1))
        reportarErroDb(ConnEmpresa.lastError(), "Acessos", "Criar Acessos");
    if (Acessos::CheckUtilizApp(codigo)) return true;
    CaixaMensagem::mostrar("Acesso Negado ao Programa " + programa, "critico");
    return false;
}

namespace {

// Connects to database "Quorvant" plus the session's company code, on the session's server, with
// the session's authentication type.
bool abrir(db::Ligacao& lig, const QString& login, const QString& password, int16_t tempoComando,
           int16_t tempoLigacao, bool silencioso) {
    QString pw = password, tipo = strSessaoTipoAutentica;
    return Kilmo::Abre_Connexao(lig, strSessaoServidor, "Quorvant" + strSessaoEmpresa, login, pw, QString(), tipo,
                                tempoComando, tempoLigacao, silencioso);
}
} // namespace

Resultado confirmar(const QString& login, const QString& password, Estado& estado) {
    Ampulheta ampulheta;
    const QString loginMaiusc = login.trimmed().toUpper();

    // The support login's password is checked before anything else happens.
    if (loginMaiusc == "TARVO" && password.toUpper() != passwordSuporte().toUpper()) {
        CaixaMensagem::mostrar("Password Alterada!\nNão pode aceder com este utilizador", "critico");
        return Resultado::SuporteRecusado;
    }
    // Under the suite's own name, the administrator's login is made on the
    // server when it is missing.
    modSQL2005::garantirAdministrador(login);

    db::Ligacao nova;
    // The new connection is opened before the old one is closed, so a refused login leaves the
    // current main connection as it was.
    if (!abrir(nova, login, password, 0, 60, false)) return Resultado::LigacaoRecusada;
    Kilmo::Fecha_Conneccao(ConnEmpresa);
    ConnEmpresa = nova;
    // The user and rights are cleared here, so no return path below leaves a previous user in the
    // session.
    strSessaoUtilizador.clear();
    strSessaoLoginUtilizador.clear();
    Lookups::instalarDireito({});
    strSessaoLogin = login;
    strSessaoPassword = password;

    const QString agora = ConnEmpresa.dialecto().agora();
    // Every insert is conditional on the code not existing yet, so running it again adds nothing.
    const QString naoExiste = " WHERE NOT EXISTS (SELECT 1 FROM Utilizador WHERE Codigo = ?)";
    // A user row that cannot be written is told; the mapping below then
    // finds no user.
    if (loginMaiusc == "TARVO" &&
        !ConnEmpresa.executar("INSERT INTO Utilizador (Codigo, Login, Password, DataSys) SELECT '00', 'TARVO', '', " +
                                  agora + naoExiste,
                              {"00"}))
        reportarErroDb(ConnEmpresa.lastError(), "Login", "Criar o Utilizador");
    // The first Supervisor login stores the typed password enciphered, with AlteraPassWord 1. The
    // check further on then returns MudarPassword, and the user must choose a new one.
    if (loginMaiusc == "SUPERVISOR" &&
        Procura_Campo("Utilizador", "Login", "Login", "SUPERVISOR", QString(), ConnEmpresa).toUpper() != "SUPERVISOR" &&
        !ConnEmpresa.executar("INSERT INTO Utilizador (Codigo, Login, Password, DataSys, AlteraPassWord) "
                             "SELECT '01', 'Supervisor', ?, " +
                                 agora + ", 1" + naoExiste,
                             {EDiv::Encrypt(password), "01"}))
        reportarErroDb(ConnEmpresa.lastError(), "Login", "Criar o Utilizador");

    estado.codigo = Procura_Campo("Utilizador", "Codigo", "Login", login.trimmed(), QString(), ConnEmpresa).trimmed();
    if (estado.codigo.isEmpty()) {
        Kilmo::Fecha_Conneccao(ConnEmpresa);
        CaixaMensagem::mostrar("O Utilizador " + login.toUpper() + " Não está Criado Nesta Empresa!", "critico");
        return Resultado::NaoCriado;
    }
    // This return leaves ConnEmpresa open and estado.codigo set, while the session user stays
    // cleared.
    if (exigeNovaPassword(estado.codigo)) return Resultado::MudarPassword;

    estado.loginGravado = Procura_Campo("Utilizador", "Login", "Codigo", estado.codigo, QString(), ConnEmpresa);
    // A blank stored login falls back to the one typed.
    if (estado.loginGravado.isEmpty()) estado.loginGravado = login;

    // The results of the two extra connections are not checked. The third one uses 15-second
    // command and connection limits.
    abrir(ConnEmpresa2, estado.loginGravado, password, 0, 60, false);
    abrir(ConnEmpresa3, estado.loginGravado, password, 15, 15, false);
    strSessaoUtilizador = estado.codigo;
    strSessaoLoginUtilizador = estado.loginGravado;
    // The lookups take only the codes the user may use.
    Lookups::instalarDireito(Lookups::direitosDoUtilizador(estado.codigo));

    // The backup check and parameter load run before the program-right check. When the right is
    // denied, the four connections are closed.
    Ganchos::verificarCopias("AUTO", "Entrada");
    Carrega_Parametros();

    if (!direitoAoPrograma(estado.codigo)) {
        fecharLigacoes();
        return Resultado::ProgramaNegado;
    }
    return Resultado::Aceite;
}

bool mudarPassword(const QString& login, const QString& codigo, const QString& nova) {
    // On the embedded engine, the current session password is verified before the new one is set.
    // Both steps report into the same error.
    if (ConnEmpresa.motor() == db::Motor::Embutido) {
        db::Erro e;
        if (!db::Embutido::verificarLogin(strSessaoServidor, login, strSessaoPassword, strSessaoTipoAutentica, &e) ||
            !db::Embutido::mudarPassword(strSessaoServidor, login, nova, &e)) {
            reportarErroDb(e, "Mudança de Password", "Confirmar Password");
            return false;
        }
    } else {
        db::Ligacao master;
        QString pw = strSessaoPassword, tipo = strSessaoTipoAutentica;
        // The change goes through the server's MASTER database, with sp_password receiving the old
        // password, the new one and the login.
        if (!Kilmo::Abre_Connexao(master, strSessaoServidor, "MASTER", login, pw, QString(), tipo, 120, 10))
            return false;
        if (!master.executar("EXEC sp_password ?, ?, ?", {strSessaoPassword, nova, login})) {
            reportarErroDb(master.lastError(), "Mudança de Password", "Confirmar Password");
            return false;
        }
    }
    // The company's copy is updated only after the server accepted the change. It is stored
    // enciphered, and the demand for a new password is cleared.
    if (!ConnEmpresa.executar("UPDATE Utilizador SET Password = ?, AlteraPassword = 0 WHERE Codigo = ?",
                              {EDiv::Encrypt(nova), codigo})) {
        reportarErroDb(ConnEmpresa.lastError(), "Mudança de Password", "Confirmar Password");
        return false;
    }
    CaixaMensagem::mostrar("Password alterada com sucesso.", "informacao");
    return true;
}

} // namespace Login
