/*
 * Helpers for tests working in the isolated home that the test main sets up. homeDir() follows
 * HOME through QDir::homePath(); freshDir() makes a unique folder below it; writeFile() and
 * readFile() write and read test files.
 */
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

namespace testsupport {

QString homeDir()
{
    return QDir::homePath();
}

QString freshDir(const QString &hint)
{
    // The hint, a dash and eight characters of a random UUID keep folders from different calls
    // apart.
    const QString path = homeDir() + QStringLiteral("/work/") + hint + QLatin1Char('-')
                         + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    QDir().mkpath(path);
    return path;
}

void writeFile(const QString &path, const QByteArray &bytes, const QDateTime &modified)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failing ASSERT returns from writeFile only; the calling test goes on, marked failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
    file.flush(); // a later flush would set the time again
    if (modified.isValid())
        file.setFileTime(modified, QFileDevice::FileModificationTime);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<missing>");
}

} // namespace testsupport
