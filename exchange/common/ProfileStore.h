#pragma once

// The profile file of an exchange window: named sets of the window's settings
// kept in one XML file of the shop folder ("ImportConfig.xml",
// "ExportConfig.xml", "ImportConfigKX5.xml"). The root `Profiles` holds one
// `Profile` per profile, in the order they were made, each with its `name`; what
// else a `Profile` holds belongs to the window (exchange/profiles/).
//
// The store keeps the file as a document in memory; creating, removing and
// choosing change only that document, and save() writes it. Names compare
// exactly, letter case included.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

#include <pugixml.hpp>

namespace exchange {

// Which of several profiles of one name (a file edited by hand) a choice takes.
enum class ProfileChoice { First, Last };

class ProfileStore
{
public:
    static QString defaultName(); // "По умолчанию"

    // Reads the file. A missing file gets the default profile and is written
    // at once. A file that cannot be read is left in place: the store works on
    // an in-memory default, open() returns the parser's message for the user,
    // and the first save() keeps the damaged file aside as "<name>.bak".
    // Files of earlier versions declared windows-1251 read as such.
    // Throws platform::Failure when a new file cannot be written.
    QString open(const QString &path, ProfileChoice rule);

    QStringList names() const;
    int count() const;
    // The profile whose settings the window shows and saves.
    pugi::xml_node current() const { return m_current; }
    QString currentName() const;

    // Makes `name` current (the rule decides between equal names); false when
    // no profile has that name.
    bool choose(const QString &name);
    // Appends a profile and makes it current; false when the name is taken.
    bool create(const QString &name);

    enum class Removal { Removed, LastProfile, NotFound };
    // Removes the first profile of that name, unless it is the only one left;
    // the first profile then becomes current.
    Removal remove(const QString &name);

    // Writes the document: UTF-8 behind a declaration, replacing the file only
    // by a complete new one. Throws platform::Failure naming the file.
    void save();

    const QString &path() const { return m_path; }
    bool damagedFileKept() const { return m_damaged; }

private:
    void makeDefault();
    pugi::xml_node find(const QString &name, ProfileChoice rule) const;

    QString m_path;
    ProfileChoice m_rule = ProfileChoice::First;
    pugi::xml_document m_document;
    pugi::xml_node m_current;
    bool m_damaged = false;
};

// The lines of a list kept in one attribute: each line followed by CR LF.
QString joinLines(const QStringList &lines);
// The lines back; any run of line breaks, blanks or TABs separates two lines,
// since files edited by hand come back with blanks where the breaks were.
QStringList splitLines(const QString &text);

// A number kept in a profile (an id, a row, a column type): ASCII digits
// only, at most 18 of them, so that a file edited by hand and the machine's
// locale cannot change what it means; nothing for any other text.
std::optional<qint64> profileNumber(QStringView text);

} // namespace exchange
