/*
 * Detaches, imports and reattaches company databases, on SQL Server through stored procedures and
 * on an embedded server through file moves. The embedded path rests on renomearSemSubstituir and
 * copiarFicheiro, which never replace an existing file. A copy is first written under a temporary
 * name, synced, and only then renamed. erroSistema turns each operating-system error into a
 * db::Erro whose kind callers test, for example ChaveDuplicada for a name that is already taken.
 * The three menu commands share Ambiente for status, folder and company choice, show one message
 * on failure, and reload the company list on success.
 */
#include "session/DesanexarBase.h"

#include "core/CaixaMensagem.h"
#include "core/EDivAlert.h"
#include "core/KilmoLigacao.h"
#include "core/KilmoServidor.h"
#include "core/Sessao.h"
#include "platform/Definicoes.h"
#include "session/Versoes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Manutencao {
namespace {

using db::erroDe;

// A failure of the operating system on `ficheiro`, in the kinds callers tell apart.
db::Erro erroSistema(int err, const QString& ficheiro) {
    const QString nome = QDir::toNativeSeparators(ficheiro);
    // ENOSPC and EDQUOT both count as a full disk; EEXIST becomes ChaveDuplicada, which anexar
    // tests to reword the message; any other errno keeps the system's own text in the message.
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return erroDe(
            db::TipoErro::DiscoCheio, 1105,
            QString::fromUtf8("Não há espaço livre no disco para '%1'.\nLiberte espaço e repita.").arg(nome));
    case EACCES:
    case EPERM:
        return erroDe(
            db::TipoErro::SemPermissao, 5120,
            QString::fromUtf8("Sem permissão para usar o ficheiro '%1'.\nVerifique as permissões da pasta.")
                .arg(nome));
    case EROFS:
        return erroDe(db::TipoErro::SoLeitura, 3906,
                      QString::fromUtf8("O ficheiro '%1' está num suporte só de leitura.").arg(nome));
    case EEXIST:
        return erroDe(db::TipoErro::ChaveDuplicada, 1801,
                      QString::fromUtf8("O ficheiro '%1' já existe e não é substituído.\n"
                                        "Retire-o da pasta ou escolha outra empresa.")
                          .arg(nome));
    case ENOENT:
        return erroDe(db::TipoErro::BaseInexistente, 5120,
                      QString::fromUtf8("O ficheiro '%1' não existe.").arg(nome));
    default:
        return erroDe(db::TipoErro::Outro, 0,
                      QString::fromUtf8("Não foi possível usar o ficheiro '%1' (%2).")
                          .arg(nome, QString::fromLocal8Bit(std::strerror(err))));
    }
}

// Lets the window repaint and take input between the long steps of the commands.
void eventos() {
    QCoreApplication::processEvents();
}
bool embutido(const QString& servidor) {
    return db::Ligacao::motorDoServidor(servidor) == db::Motor::Embutido;
}

// The program's own connections are closed before each detach attempt so that they do not keep the
// database in use.
void fecharLigacoesPrograma() {
    for (db::Ligacao* l : {&ConnEmpresa, &ConnEmpresa2, &ConnContabilidade, &ConnEmpresa3})
        Kilmo::Fecha_Conneccao(*l);
}

// True only when Alert answers 2, the position of "Sim" in the list of buttons.
bool confirmado(const QString& pergunta) {
    return EDiv::Alert(pergunta, {QString::fromUtf8("Não"), QString("Sim")}) == 2;
}

// A connection of the command's own to a company database of an embedded server.
bool abrirEmpresa(db::Ligacao& lig, const QString& servidor, const QString& base, const QString& login,
                  const QString& password, int tempoComando, db::Erro& erro) {
    // Always uses SQL authentication and a 10-second connection time; callers choose the command
    // time: 1 second in desanexar, so that a busy database fails fast.
    db::ParamLigacao p;
    p.servidor = servidor;
    p.baseDados = base;
    p.login = login;
    p.password = password;
    p.autenticacao = "SQL";
    p.tempoLigacao = 10;
    p.tempoComando = tempoComando;
    if (lig.abrir(p)) return true;
    erro = lig.lastError();
    return false;
}

QString pastaServidorEmbutido(const QString& servidor) {
    // Always ends in "/" so that a database name can be appended directly.
    return QDir(db::Embutido::pastaServidor(servidor)).absolutePath() + "/";
}
} // namespace

