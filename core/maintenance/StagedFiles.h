#pragma once

// Files a run writes beside their places and puts in place only once its
// transaction has committed (an import's pictures and description pages).
//
// A kill can come at any moment, so the run keeps a list in the shop's "Temp"
// folder that names every staging file before the file is made, and its
// commit leaves the run's mark in the database in the same transaction. The
// shop's next opening reads the lists: a run whose mark is in the database had
// committed, and its staging files are put in place; any other run's staging
// files are removed. Only the files a list names are touched, so nothing of
// the user's is ever guessed at.

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

class QFile;

namespace core::maintenance {

// Whether a staged file may replace a file already at its place. Files the
// shop owns ("Files") may; a file in a folder of the user's never replaces
// one the run did not write.
enum class Replacing { Allowed, Never };

class StagedRun
{
public:
    explicit StagedRun(QString shopDir);
    // Removes the staging files of a run that never placed them, and its list.
    ~StagedRun();
    StagedRun(const StagedRun &) = delete;
    StagedRun &operator=(const StagedRun &) = delete;

    // Copies `from` to a new staging file beside `to` (a name no file has).
    // Throws platform::Failure naming the files when the copy fails (a full
    // disk); the partial copy is removed.
    void copy(const QString &from, const QString &to, Replacing replacing);
    // Names in the list the staging file "<to>.part" that another writer
    // makes (a description page); call before that file is written.
    void note(const QString &to);

    // The source of a copy waiting to become `to`, empty when none waits.
    QString pendingSourceOf(const QString &to) const;
    // Where the file that will be `to` is now: its staging file or `to` itself.
    QString currentPathOf(const QString &to) const;

    // Leaves the run's mark in the database: call inside the run's
    // transaction, just before its commit.
    void markCommitted(const QSqlDatabase &db);
    // After the commit: puts every copy in place (a noted file is its
    // writer's to place) and forgets the run. Throws platform::Failure
    // naming the first file it could not place; the next opening retries.
    void place(const QSqlDatabase &db);
    // Without a commit: removes every staging file and the list.
    void drop();

private:
    struct Staged
    {
        QString staging;
        QString source;
        Replacing replacing = Replacing::Allowed;
        bool noted = false;
    };
    void record(const QString &staging, const QString &target, Replacing replacing);
    void forget();

    QString m_shopDir;
    QString m_token;
    QString m_listPath;
    std::unique_ptr<QFile> m_list;
    QStringList m_targets; // in the order staged
    QHash<QString, Staged> m_staged;
};

// The shop's opening: finishes or removes what killed runs staged (see
// above). Returns the number of runs found. Failures to rename or remove a
// file leave the file and go on.
int finishStagedRuns(const QString &shopDir, const QSqlDatabase &db);

// True for the name of a staging file ("<name>.part"): never sent anywhere.
bool isStagingName(const QString &fileName);

} // namespace core::maintenance
