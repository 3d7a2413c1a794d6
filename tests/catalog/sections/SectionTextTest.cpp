// The section's text file: read, written in place, deleted when empty.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/TestEnvironment.h"

#include "catalog/sections/SectionPages.h"
#include "catalog/sections/SectionText.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SectionTextTest : public dbtest::ShopDbTest
{
protected:
    QByteArray bytes(qint64 topicId) const
    {
        QFile file(catalog::sectionTextPath(shop, topicId));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString shop = emptyShop();
};

TEST_F(SectionTextTest, WrittenAsUtf8WithoutMarkAndDeletedWhenEmpty)
{
    EXPECT_EQ(catalog::readSectionText(shop, 5), QString()); // no file: the empty text

    // A shop without its "Files" folder still takes the text.
    catalog::writeSectionText(shop, 5, u"<p>Чай и кофе</p>"_s);
    EXPECT_EQ(bytes(5), u"<p>Чай и кофе</p>"_s.toUtf8());
    EXPECT_EQ(catalog::readSectionText(shop, 5), u"<p>Чай и кофе</p>"_s);

    catalog::writeSectionText(shop, 5, QString());
    EXPECT_FALSE(QFileInfo::exists(catalog::sectionTextPath(shop, 5)));
    catalog::writeSectionText(shop, 5, QString()); // nothing to delete: no failure
}

TEST_F(SectionTextTest, AByteOrderMarkOfAnotherEditorIsDropped)
{
    testsupport::writeFile(catalog::sectionTextPath(shop, 7), "\xEF\xBB\xBF<b>Текст</b>");
    EXPECT_EQ(catalog::readSectionText(shop, 7), u"<b>Текст</b>"_s);
}

} // namespace