QString pastaDe(const QString& ficheiro) {
    // Takes the later of the two separators: "C:\Dados/A.mdf" gives "C:\Dados/", and a bare
    // "A.mdf" gives an empty text.
    const qsizetype i = std::max(ficheiro.lastIndexOf('\\'), ficheiro.lastIndexOf('/'));
    return i < 0 ? QString() : ficheiro.left(i + 1);
}

bool renomearSemSubstituir(const QString& de, const QString& para, db::Erro& erro) {
    const QByteArray a = QFile::encodeName(de), b = QFile::encodeName(para);
    // RENAME_NOREPLACE makes the rename fail with EEXIST instead of replacing the target, in one
    // step.
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0) return true;
    int err = errno;
    if (err == EINVAL || err == ENOSYS) {
        // A file system without that rename: a new link fails on an existing name too.
        if (::link(a.constData(), b.constData()) == 0) {
            ::unlink(a.constData());
            return true;
        }
        err = errno;
    }
    // The message names the target when it already exists, otherwise the source.
    erro = erroSistema(err, err == EEXIST ? para : de);
    return false;
}

bool copiarFicheiro(const QString& origem, const QString& destino, db::Erro& erro) {
    // An early check for a clear message; the rename at the end still refuses a target that
    // appears during the copy.
    if (QFileInfo::exists(destino)) {
        erro = erroSistema(EEXIST, destino);
        return false;
    }
    const int in = ::open(QFile::encodeName(origem).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        erro = erroSistema(errno, origem);
        return false;
    }
    struct stat info {};
    ::fstat(in, &info);
    // The temporary file sits in the destination's folder, so that the final rename stays on one
    // file system: "/d/B.mdf" becomes "/d/.B.mdf.XXXXXX", whose X's mkostemp replaces.
    QByteArray modelo = QFile::encodeName(pastaDe(destino) + "." + QFileInfo(destino).fileName() + ".XXXXXX");
    const int out = ::mkostemp(modelo.data(), O_CLOEXEC);
    if (out < 0) {
        const int err = errno;
        // A missing or unreachable destination folder gets its own message naming the folder
        // rather than the file.
        erro = err == ENOENT || err == ENOTDIR
                   ? erroDe(db::TipoErro::BaseInexistente, 5133,
                            QString::fromUtf8(
                                "A pasta '%1' não existe ou não está acessível a partir deste computador.")
                                .arg(QDir::toNativeSeparators(pastaDe(destino))))
                   : erroSistema(err, destino);
        ::close(in);
        return false;
    }
    int err = 0;
    std::vector<char> bloco(1 << 20);
    for (;;) {
        const ssize_t lidos = ::read(in, bloco.data(), bloco.size());
        // A read or write interrupted by a signal is retried rather than taken as a failure.
        if (lidos < 0 && errno == EINTR) continue;
        if (lidos < 0) {
            err = errno;
            erro = erroSistema(err, origem);
            break;
        }
        if (lidos == 0) break;
        // write may take fewer bytes than asked, so it is repeated from the first byte not yet
        // written.
        for (ssize_t feito = 0; feito < lidos;) {
            const ssize_t n = ::write(out, bloco.data() + feito, size_t(lidos - feito));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                err = errno;
                break;
            }
            feito += n;
        }
        if (err) {
            erro = erroSistema(err, destino);
            break;
        }
    }
    // Written to the disk before it takes the final name.
    if (!err && ::fchmod(out, (info.st_mode & 0666) | S_IRUSR | S_IWUSR) != 0) err = errno;
    if (!err && ::fsync(out) != 0) err = errno;
    if (::close(out) != 0 && !err) err = errno;
    ::close(in);
    // A read error already set keeps its message naming the source; only errors without one name
    // the destination.
    if (err && erro.ok()) erro = erroSistema(err, destino);
    if (!err && renomearSemSubstituir(QFile::decodeName(modelo), destino, erro)) return true;
    ::unlink(modelo.constData());
    return false;
}

