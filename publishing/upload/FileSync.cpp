/*
 * Plans and carries out the sync of the shop's local files folder with the storefront's file list.
 * The server's list arrives page by page through ServerListFetch as "name=stamp" lines, and the
 * local folder is read by readLocalListing with stamps from localStamp. planFiles matches the two
 * sides with letter case ignored and produces removals, size-capped packages and one entry per
 * server line holding its new and previous state; from these entries serverListAfter predicts the
 * server's list for any set of delivered packages. writeFilePackages zips the packages into Temp,
 * listFilePackages finds them again, and saveServerList and loadServerList keep the predicted list
 * on disk between runs.
 */
#include "publishing/upload/FileSync.h"

#include "core/maintenance/StagedFiles.h"
#include "platform/Failure.h"
#include "platform/SaveFile.h"
#include "platform/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimeZone>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace publishing::upload {
namespace {

// A listing longer than this is no real site folder: the server is broken.
// Both caps hold: many short names, or fewer names of great length.
constexpr qsizetype kMaxServerFiles = 2'000'000;
constexpr qint64 kMaxServerListBytes = 64 * 1024 * 1024;

QString folded(const QString &name)
{
    // Folded names serve as the hash keys of planFiles, so names differing only in letter case
    // land on the same key.
    return name.toCaseFolded();
}

bool isWholeNumber(QStringView text)
{
    // At most 18 digits, so any match fits in qint64 when toLongLong parses it. A leading minus is
    // allowed.
    static const QRegularExpression pattern(u"^-?[0-9]{1,18}$"_s);
    return pattern.match(text.toString()).hasMatch();
}

} // namespace

qint64 localStamp(const QDateTime &lastWrite)
{
    // The local wall-clock date and time are rebuilt as a UTC time, so the result is the local
    // clock's reading in seconds and not the true seconds since the epoch.
    const QDateTime local = lastWrite.toLocalTime();
    // The wall clock read as if it were UTC: the seconds the storefront compares.
    const qint64 msecs = QDateTime(local.date(), local.time(), QTimeZone::utc()).toMSecsSinceEpoch();
    // Floor division: plain C++ division truncates toward zero, so -1500 ms would give -1 here
    // instead of -2.
    const qint64 whole = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
    // Rounds half up: 1499 ms gives 1 and 1500 ms gives 2; -1500 ms floors to -2, leaves 500 and
    // rounds to -1.
    return (msecs - whole * 1000) >= 500 ? whole + 1 : whole;
}

ServerFile parseServerLine(const QString &line)
{
    // Names may hold "=", stamps never do.
    const qsizetype sign = line.lastIndexOf(u'=');
    const QStringView stamp = sign < 0 ? QStringView() : QStringView(line).sliced(sign + 1).trimmed();
    // A sign at position 0 means an empty name, which is rejected along with a missing '=' and a
    // stamp that is not a number. "a=b.jpg=42" parses as the name "a=b.jpg" with stamp 42.
    if (sign <= 0 || !isWholeNumber(stamp))
        throw platform::Failure(u"Неверная строка списка файлов сервера: \"%1\""_s.arg(line));
    // The name keeps its spaces exactly; only the stamp was trimmed.
    return {line.left(sign), stamp.toLongLong()};
}

QStringList serverLines(const QList<ServerFile> &files)
{
    QStringList lines;
    lines.reserve(files.size());
    for (const ServerFile &file : files)
        lines << file.name + u'=' + QString::number(file.stamp);
    return lines;
}

bool isPlainFileName(const QString &name)
{
    // Empty, "." and ".." would name the folder itself or its parent, not a file inside it.
    if (name.isEmpty() || name == u"."_s || name == u".."_s)
        return false;
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    // "C:name" is relative to a drive's current folder on the peers' systems.
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter())
        return false;
    return true;
}

QList<LocalFile> readLocalListing(const QString &filesDir)
{
    QList<LocalFile> files;
    // Links are left out: a link could carry any file of the machine to the site.
    const QFileInfoList infos = QDir(filesDir).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                                                             QDir::Name | QDir::IgnoreCase);
    files.reserve(infos.size());
    for (const QFileInfo &info : infos) {
        // A staging file is a run's unfinished copy, never the shop's own.
        if (!core::maintenance::isStagingName(info.fileName()))
            files.append({info.fileName(), info.size(), localStamp(info.lastModified())});
    }
    return files;
}

