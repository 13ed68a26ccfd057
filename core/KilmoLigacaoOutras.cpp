/*
 * Opens connections to databases whose settings the company connection keeps in its own tables.
 * Each opener closes the target connection first and reads one row through lerLinha. It then
 * checks the needed fields in turn, showing a message for the first one missing, and finally hands
 * over to Abre_Connexao or opens the db::Ligacao directly. The sibling products share one
 * description type, Produto, and one routine, abrirProduto. Accounting and TarvoComNet have their
 * own code. ConnEmpresa and ConnContabilidade are the shared connections read or filled.
 */
#include "core/KilmoLigacaoOutras.h"

#include "core/EDivPassword.h"
#include "core/ErroAdo.h"
#include "core/KilmoLigacao.h"
#include "core/KilmoLigacaoComum.h"
#include "core/Sessao.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace Kilmo {

namespace {

// Number passed to reportarErro when the accounting password or authentication setting is NULL.
constexpr int32_t UsoInvalidoDeNulo = 94;

// Built from the open connection's login, database and server; no password goes into it. A closed
// connection gives an empty text.
QString textoLigacao(const db::Ligacao& lig) {
    if (!lig.aberta()) return {};
    return "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=" + lig.login() +
           ";Initial Catalog=" + lig.baseDados() + ";Data Source=" + lig.servidor();
}

// The settings of one sibling product and what is said when one is missing.
struct Produto {
    // Query whose first row must hold the four columns named below.
    QString select;
    QString servidor, empresa, login, password; // columns
    QString baseConfig;                         // database when the configuration is asked for
    QString prefixoBase;                        // put before the company setting
    // Messages for no row and for a missing server, company or login; a missing password gets
    // none.
    QString semLinha, semServidor, semEmpresa, semLogin;
};

// Columns are the product name plus "_" and a suffix: nome "Abc" gives Abc_Server, Abc_Empresa,
// Abc_Login and Abc_Password, read from ParamGeral with no database prefix.
Produto produtoParamGeral(const QString& nome, const QString& baseConfig) {
    const QString c = nome + "_";
    return {QString("SELECT %1Server, %1Empresa, %1Login, %1Password FROM ParamGeral").arg(c),
            c + "Server",
            c + "Empresa",
            c + "Login",
            c + "Password",
            baseConfig,
            QString(),
            "Não Criou os Parâmetros Gerais",
            QString("Não tem definido o Servidor do %1 [Parâmetros Gerais]").arg(nome),
            QString("Não tem definida a Empresa do %1 [Parâmetros Gerais]").arg(nome),
            QString("Não tem definido o Utilizador do %1 [Parâmetros Gerais]").arg(nome)};
}

bool abrirProduto(const Produto& p, db::Ligacao& Connecxao, bool blnConfig, int16_t intConnTimeOut) {
    if (Connecxao.aberta()) Connecxao.fechar();
    QVariantMap l;
    db::Erro erro;
    // Settings are always read on ConnEmpresa; a failed read empties the target with no message.
    switch (detalhe::lerLinha(ConnEmpresa, p.select, {p.servidor, p.empresa, p.login, p.password}, l, erro)) {
    case detalhe::Leitura::Falhou:
        Fecha_Conneccao(Connecxao);
        return false;
    case detalhe::Leitura::SemLinha:
        detalhe::mensagemCritica(p.semLinha);
        return false;
    case detalhe::Leitura::Lida:
        break;
    }
    const QVariant servidor = l.value(p.servidor);
    // A blank but non-NULL server means the product is not linked, so the answer is false with no
    // message. Only a NULL server shows semServidor.
    if (!servidor.isNull() && servidor.toString().trimmed().isEmpty()) return false; // not linked
    if (servidor.isNull()) {
        detalhe::mensagemCritica(p.semServidor);
        return false;
    }
    if (detalhe::falta(l.value(p.empresa))) {
        detalhe::mensagemCritica(p.semEmpresa);
        return false;
    }
    if (detalhe::falta(l.value(p.login))) {
        detalhe::mensagemCritica(p.semLogin);
        return false;
    }
    // A NULL password empties the target silently; a blank non-NULL one is passed on.
    if (l.value(p.password).isNull()) {
        Fecha_Conneccao(Connecxao);
        return false;
    }
    // With blnConfig the fixed configuration database is used. Otherwise the database is prefix
    // plus company: prefix "Brenvic" and company "01" give "Brenvic01".
    const QString base = blnConfig ? p.baseConfig : p.prefixoBase + l.value(p.empresa).toString();
    // Deciphered here with EDiv::Decrypt and passed as the plain password with no envelope, so
    // Abre_Connexao uses it as given.
    QString password = EDiv::Decrypt(l.value(p.password).toString());
    // A blank type becomes "SQL" inside Abre_Connexao. The command timeout is 0, and messages are
    // shown.
    QString tipo;
    return Abre_Connexao(Connecxao, servidor.toString(), base, l.value(p.login).toString(), password,
                         QString(), tipo, 0, intConnTimeOut, false);
}

} // namespace

