#include "platform/Definicoes.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {
QString& pastaAtual() {
    static QString p;
    return p;
}

QString ficheiro(const QString& app) {
    QString nome = app;
    for (QChar& c : nome)
        if (c == u'/' || c == u'\\' || c == u':') c = u'_';
    return QDir(Definicoes::pasta()).filePath(nome + ".ini");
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

QString GetSetting(const QString& app, const QString& seccao, const QString& chave, const QString& valorDefeito) {
    QSettings s(ficheiro(app), QSettings::IniFormat);
    s.beginGroup(seccao);
    return s.value(chave, valorDefeito).toString();
}

void SaveSetting(const QString& app, const QString& seccao, const QString& chave, const QString& valor) {
    QSettings s(ficheiro(app), QSettings::IniFormat);
    s.beginGroup(seccao);
    s.setValue(chave, valor);
    s.endGroup();
    s.sync();
}

void DeleteSetting(const QString& app, const QString& seccao, const QString& chave) {
    QSettings s(ficheiro(app), QSettings::IniFormat);
    if (chave.isEmpty()) {
        s.remove(seccao);
    } else {
        s.beginGroup(seccao);
        s.remove(chave);
        s.endGroup();
    }
    s.sync();
}

QStringList GetAllKeys(const QString& app, const QString& seccao) {
    QSettings s(ficheiro(app), QSettings::IniFormat);
    s.beginGroup(seccao);
    return s.childKeys();
}
} // namespace Definicoes
