#include "platform/IniFile.h"

#include "platform/Failure.h"
#include "platform/SaveFile.h"
#include "platform/Win1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

const QByteArray kBom = QByteArrayLiteral("\xEF\xBB\xBF");

// A writer holds the lock only for one read-change-replace, a few
// milliseconds; waiting longer than this means something is wrong.
constexpr int kLockWaitMs = 5000;

// One line of the file. A line read from the file keeps its bytes and its
// line end, and is written back exactly as read until an edit replaces it: a
// line in another encoding, or with another line end, is not ours to convert.
struct Line
{
    QString text;
    QByteArray raw; // the bytes read, without the line end
    QByteArray eol; // the line end read; empty for a last line without one
    bool fromFile = false;
};

Line newLine(const QString &text)
{
    return Line{text, {}, {}, false};
}

// The file as lines, plus what it takes to write new lines in the file's shape.
struct Document
{
    QList<Line> lines;
    bool bom = false;
    QByteArray eol = "\n";

    const QString &text(qsizetype i) const { return lines.at(i).text; }
};

// Each line on its own: a settings file that is UTF-8 but for a comment
// someone typed in another editor must not have every other value read as
// Windows-1251. A line that is not valid UTF-8 comes from an old installation
// and is Windows-1251.
QString decodeLine(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? Win1251::decode(bytes) : text;
}

// The body of a section: the lines after its header up to the next header.
struct Span
{
    qsizetype header = -1;
    qsizetype begin = 0;
    qsizetype end = 0;
    bool found() const { return header >= 0; }
};

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

bool sectionHeader(const QString &line, QString *name)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'['))
        return false;
    const qsizetype close = trimmed.indexOf(u']');
    if (close < 0)
        return false;
    if (name)
        *name = trimmed.mid(1, close - 1).trimmed();
    return true;
}

// An entry is a line with "=" that is neither a header nor a comment.
bool entry(const QString &line, QString *key, qsizetype *equals = nullptr)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    const QString name = line.left(eq).trimmed();
    if (name.isEmpty() || name.startsWith(u';') || name.startsWith(u'['))
        return false;
    if (key)
        *key = name;
    if (equals)
        *equals = eq;
    return true;
}

QString entryValue(const QString &line, qsizetype equals)
{
    return line.mid(equals + 1);
}

// Reads the file. A missing file is an empty document; ok is false only when
// a file exists and cannot be read.
Document load(const QString &path, bool *ok = nullptr)
{
    Document doc;
    if (ok)
        *ok = true;
    QFile file(path);
    if (!file.exists())
        return doc;
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return doc;
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith(kBom)) {
        doc.bom = true;
        bytes.remove(0, kBom.size());
    }
    qsizetype begin = 0;
    bool firstBreak = true;
    while (begin < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', begin);
        const qsizetype end = newline < 0 ? bytes.size() : newline;
        Line line;
        line.fromFile = true;
        line.raw = bytes.mid(begin, end - begin);
        if (newline >= 0)
            line.eol = QByteArrayLiteral("\n");
        if (line.raw.endsWith('\r')) {
            line.raw.chop(1);
            line.eol.prepend('\r');
        }
        // New lines take the file's first line end, as before.
        if (newline >= 0 && firstBreak) {
            doc.eol = line.eol;
            firstBreak = false;
        }
        line.text = decodeLine(line.raw);
        doc.lines.append(std::move(line));
        begin = end + 1;
    }
    return doc;
}

Span findSection(const Document &doc, const QString &section)
{
    Span span;
    QString name;
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        if (!sectionHeader(doc.text(i), &name))
            continue;
        if (span.found()) {
            span.end = i;
            return span;
        }
        if (sameName(name, section)) {
            span.header = i;
            span.begin = i + 1;
        }
    }
    if (span.found())
        span.end = doc.lines.size();
    return span;
}

qsizetype findKey(const Document &doc, const Span &span, const QString &key, qsizetype *equals)
{
    QString name;
    for (qsizetype i = span.begin; i < span.end; ++i) {
        if (entry(doc.text(i), &name, equals) && sameName(name, key))
            return i;
    }
    return -1;
}

void save(const Document &doc, const QString &path, IniFile::Access access)
{
    QByteArray bytes;
    if (doc.bom)
        bytes += kBom;
    for (const Line &line : doc.lines) {
        bytes += line.fromFile ? line.raw : line.text.toUtf8();
        bytes += line.eol.isEmpty() ? doc.eol : line.eol;
    }

    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    // The temporary file gets the private mode before any byte is in it; the
    // rename then carries it over to the real name.
    if (ok && access == IniFile::Access::Private)
        ok = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ok = ok && file.write(bytes) == bytes.size();
    ok = ok && platform::commitSaveFile(file);
    if (!ok)
        throw Failure(u"Ошибка записи файла "_s + QDir::toNativeSeparators(path));
}