namespace Embutido {

Desanexacao desanexar(const QString& servidor, const QString& base, const QString& login,
                      const QString& password, db::Erro& erro) {
    const QString dados = db::Embutido::ficheiroBase(servidor, base);
    const QString destino = pastaServidorEmbutido(servidor) + base + ".mdf";
    // An empty path from the catalogue counts the same as a missing file.
    if (dados.isEmpty() || !QFileInfo::exists(dados)) {
        erro = erroDe(db::TipoErro::BaseInexistente, 911,
                      QString::fromUtf8("A base de dados '%1' não existe no servidor.").arg(base));
        return Desanexacao::Falhou;
    }
    if (QFileInfo::exists(destino)) {
        erro = erroSistema(EEXIST, destino);
        return Desanexacao::Falhou;
    }
    db::Ligacao lig;
    // With a 1-second command time, a lock or time-out on opening means the database is in use,
    // which the caller retries; anything else ends the attempts.
    if (!abrirEmpresa(lig, servidor, base, login, password, 1, erro))
        return erro.tipo == db::TipoErro::Bloqueado || erro.tipo == db::TipoErro::TempoEsgotado
                   ? Desanexacao::EmUso
                   : Desanexacao::Falhou;
    // Only the last connection to a database may take it out of its write-ahead
    // log: that tells whether anyone else still uses it, and leaves one file.
    const auto modo = lig.escalar("PRAGMA journal_mode=DELETE");
    if (!modo || modo->toString().compare("delete", Qt::CaseInsensitive) != 0 ||
        !lig.executarScript("BEGIN EXCLUSIVE")) {
        erro = lig.lastError();
        // A refusal without an error text, or one caused by locking, is reported as "in use" with
        // number 3703 so that the caller tries again.
        if (erro.ok() || erro.tipo == db::TipoErro::Bloqueado || erro.tipo == db::TipoErro::TempoEsgotado ||
            erro.tipo == db::TipoErro::Impasse) {
            erro = erroDe(db::TipoErro::Bloqueado, 3703,
                          QString::fromUtf8("A base de dados '%1' está a ser usada.").arg(base));
            return Desanexacao::EmUso;
        }
        return Desanexacao::Falhou;
    }
    // Held exclusively while it changes name, so that nobody opens it meanwhile.
    const bool mudou = renomearSemSubstituir(dados, destino, erro);
    // The transaction changed nothing; it is ended only to release the lock before closing.
    static_cast<void>(lig.executarScript("ROLLBACK"));
    lig.fechar();
    return mudou ? Desanexacao::Feita : Desanexacao::Falhou;
}

bool anexar(const QString& servidor, const QString& base, const QString& login, const QString& password,
            db::Erro& erro) {
    const QString origem = pastaServidorEmbutido(servidor) + base + ".mdf";
    const QString dados = db::Embutido::ficheiroBase(servidor, base);
    if (dados.isEmpty() || !QFileInfo::exists(origem)) {
        erro = erroSistema(ENOENT, origem);
        return false;
    }
    // A database already attached under that name makes the rename fail with EEXIST, and the
    // message is reworded for that case.
    if (!renomearSemSubstituir(origem, dados, erro)) {
        if (erro.tipo == db::TipoErro::ChaveDuplicada)
            erro.mensagem = QString::fromUtf8("A base de dados '%1' já existe no servidor.\n"
                                              "Desactive-a primeiro ou escolha outra empresa.")
                                .arg(base);
        return false;
    }
    // Only a company database of this program is kept attached.
    db::Ligacao lig;
    // If the moved file cannot be opened as a company database, it is moved back to "<base>.mdf";
    // an error in moving it back is ignored so that the open's error is the one reported.
    if (!abrirEmpresa(lig, servidor, base, login, password, 30, erro)) {
        db::Erro ignorado;
        renomearSemSubstituir(dados, origem, ignorado);
        return false;
    }
    lig.fechar();
    return true;
}
} // namespace Embutido

