// The report chart's legend: curve titles come from the storefront (section,
// goods, domain and phrase names) and are shown as they are, never as markup.
#include "watch/reports/ChartSeries.h"
#include "watch/ui/reports/ChartPicture.h"

#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsTextItem>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList sceneTexts(const QGraphicsScene &scene)
{
    QStringList texts;
    for (QGraphicsItem *item : scene.items()) {
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible())
            texts.append(text->toPlainText());
    }
    return texts;
}

// Fault: a section named with markup drew its legend in bold, the markup gone.
TEST(ChartPicture, LegendShowsTheStorefrontsTitlesAsPlainText)
{
    const QStringList titles = {u"Раздел \"Чай & кофе\" <b>новинки</b>"_s, u"<img src=\"file:///etc/hosts\">"_s,
                                u"a &lt; b"_s};
    watch::reports::ChartSeries book;
    for (const QString &title : titles)
        book.draw({.title = title, .period = watch::reports::Period::Day, .x = {QDate(2024, 3, 5)}, .y = {2.0}});

    QGraphicsScene scene;
    scene.addItem(watch::makeChart(book, QSize(1400, 300)).release());
    const QStringList texts = sceneTexts(scene);
    for (const QString &title : titles)
        EXPECT_TRUE(texts.contains(title)) << title.toStdString() << " among " << texts.join(u" | "_s).toStdString();
}

} // namespace
