/*
 * Keeps file copies out of their places until a database change is committed, and lets the next
 * opening of the shop finish or undo an interrupted run. A StagedRun copies each file to a staging
 * name beside its target, first writing a line for it to a per-run list under Temp. markCommitted
 * adds the run's token to a table in the database; place renames every staged file onto its
 * target, then removes the list and the mark. A run destroyed without place deletes its staging
 * files and list. finishStagedRuns reads the lists left behind and places their files when the
 * run's mark exists, or deletes them when it does not.
 */
#include "core/maintenance/StagedFiles.h"

#include "core/shopdb/ShopDatabase.h"
#include "core/sql/Sql.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace core::maintenance {

namespace {

// The list of a run: "<shop>/Temp/staged-<run>.lst", one line per staging
// file, written before the file is made:
//   "S" TAB staging TAB target TAB "A"|"N"   a copy (replacing Allowed/Never)
//   "X" TAB staging                          a staging name given up unmade
const QString kListPrefix = u"staged-"_s;
const QString kListSuffix = u".lst"_s;
// The marks of committed runs.
const QString kMarkTable = u"staged_run"_s;

// E.g. "a.jpg" stages as "a.jpg.part"; copy() moves on to "a.jpg.1.part", "a.jpg.2.part" when that
// is taken.
QString partOf(const QString &target)
{
    return target + u".part"_s;
}

// Used for Replacing::Allowed because, unlike QFile::rename, std::rename replaces an existing
// target on POSIX systems.
bool renameReplacing(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Puts a staged file in place. A file that must not replace another is left
// out (and removed) when its place was taken meanwhile.
bool putInPlace(const QString &staging, const QString &target, Replacing replacing)
{
    if (replacing == Replacing::Allowed)
        return renameReplacing(staging, target);
    // QFile::rename never replaces an existing file.
    if (QFile::rename(staging, target))
        return true;
    QFile::remove(staging);
    return false;
}

bool isMarked(const QSqlDatabase &db, const QString &token)
{
    if (!db::tableExists(db, kMarkTable))
        return false;
    QSqlQuery query = db::runSql(db, u"SELECT 1 FROM staged_run WHERE run = ?"_s, {token});
    return query.next();
}

void unmark(const QSqlDatabase &db, const QString &token)
{
    if (!db::tableExists(db, kMarkTable))
        return;
    db::runSql(db, u"DELETE FROM staged_run WHERE run = ?"_s, {token});
    QSqlQuery left = db::runSql(db, u"SELECT 1 FROM staged_run LIMIT 1"_s);
    if (!left.next()) {
        // The SELECT is released before the drop, since an active statement on staged_run can
        // block DROP TABLE.
        left = QSqlQuery();
        db::runSql(db, u"DROP TABLE staged_run"_s);
    }
}

} // namespace

// A fresh token per run names its list file and is its key in staged_run; the list itself is
// created by the first record().
StagedRun::StagedRun(QString shopDir)
    : m_shopDir(std::move(shopDir)), m_token(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    m_listPath = QDir(m_shopDir).filePath(u"Temp/"_s + kListPrefix + m_token + kListSuffix);
}

StagedRun::~StagedRun()
{
    drop();
}

void StagedRun::record(const QString &staging, const QString &target, Replacing replacing)
{
    if (!m_list) {
        QDir().mkpath(QFileInfo(m_listPath).absolutePath());
        m_list = std::make_unique<QFile>(m_listPath);
        // NewOnly refuses an existing file; Unbuffered puts each line in the file at once, before
        // copy() creates the staging file it names.
        if (!m_list->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            m_list.reset();
            throw platform::Failure(u"Не удалось создать файл %1."_s.arg(QDir::toNativeSeparators(m_listPath)));
        }
    }
    const QByteArray line = "S\t" + staging.toUtf8() + '\t' + target.toUtf8() + '\t' +
                            (replacing == Replacing::Allowed ? "A" : "N") + '\n';
    if (m_list->write(line) != line.size())
        throw platform::Failure(u"Не удалось записать файл %1."_s.arg(QDir::toNativeSeparators(m_listPath)));
}

void StagedRun::copy(const QString &from, const QString &to, Replacing replacing)
{
    const auto failed = [&](const QString &reason) {
        return platform::Failure(u"Не удалось скопировать файл %1 в %2: %3"_s.arg(
            QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), reason));
    };
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw failed(source.errorString());

    // A name beside the target that no file has: a file of that name may be
    // the user's own.
    if (const auto old = m_staged.constFind(to); old != m_staged.cend() && !old->noted)
        QFile::remove(old->staging);
    // A repeated copy() to the same target has just removed the earlier staging file, unless it
    // came from note(); the new copy takes a name of its own.
    QString staging = partOf(to);
    // QFileInfo::exists is false for a dangling link, so isSymLink is checked too.
    for (int n = 1; QFileInfo::exists(staging) || QFileInfo(staging).isSymLink(); ++n)
        staging = to + u'.' + QString::number(n) + u".part"_s;
    // A kill between this line and the file's creation leaves a line whose file finishStagedRuns
    // finds missing and skips.
    record(staging, to, replacing);
    // m_targets holds each target once, in first-staged order; m_staged keeps only the latest
    // staging per target.
    if (!m_staged.contains(to))
        m_targets.append(to);
    m_staged.insert(to, {staging, from, replacing, false});

