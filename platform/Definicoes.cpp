#include "platform/Definicoes.h"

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

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {
QString& pastaAtual() {
    static QString p;
    return p;
}

// What a file's check found, kept while its size and time stay the same.
struct Verificacao {
    qint64 tamanho = -1;
    QDateTime hora;
    bool inteiro = true;  // may be read and written
    bool legivel = true;  // its keys may be read
    QString problema;
};

QMutex& mutex() {
    static QMutex m;
    return m;
}
QHash<QString, Verificacao>& verificados() {
    static QHash<QString, Verificacao> v;
    return v;
}

QString tamanhoLegivel(qint64 bytes) {
    return bytes >= 1024 * 1024 ? QString("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1)
                                : QString("%1 bytes").arg(bytes);
}

Verificacao verificarAgora(const QString& caminho, const QFileInfo& info) {
    Verificacao v;
    v.tamanho = info.size();
    v.hora = info.lastModified();
    const auto falha = [&](const QString& porque, bool legivel = false) {
        v.inteiro = false;
        v.legivel = legivel;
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
    const QByteArray dados = f.read(Definicoes::kTamanhoMaximo + 1);
    if (f.error() != QFileDevice::NoError) return falha("não pode ser lido (" + f.errorString() + ")");
    if (dados.size() > Definicoes::kTamanhoMaximo)
        return falha("passou o limite de " + tamanhoLegivel(Definicoes::kTamanhoMaximo) + " enquanto era lido");
    if (dados.startsWith("\xFF\xFE") || dados.startsWith("\xFE\xFF"))
        return falha("está gravado em UTF-16, não em UTF-8");
    if (dados.contains('\0')) return falha("contém dados binários (bytes nulos), não é texto");
    QStringDecoder utf8(QStringDecoder::Utf8);
    static_cast<void>(QString(utf8(dados)));
    if (utf8.hasError()) return falha("não é texto UTF-8 válido");
    if (QSettings(caminho, QSettings::IniFormat).status() != QSettings::NoError)
        return falha("tem linhas que não são definições (cortado ou alterado)", true);
    return v;
}

// The file's state, checked again whenever its size or time changed.
Verificacao verificar(const QString& caminho) {
    const QFileInfo info(caminho);
    if (!info.exists()) return {};  // a missing file (or a dangling link) is an empty one
    QMutexLocker l(&mutex());
    auto it = verificados().constFind(caminho);
    if (it != verificados().constEnd() && it->tamanho == info.size() && it->hora == info.lastModified()) return *it;
    Verificacao v = verificarAgora(caminho, info);
    verificados().insert(caminho, v);
    return v;
}

bool sincronizarNoDisco(const QString& caminho) {
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Reads the file into a temporary copy in its folder, changes the copy, and
// renames it over the file (a link in its place is replaced, not followed).
bool alterar(const QString& app, const std::function<void(QSettings&)>& mudanca) {
    const QString caminho = Definicoes::ficheiro(app);
    QLockFile trinco(caminho + ".lock");
    if (!trinco.tryLock(10000)) {
        std::fprintf(stderr, "As definições não foram gravadas em %s: o ficheiro está a ser gravado por outro "
                             "programa.\n", qPrintable(caminho));
        return false;
    }
    const Verificacao antes = verificar(caminho);
    if (!antes.inteiro) {
        std::fprintf(stderr, "%s\n", qPrintable(antes.problema));
        return false;
    }
    const QFileInfo original(caminho);
    QByteArray dados;
    if (original.exists()) {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) return false;
        dados = f.readAll();
    }
    QTemporaryFile copia(QFileInfo(caminho).dir().filePath("." + original.fileName() + ".XXXXXX"));
    if (!copia.open() || copia.write(dados) != dados.size() || !copia.flush()) return false;
    copia.close();
    {
        QSettings s(copia.fileName(), QSettings::IniFormat);
        mudanca(s);
        s.sync();
        if (s.status() != QSettings::NoError) return false;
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
    if (!sincronizarNoDisco(copia.fileName())) return false;
    if (::rename(QFile::encodeName(copia.fileName()).constData(), QFile::encodeName(caminho).constData()) != 0)
        return false;
    copia.setAutoRemove(false);
    sincronizarNoDisco(QFileInfo(caminho).absolutePath());
    QMutexLocker l(&mutex());
    verificados().remove(caminho);
    return true;
}
} // namespace

namespace Definicoes {
void setPasta(const QString& p) { pastaAtual() = p; }

QString pasta() {
    if (pastaAtual().isEmpty()) {
        QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (base.isEmpty()) base = QDir::homePath() + "/.config";
        pastaAtual() = base + "/Quorvant";
    }
    QDir().mkpath(pastaAtual());
    return pastaAtual();
}

QString ficheiro(const QString& app) {
    QString nome = app;
    for (QChar& c : nome)
        if (c == u'/' || c == u'\\' || c == u':') c = u'_';
    return QDir(pasta()).filePath(nome + ".ini");
}

QString problema(const QString& app) { return verificar(ficheiro(app)).problema; }

QString GetSetting(const QString& app, const QString& seccao, const QString& chave, const QString& valorDefeito) {
    const QString caminho = ficheiro(app);
    if (!verificar(caminho).legivel) return valorDefeito;
    QSettings s(caminho, QSettings::IniFormat);
    s.beginGroup(seccao);
    return s.value(chave, valorDefeito).toString();
}

bool SaveSetting(const QString& app, const QString& seccao, const QString& chave, const QString& valor) {
    return alterar(app, [&](QSettings& s) {
        s.beginGroup(seccao);
        s.setValue(chave, valor);
        s.endGroup();
    });
}

bool DeleteSetting(const QString& app, const QString& seccao, const QString& chave) {
    return alterar(app, [&](QSettings& s) {
        if (chave.isEmpty()) {
            s.remove(seccao);
        } else {
            s.beginGroup(seccao);
            s.remove(chave);
            s.endGroup();
        }
    });
}

QStringList GetAllKeys(const QString& app, const QString& seccao) {
    const QString caminho = ficheiro(app);
    if (!verificar(caminho).legivel) return {};
    QSettings s(caminho, QSettings::IniFormat);
    s.beginGroup(seccao);
    return s.childKeys();
}
} // namespace Definicoes