QString Abre_Conn_Contab_string_NAO_USAR(bool blnConfig) {
    if (ConnContabilidade.aberta()) ConnContabilidade.fechar();
    QVariantMap l;
    db::Erro erro;
    // The accounting settings are read on ConnEmpresa; ConnContabilidade was already closed at the
    // start.
    switch (detalhe::lerLinha(ConnEmpresa, "SELECT * FROM ParamGeral",
                              {"Server", "empresa", "Login", "Password"}, l, erro)) {
    case detalhe::Leitura::Falhou:
        Fecha_Conneccao(ConnContabilidade);
        return {};
    case detalhe::Leitura::SemLinha:
        detalhe::mensagemCritica("Não Criou os Parâmetros Gerais");
        // On no row or a missing setting, the message is shown and control falls through to
        // textoLigacao. That answers empty because ConnContabilidade is closed.
        break;
    case detalhe::Leitura::Lida:
        if (detalhe::falta(l.value("Server"))) {
            detalhe::mensagemCritica("Não tem definido o Servidor da Contabilidade [Parâmetros Gerais]");
        } else if (detalhe::falta(l.value("empresa"))) {
            detalhe::mensagemCritica("Não tem definida a Empresa da Contabilidade [Parâmetros Gerais]");
        } else if (detalhe::falta(l.value("Login"))) {
            detalhe::mensagemCritica("Não tem definido o Utilizador da Contabilidade [Parâmetros Gerais]");
        } else if (l.value("Password").isNull()) {
            // A NULL password cannot be handed to the open.
            Fecha_Conneccao(ConnContabilidade);
            return {};
        } else {
            db::ParamLigacao p;
            p.servidor = l.value("Server").toString();
            p.baseDados = blnConfig ? QString("QuorPocConfig") : l.value("empresa").toString();
            p.login = l.value("Login").toString();
            // The stored password is used as it is, with no deciphering; both timeouts are 0.
            p.password = l.value("Password").toString();
            p.tempoComando = 0;
            p.tempoLigacao = 0;
            // A failed open empties ConnContabilidade with no message, answering an empty text.
            if (!ConnContabilidade.abrir(p)) {
                Fecha_Conneccao(ConnContabilidade);
                return {};
            }
        }
        break;
    }
    return textoLigacao(ConnContabilidade);
}

bool Abre_Conn_TarvoComNet_bln(db::Ligacao& connetiis, bool blnMostraMensagemErro) {
    const auto falhou = [&](const db::Erro& erro) {
        if (blnMostraMensagemErro)
            reportarErroDb(erro, "Kilmo", "Abrir a Ligação à Base de Dados TarvoComNet");
        return false;
    };
    QVariantMap l;
    db::Erro erro;
    // Only a failed query is reported. With no row the map stays empty, so the server reads blank
    // and the answer is false with no message.
    if (detalhe::lerLinha(ConnEmpresa, "SELECT * FROM TarvoComNet_Config", {"Servidor", "Login", "Password"},
                          l, erro) == detalhe::Leitura::Falhou)
        return falhou(erro);
    const QString servidor = l.value("Servidor").toString();
    const QString login = l.value("Login").toString();
    const QString password = EDiv::Decrypt(l.value("Password").toString());
    // The connection is closed only after the settings were read, so a failed read leaves it as it
    // was.
    if (connetiis.aberta()) connetiis.fechar();
    QCoreApplication::processEvents();
    if (servidor.trimmed().isEmpty()) return false;
    // A blank login skips the open, leaving connetiis closed, so the message below is shown:
    // server "S" with login "" answers false with that message.
    if (!login.trimmed().isEmpty()) {
        db::ParamLigacao p;
        p.servidor = servidor;
        p.baseDados = "TarvoComNet";
        p.login = login;
        p.password = password;
        // Connection timeout fixed at 10 and command timeout at 0, whatever the caller uses
        // elsewhere.
        p.tempoLigacao = 10;
        p.tempoComando = 0;
        if (!connetiis.abrir(p)) return falhou(connetiis.lastError());
    }
    if (connetiis.aberta()) return true;
    detalhe::mensagemCritica("Não foi possível a ligação à base de dados TarvoComNet!");
    return false;
}