namespace {

// The server's data folder, from the master database's primary file.
std::optional<QString> pastaDadosSql(db::Ligacao& own, db::Erro& erro) {
    // No row for master gives an empty folder, which callers treat as nothing to attach; failing
    // to read gives none and sets the error.
    db::Recordset rs = own.abrirRs("SELECT * FROM sysdatabases WHERE name = 'master'");
    if (!rs.aberto() || !rs.erro().ok()) {
        erro = rs.aberto() ? rs.erro() : own.lastError();
        return std::nullopt;
    }
    if (rs.eof()) return QString();
    return pastaDe(rs.texto("FileName").trimmed());
}

// Wraps the connection's execute so that a failure's error lands in the caller's error.
bool executar(db::Ligacao& own, const QString& sql, db::Erro& erro, const QVariantList& params = {}) {
    if (own.executar(sql, params)) return true;
    erro = own.lastError();
    return false;
}

bool importarSql(Ambiente& amb, db::Ligacao& own, const QString& pasta, const QString& base,
                 const QString& servidor, const QString& login, QString& password, db::Erro& erro) {
    const auto dadosPasta = pastaDadosSql(own, erro);
    if (!dadosPasta) return false;
    // Without a known data folder, the import ends as a success without copying anything.
    if (dadosPasta->isEmpty()) return true;
    QString log;
    // Each of the three files is copied only if present; when both log files exist, the "_log.ldf"
    // one is copied last and is the one attached.
    for (const QString& nome : {base + ".mdf", base + ".ldf", base + "_log.ldf"}) {
        if (!QFileInfo::exists(pasta + nome)) continue;
        amb.estado("Copiando " + nome);
        if (!copiarFicheiro(pasta + nome, *dadosPasta + nome, erro)) return false;
        eventos();
        if (nome.endsWith(".ldf")) log = *dadosPasta + nome;
    }
    amb.estado("Efectuando Attach da " + base);
    // With no log file copied, the third parameter is an empty text.
    if (!executar(own, "EXEC sp_attach_db ?, ?, ?", erro, {base, *dadosPasta + base + ".mdf", log}))
        return false;
    if (!executar(own, "USE " + own.dialecto().citar(base), erro)) return false;
    amb.estado(QString::fromUtf8("Crianto Estatísticas"));
    if (!executar(own, "EXEC sp_createstats", erro)) return false;
    amb.estado(QString::fromUtf8("Actualizando Estatísticas"));
    if (!executar(own, "EXEC sp_updatestats", erro)) return false;
    if (!executar(own, "USE master", erro)) return false;
    amb.estado("Actualizando TCN");
    // The last four characters of the database name, the company code, are passed on.
    Kilmo::TCN_Rasto(false, servidor, login, password, QString(), base.right(4));
    amb.estado(QString());
    return true;
}

bool importarEmbutido(Ambiente& amb, const QString& pasta, const QString& base, const QString& servidor,
                      const QString& login, QString& password, db::Erro& erro) {
    const QString origem = pasta + base + ".mdf";
    const QString copia = pastaServidorEmbutido(servidor) + base + ".mdf";
    if (!QFileInfo::exists(origem)) {
        erro = erroSistema(ENOENT, origem);
        return false;
    }
    // Checked before copying, so that an attached database of that name is never overwritten and
    // no copy is left to remove.
    if (QFileInfo::exists(db::Embutido::ficheiroBase(servidor, base))) {
        erro = erroDe(db::TipoErro::ChaveDuplicada, 1801,
                      QString::fromUtf8("A base de dados '%1' já existe no servidor.\n"
                                        "Desactive-a primeiro ou escolha outra empresa.")
                          .arg(base));
        return false;
    }
    amb.estado("Copiando " + base + ".mdf");
    if (!copiarFicheiro(origem, copia, erro)) return false;
    eventos();
    amb.estado("Efectuando Attach da " + base);
    // On a failed attach the copy is removed, so that a repeated import finds no file in its way.
    if (!Embutido::anexar(servidor, base, login, password, erro)) {
        QFile::remove(copia);
        return false;
    }
    db::Ligacao lig;
    if (!abrirEmpresa(lig, servidor, base, login, password, 0, erro)) return false;
    // The embedded engine has one command, ANALYZE, for both steps, so both status lines are shown
    // before it.
    amb.estado(QString::fromUtf8("Crianto Estatísticas"));
    amb.estado(QString::fromUtf8("Actualizando Estatísticas"));
    if (!executar(lig, "ANALYZE", erro)) return false;
    lig.fechar();
    amb.estado("Actualizando TCN");
    Kilmo::TCN_Rasto(false, servidor, login, password, QString(), base.right(4));
    amb.estado(QString());
    return true;
}
} // namespace

