/*
 * Maps registry-style calls onto Definicoes settings. The hive constant picks the settings
 * application name, the key path becomes a lower-case, slash-separated group, and the value name
 * becomes a lower-case key. Both calls refuse an unknown hive before touching any settings.
 */
#include "core/cRegistry.h"

#include "platform/Definicoes.h"

namespace {
// An empty name marks a hive with no settings file, which both public calls treat as unknown.
QString nomeColmeia(uint32_t hkey) {
    switch (hkey) {
    case cRegistry::HKEY_CLASSES_ROOT:
        return "HKEY_CLASSES_ROOT";
    case cRegistry::HKEY_CURRENT_USER:
        return "HKEY_CURRENT_USER";
    case cRegistry::HKEY_LOCAL_MACHINE:
        return "HKEY_LOCAL_MACHINE";
    case cRegistry::HKEY_USERS:
        return "HKEY_USERS";
    case cRegistry::HKEY_CURRENT_CONFIG:
        return "HKEY_CURRENT_CONFIG";
    default:
        return QString();
    }
}

// "\Control Panel\\International\" gives "control panel/international": case is folded, separators
// are unified and empty segments are dropped, so stray or doubled separators do not create other
// groups.
QString grupo(const QString& caminho) {
    QString g = caminho.toLower();
    g.replace(u'\\', u'/');
    return g.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

// The key's unnamed value is "@", as in registry export files.
QString chave(const QString& valor) {
    return valor.isEmpty() ? QStringLiteral("@") : valor.toLower();
}
} // namespace

QVariant cRegistry::GetString(uint32_t Hkey, const QString& strPath, const QString& strValue) const {
    QString app = nomeColmeia(Hkey);
    if (app.isEmpty()) return QVariant();
    QString g = grupo(strPath), k = chave(strValue);
    // The key is looked up first, so a missing value gives an empty QVariant rather than an empty
    // text.
    if (!Definicoes::GetAllKeys(app, g).contains(k)) return QVariant();
    QString texto = Definicoes::GetSetting(app, g, k);
    qsizetype zero = texto.indexOf(QChar(0));
    return zero < 0 ? texto : texto.left(zero);
}

bool cRegistry::SaveString(uint32_t Hkey, const QString& strPath, const QString& strValue,
                           const QString& strData, QString* erro) const {
    QString app = nomeColmeia(Hkey);
    if (app.isEmpty()) {
        // The hive is shown as eight hexadecimal digits; Hkey 4 gives "0x00000004".
        if (erro) *erro = QString("A colmeia 0x%1 não existe.").arg(Hkey, 8, 16, QChar('0'));
        return false;
    }
    return Definicoes::SaveSetting(app, grupo(strPath), chave(strValue), strData, erro);
}
