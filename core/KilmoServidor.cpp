/*
 * Runs server-level operations for the session: checking a login, detaching a database, single-
 * and multi-user mode, copying a company's exchange link to and from the master database, and the
 * direct entry into the main window. Operations that only have meaning on SQL Server first test
 * outroServidor and report that they do not apply on the embedded engine. The direct entry fills
 * the session globals from a command text, opens the company connections, and leaves the user
 * checks and the main window to the VerificacaoEntrada installed through
 * instalarVerificacaoEntrada; with none installed it refuses.
 */
#include "core/KilmoServidor.h"

#include "core/EDivFormato.h"
#include "core/KilmoConsultas.h"
#include "core/KilmoLigacao.h"
#include "core/KilmoLigacaoComum.h"
#include "core/Sessao.h"
#include "core/TabelasColunas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace Kilmo {

namespace {

// Not owned here; null until the session installs its checks, and EntradaDirectaMenu refuses while
// it stays null.
VerificacaoEntrada* g_verificacao = nullptr;

// The embedded server answers sp_helplogins from its login catalogue: one row
// for a login it knows, an error for one it does not.
void registarProcedimentosEmbutidos() {
    // The static's initializer runs once per process, so the procedure is registered only on the
    // first call however often registarProcedimentosEmbutidos is reached.
    static const bool feito = [] {
        db::registarProcedimento("sp_helplogins", [](db::Ligacao& lig, QList<db::ParamProc>& params,
                                                     db::Recordset* linhas, db::Erro& erro) {
            // The first parameter is the login sought; no parameter or a blank one lists every
            // login. Names match ignoring case.
            const QString nome = params.isEmpty() ? QString() : params[0].valor.toString().trimmed();
            std::vector<QVariantList> encontrados;
            for (const QString& l : lig.logins())
                if (nome.isEmpty() || l.compare(nome, Qt::CaseInsensitive) == 0) encontrados.push_back({l});
            // A named login that matches nothing fails with native code 15007 and no rows, so
            // Ver_se_Existe_Login answers false.
            if (!nome.isEmpty() && encontrados.empty()) {
                erro.tipo = db::TipoErro::ObjetoInexistente;
                erro.nativo = 15007;
                erro.mensagem = QString("'%1' não é um login válido.").arg(nome);
                return false;
            }
            db::InfoCampo campo;
            campo.nome = "LoginName";
            // Rows go back only when the caller asked for them: one LoginName column, one row per
            // match.
            if (linhas) *linhas = db::Recordset::deLinhas({campo}, std::move(encontrados));
            return true;
        });
        return true;
    }();
    (void)feito;
}

// An open connection to a server that is not the suite's SQL Server (the
// embedded one), where the server's own administration has no meaning.
bool outroServidor(const db::Ligacao& lig) {
    // A closed connection does not count as another server, so the SQL Server commands are still
    // tried on it.
    return lig.aberta() && lig.dialecto().sabor() != db::Sabor::SqlServer;
}

// Waits while keeping the event loop running in 20 ms sleeps, so the window keeps answering for
// the whole interval.
void espera(int milissegundos) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < milissegundos) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
}

// The same table twice: a numeric identity key for SQL Server, an autoincrement integer key and
// case-insensitive text columns for the embedded engine.
const char* const ddlVendedoresSqlServer =
    "CREATE TABLE [VendedoresTCN] ([NumRegisto] [numeric](18, 0) IDENTITY (1, 1) NOT NULL ,"
    "[CodigoEmpresa] [varchar] (4)  NULL ,[TCN] [varchar] (4) NULL ,[TCN_Sede] [varchar] (4) NULL ,"
    "CONSTRAINT [PK_VendedoresTCN] PRIMARY KEY  CLUSTERED ([NumRegisto])  ON [PRIMARY]) ON [PRIMARY]";
const char* const ddlVendedoresEmbutido =
    "CREATE TABLE VendedoresTCN (NumRegisto INTEGER PRIMARY KEY AUTOINCREMENT, "
    "CodigoEmpresa varchar(4) COLLATE CI_AS, TCN varchar(4) COLLATE CI_AS, "
    "TCN_Sede varchar(4) COLLATE CI_AS)";

