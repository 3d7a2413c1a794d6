// The name=value lists: entry lines made and split, files read as the
// desktop's editors leave them, and rewritten whole in list order.
#include "platform/Failure.h"
#include "publishing/templates/PlaceLists.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace publishing::templates;

namespace {

TEST(PlaceLists, AnEntryLineGivesBackItsCodeAndCaption)
{
    // The split itself is core::codeCaptionCode/codeCaptionCaption's (tests/core/base).
    const std::pair<QString, QString> cases[] = {{u"left"_s, u"Левая колонка"_s}, {u"calc"_s, u"a=b"_s}};
    for (const auto &[code, caption] : cases) {
        const QString line = placeLine(code, caption);
        EXPECT_EQ(line, code + u'=' + caption);
        EXPECT_EQ(codeOf(line), code) << line.toStdString();
        EXPECT_EQ(captionOf(line), caption) << line.toStdString();
    }
}

TEST(PlaceLists, ReadsWhatEditorsLeaveAndRewritesInOrder)
{
    const QString dir = testsupport::freshDir(u"placelists"_s);
    const QString path = QDir(dir).filePath(u"PlacesNews.txt"_s);
    EXPECT_EQ(readPlaceList(path), QStringList()); // no file yet: an empty list
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBFleft=\xD0\x9B\xD0\xB5\xD0\xB2\xD0\xB0\xD1\x8F\r\nright=Right\r\n");
    file.close();
    EXPECT_EQ(readPlaceList(path), (QStringList{u"left=Левая"_s, u"right=Right"_s}));

    writePlaceList(path, {u"right=Right"_s, u"left=Левая"_s, u"top=Верх"_s});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), u"right=Right\nleft=Левая\ntop=Верх\n"_s);
    file.close();
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{u"PlacesNews.txt"_s}); // nothing left beside it

    // A file that cannot be written is an error, and the old one stays.
    const QString locked = QDir(dir).filePath(u"locked"_s);
    QDir(dir).mkdir(u"locked"_s);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (!QFileInfo(locked).isWritable()) {
        EXPECT_THROW(writePlaceList(QDir(locked).filePath(u"DirGoods.txt"_s), {u"a=b"_s}), platform::Failure);
    }
}

} // namespace
