// A file replaced through QSaveFile is replaced whole or not at all, also when
// the write fails while its bytes still sit in the file's buffer.
#include "platform/SaveFile.h"
#include "tests/support/FileWritesFail.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Written
{
    const char *label;
    QByteArray bytes;
};

// A few bytes stay in the buffer until the commit; a megabyte goes past it
// at the write.
const Written kWrites[] = {{"a short file", "Key=New\n"}, {"a file larger than the buffer", QByteArray(1 << 20, 'x')}};

TEST(SaveFile, AWriteThatFailsLeavesTheOldFileWhole)
{
    const QString path = testsupport::freshDir(u"save-file"_s) + u"/Shop.ini"_s;
    for (const Written &written : kWrites) {
        SCOPED_TRACE(written.label);
        testsupport::writeFile(path, "Key=Old\n");
        {
            QSaveFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            const testsupport::FileWritesFail diskFull;
            file.write(written.bytes);
            EXPECT_FALSE(platform::commitSaveFile(file));
            EXPECT_FALSE(file.errorString().isEmpty());
        }
        EXPECT_EQ(testsupport::readFile(path), QByteArray("Key=Old\n"));
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{u"Shop.ini"_s})
            << "the temporary file is gone";

        QSaveFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(written.bytes);
        EXPECT_TRUE(platform::commitSaveFile(file)) << file.errorString().toStdString();
        EXPECT_EQ(testsupport::readFile(path), written.bytes);
    }
}

} // namespace
