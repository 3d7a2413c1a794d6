/*
 * Keeps a profile file as a pugixml document whose root holds the Profile elements, with m_current
 * pointing at one of them. open() loads the file or falls back to a default document and notes
 * whether a damaged file must be moved aside. choose, create and remove only edit the document and
 * move m_current, and save() writes the whole document back. Node handles live only as long as
 * their document, so m_current is set again each time the document is replaced.
 */
#include "exchange/common/ProfileStore.h"

#include "platform/Failure.h"
#include "platform/SaveFile.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstring>

using namespace Qt::StringLiterals;

namespace exchange {

QString ProfileStore::defaultName()
{
    return u"По умолчанию"_s;
}

void ProfileStore::makeDefault()
{
    // reset() drops every node of the previous document, so the old m_current is dead from here
    // until it is set at the end.
    m_document.reset();
    pugi::xml_node root = m_document.append_child("Profiles");
    pugi::xml_node profile = root.append_child("Profile");
    platform::Xml::setAttribute(profile, "name", defaultName());
    m_current = profile;
}

QString ProfileStore::open(const QString &path, ProfileChoice rule)
{
    m_path = path;
    m_rule = rule;
    m_damaged = false;
    QFile file(path);
    if (!file.exists()) {
        makeDefault();
        // The damaged flag is false here, so save() writes the new file without moving anything
        // aside; a failed write escapes as platform::Failure.
        save();
        return {};
    }
    QString problem;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        try {
            // Without whitespace conversion in attributes, so line breaks
            // written as character references come back as line breaks.
            m_document =
                platform::Xml::parse(file.readAll(), pugi::parse_default & ~pugi::parse_wconv_attribute);
            // A readable file with another root counts as damaged too, and so does one with no
            // element at all, whose document element has an empty name.
            if (std::strcmp(m_document.document_element().name(), "Profiles") != 0)
                problem = u"Корневой элемент файла не Profiles."_s;
        } catch (const platform::Failure &failure) {
            problem = failure.message();
        }
    }
    if (!problem.isEmpty()) {
        m_damaged = true;
        makeDefault();
        return u"Файл профайлов %1 не прочитан: %2"_s.arg(QDir::toNativeSeparators(path), problem);
    }
    // A file without any profile gets the default one in memory, so the
    // window always has a current profile.
    if (!m_document.document_element().child("Profile")) {
        pugi::xml_node profile = m_document.document_element().append_child("Profile");
        platform::Xml::setAttribute(profile, "name", defaultName());
    }
    m_current = m_document.document_element().child("Profile");
    return {};
}

QStringList ProfileStore::names() const
{
    QStringList list;
    for (const pugi::xml_node &profile : m_document.document_element().children("Profile"))
        list.append(platform::Xml::attributeText(profile, "name"));
    return list;
}

int ProfileStore::count() const
{
    int n = 0;
    for ([[maybe_unused]] const pugi::xml_node &profile : m_document.document_element().children("Profile"))
        ++n;
    return n;
}

QString ProfileStore::currentName() const
{
    return platform::Xml::attributeText(m_current, "name");
}

pugi::xml_node ProfileStore::find(const QString &name, ProfileChoice rule) const
{
    pugi::xml_node found;
    // With First the loop stops at the earliest match; with Last it runs on and keeps overwriting
    // `found`, so of two profiles named "A" the second wins. An empty node means no match.
    for (const pugi::xml_node &profile : m_document.document_element().children("Profile")) {
        if (platform::Xml::attributeText(profile, "name") == name) {
            found = profile;
            if (rule == ProfileChoice::First)
                break;
        }
    }
    return found;
}

bool ProfileStore::choose(const QString &name)
{
    const pugi::xml_node found = find(name, m_rule);
    if (!found)
        return false;
    m_current = found;
    return true;
}

bool ProfileStore::create(const QString &name)
{
    // First is used because any match means the name is taken, whatever rule choose() applies.
    if (find(name, ProfileChoice::First))
        return false;
    pugi::xml_node profile = m_document.document_element().append_child("Profile");
    platform::Xml::setAttribute(profile, "name", name);
    m_current = profile;
    return true;
}

ProfileStore::Removal ProfileStore::remove(const QString &name)
{
    // The count is checked before the name, so with one profile left even an unknown name gives
    // LastProfile.
    if (count() <= 1)
        return Removal::LastProfile;
    const pugi::xml_node found = find(name, ProfileChoice::First);
    if (!found)
        return Removal::NotFound;
    m_document.document_element().remove_child(found);
    // m_current may have been the removed node, so it is always moved to the first profile.
    m_current = m_document.document_element().child("Profile");
    return Removal::Removed;
}

void ProfileStore::save()
{
    // The flag is cleared only after the rename succeeds, so a failed rename throws before the
    // damaged file can be overwritten, and the next save() tries again. An older .bak is removed
    // first because QFile::rename does not replace an existing file.
    if (m_damaged && QFile::exists(m_path)) {
        const QString kept = m_path + u".bak"_s;
        QFile::remove(kept);
        if (!QFile::rename(m_path, kept))
            throw platform::Failure(u"Не удалось сохранить поврежденный файл %1 как %2."_s.arg(
                QDir::toNativeSeparators(m_path), QDir::toNativeSeparators(kept)));
        m_damaged = false;
    }
    QSaveFile file(m_path);
    const QByteArray bytes = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n") +
                             platform::Xml::toBytes(m_document);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !platform::commitSaveFile(file))
        throw platform::Failure(
            u"Не удалось записать файл %1: %2"_s.arg(QDir::toNativeSeparators(m_path), file.errorString()));
}

QString joinLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + u"\r\n"_s;
    return text;
}

QStringList splitLines(const QString &text)
{
    // Empty parts are skipped, so "a\r\n\r\n b" gives ["a","b"]; an empty line does not survive
    // joinLines followed by splitLines.
    static const QRegularExpression separators(u"[\\s]+"_s);
    return text.split(separators, Qt::SkipEmptyParts);
}

std::optional<qint64> profileNumber(QStringView text)
{
    // With at most 18 digits the value stays below 10^18, under qint64's limit of about
    // 9.22*10^18, so the loop cannot overflow. "" and "12x" give nothing, and "007" gives 7.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace exchange