bool Abre_Connexao_Contabilidade(db::Ligacao& Connecxao, bool blnConfig, int16_t intConnTimeOut, bool blnSNC,
                                 bool blnMostraMensagem, db::Ligacao* ConnLigaParamGeral) {
    // A given but closed connection is overwritten with ConnEmpresa, so the caller's variable
    // receives the main connection. lp is where the settings are then read.
    if (ConnLigaParamGeral && !ConnLigaParamGeral->aberta()) *ConnLigaParamGeral = ConnEmpresa;
    db::Ligacao& lp = ConnLigaParamGeral ? *ConnLigaParamGeral : ConnEmpresa;
    if (Connecxao.aberta()) Connecxao.fechar();

    // blnSNC picks the column set: true reads ServerSNC, empresaSNC, LoginSNC, PasswordSNC and
    // ContabAutenticaSQLSNC, false the unsuffixed ones. qual only labels the messages.
    const QString s = blnSNC ? "SNC" : "";
    const QString qual = blnSNC ? "(SNC)" : "(POC)";
    const QString cServidor = "Server" + s, cBase = "empresa" + s, cLogin = "Login" + s,
                  cPassword = "Password" + s, cTipo = "ContabAutenticaSQL" + s;
    // Declared before falhou so that its reported context shows what had been read so far, which
    // is "/" after a failed read.
    QString servidor, base;
    const auto falhou = [&](int32_t numero, const QString& descricao) {
        if (blnMostraMensagem)
            reportarErro(numero, descricao, "Abre_Connexao_Contabilidade", servidor + "/" + base);
        return false;
    };
    const auto aviso = [&](const QString& texto) {
        if (blnMostraMensagem) detalhe::mensagemCritica(texto);
        return false;
    };

    QVariantMap l;
    db::Erro erro;
    // All ten columns are selected whichever set is wanted, with the dialect's no-lock clause
    // appended; lerLinha keeps only the five of the chosen set.
    switch (detalhe::lerLinha(
        lp,
        "SELECT ServerSNC, empresaSNC, LoginSNC, PasswordSNC, ContabAutenticaSQLSNC, Server, empresa, "
        "Login, Password, ContabAutenticaSQL FROM ParamGeral" +
            lp.dialecto().semBloqueio(),
        {cServidor, cBase, cLogin, cPassword, cTipo}, l, erro)) {
    case detalhe::Leitura::Falhou:
        // The read error's number comes from numeroErroAdo.
        return falhou(numeroErroAdo(erro), erro.mensagem);
    case detalhe::Leitura::SemLinha:
        // A ParamGeral with no row answers false without any message.
        return false;
    case detalhe::Leitura::Lida:
        break;
    }
    if (detalhe::falta(l.value(cServidor)))
        return aviso(
            QString("Não tem definido o Servidor da Contabilidade %1 [Parâmetros Gerais]").arg(qual));
    servidor = l.value(cServidor).toString();
    if (detalhe::falta(l.value(cBase)))
        return aviso(QString("Não tem definida a Empresa da Contabilidade %1 [Parâmetros Gerais]").arg(qual));
    // With blnConfig the fixed configuration database replaces the company, but the company
    // setting must still be filled.
    base = blnConfig ? QString("QuorPocConfig") : l.value(cBase).toString();
    if (detalhe::falta(l.value(cLogin)))
        return aviso(
            QString("Não tem definido o Utilizador da Contabilidade %1 [Parâmetros Gerais]").arg(qual));
    // A NULL password or authentication type is reported with UsoInvalidoDeNulo. Blank ones pass,
    // and a blank type then becomes "SQL" inside Abre_Connexao.
    if (l.value(cPassword).isNull() || l.value(cTipo).isNull())
        return falhou(UsoInvalidoDeNulo, "Uso inválido de Null");
    // Passed as the plain password, with no enciphered envelope. The type must upper-case to "SQL"
    // or "WIN" or abrir refuses it.
    QString password = l.value(cPassword).toString();
    QString tipo = l.value(cTipo).toString();
    // Abre_Connexao's own messages are silenced exactly when this function's are.
    return Abre_Connexao(Connecxao, servidor, base, l.value(cLogin).toString(), password, QString(), tipo, 0,
                         intConnTimeOut, !blnMostraMensagem);
}

bool Abre_Connexao_WTeskal(db::Ligacao& Connecxao, bool blnConfig, int16_t intConnTimeOut) {
    // Built once on the first call and reused afterwards.
    static const Produto p = produtoParamGeral("WTeskal", "TeskalConfig");
    return abrirProduto(p, Connecxao, blnConfig, intConnTimeOut);
}

bool Abre_Connexao_WMorvic(db::Ligacao& Connecxao, bool blnConfig, int16_t intConnTimeOut) {
    static const Produto p = produtoParamGeral("WMorvic", "MorvicConfig");
    return abrirProduto(p, Connecxao, blnConfig, intConnTimeOut);
}

bool Abre_Connexao_WBrenvic(db::Ligacao& Connecxao, bool blnConfig, int16_t intConnTimeOut) {
    // This product has its own table and column names and a database prefix, so company "01" opens
    // database "Brenvic01".
    static const Produto p{"SELECT * FROM WBrenvic",
                           "Servidor",
                           "Empresa",
                           "Utilizador",
                           "Password",
                           "BrenvicConfig",
                           "Brenvic",
                           "Não definiu a ligação ao WBrenvic",
                           "Não definiu o Servidor na Ligação ao WBrenvic",
                           "Não definiu a Empresa na Ligação ao WBrenvic",
                           "Não definiu o Utilizador na Ligação ao WBrenvic"};
    return abrirProduto(p, Connecxao, blnConfig, intConnTimeOut);
}

} // namespace Kilmo