// Columns of the link in TarvoComNet_Config and in VendedoresTCN, pair by pair.
const QList<QPair<QString, QString>> colunasLigacaoTcn = {{"Codigo", "TCN"},
                                                          {"CodigoSEDE", "TCN_Sede"},
                                                          {"Servidor", "Server"},
                                                          {"Login", "Login"},
                                                          {"Password", "Password"}};

// The names of one side of colunasLigacaoTcn in pair order, so position i of both lists names the
// same value.
QStringList colunasDe(bool daConfig) {
    QStringList r;
    for (const auto& p : colunasLigacaoTcn)
        r << (daConfig ? p.first : p.second);
    return r;
}

// Copies the link between the company database `a` and the master database `b`.
bool copiarLigacaoTcn(db::Ligacao& a, db::Ligacao& b, bool gravar, const QString& codigoEmpresa) {
    // VendedoresTCN is created in master when absent, and Server, Login and Password are added
    // when the table lacks them; a failed create ends the copy with false.
    if (!Existe_Tabela(b, "VendedoresTCN") &&
        !b.executarScript(b.dialecto().sabor() == db::Sabor::SqlServer ? ddlVendedoresSqlServer
                                                                       : ddlVendedoresEmbutido))
        return false;
    for (const char* c : {"Server", "Login", "Password"})
        if (!Existe_Coluna(b, "VendedoresTCN", c))
            Adiciona_Coluna(b, "VendedoresTCN", c, " varchar (50) NULL");

    QVariantMap config, vendedor;
    db::Erro erro;
    using detalhe::Leitura;
    // Saving: the config row of the company database goes into master's row keyed by
    // strSessaoEmpresa (not codigoEmpresa), updated when it exists and inserted with CodigoEmpresa
    // otherwise. A config table without rows returns true with nothing written.
    if (gravar) {
        const Leitura lc =
            detalhe::lerLinha(a, "SELECT * FROM TarvoComNet_Config", colunasDe(true), config, erro);
        if (lc != Leitura::Lida) return lc == Leitura::SemLinha;
        QVariantMap valores;
        for (const auto& p : colunasLigacaoTcn)
            valores.insert(p.second, config.value(p.first));
        const Leitura lv =
            detalhe::lerLinha(b, "SELECT NumRegisto FROM VendedoresTCN WHERE CodigoEmpresa = ?",
                              {"NumRegisto"}, vendedor, erro, {strSessaoEmpresa});
        if (lv == Leitura::Falhou) return false;
        if (lv == Leitura::Lida)
            return b.atualizarLinha("VendedoresTCN", "NumRegisto", vendedor.value("NumRegisto"), valores);
        valores.insert("CodigoEmpresa", strSessaoEmpresa);
        return b.inserirLinha("VendedoresTCN", valores).has_value();
    }
    // Restoring: master's row for codigoEmpresa overwrites the config row of the company database;
    // no row on either side returns true with no change.
    const Leitura lv = detalhe::lerLinha(b, "SELECT * FROM VendedoresTCN WHERE CodigoEmpresa = ?",
                                         colunasDe(false), vendedor, erro, {codigoEmpresa});
    if (lv != Leitura::Lida) return lv == Leitura::SemLinha;
    const Leitura lc =
        detalhe::lerLinha(a, "SELECT NumRegisto FROM TarvoComNet_Config", {"NumRegisto"}, config, erro);
    if (lc != Leitura::Lida) return lc == Leitura::SemLinha;
    QVariantMap valores;
    for (const auto& p : colunasLigacaoTcn)
        valores.insert(p.first, vendedor.value(p.second));
    return a.atualizarLinha("TarvoComNet_Config", "NumRegisto", config.value("NumRegisto"), valores);
}