void mnuDESACTIVAR_Click(Ambiente& amb, const LinhaEmpresa* linha) {
    if (!confirmado(QString::fromUtf8("Confirma a Desactivação da Empresa?"))) return;
    std::optional<Ampulheta> ampulheta(std::in_place);
    db::Ligacao own;
    db::Erro erro;
    const auto falhou = [&] {
        ampulheta.reset();
        Kilmo::Fecha_Conneccao(own);
        CaixaMensagem::mostrar(QString::fromUtf8("Não foi possível Desactivar a empresa\nTente Novamente\n") +
                                   erro.mensagem,
                               "critico");
        amb.estado(QString());
    };
    if (!linha) {
        erro.mensagem = QString::fromUtf8("Não há nenhuma empresa seleccionada.");
        falhou();
        return;
    }
    // The database name is the fixed prefix followed by the row's company code.
    const QString base = "Quorvant" + linha->codigo;
    strSessaoEmpresa = linha->codigo;
    const QString servidor = linha->servidor, login = linha->login, cifrada = linha->passwordCifrada;
    QString plana, tipo = "SQL";
    const auto abrir = [&](int16_t tempo) {
        return Kilmo::Abre_Connexao(own, servidor, "Master", login, plana, cifrada, tipo, 0, tempo, false);
    };
    if (!abrir(60)) return;
    QString semPlana;
    Kilmo::TCN_Rasto(true, servidor, login, semPlana, cifrada, strSessaoEmpresa);
    const bool local = embutido(servidor);
    // Up to 20 attempts, each closing the program's connections, waiting 5 seconds through
    // esperar, and reopening master with 30 seconds before trying again.
    for (int tentativa = 1; tentativa <= 20; ++tentativa) {
        fecharLigacoesPrograma();
        eventos();
        amb.estado(QString::number(tentativa) + QString::fromUtf8("ª Tentativa"));
        eventos();
        if (own.aberta()) {
            // On SQL Server, the connection is moved back to master before it is closed.
            if (!local) static_cast<void>(own.executar("USE master"));
            Kilmo::Fecha_Conneccao(own);
        }
        if (amb.esperar) amb.esperar(5);
        abrir(30);
        bool feito = false;
        erro = db::Erro();
        if (local) {
            const auto r = Embutido::desanexar(servidor, base, login, plana, erro);
            // Only an embedded result of EmUso is retried; Falhou ends the loop at once with its
            // error.
            if (r == Embutido::Desanexacao::Falhou) break;
            feito = r == Embutido::Desanexacao::Feita;
        } else {
            feito = own.aberta() && Kilmo::Sp_Detach_Db(own, base);
            // A detach that fails on SQL Server keeps the connection's last error for the message
            // after the last attempt.
            if (!feito) erro = own.lastError();
        }
        if (feito) {
            amb.estado(QString());
            Kilmo::Fecha_Conneccao(own);
            ampulheta.reset();
            CaixaMensagem::mostrar(QString::fromUtf8("A empresa já está Desactivada"), "informacao");
            eventos();
            if (amb.recarregar) amb.recarregar();
            return;
        }
    }
    // Reached after 20 attempts or an embedded Falhou; the message shows the last error.
    falhou();
}

void mnuIMPORTAR_Click(Ambiente& amb) {
    if (!confirmado(QString::fromUtf8("Confirma a Importação da Empresa?"))) return;
    // The last folder used is offered first, and saved again only after a successful import.
    QString pasta = Definicoes::GetSetting(Programa::nome(), "PathVendedores", "Campo1");
    if (!amb.pedirPasta || !amb.pedirPasta(pasta)) return;
    eventos();
    QString base, tipo, servidor, login, password;
    db::Ligacao own;
    db::Erro erro;
    std::optional<Ampulheta> ampulheta;
    const auto falhou = [&] {
        ampulheta.reset();
        CaixaMensagem::mostrar(QString::fromUtf8("Não foi possivel reabrir a empresa\n") + erro.mensagem,
                               "critico");
        amb.estado(QString());
        Kilmo::Fecha_Conneccao(own);
        // A failed import on SQL Server leaves the server in a state the
        // program does not know: it ends, as it always has. An embedded
        // server's file moves leave nothing half-done.
        if (!servidor.trimmed().isEmpty() && !embutido(servidor)) Programa::terminar();
    };
    if (pasta.trimmed().isEmpty()) {
        falhou();
        return;
    }
    // A trailing separator lets file names be appended to the folder directly.
    if (!pasta.endsWith('/') && !pasta.endsWith('\\')) pasta += '/';
    eventos();
    if (amb.SeleccionarEmpresa_MANUAL) amb.SeleccionarEmpresa_MANUAL(base, tipo, servidor, login, password);
    if (servidor.trimmed().isEmpty()) return;
    // The first open, with a 10-second time, only checks that the server answers; the connection
    // is then opened again with 0 for that value before the hourglass work starts.
    if (!Kilmo::Abre_Connexao(own, servidor, "Master", login, password, QString(), tipo, 0, 10, false))
        return;
    ampulheta.emplace();
    Kilmo::Fecha_Conneccao(own);
    if (!Kilmo::Abre_Connexao(own, servidor, "Master", login, password, QString(), tipo, 0, 0, false)) return;
    const bool ok = embutido(servidor) ? importarEmbutido(amb, pasta, base, servidor, login, password, erro)
                                       : importarSql(amb, own, pasta, base, servidor, login, password, erro);
    if (!ok) {
        falhou();
        return;
    }
    Kilmo::Fecha_Conneccao(own);
    ampulheta.reset();
    CaixaMensagem::mostrar(QString::fromUtf8("Importação efectuada"), "informacao");
    eventos();
    if (amb.recarregar) amb.recarregar();
    Definicoes::Lote(QString::fromUtf8("Importação da Empresa"))
        .guardar(Programa::nome(), "PathVendedores", "Campo1", pasta)
        .gravar();
}

