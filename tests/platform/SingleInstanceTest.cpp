/*
 * Checks SingleInstance, a named guard over a lock file in Paths::runtimeDir(), against locks held
 * in this process, by a running process, and by a process that has ended. writeForeignLock fakes
 * another process's lock from a real QLockFile, so the file keeps QLockFile's own format. Stale
 * locks are judged by whether their process still runs, not by their age.
 */
#include "platform/SingleInstance.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace platform;
using namespace Qt::StringLiterals;

namespace {

// The lock file of another process: the contents QLockFile writes, with the
// process id and program name exchanged. The lock is written as QLockFile
// itself writes it, taken from a real lock of this process.
void writeForeignLock(const QString &path, qint64 pid, const QByteArray &programName)
{
    QByteArrayList lines;
    {
        // The lines are read while the lock is held. Leaving the scope unlocks and removes the
        // file, which is then written again below.
        QLockFile own(path);
        ASSERT_TRUE(own.tryLock(0));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        lines = file.readAll().split('\n');
    }
    ASSERT_GE(lines.size(), 3);
    // Only the first two lines, the process id and the program name, are replaced; the remaining
    // lines are kept as QLockFile wrote them.
    lines[0] = QByteArray::number(pid);
    lines[1] = programName;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join('\n'));
}

qint64 pidOfEndedProcess()
{
    // Running "true" and waiting for it to finish gives a process id whose process no longer runs.
    QProcess process;
    process.start(u"true"_s, {});
    EXPECT_TRUE(process.waitForStarted());
    const qint64 pid = process.processId();
    EXPECT_TRUE(process.waitForFinished());
    return pid;
}

} // namespace

TEST(SingleInstance, OnlyOneGuardOfANameHoldsIt)
{
    auto first = std::make_unique<SingleInstance>(u"KorvexShopMutex"_s);
    SingleInstance second(u"KorvexShopMutex"_s);
    SingleInstance other(u"KorvexAgentMutex"_s);

    EXPECT_EQ(first->lockFilePath(), Paths::runtimeDir() + u"/KorvexShopMutex.lock"_s);
    ASSERT_TRUE(first->tryLock());
    // Asking again for a lock the guard already holds succeeds; only a different guard of the same
    // name is refused, while another name is free.
    EXPECT_TRUE(first->tryLock()) << "asking again keeps the lock";
    EXPECT_FALSE(second.tryLock());
    EXPECT_TRUE(other.tryLock());

    // Destroying the holder frees the name for the second guard. release() removes the lock file.
    first.reset();
    EXPECT_TRUE(second.tryLock());
    EXPECT_TRUE(second.isLocked());
    second.release();
    EXPECT_FALSE(QFile::exists(second.lockFilePath()));
}

TEST(SingleInstance, LockOfARunningProcessBlocksHoweverOldItIs)
{
    QProcess owner;
    owner.start(u"sleep"_s, {u"60"_s});
    ASSERT_TRUE(owner.waitForStarted());

    SingleInstance guard(u"HeldElsewhere"_s);
    writeForeignLock(guard.lockFilePath(), owner.processId(), "sleep");
    {
        QFile lock(guard.lockFilePath());
        ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
        // The lock's time is set three hours back, yet it still blocks because its process runs.
        ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3 * 3600),
                                     QFileDevice::FileModificationTime));
    }
    EXPECT_FALSE(guard.tryLock());

    owner.kill();
    owner.waitForFinished();
    // Once the owner is killed and reaped, the same lock is taken over.
    EXPECT_TRUE(guard.tryLock()) << "the owner has ended";
}

TEST(SingleInstance, LockLeftByAnEndedProcessDoesNotBlock)
{
    SingleInstance guard(u"LeftBehind"_s);
    writeForeignLock(guard.lockFilePath(), pidOfEndedProcess(), "vendbase");
    ASSERT_TRUE(QFile::exists(guard.lockFilePath()));

    EXPECT_TRUE(guard.tryLock());
    QFile lock(guard.lockFilePath());
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    // After the takeover, the first line of the lock file holds this process's id.
    EXPECT_EQ(lock.readLine().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
}