QString ServerListFetch::nextRequestValues() const
{
    // After m_requests pages the next one starts at m_requests * 500 + 1, so the third request is
    // "1001;500".
    return QString::number(qint64(m_requests) * kPage + 1) + u';' + QString::number(kPage);
}

bool ServerListFetch::addReply(const QString &value)
{
    // The request is counted even when its reply is empty, so the paging start keeps in step with
    // the requests sent.
    ++m_requests;
    bool any = false;
    for (QStringView line : QStringView(value).split(u'\n')) {
        // CRLF line ends are accepted, and blank lines are skipped without counting as content.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        any = true;
        const ServerFile file = parseServerLine(line.toString());
        // Only an exact repeat counts, since the same name in another letter case is a different
        // server file.
        if (m_seen.contains(file.name))
            throw platform::Failure(u"Сервер вернул список файлов, который не заканчивается: имя \"%1\" уже было в нём."_s
                                        .arg(file.name));
        // The size counts the name's characters. The cap is checked before the name is kept, so
        // the 2,000,001st name throws.
        m_bytes += file.name.size();
        if (m_files.size() >= kMaxServerFiles || m_bytes > kMaxServerListBytes)
            throw platform::Failure(u"Сервер вернул список файлов, который не заканчивается: больше %1 имен или %2 байт."_s
                                        .arg(kMaxServerFiles)
                                        .arg(kMaxServerListBytes));
        m_seen.insert(file.name);
        m_files.append(file);
    }
    // A reply with no content lines returns false, which marks the end of the listing.
    return any;
}

QList<ServerFile> FilePlan::serverListAfter(const QSet<int> &sentPackages) const
{
    QList<ServerFile> files;
    files.reserve(qsizetype(entries.size()));
    for (const Entry &entry : entries) {
        // Entries outside this run, or in a sent package, show their new state. A packed file
        // whose package was not sent falls back to its old server line, or disappears when the
        // server never had it.
        if (entry.package == 0 || sentPackages.contains(entry.package))
            files.append(entry.file);
        else if (entry.previous)
            files.append(*entry.previous);
    }
    return files;
}

QList<ServerFile> FilePlan::serverListWhenAllSent() const
{
    QSet<int> all;
    // Package numbers run from 1 to packages.size(), matching the names Files1.zip and onward.
    for (int n = 1; n <= packages.size(); ++n)
        all.insert(n);
    return serverListAfter(all);
}

QString FilePlan::removalText() const
{
    QString text;
    // Every name is followed by ';', the last one included.
    for (const QString &name : removals)
        text += name + u';';
    return text;
}

FilePlan planFiles(const QList<ServerFile> &server, const QList<LocalFile> &local, int packSizeKb, bool filesRemove)
{
    FilePlan plan;
    plan.entries.reserve(size_t(server.size()));
    // With no local files every server line is kept as it is, so an empty folder never causes
    // removals or packages.
    if (local.isEmpty()) {
        for (const ServerFile &file : server)
            plan.entries.push_back({file, 0, std::nullopt});
        return plan;
    }

    QHash<QString, qsizetype> localByName;
    // Keys are folded names. When two local names fold alike, the later index overwrites the
    // earlier one.
    for (qsizetype i = 0; i < local.size(); ++i)
        localByName.insert(folded(local[i].name), i); // later duplicates win, as the folder lookup would
    // Every local file is sent unless a matching server line proves it up to date.
    std::vector<bool> send(size_t(local.size()), true);

    for (const ServerFile &file : server) {
        // A name that is not plain never matches, so it is removed when filesRemove is set and
        // otherwise kept.
        const auto found = isPlainFileName(file.name) ? localByName.constFind(folded(file.name)) : localByName.cend();
        if (found == localByName.cend()) {
            if (filesRemove) {
                plan.removals << file.name;
                continue;
            }
        } else if (std::abs(file.stamp - local[*found].stamp) < 10) {
            send[size_t(*found)] = false;
        }
        plan.entries.push_back({file, 0, std::nullopt});
    }

    QHash<QString, size_t> entryByName;
    // Walking backwards lets the earliest entry of a folded name overwrite later ones, so that
    // first line is the one a local file replaces.
    for (size_t i = plan.entries.size(); i-- > 0;)
        entryByName.insert(folded(plan.entries[i].file.name), i); // the first line of a name is the one replaced

    std::vector<qsizetype> toSend;
    for (qsizetype i = 0; i < local.size(); ++i) {
        if (send[size_t(i)])
            toSend.push_back(i);
    }
    // packSizeKb is widened before the multiplication so large sizes do not overflow int.
    const qint64 limit = qint64(packSizeKb) * 1024;
    int package = 1;
    qint64 running = 0;
    QStringList current;
    for (size_t n = 0; n < toSend.size(); ++n) {
        const LocalFile &file = local[toSend[n]];
        current << file.name;
        const ServerFile entry{file.name, file.stamp};
        const auto existing = entryByName.constFind(folded(file.name));
        if (existing != entryByName.cend()) {
            FilePlan::Entry &line = plan.entries[*existing];
            // previous is taken only while the line still holds the server's own state; a second
            // local file of the same folded name keeps the original previous.
            if (line.package == 0)
                line.previous = line.file;
            line.file = entry;
            line.package = package;
        } else {
            // A new entry is registered at once, so a later local file of the same folded name
            // updates it instead of adding another line.
            entryByName.insert(folded(file.name), plan.entries.size());
            plan.entries.push_back({entry, package, std::nullopt});
        }
        running += file.size;
        // With a limit of 1024 and sizes 600, 600, 600, the second file takes the total to 1200
        // and closes package 1, and the third goes alone into package 2. Had the second file been
        // the last one, nothing would close here and the final append would take both.
        if (running > limit && n + 1 < toSend.size()) {
            plan.packages << current;
            current.clear();
            ++package;
            running = 0;
        }
    }
    // A package of empty files still has to reach the server; only a package
    // without files is left out.
    if (!current.isEmpty())
        plan.packages << current;
    return plan;
}

