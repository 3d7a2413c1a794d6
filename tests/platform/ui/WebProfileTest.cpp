// The profiles the program's web pages are made over: nothing a page loads or
// sets is written to disk, and what a site sets in the preview stays out of the
// editing area and the reports.
#include "platform/ui/web/ReportPage.h"
#include "platform/ui/web/WebHtmlEditArea.h"
#include "platform/ui/web/WebPagePreview.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(WebProfiles, PagesKeepNothingOnDiskAndThePreviewSharesItsProfileWithNoOtherPage)
{
    platform::WebPagePreview preview;
    ASSERT_TRUE(preview.navigate(QUrl(u"about:blank"_s)));
    platform::WebHtmlEditArea area;
    area.show();
    ASSERT_TRUE(area.hasPage());
    platform::ReportPage report;

    ASSERT_NE(preview.view()->page(), nullptr);
    ASSERT_NE(area.view()->page(), nullptr);
    const QWebEngineProfile *previewProfile = preview.view()->page()->profile();
    const QWebEngineProfile *areaProfile = area.view()->page()->profile();
    const QWebEngineProfile *reportProfile = report.profile();
    for (const QWebEngineProfile *profile : {previewProfile, areaProfile, reportProfile}) {
        EXPECT_TRUE(profile->isOffTheRecord());
        EXPECT_EQ(profile->persistentCookiesPolicy(), QWebEngineProfile::NoPersistentCookies);
        EXPECT_EQ(profile->httpCacheType(), QWebEngineProfile::MemoryHttpCache);
    }
    EXPECT_NE(previewProfile, areaProfile);
    EXPECT_NE(previewProfile, reportProfile);
}
