#pragma once

#include "platform/IniFile.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// The current user's settings that other systems keep in a per-user registry:
// keys named by paths ("Software/Korvex Shop 5.4.0/Shop7") holding named text
// and integer values. All four programs share it.
//
// Contract:
// - One file, Paths::userSettingsPath() unless another is given, always of
//   mode 0600 (also after every rewrite), written atomically (see IniFile);
//   each key is a section named by its path.
// - Key paths may use "/" or "\" and leading, trailing or doubled separators:
//   "\Software\A\" and "Software/A" are the same key. Key and value names
//   compare case-insensitively, as in a registry. An empty key path is refused
//   with platform::Failure; so is a value name the file cannot hold (see
//   IniFile).
// - Values are stored as text; an integer is its decimal text. Reading an
//   integer from text that is not one gives nothing.
// - Not for passwords: those belong in the SecretStore.
// - A failed write throws platform::Failure.
class UserSettings
{
public:
    // An empty path means Paths::userSettingsPath().
    explicit UserSettings(const QString &filePath = {});

    const QString &path() const { return m_file.path(); }

    // "Software/A/B" for "\Software\A\B\"; empty when no name is left.
    static QString normalizedKey(const QString &keyPath);

    std::optional<QString> readString(const QString &keyPath, const QString &name) const;
    std::optional<qint32> readInteger(const QString &keyPath, const QString &name) const;
    bool valueExists(const QString &keyPath, const QString &name) const;
    // True when the key or any key below it holds a value.
    bool keyExists(const QString &keyPath) const;
    QStringList valueNames(const QString &keyPath) const;

    void writeString(const QString &keyPath, const QString &name, const QString &value) const;
    void writeInteger(const QString &keyPath, const QString &name, qint32 value) const;

    void removeValue(const QString &keyPath, const QString &name) const;
    // Removes the key with all its values and all keys below it.
    void removeKey(const QString &keyPath) const;

private:
    IniFile m_file;
};

} // namespace platform