bool modoUtilizadores(db::Ligacao& connect, const QString& base, bool unico) {
    if (outroServidor(connect)) {
        detalhe::mensagemNaoSeAplica(unico ? "Modo de Utilizador Único" : "Modo de Vários Utilizadores");
        return false;
    }
    QString versao;
    {
        // The major version comes from xp_msver; the braces close the recordset before the mode
        // change runs.
        db::Recordset rs = connect.abrirRs("EXEC xp_msver ?", {QString("productversion")});
        if (rs.aberto() && !rs.eof()) versao = rs.texto("Character_Value");
    }
    const int ponto = versao.indexOf('.');
    const int maior = ponto < 0 ? 0 : versao.left(ponto).trimmed().toInt();
    // Major 11 and later use ALTER DATABASE; below that, and when the version cannot be read
    // (major 0), sp_dboption. E.g. "10.50.1600" gives 10 and sp_dboption; "11.0.2100" gives ALTER
    // DATABASE.
    if (maior >= 11)
        return connect.executar("ALTER DATABASE " + connect.dialecto().citar(base) +
                                (unico ? " SET SINGLE_USER" : " SET MULTI_USER"));
    return connect.executar("EXEC sp_dboption ?, 'Single User', ?", {base, QString(unico ? "ON" : "off")});
}

} // namespace

VerificacaoEntrada* instalarVerificacaoEntrada(VerificacaoEntrada* verificacao) {
    VerificacaoEntrada* anterior = g_verificacao;
    g_verificacao = verificacao;
    return anterior;
}

bool Ver_se_Existe_Login(const QString& strServidor, const QString& strPassWDSQL, const QString& strLogin) {
    detalhe::Ampulheta ampulheta;
    // Registered before connecting, so that an embedded server can answer sp_helplogins.
    registarProcedimentosEmbutidos();
    db::Ligacao lig;
    QString password = strPassWDSQL;
    // Connects to MASTER with the session's login and authentication type but the given password,
    // held in a local copy so the caller's text is never touched; a failed connection returns
    // false.
    if (!Abre_Connexao(lig, strServidor, "MASTER", strSessaoLogin, password, QString(),
                       strSessaoTipoAutentica, 120, 10, false))
        return false;
    QList<db::ParamProc> params{{"@LoginNamePattern", strLogin}};
    db::Recordset linhas;
    // The login exists only when the call succeeds and answers at least one row.
    const bool existe = lig.chamarProcedimento("sp_helplogins", params, &linhas) && linhas.aberto() &&
                        !Recordset_Vazio(linhas);
    Fecha_Conneccao(lig);
    return existe;
}

bool Sp_Detach_Db(db::Ligacao& connYY, const QString& strEmpresa) {
    if (outroServidor(connYY)) {
        detalhe::mensagemNaoSeAplica("Desanexar a Base de Dados");
        return false;
    }
    return connYY.executar("EXEC sp_detach_db ?", {strEmpresa});
}

bool TCN_Rasto(bool blnGravarNoMaster, const QString& strServerr, const QString& strLogiin,
               QString& strPassW_Decript, const QString& strPassW_Encript, const QString& strCodigoEmprisa) {
    db::Ligacao a, b;
    QString tipo = "SQL";
    // The company database is "Quorvant" plus the company code; master is opened only after it,
    // with the same credentials and SQL authentication.
    const bool abriuA = Abre_Connexao(a, strServerr, "Quorvant" + strCodigoEmprisa, strLogiin,
                                      strPassW_Decript, strPassW_Encript, tipo, 15, 0, false);
    const bool abriuB = abriuA && Abre_Connexao(b, strServerr, "MASTER", strLogiin, strPassW_Decript,
                                                strPassW_Encript, tipo, 15, 0, false);
    const bool copiou = abriuB && copiarLigacaoTcn(a, b, blnGravarNoMaster, strCodigoEmprisa);

    // Leave nothing holding the company database.
    const bool servidorSql = abriuA && !outroServidor(a);
    // A failure here shows in the step that needs the database free.
    if (servidorSql) static_cast<void>(a.executar("USE master"));
    QCoreApplication::processEvents();
    Fecha_Conneccao(a);
    Fecha_Conneccao(b);
    // On SQL Server, after two seconds a fresh connection to Master is opened and closed at once;
    // its result is ignored and only the copy's outcome is returned.
    if (servidorSql) {
        espera(2000);
        Abre_Connexao(a, strServerr, "Master", strLogiin, strPassW_Decript, strPassW_Encript, tipo, 15, 0,
                      false);
        Fecha_Conneccao(a);
    }
    return copiou;
}

