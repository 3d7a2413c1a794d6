// The page preview takes only blank pages and web addresses, and gives the
// pages it shows no way back into the program.
#include "platform/ui/web/WebPagePreview.h"

#include <QWebEngineView>

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::PagePreview;
using platform::WebPagePreview;

TEST(PagePreview, OnlyBlankAndWebAddressesAreLoaded)
{
    struct Case
    {
        QString address;
        bool taken;
    };
    const Case cases[] = {
        {u"about:blank"_s, true},
        {u"http://127.0.0.1:9/goods.php?id=5"_s, true},
        {u"HTTPS://127.0.0.1:9/descr.php?id=5"_s, true},
        {u"file:///etc/passwd"_s, false},
        {u"data:text/html,<b>x</b>"_s, false},
        {u"javascript:alert(1)"_s, false},
        {u"http:///no-host"_s, false},
        {u"ftp://127.0.0.1:9/x"_s, false},
    };
    WebPagePreview preview;
    QSignalSpy started(&preview, &PagePreview::navigationStarted);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(preview.navigate(QUrl(c.address)), c.taken);
        const QUrl expected = c.taken ? QUrl(c.address) : QUrl(u"about:blank"_s);
        EXPECT_EQ(preview.requestedAddress(), expected);
        ASSERT_FALSE(started.isEmpty());
        EXPECT_EQ(started.takeLast().at(0).toUrl(), expected);
    }
    // No bridge into the program for the pages it shows.
    ASSERT_NE(preview.view()->page(), nullptr);
    EXPECT_EQ(preview.view()->page()->webChannel(), nullptr);
}