void mnuREABRIR_Click(Ambiente& amb) {
    if (!confirmado("Confirma a reabertura da Empresa?")) return;
    QString base, tipo, servidor, login, password;
    if (amb.SeleccionarEmpresa_MANUAL) amb.SeleccionarEmpresa_MANUAL(base, tipo, servidor, login, password);
    if (servidor.trimmed().isEmpty()) return;
    db::Ligacao own;
    if (!Kilmo::Abre_Connexao(own, servidor, "Master", login, password, QString(), tipo, 0, 10, false))
        return;
    std::optional<Ampulheta> ampulheta(std::in_place);
    if (!Kilmo::Abre_Connexao(own, servidor, "Master", login, password, QString(), tipo, 0, 0, false)) return;
    db::Erro erro, ultimo;
    const auto falhou = [&] {
        // The status line keeps the step that failed.
        ampulheta.reset();
        CaixaMensagem::mostrar(QString::fromUtf8("Não foi possivel reabrir a empresa\n") + erro.mensagem,
                               "critico");
        Kilmo::Fecha_Conneccao(own);
    };
    if (embutido(servidor)) {
        if (!Embutido::anexar(servidor, base, login, password, erro)) return falhou();
        amb.estado("Passo 1/5");
        db::Ligacao lig;
        if (!abrirEmpresa(lig, servidor, base, login, password, 0, erro)) return falhou();
        amb.estado("Passo 2/5");
        amb.estado("Passo 3/5");
        if (!executar(lig, "ANALYZE", erro)) return falhou();
        amb.estado("Passo 4/5");
    } else {
        const auto dados = pastaDadosSql(own, erro);
        if (!dados) return falhou();
        // A server with no master row skips the attach and the steps, and still shows the success
        // message below.
        if (!dados->isEmpty()) {
            const QString mdf = *dados + base + ".mdf";
            // Companies have either log file name; the second try's failure is
            // the attach's failure.
            bool anexou =
                executar(own, "EXEC sp_attach_db ?, ?, ?", erro, {base, mdf, *dados + base + "_log.ldf"});
            const bool continuar = !anexou;
            if (!anexou &&
                !executar(own, "EXEC sp_attach_db ?, ?, ?", erro, {base, mdf, *dados + base + ".ldf"}))
                return falhou();
            const auto passo = [&](const QString& estado, const QString& sql) {
                if (!estado.isEmpty()) amb.estado(estado);
                if (sql.isEmpty() || executar(own, sql, erro)) return true;
                ultimo = erro;
                return continuar;
            };
            if (!passo("Passo 1/5", "USE " + own.dialecto().citar(base)) ||
                !passo("Passo 2/5", "EXEC sp_createstats") || !passo("Passo 3/5", "EXEC sp_updatestats") ||
                !passo("Passo 4/5", QString()))
                return falhou();
        }
    }
    Kilmo::Fecha_Conneccao(own);
    ampulheta.reset();
    amb.estado(QString());
    // ultimo is still default-constructed when no step failed, so the message then adds nothing
    // after its first line.
    CaixaMensagem::mostrar(QString::fromUtf8("Em condições normais, a empresa já está Operacional\n") +
                               ultimo.mensagem,
                           "informacao");
    eventos();
    if (amb.recarregar) amb.recarregar();
}

} // namespace Manutencao