// One locked read-change-replace. The edit returns false when it changed
// nothing; then the file is left alone.
void change(const QString &path, IniFile::Access access, const std::function<bool(Document &)> &edit)
{
    const QString writeError = u"Ошибка записи файла "_s + QDir::toNativeSeparators(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw Failure(writeError);
    QLockFile lock(path + u".lock"_s);
    if (!lock.tryLock(kLockWaitMs))
        throw Failure(writeError);
    bool readOk = true;
    Document doc = load(path, &readOk);
    // Writing over a file we could not read would throw its other keys away.
    if (!readOk)
        throw Failure(writeError);
    // Also when this call leaves the contents as they are, a private file
    // that someone opened up is closed again.
    if (access == IniFile::Access::Private && QFile::exists(path))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (edit(doc))
        save(doc, path, access);
}

void checkSection(const QString &section)
{
    if (section.contains(u']') || section.contains(u'\n') || section.contains(u'\r'))
        throw Failure(u"Недопустимое имя раздела в файле настроек: "_s + section);
}

void checkKey(const QString &key)
{
    if (key.trimmed().isEmpty() || key.contains(u'=') || key.contains(u'\n') || key.contains(u'\r') ||
        key.trimmed().startsWith(u';') || key.trimmed().startsWith(u'['))
        throw Failure(u"Недопустимое имя ключа в файле настроек: "_s + key);
}

} // namespace

IniFile::IniFile(QString path, Access access) : m_path(std::move(path)), m_access(access) {}

QString IniFile::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Document doc = load(m_path);
    const Span span = findSection(doc, section.trimmed());
    if (!span.found())
        return defaultValue;
    qsizetype equals = 0;
    const qsizetype line = findKey(doc, span, key.trimmed(), &equals);
    return line < 0 ? defaultValue : entryValue(doc.text(line), equals);
}

void IniFile::write(const QString &section, const QString &key, const QString &value) const
{
    checkSection(section);
    checkKey(key);
    const QString name = section.trimmed();
    const QString keyName = key.trimmed();
    QString text = value;
    text.replace(u'\r', u' ').replace(u'\n', u' ');

    change(m_path, m_access, [&](Document &doc) {
        const Span span = findSection(doc, name);
        if (!span.found()) {
            doc.lines << newLine(u'[' + name + u']') << newLine(keyName + u'=' + text);
            return true;
        }
        qsizetype equals = 0;
        const qsizetype line = findKey(doc, span, keyName, &equals);
        if (line >= 0) {
            const QString updated = doc.text(line).left(equals + 1) + text;
            if (updated == doc.text(line))
                return false;
            // Only this line is written anew (as UTF-8); it keeps its line end.
            doc.lines[line].text = updated;
            doc.lines[line].fromFile = false;
            return true;
        }
        // After the last non-blank line of the section, so blank lines that
        // separate it from the next one stay where they are.
        qsizetype at = span.end;
        while (at > span.begin && doc.text(at - 1).trimmed().isEmpty())
            --at;
        doc.lines.insert(at, newLine(keyName + u'=' + text));
        return true;
    });
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    const QString text = read(section, key).trimmed();
    if (sameName(text, u"True"_s) || text == u"1"_s)
        return true;
    if (sameName(text, u"False"_s) || text == u"0"_s)
        return false;
    return defaultValue;
}

void IniFile::writeBool(const QString &section, const QString &key, bool value) const
{
    write(section, key, value ? u"True"_s : u"False"_s);
}

bool IniFile::contains(const QString &section) const
{
    return findSection(load(m_path), section.trimmed()).found();
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const Document doc = load(m_path);
    const Span span = findSection(doc, section.trimmed());
    qsizetype equals = 0;
    return span.found() && findKey(doc, span, key.trimmed(), &equals) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList result;
    QString name;
    for (const Line &line : load(m_path).lines) {
        if (sectionHeader(line.text, &name) && !result.contains(name, Qt::CaseInsensitive))
            result << name;
    }
    return result;
}

QStringList IniFile::keys(const QString &section) const
{
    const Document doc = load(m_path);
    const Span span = findSection(doc, section.trimmed());
    QStringList result;
    QString name;
    for (qsizetype i = span.begin; span.found() && i < span.end; ++i) {
        if (entry(doc.text(i), &name) && !result.contains(name, Qt::CaseInsensitive))
            result << name;
    }
    return result;
}

void IniFile::removeKey(const QString &section, const QString &key) const
{
    if (!QFile::exists(m_path))
        return;
    const QString name = section.trimmed();
    const QString keyName = key.trimmed();
    change(m_path, m_access, [&](Document &doc) {
        const Span span = findSection(doc, name);
        if (!span.found())
            return false;
        bool removed = false;
        QString current;
        for (qsizetype i = span.end - 1; i >= span.begin; --i) {
            if (entry(doc.text(i), &current) && sameName(current, keyName)) {
                doc.lines.removeAt(i);
                removed = true;
            }
        }
        return removed;
    });
}

void IniFile::removeSection(const QString &section) const
{
    const QString name = section.trimmed();
    removeSectionsIf([&](const QString &candidate) { return sameName(candidate, name); });
}

void IniFile::removeSectionsIf(const std::function<bool(const QString &)> &predicate) const
{
    if (!QFile::exists(m_path))
        return;
    change(m_path, m_access, [&](Document &doc) {
        QList<Line> kept;
        kept.reserve(doc.lines.size());
        bool dropping = false;
        QString name;
        for (const Line &line : std::as_const(doc.lines)) {
            if (sectionHeader(line.text, &name))
                dropping = predicate(name);
            if (!dropping)
                kept << line;
        }
        if (kept.size() == doc.lines.size())
            return false;
        doc.lines = std::move(kept);
        return true;
    });
}

} // namespace platform