    QFile out(staging);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_staged.remove(to);
        m_targets.removeOne(to);
        // The X line makes finishStagedRuns ignore this name, so a later file of that name is
        // never placed or removed.
        const QByteArray line = "X\t" + staging.toUtf8() + '\n';
        m_list->write(line);
        throw failed(out.errorString());
    }
    char buffer[1 << 16];
    for (;;) {
        const qint64 got = source.read(buffer, sizeof buffer);
        if (got < 0 || (got > 0 && out.write(buffer, got) != got)) {
            const QString reason = got < 0 ? source.errorString() : out.errorString();
            out.close();
            out.remove();
            throw failed(reason);
        }
        if (got == 0)
            break;
    }
    // A write error can surface only at flush.
    if (!out.flush()) {
        const QString reason = out.errorString();
        out.close();
        out.remove();
        throw failed(reason);
    }
}

// For a file the caller writes to partOf(to) itself: it is listed and placed like a copy but has
// no source.
void StagedRun::note(const QString &to)
{
    record(partOf(to), to, Replacing::Allowed);
    if (!m_staged.contains(to))
        m_targets.append(to);
    m_staged.insert(to, {partOf(to), QString(), Replacing::Allowed, true});
}

QString StagedRun::pendingSourceOf(const QString &to) const
{
    return m_staged.value(to).source;
}

// The staging path while `to` is pending, else `to`, so readers see the newest content.
QString StagedRun::currentPathOf(const QString &to) const
{
    const auto found = m_staged.constFind(to);
    return found == m_staged.cend() ? to : found->staging;
}

void StagedRun::markCommitted(const QSqlDatabase &db)
{
    if (m_targets.isEmpty())
        return;
    db::runSql(db, u"CREATE TABLE IF NOT EXISTS staged_run (run TEXT PRIMARY KEY)"_s);
    db::runSql(db, u"INSERT INTO staged_run (run) VALUES (?)"_s, {m_token});
}

// Every target is tried even after a failure; only the first failing one is named.
void StagedRun::place(const QSqlDatabase &db)
{
    QString failedTarget;
    for (const QString &target : std::as_const(m_targets)) {
        const Staged &s = m_staged[target];
        if (!putInPlace(s.staging, target, s.replacing) && failedTarget.isEmpty())
            failedTarget = target;
    }
    const bool marked = !m_targets.isEmpty();
    // Cleared so the destructor's drop() never deletes placed files or ones left for the next
    // opening.
    m_targets.clear();
    m_staged.clear();
    if (!failedTarget.isEmpty()) {
        // The list and the mark stay: the next opening tries again.
        m_list.reset();
        throw platform::Failure(u"Не удалось записать файл %1."_s.arg(QDir::toNativeSeparators(failedTarget)));
    }
    // The list goes first: a mark without a list is only a row.
    forget();
    if (marked)
        unmark(db, m_token);
}

void StagedRun::drop()
{
    for (const QString &target : std::as_const(m_targets))
        QFile::remove(m_staged[target].staging);
    m_targets.clear();
    m_staged.clear();
    forget();
}

void StagedRun::forget()
{
    if (!m_list)
        return;
    m_list->close();
    m_list->remove();
    m_list.reset();
}

// Returns the number of lists found, counting ones that could not be opened and were left in
// place.
int finishStagedRuns(const QString &shopDir, const QSqlDatabase &db)
{
    const QDir temp(QDir(shopDir).filePath(u"Temp"_s));
    const QStringList lists =
        temp.entryList({kListPrefix + u"*"_s + kListSuffix}, QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : lists) {
        const QString token = name.mid(kListPrefix.size()).chopped(kListSuffix.size());
        const bool committed = isMarked(db, token);
        QFile list(temp.filePath(name));
        if (!list.open(QIODevice::ReadOnly))
            continue;
        // Entries by staging name, an "X" line cancelling an "S" line.
        QList<QStringList> entries;
        QHash<QString, qsizetype> byStaging;
        while (!list.atEnd()) {
            const QByteArray line = list.readLine();
            if (!line.endsWith('\n'))
                break; // the kill came while the line was written: its file was never made
            const QStringList fields = QString::fromUtf8(line.chopped(1)).split(u'\t');
            // A later S line with the same staging name takes over the index, so an X line cancels
            // the most recent one.
            if (fields.value(0) == u"S"_s && fields.size() == 4) {
                byStaging.insert(fields.at(1), entries.size());
                entries.append(fields);
            } else if (fields.value(0) == u"X"_s && fields.size() == 2) {
                if (const auto found = byStaging.constFind(fields.at(1)); found != byStaging.cend())
                    entries[*found].clear();
            }
        }
        list.close();
        for (const QStringList &entry : std::as_const(entries)) {
            // Entries whose staging file is gone (placed, removed after a failed copy, or never
            // made) are skipped.
            if (entry.isEmpty() || !QFileInfo(entry.at(1)).isFile())
                continue;
            if (committed)
                putInPlace(entry.at(1), entry.at(2), entry.at(3) == u"A"_s ? Replacing::Allowed : Replacing::Never);
            else
                QFile::remove(entry.at(1));
        }
        list.remove();
        unmark(db, token);
    }
    return int(lists.size());
}

bool isStagingName(const QString &fileName)
{
    // Matches numbered names such as "a.jpg.1.part" too, in any letter case.
    return fileName.endsWith(u".part"_s, Qt::CaseInsensitive);
}

} // namespace core::maintenance
