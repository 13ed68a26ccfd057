/*
 * Keeps each application's settings in an INI file named after it, in one settings folder, read
 * through QSettings. Before a read or a write the file is checked (size limit, UTF-16 marks, null
 * bytes, UTF-8, INI lines), and the result is cached by path under a mutex until the file's size
 * or time changes. A write takes a lock file beside the settings, copies the file to a temporary
 * in the same folder, applies the changes to the copy, forces it to disk and renames it over the
 * file. A file that fails the check is never rewritten: writes are refused, and reads give the
 * defaults unless only some lines failed. SaveSetting and DeleteSetting are one-change batches of
 * Lote, whose gravar also shows a message box on its first failure.
 */
#include "platform/Definicoes.h"

#include "platform/Prompt.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
// The folder given to setPasta, or the one pasta() picks; empty until one of them sets it.
QString& pastaAtual() {
    static QString p;
    return p;
}

// What a file's check found, kept while its size and time stay the same.
struct Verificacao {
    // Stays -1 in the default value, which verificar answers for a missing file without caching
    // it.
    qint64 tamanho = -1;
    QDateTime hora;
    bool inteiro = true;  // may be read and written
    bool legivel = true;  // its keys may be read
    QString porque;       // what is wrong with it, after "o ficheiro"
    // The whole sentence for the user, built by falha; empty when the check passed.
    QString problema;
};

// Guards the cache below; verificar holds it for the whole check, and alterar holds it to drop an
// entry.
QMutex& mutex() {
    static QMutex m;
    return m;
}
QHash<QString, Verificacao>& verificados() {
    static QHash<QString, Verificacao> v;
    return v;
}

