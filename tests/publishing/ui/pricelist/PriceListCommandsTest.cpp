// The price list builds as the main window and the upload start them: the
// archive or the workbook opened, the one message, the progress bar.
#include "publishing/ui/pricelist/PriceListCommands.h"
#include "platform/Failure.h"
#include "platform/Paths.h"
#include "platform/Zip.h"
#include "platform/ui/DesktopOpener.h"
#include "platform/ui/MessageService.h"
#include "publishing/pricelist/PriceListTexts.h"
#include "tests/publishing/pricelist/PriceListFixture.h"
#include "tests/support/ScriptedResponder.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A shop with the price list's goods, and the desktop's opener recording
// what it was asked to open.
class PriceListCommands : public dbtest::ShopDbTest
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        shop.folder = newShop();
        shop.database = open(shop.folder);
        platform::setDesktopOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }

    void TearDown() override
    {
        platform::setDesktopOpener({});
        shop.database = QSqlDatabase();
        dbtest::ShopDbTest::TearDown();
    }

    core::OpenShop shop;
    QWidget host;
    QList<QUrl> opened;
};

TEST_F(PriceListCommands, BuildsShowPackOrOpenTheWorkbook)
{
    pricelisttest::fillShop(shop.database, shop.folder);
    const QString zip = QDir(shop.folder).filePath(u"Files/price.zip"_s);
    struct Case
    {
        const char *what;
        int type;
        bool pack, interactive;
        QString entry;   // in price.zip, empty: no archive
        QString message; // the one message, empty: none
        QString opened;  // the workbook opened, empty: none
    };
    const QString created =
        u"Прайс-лист магазина создан! Для размещения его на сервере выполните операцию отправки данных."_s;
    const Case cases[] = {
        {"main window, Pack", 2, true, true, u"PLParam1.xlsx"_s, created, {}},
        {"upload, Pack off", 1, false, false, u"PLInfo1.xlsx"_s, {}, {}},
        {"main window, no Pack", 0, false, true, {}, {}, u"PLSimple1.xlsx"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(zip);
        opened.clear();
        testsupport::responder().reset();
        publishing::pricelist::PriceListOptions{c.type, c.pack, true}.save(shop.folder);
        QList<qint64> maxima;
        publishing::PriceListContext context{&host, shop, [&](qint64, qint64 total) { maxima << total; }};
        publishing::BuildPriceList(context, c.interactive);
        if (c.entry.isEmpty()) {
            EXPECT_FALSE(QFile::exists(zip));
        } else {
            const auto reader = platform::Zip::Reader::fromFile(zip);
            ASSERT_EQ(reader.entries().size(), 1);
            EXPECT_EQ(reader.entries()[0].name, c.entry);
        }
        EXPECT_EQ(testsupport::responder().messageTexts(),
                  c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (!c.message.isEmpty()) {
            EXPECT_EQ(testsupport::responder().messages()[0].kind, platform::MessageKind::Warning);
        }
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(opened.isEmpty());
        } else {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened[0].toLocalFile(), QDir(platform::Paths::userTempDir()).filePath(c.opened));
            EXPECT_GT(pricelisttest::readWorkbook(opened[0].toLocalFile()).findRow({u"A"_s, u"L-1"_s}), 0);
        }
        ASSERT_FALSE(maxima.isEmpty());
        EXPECT_EQ(maxima.last(), -1); // the progress bar is hidden again
    }

    // The build reads the shop it is given: without a connection there is none.
    publishing::PriceListContext closed{&host, core::OpenShop{}, {}};
    closed.shop.folder = shop.folder;
    try {
        publishing::BuildPriceList(closed, false);
        ADD_FAILURE() << "built without a shop";
    } catch (const platform::Failure &failure) {
        EXPECT_EQ(failure.message(), u"Магазин не открыт."_s);
    }
}

} // namespace
