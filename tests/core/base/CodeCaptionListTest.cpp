// The "code=caption" list files: entries read as the desktop's editors leave
// them, and each line split at its first "=".
#include "core/base/CodeCaptionList.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

TEST(CodeCaptionList, LinesSplitAtTheFirstEqualsSign)
{
    const std::tuple<QString, QString, QString> cases[] = {
        {u"left=Левая колонка"_s, u"left"_s, u"Левая колонка"_s},
        {u"calc=a=b"_s, u"calc"_s, u"a=b"_s},
        {u"=Без кода"_s, u""_s, u"Без кода"_s},
        {u"bare"_s, u"bare"_s, u""_s},
    };
    for (const auto &[line, code, caption] : cases) {
        EXPECT_EQ(core::codeCaptionCode(line), code) << line.toStdString();
        EXPECT_EQ(core::codeCaptionCaption(line), caption) << line.toStdString();
    }
}

TEST(CodeCaptionList, ReadsWhatEditorsLeaveAndReportsAFileItCannotOpen)
{
    const QDir dir(testsupport::freshDir(u"codecaption"_s));
    const std::pair<QByteArray, QStringList> files[] = {
        // A byte-order mark and Windows line ends; the last line break starts no entry.
        {"\xEF\xBB\xBFleft=\xD0\x9B\xD0\xB5\xD0\xB2\xD0\xB0\xD1\x8F\r\nright=Right\r\n",
         {u"left=Левая"_s, u"right=Right"_s}},
        // Blank lines (also of spaces) are no entries; a last line without a break is one.
        {"a=1\n\n   \nb=2", {u"a=1"_s, u"b=2"_s}},
        {"", {}},
    };
    for (const auto &[bytes, lines] : files) {
        QFile file(dir.filePath(u"list.txt"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const std::optional<QStringList> read = core::readCodeCaptionList(file.fileName());
        ASSERT_TRUE(read.has_value()) << bytes.toStdString();
        EXPECT_EQ(*read, lines) << bytes.toStdString();
    }

    // A missing file and one that is no file: no list, and the reason for the caller's message.
    for (const QString &path : {dir.filePath(u"missing.txt"_s), dir.path()}) {
        QString reason;
        EXPECT_FALSE(core::readCodeCaptionList(path, &reason).has_value()) << path.toStdString();
        EXPECT_FALSE(reason.isEmpty()) << path.toStdString();
    }
}

} // namespace