// Below one MiB the count is shown in bytes: 2048 gives "2048 bytes", 1572864 gives "1.5 MB".
QString tamanhoLegivel(qint64 bytes) {
    return bytes >= 1024 * 1024 ? QString("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1)
                                : QString("%1 bytes").arg(bytes);
}

// Runs the checks from cheapest to dearest and stops at the first that fails, so a huge or binary
// file is never handed to the INI reader.
Verificacao verificarAgora(const QString& caminho, const QFileInfo& info) {
    Verificacao v;
    v.tamanho = info.size();
    v.hora = info.lastModified();
    // Unless told otherwise, a failed file is also unreadable, so GetSetting and GetAllKeys give
    // their defaults for it.
    const auto falha = [&](const QString& porque, bool legivel = false) {
        v.inteiro = false;
        v.legivel = legivel;
        v.porque = porque;
        v.problema = QString("O ficheiro de definições %1 %2. Ficou como estava: %3 e não será alterado enquanto "
                             "não for corrigido ou apagado.")
                         .arg(caminho, porque,
                              legivel ? "leram-se só as linhas legíveis" : "as definições que guarda não foram lidas");
        return v;
    };
    if (info.isDir()) return falha("é uma pasta, não um ficheiro");
    if (info.size() > Definicoes::kTamanhoMaximo)
        return falha(QString("tem %1, mais do que o limite de %2 de um ficheiro de definições")
                         .arg(tamanhoLegivel(info.size()), tamanhoLegivel(Definicoes::kTamanhoMaximo)));
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return falha("não pode ser lido (" + f.errorString() + ")");
    // Reads at most one byte past the limit: the file may have grown since its size was taken, and
    // the extra byte shows that without reading all of it.
    const QByteArray dados = f.read(Definicoes::kTamanhoMaximo + 1);
    if (f.error() != QFileDevice::NoError) return falha("não pode ser lido (" + f.errorString() + ")");
    if (dados.size() > Definicoes::kTamanhoMaximo)
        return falha("passou o limite de " + tamanhoLegivel(Definicoes::kTamanhoMaximo) + " enquanto era lido");
    // The UTF-16 marks are tested before the null bytes, because UTF-16 text holds nulls and would
    // otherwise be called binary.
    if (dados.startsWith("\xFF\xFE") || dados.startsWith("\xFE\xFF"))
        return falha("está gravado em UTF-16, não em UTF-8");
    if (dados.contains('\0')) return falha("contém dados binários (bytes nulos), não é texto");
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoded text is thrown away; only the decoder's error flag is wanted.
    static_cast<void>(QString(utf8(dados)));
    if (utf8.hasError()) return falha("não é texto UTF-8 válido");
    // The INI reader parses the file on the first read, and only then says
    // whether its lines were settings.
    QSettings ini(caminho, QSettings::IniFormat);
    static_cast<void>(ini.allKeys());
    if (ini.status() != QSettings::NoError)
        return falha("tem linhas que não são definições (cortado ou alterado)", true);
    return v;
}

// The file's state, checked again whenever its size or time changed.
Verificacao verificar(const QString& caminho) {
    const QFileInfo info(caminho);
    // Not cached, so once the file appears it is checked on its first use.
    if (!info.exists()) return {};  // a missing file (or a dangling link) is an empty one
    QMutexLocker l(&mutex());
    auto it = verificados().constFind(caminho);
    // A hit needs both the size and the time unchanged; otherwise the check runs again and
    // replaces the entry.
    if (it != verificados().constEnd() && it->tamanho == info.size() && it->hora == info.lastModified()) return *it;
    Verificacao v = verificarAgora(caminho, info);
    verificados().insert(caminho, v);
    return v;
}

// fsync through a POSIX descriptor; used on the temporary copy and on the folder. On failure errno
// is left for the caller's message.
bool sincronizarNoDisco(const QString& caminho) {
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString textoErrno(int e) {
    return QString::fromLocal8Bit(std::strerror(e));
}

// Why the lock file beside the settings could not be made, when nobody holds it.
QString porqueSemTrinco(const QString& trinco) {
    const QString pasta = QFileInfo(trinco).absolutePath();
    // The nearest part of the folder's path that exists.
    QString parte = pasta;
    // Climbs toward the root until a part exists; the root's parent is itself, which ends the
    // loop. For a missing /a/b/c with /a present, parte becomes /a.
    while (!QFileInfo::exists(parte) && QFileInfo(parte).dir().path() != parte)
        parte = QFileInfo(parte).dir().path();
    const QFileInfo existe(parte);
    if (!existe.isDir())
        return existe.isFile() ? parte + " é um ficheiro, não uma pasta" : parte + " não é uma pasta";
    errno = 0;
    if (::access(QFile::encodeName(parte).constData(), W_OK | X_OK) != 0)
        return QString("a pasta %1 não permite %2 (%3)")
            .arg(parte, parte == pasta ? "criar ficheiros" : "criar a pasta " + pasta, textoErrno(errno));
    if (parte != pasta) return "a pasta " + pasta + " não pôde ser criada";
    return "o ficheiro de trinco " + trinco + " não pôde ser criado";
}

// Something other than a lock file where the lock file goes: it would never
// be taken, and no program holds it.
QString estranhoNoTrinco(const QString& trinco) {
    struct stat st {};
    // lstat, so a link is reported rather than followed; a missing path or a regular file is no
    // problem.
    if (::lstat(QFile::encodeName(trinco).constData(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    return "no lugar do ficheiro de trinco " + trinco +
           (S_ISDIR(st.st_mode) ? QString(" há uma pasta")
                                : QString(" há uma ligação ou um ficheiro especial"));
}

// Reads the file into a temporary copy in its folder, changes the copy, and
// renames it over the file (a link in its place is replaced, not followed).
// A failure is told on the standard error and in `erro`.
bool alterar(const QString& app, const std::function<void(QSettings&)>& mudanca, QString* erro) {
    const QString caminho = Definicoes::ficheiro(app);
    const auto falhou = [&](const QString& porque) {
        const QString frase = QString("As definições não foram gravadas em %1: %2.").arg(caminho, porque);
        std::fprintf(stderr, "%s\n", qPrintable(frase));
        if (erro) *erro = frase;
        return false;
    };
    const QString trincoNome = caminho + ".lock";
    // Tested before the lock, so such an entry is reported by name instead of as a failed lock.
    if (const QString estranho = estranhoNoTrinco(trincoNome); !estranho.isEmpty()) return falhou(estranho);
    QLockFile trinco(trincoNome);
    // Waits up to ten seconds. LockFailedError means another holder; any other error is explained
    // from the folder's state.
    if (!trinco.tryLock(10000)) {
        if (trinco.error() != QLockFile::LockFailedError) return falhou(porqueSemTrinco(trincoNome));
        qint64 pid = 0;
        QString maquina, programa;
        // When the lock file names its holder, the message gives its program name and process
        // number.
        if (trinco.getLockInfo(&pid, &maquina, &programa))
            return falhou(QString("o ficheiro está a ser gravado por outro programa (%1, processo %2)")
                              .arg(programa.isEmpty() ? QString("sem nome") : programa)
                              .arg(pid));
        return falhou("o ficheiro está a ser gravado por outro programa");
    }
    // Checked only after the lock is held, so no other writer can change the file between the
    // check and the rename.
    const Verificacao antes = verificar(caminho);
    if (!antes.inteiro)
        return falhou("o ficheiro " + antes.porque + " e fica como está até ser corrigido ou apagado");
    const QFileInfo original(caminho);
    QByteArray dados;
    // With no file yet the copy starts empty, so the first save creates it.
    if (original.exists()) {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly))
            return falhou("o ficheiro não pode ser lido (" + f.errorString() + ")");
        dados = f.readAll();
    }
    // Hidden and in the same folder, so the rename stays on one file system; QTemporaryFile
    // replaces the Xs with a unique suffix.
    QTemporaryFile copia(QFileInfo(caminho).dir().filePath("." + original.fileName() + ".XXXXXX"));
    if (!copia.open()) return falhou("a cópia temporária não pode ser criada (" + copia.errorString() + ")");
    // On any return from here until the rename, the temporary copy is removed when copia goes out
    // of scope.
    if (copia.write(dados) != dados.size() || !copia.flush())
        return falhou("a cópia temporária não pode ser escrita (" + copia.errorString() + ")");
    // Closed before QSettings opens it by name.
    copia.close();
    {
        QSettings s(copia.fileName(), QSettings::IniFormat);
        mudanca(s);
        s.sync();
        if (s.status() != QSettings::NoError) return falhou("a cópia temporária não pode ser escrita");
    }
    // The INI reader keeps what it read of a file until its size or time
    // changes: a file of the same size is given a later time.
    const QFileInfo nova(copia.fileName());
    if (original.exists() && nova.size() == original.size() &&
        nova.lastModified().toMSecsSinceEpoch() <= original.lastModified().toMSecsSinceEpoch()) {
        QFile f(copia.fileName());
        if (f.open(QIODevice::ReadWrite))
            f.setFileTime(original.lastModified().addMSecs(1), QFileDevice::FileModificationTime);
    }
    // Cleared so the message carries the error of the open or fsync, not an older one.
    errno = 0;
    if (!sincronizarNoDisco(copia.fileName()))
        return falhou("a cópia temporária não chegou ao disco (" + textoErrno(errno) + ")");
    const QByteArray de = QFile::encodeName(copia.fileName()), para = QFile::encodeName(caminho);
    if (::rename(de.constData(), para.constData()) != 0)
        return falhou("a cópia temporária não pode tomar o seu nome (" + textoErrno(errno) + ")");
    // The copy is now the settings file, so the object must no longer treat it as its own to
    // delete.
    copia.setAutoRemove(false);
    // Records the rename itself on disk; a failure here is not reported, since the file is already
    // in place.
    sincronizarNoDisco(QFileInfo(caminho).absolutePath());
    QMutexLocker l(&mutex());
    // The next read checks the new file instead of trusting the old entry.
    verificados().remove(caminho);
    return true;
}
} // namespace

namespace Definicoes {
// An empty path makes pasta() choose the default again on its next call.
void setPasta(const QString& p) { pastaAtual() = p; }

// The default is a subfolder of the platform's configuration folder, or of ~/.config when there is
// none. The folder is made on every call, and that result is not checked.
QString pasta() {
    if (pastaAtual().isEmpty()) {
        QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (base.isEmpty()) base = QDir::homePath() + "/.config";
        pastaAtual() = base + "/Quorvant";
    }
    QDir().mkpath(pastaAtual());
    return pastaAtual();
}

// Slashes, backslashes and colons become underscores, so the file stays in the folder: "a/b:c"
// gives "a_b_c.ini".
QString ficheiro(const QString& app) {
    QString nome = app;
    for (QChar& c : nome)
        if (c == u'/' || c == u'\\' || c == u':') c = u'_';
    return QDir(pasta()).filePath(nome + ".ini");
}

QString problema(const QString& app) { return verificar(ficheiro(app)).problema; }

// A partly readable file still gives the values of its readable lines; an unreadable one gives the
// default without being opened.
QString GetSetting(const QString& app, const QString& seccao, const QString& chave, const QString& valorDefeito) {
    const QString caminho = ficheiro(app);
    if (!verificar(caminho).legivel) return valorDefeito;
    QSettings s(caminho, QSettings::IniFormat);
    s.beginGroup(seccao);
    return s.value(chave, valorDefeito).toString();
}

// A one-change batch with no window title; it only reports through erro and the standard error,
// never with a message box.
bool SaveSetting(const QString& app, const QString& seccao, const QString& chave, const QString& valor,
                 QString* erro) {
    return Lote(QString()).guardar(app, seccao, chave, valor).gravarSemAvisar(erro);
}

bool DeleteSetting(const QString& app, const QString& seccao, const QString& chave, QString* erro) {
    return Lote(QString()).apagar(app, seccao, chave).gravarSemAvisar(erro);
}

QStringList GetAllKeys(const QString& app, const QString& seccao) {
    const QString caminho = ficheiro(app);
    if (!verificar(caminho).legivel) return {};
    QSettings s(caminho, QSettings::IniFormat);
    s.beginGroup(seccao);
    // Only keys directly in the section, not those of its subsections.
    return s.childKeys();
}

Lote::Lote(QString janela) : m_janela(std::move(janela)) {}

Lote& Lote::guardar(const QString& app, const QString& seccao, const QString& chave, const QString& valor) {
    m_mudancas.push_back({app, seccao, chave, valor, false});
    return *this;
}

Lote& Lote::apagar(const QString& app, const QString& seccao, const QString& chave) {
    m_mudancas.push_back({app, seccao, chave, QString(), true});
    return *this;
}

bool Lote::gravarSemAvisar(QString* erro) {
    // The batch is emptied first, so its changes are applied at most once even when a file fails,
    // and the Lote can be filled again.
    const std::vector<Mudanca> mudancas = std::exchange(m_mudancas, {});
    QStringList aplicacoes;
    // One pass per distinct application, in the order first named, so each file is locked,
    // rewritten and renamed once.
    for (const Mudanca& m : mudancas)
        if (!aplicacoes.contains(m.app)) aplicacoes.append(m.app);
    bool ok = true;
    for (const QString& app : aplicacoes) {
        QString porque;
        const bool gravado = alterar(
            app,
            [&](QSettings& s) {
                // Changes apply in the order they were added, so a later change of the same key
                // wins.
                for (const Mudanca& m : mudancas) {
                    if (m.app != app) continue;
                    // A deletion with an empty key removes the whole section.
                    if (m.apagar && m.chave.isEmpty()) {
                        s.remove(m.seccao);
                        continue;
                    }
                    s.beginGroup(m.seccao);
                    if (m.apagar)
                        s.remove(m.chave);
                    else
                        s.setValue(m.chave, m.valor);
                    s.endGroup();
                }
            },
            &porque);
        // erro keeps the first failure's reason; the remaining applications are still written.
        if (!gravado && ok && erro) *erro = porque;
        ok = ok && gravado;
    }
    return ok;
}

bool Lote::gravar() {
    QString erro;
    if (gravarSemAvisar(&erro)) return true;
    // Only the first failure of a Lote shows the box; later failures just answer false.
    if (!m_avisado) {
        m_avisado = true;
        Prompt::Pedido p;
        // The plain message box, as for the files named at start: it wraps
        // a long path and cause instead of growing past the screen.
        p.tipo = Prompt::Tipo::Mensagem;
        p.titulo = m_janela;
        p.texto = erro;
        p.botoes = QStringList{"OK"};
        p.botaoCancelar = 1;
        p.extra.insert(QStringLiteral("icone"), QStringLiteral("exclamacao"));
        Prompt::perguntar(p);
    }
    return false;
}
} // namespace Definicoes