bool EntradaDirectaMenu(const QVariant& strCommand) {
    if (!g_verificacao) {
        detalhe::mensagemCritica("A entrada directa não está disponível: as verificações do início de sessão "
                                 "(acesso ao programa e mudança de password) não estão instaladas.");
        return false;
    }
    QVariantList pecas;
    // Each piece is cut at "];"; "[./dados];[0001]" gives the pieces "[./dados" and "[0001".
    EDiv::StripString(strCommand.toString(), "];", pecas);
    // Drops each piece's first character and keeps at most 150: "[0001" gives "0001".
    const auto peca = [&](int i) { return pecas[i].toString().mid(1, 150); };
    strSessaoServidor = peca(0);
    if (pecas.size() > 1) strSessaoEmpresa = peca(1);
    if (pecas.size() > 2) strSessaoLogin = peca(2);
    if (pecas.size() > 3) strSessaoPassword = peca(3);
    if (pecas.size() > 4) strSessaoTipoAutentica = peca(4);
    // A blank authentication type becomes SQL; a blank server or company stops before any
    // connection is opened.
    if (strSessaoTipoAutentica.trimmed().isEmpty()) strSessaoTipoAutentica = "SQL";
    if (strSessaoServidor.trimmed().isEmpty() || strSessaoEmpresa.trimmed().isEmpty()) return false;

    const QString base = "Quorvant" + strSessaoEmpresa;
    const auto abrir = [&](db::Ligacao& lig, int16_t comando, int16_t ligacao) {
        return Abre_Connexao(lig, strSessaoServidor, base, strSessaoLogin, strSessaoPassword, QString(),
                             strSessaoTipoAutentica, comando, ligacao, false);
    };
    const auto lerUtilizador = [] {
        strSessaoUtilizador = Procura_Campo("Utilizador", "Codigo", "Login", strSessaoLogin, "", ConnEmpresa);
        strSessaoLoginUtilizador =
            Procura_Campo("Utilizador", "Login", "Login", strSessaoLogin, "", ConnEmpresa);
    };
    // Only the first company connection decides the entry; the user's code and login are looked up
    // on it by the session login.
    if (!abrir(ConnEmpresa, 0, 60)) return false;
    lerUtilizador();
    if (strSessaoUtilizador.trimmed().isEmpty()) {
        detalhe::mensagemCritica("O Utilizador " + strSessaoLogin.toUpper() + " Não está Criado na Empresa " +
                                 strSessaoEmpresa + "!");
        return false;
    }
    // The checks see the user globals already set; a refusal clears both, so the session names no
    // user afterwards.
    if (!g_verificacao->permitirEntrada()) {
        strSessaoUtilizador.clear();
        strSessaoLoginUtilizador.clear();
        return false;
    }
    // The second and third connections are opened without checking their results.
    abrir(ConnEmpresa2, 0, 60);
    abrir(ConnEmpresa3, 15, 15);
    // The user globals are read again only when either is blank after the checks.
    if (strSessaoUtilizador.trimmed().isEmpty() || strSessaoLoginUtilizador.trimmed().isEmpty())
        lerUtilizador();
    // The company name is read from ParamGeral with no filter and also becomes the listing name.
    strSessaoNomeEmpresa = Procura_Campo("ParamGeral", "NomeEmpresa", "", "", "", ConnEmpresa);
    strNomeEmpresaListagem = strSessaoNomeEmpresa;
    g_verificacao->mostrarMenuPrincipal();
    return true;
}

bool SQL_SingleUser(db::Ligacao& connect, const QString& strBaseDados) {
    return modoUtilizadores(connect, strBaseDados, true);
}

bool SQL_MultiUser(db::Ligacao& connect, const QString& strBaseDados) {
    return modoUtilizadores(connect, strBaseDados, false);
}

} // namespace Kilmo
