#pragma once
// Per-user settings in place of the registry: each application is an INI
// file of the user's, each section a group, each key a key.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Definicoes {
QString GetSetting(const QString& app, const QString& seccao, const QString& chave,
                   const QString& valorDefeito = QString());
void SaveSetting(const QString& app, const QString& seccao, const QString& chave, const QString& valor);
// Deletes a key, or the whole section when the key is empty.
void DeleteSetting(const QString& app, const QString& seccao, const QString& chave = QString());
QStringList GetAllKeys(const QString& app, const QString& seccao);
// Folder of the INI files; tests point it at a private folder.
void setPasta(const QString& pasta);
QString pasta();
} // namespace Definicoes
