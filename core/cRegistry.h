#pragma once
// String values of the registry's hives, kept in the per-user settings: each
// hive is one settings file ("HKEY_CURRENT_USER", ...), a key path is a group
// path ("control panel\international" becomes the group
// "control panel/international") and a value name is a key. Names are
// compared without regard to case, as the registry compares them.
#include <QString>
#include <QVariant>
#include <cstdint>

class cRegistry {
public:
    static constexpr uint32_t HKEY_CLASSES_ROOT = 0x80000000u;
    static constexpr uint32_t HKEY_CURRENT_USER = 0x80000001u;
    static constexpr uint32_t HKEY_LOCAL_MACHINE = 0x80000002u;
    static constexpr uint32_t HKEY_USERS = 0x80000003u;
    static constexpr uint32_t HKEY_CURRENT_CONFIG = 0x80000005u;

    // The value's text, up to its first zero character; an empty QVariant when
    // the hive, the key or the value does not exist.
    QVariant GetString(uint32_t Hkey, const QString& strPath, const QString& strValue) const;
    // Creates the key path when missing and sets the value. False when the
    // hive is unknown or the value could not be kept (`erro` then says why,
    // naming the file); the caller decides whom to tell.
    bool SaveString(uint32_t Hkey, const QString& strPath, const QString& strValue, const QString& strData,
                    QString* erro = nullptr) const;
};