QString filePackageName(int number)
{
    return u"Files"_s + QString::number(number) + u".zip"_s;
}

QStringList writeFilePackages(const FilePlan &plan, const QString &filesDir, const QString &tempDir,
                              const platform::Progress &progress)
{
    QStringList written;
    qint64 filesTotal = 0;
    // The gauge counts files, not bytes.
    for (const QStringList &package : plan.packages)
        filesTotal += package.size();
    qint64 filesDone = 0;
    platform::report(progress, filesDone, filesTotal);
    const QDir files(filesDir);
    for (qsizetype n = 0; n < plan.packages.size(); ++n) {
        // Package n of the list is written as Files(n + 1).zip, matching the numbers used in the
        // plan's entries.
        const QString path = tempDir + u'/' + filePackageName(int(n) + 1);
        platform::Zip::Writer writer(path);
        for (const QString &name : plan.packages[n])
            writer.addFile(name, files.filePath(name));
        writer.finish();
        written << path;
        filesDone += plan.packages[n].size();
        platform::report(progress, filesDone, filesTotal);
    }
    return written;
}

QList<FilePackage> listFilePackages(const QString &tempDir)
{
    // At most 9 digits, so toInt always fits in int.
    static const QRegularExpression pattern(u"^Files([0-9]{1,9})\\.zip$"_s);
    QList<FilePackage> packages;
    const QDir dir(tempDir);
    // The wildcard only narrows the listing; the regex then admits exact names. Plain string
    // sorting puts Files10.zip before Files2.zip.
    QStringList names = dir.entryList({u"Files*"_s}, QDir::Files | QDir::Hidden);
    std::sort(names.begin(), names.end());
    for (const QString &name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            packages.append({match.captured(1).toInt(), dir.filePath(name)});
    }
    return packages;
}

void saveServerList(const QString &path, const QList<ServerFile> &files)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old list in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw platform::Failure(u"Не удалось записать файл %1"_s.arg(QDir::toNativeSeparators(path)));
    QByteArray text;
    // Each entry becomes one UTF-8 line ending in '\n'.
    for (const QString &line : serverLines(files))
        text += line.toUtf8() + '\n';
    file.write(text);
    if (!platform::commitSaveFile(file))
        throw platform::Failure(u"Не удалось записать файл %1"_s.arg(QDir::toNativeSeparators(path)));
}

QList<ServerFile> loadServerList(const QString &path)
{
    QFile file(path);
    // A missing file means an empty list, not an error.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Failure(u"Не удалось прочитать файл %1"_s.arg(QDir::toNativeSeparators(path)));
    QList<ServerFile> files;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        // Lines are trimmed and blank ones skipped; any other bad line makes parseServerLine
        // throw, so nothing of a damaged list is returned.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.isEmpty())
            files.append(parseServerLine(line));
    }
    return files;
}

} // namespace publishing::upload
