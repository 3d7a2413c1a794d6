#pragma once

// The review window over a fresh shop holding two goods (15 and 16 in section
// 9), talking to the stand-in storefront, whose store holds the visitors'
// reviews and the blocked addresses.
#include "tests/content/ui/reviews/ReviewRows.h"
#include "tests/core/channel/ui/ShopWindowFixture.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"

#include "content/ui/reviews/UnitGoodsVoice.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/KeptWindow.h"

#include <QAction>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStringDecoder>
#include <QTest>

namespace reviewtest {

// With VB_REVIEWS_SHOT_DIR set (a run under Xvfb with "-platform xcb"), the
// window as the user sees it is kept as a picture of the window alone.
inline void shot(QWidget *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("VB_REVIEWS_SHOT_DIR");
    if (dir.isEmpty())
        return;
    window->raise();
    QTest::qWait(400);
    QProcess::execute(QStringLiteral("xwd"),
                      {QStringLiteral("-silent"), QStringLiteral("-id"), QString::number(window->winId()),
                       QStringLiteral("-out"), dir + u'/' + name + QStringLiteral(".xwd")});
}

using channeltest::StoreRows;

class ReviewWindowTest : public channeltest::ShopWindowFixture<content::TFGoodsVoice>
{
protected:
    void SetUp() override
    {
        ShopWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(reviewrows::twoGoodsInOneSection(db));
    }

    // A review date `days` days ago, as the storefront stores it.
    static QString daysAgo(int days)
    {
        return QDateTime::currentDateTime().addDays(-days).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }

    void openWindow()
    {
        window = std::make_unique<content::TFGoodsVoice>(nullptr, kept, core::ListWindowHost{},
                                                         services(menu.get()));
        window->setShop(shop);
        window->show();
    }
    void trigger(const QString &name)
    {
        QAction *action = window->action(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        action->trigger();
    }
    core::DataGrid *grid(const char *name) { return testsupport::child<core::DataGrid>(window.get(), name); }
    QList<qint64> listed(const char *name = "DBReviews") { return grid(name)->gridModel()->keys(); }

    // The store's rows of a table as "a|b|c" lines (NULL as empty), in key order.
    QStringList storeRows(const QString &table, const QStringList &columns)
    {
        const QJsonObject t = storeTable(table);
        const QJsonArray names = t.value(QStringLiteral("columns")).toArray();
        QStringList lines;
        for (const QJsonValue &row : t.value(QStringLiteral("rows")).toArray()) {
            QStringList cells;
            for (const QString &column : columns)
                for (int i = 0; i < names.size(); ++i)
                    if (names[i].toString() == column)
                        cells.append(row.toArray()[i].toString());
            lines.append(cells.join(u'|'));
        }
        return lines;
    }
    // The "values" part and "SomeData.xml" of the stand-in's request `i`.
    QString valuesOf(int i)
    {
        const auto requests = standIn().requests();
        const auto *part = requests.value(i).part("values");
        return part ? QString::fromLatin1(part->content) : QString();
    }
    QString someDataOf(int i)
    {
        QStringDecoder decoder("windows-1251");
        return decoder.decode(standIn().requests().value(i).someData.value_or(QByteArray()));
    }
    void setCut(int rows) { standIn().control("POST", "reviews/cut", QByteArray::number(rows)); }

    // Plays the main window, whose kept windows (the goods picker) the window's dialogs use.
    QWidget mainWindow;
    platform::KeptWindows kept{&mainWindow};
};

} // namespace reviewtest
