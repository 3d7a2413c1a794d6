/*
 * Maps registry-style key paths and value names onto the sections and entries of one IniFile.
 * Every method first normalizes the key path with normalizedKey(). Reads treat an empty result as
 * a missing key and give nothing; writes and removals go through checkedKey(), which throws
 * instead. keyExists() and removeKey() scan all sections and match the key itself and every key
 * below it with isSameOrBelow().
 */
#include "platform/UserSettings.h"

#include "platform/Failure.h"
#include "platform/Paths.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

QString checkedKey(const QString &keyPath)
{
    const QString key = UserSettings::normalizedKey(keyPath);
    if (key.isEmpty())
        throw Failure(u"Не указан раздел пользовательских настроек"_s);
    return key;
}

// The section name is normalized too. Example: for key "Software/A", both "software/a" and
// "Software/A/B" match, but "Software/AB" does not, because the character right after the prefix
// must be '/'.
bool isSameOrBelow(const QString &candidate, const QString &key)
{
    const QString normalized = UserSettings::normalizedKey(candidate);
    if (QString::compare(normalized, key, Qt::CaseInsensitive) == 0)
        return true;
    return normalized.size() > key.size() && normalized.at(key.size()) == u'/' &&
           normalized.startsWith(key, Qt::CaseInsensitive);
}

} // namespace

UserSettings::UserSettings(const QString &filePath)
    : m_file(filePath.isEmpty() ? Paths::userSettingsPath() : filePath, IniFile::Access::Private)
{
}

QString UserSettings::normalizedKey(const QString &keyPath)
{
    QString path = keyPath;
    path.replace(u'\\', u'/');
    QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    for (QString &part : parts)
        part = part.trimmed();
    parts.removeAll(QString());
    return parts.join(u'/');
}

std::optional<QString> UserSettings::readString(const QString &keyPath, const QString &name) const
{
    const QString key = normalizedKey(keyPath);
    // contains() is asked first, so a missing value gives nothing rather than whatever read()
    // returns for it.
    if (key.isEmpty() || !m_file.contains(key, name))
        return std::nullopt;
    return m_file.read(key, name);
}

std::optional<qint32> UserSettings::readInteger(const QString &keyPath, const QString &name) const
{
    const std::optional<QString> text = readString(keyPath, name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    // Blanks around the number are accepted; "12x", or a number outside the qint32 range, gives
    // nothing.
    const qint32 value = text->trimmed().toInt(&ok);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

bool UserSettings::valueExists(const QString &keyPath, const QString &name) const
{
    const QString key = normalizedKey(keyPath);
    return !key.isEmpty() && m_file.contains(key, name);
}

bool UserSettings::keyExists(const QString &keyPath) const
{
    const QString key = normalizedKey(keyPath);
    if (key.isEmpty())
        return false;
    // True for "Software" even when only "Software/A" has a section.
    const QStringList sections = m_file.sections();
    return std::any_of(sections.cbegin(), sections.cend(),
                       [&](const QString &section) { return isSameOrBelow(section, key); });
}

QStringList UserSettings::valueNames(const QString &keyPath) const
{
    const QString key = normalizedKey(keyPath);
    return key.isEmpty() ? QStringList() : m_file.keys(key);
}

void UserSettings::writeString(const QString &keyPath, const QString &name, const QString &value) const
{
    m_file.write(checkedKey(keyPath), name, value);
}

void UserSettings::writeInteger(const QString &keyPath, const QString &name, qint32 value) const
{
    // Stored as decimal text, so -5 becomes "-5", which readInteger reads back.
    writeString(keyPath, name, QString::number(value));
}

void UserSettings::removeValue(const QString &keyPath, const QString &name) const
{
    m_file.removeKey(checkedKey(keyPath), name);
}

void UserSettings::removeKey(const QString &keyPath) const
{
    const QString key = checkedKey(keyPath);
    // Also removes every section below the key, but "Software/AB" stays when "Software/A" is
    // removed.
    m_file.removeSectionsIf([&](const QString &section) { return isSameOrBelow(section, key); });
}

} // namespace platform
