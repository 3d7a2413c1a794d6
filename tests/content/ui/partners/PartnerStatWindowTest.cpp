// The statistics tab as a user drives it against the stand-in: the shared
// request dialog and Shop.ini, a cut visits list, the visit's page handed to
// the browser, the rating, and the chart with its variants, 2D/3D and print.
#include "tests/content/ui/partners/PartnerFixture.h"

#include "content/ui/partners/PartnerChart.h"
#include "core/base/ProgramIni.h"

#include <QAreaSeries>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QLineSeries>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using partnertest::StoreRows;

namespace {

class PartnerStat : public partnertest::PartnerWindowTest
{
protected:
    QString lastStringData() { return QString::fromLatin1(*standIn().requests().constLast().someData); }
    // A missing key reads as "-", which tells it apart from an empty value.
    QString ini(const QString &key) { return core::ReadShopIni(shop.folder, u"Partner"_s, key, u"-"_s); }
};

TEST_F(PartnerStat, TheSharedDialogSendsThePeriodAndKeepsItInShopIni)
{
    // Shop.ini is written before the window opens so that the request dialog starts from these
    // values. StatEndTime holds text that is not a time.
    QFile file(shop.folder + u"/Shop.ini"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Partner]\nStatStartDate=15.03.2024\nStatEndDate=10.05.2024\nStatStartTime=08:30:00\n"
               "StatEndTime=never\nStatPartFilter=1\nStatPartIDs=7\n");
    file.close();
    StoreRows visits{
        {u"partner_id"_s, u"partner_login"_s, u"date_time"_s, u"ip"_s, u"from_page"_s, u"click_accept"_s},
        {}};
    // There are five visits of partner 7 with click_accept alternating 0 and 1. One visit of
    // partner 8 has a page that is not a web address.
    for (int i = 0; i < 5; ++i)
        visits.rows.append(QVariantList{7, u"ivan"_s, u"2024-04-0%1 12:00:00"_s.arg(i + 1), u"10.0.0.1"_s,
                                        u"https://site.example/page"_s, i % 2});
    visits.rows.append(
        QVariantList{8, u"olga"_s, u"2024-04-01 12:00:00"_s, u"10.0.0.2"_s, u"javascript:alert(1)"_s, -1});
    seed({{u"partner_stat"_s, visits}});
    setCut(4);
    openWindow();

    // The daily request makes the dialog first: its times still come from Shop.ini.
    responder().onModal([](QDialog *d) {
        // The daily dialog hides its time edits, yet TEStart still holds 08:30 from Shop.ini.
        EXPECT_FALSE(testsupport::child<QTimeEdit>(d, "TEStart")->isVisible());
        EXPECT_EQ(testsupport::child<QTimeEdit>(d, "TEStart")->time(), QTime(8, 30));
        QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
    });
    trigger(u"AStatDaysLoad"_s);
    // The ini dates in dd.MM.yyyy are sent as yyyy.MM.dd, and no times are sent.
    EXPECT_EQ(lastStringData(), u"start_date=2024.03.15&end_date=2024.05.10&part_filter=1&part_ids=7"_s);
    EXPECT_EQ(ini(u"StatStartTime"_s), u"08:30:00"_s) << "a daily request leaves the times";
    EXPECT_EQ(ini(u"StatEndTime"_s), u"never"_s);

    responder().onModal([](QDialog *d) {
        // isVisibleTo asks whether the edit shows within the dialog, apart from the dialog's own
        // state on screen.
        EXPECT_TRUE(testsupport::child<QTimeEdit>(d, "TEStart")->isVisibleTo(d));
        // A click in a calendar sets its time to the day's edge.
        auto *start = testsupport::child<QCalendarWidget>(d, "MCStart");
        // Emitting clicked with the already selected date stands for a user click without changing
        // the day.
        emit start->clicked(start->selectedDate());
        auto *end = testsupport::child<QCalendarWidget>(d, "MCEnd");
        emit end->clicked(end->selectedDate());
        QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
    });
    trigger(u"AStatLoad"_s);
    // The times go as hh:mm with the colon percent-encoded.
    EXPECT_EQ(lastStringData(),
              u"start_date=2024.03.15&end_date=2024.05.10&start_time=00%3A00&end_time=23%3A59&"
              u"part_filter=1&part_ids=7"_s);
    // Shop.ini keeps them with seconds, as 00:00:00 and 23:59:59.
    EXPECT_EQ(ini(u"StatStartTime"_s), u"00:00:00"_s);
    EXPECT_EQ(ini(u"StatEndTime"_s), u"23:59:59"_s);
    EXPECT_EQ(
        responder().messageTexts(),
        QStringList{
            u"Найдено записей по вашему запросу: 5. Удалось загрузить: 4. Рекомендуем ограничить период "
            u"запрашиваемой статистики."_s});
    // The local table holds the four rows that were loaded.
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM partner_stat"_s).toInt(), 4);

    // The monthly request starts at the first of the start date's month.
    responder().reset();
    responder().onModal(
        [](QDialog *d) { QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton); });
    // The monthly request moves the start from 15.03.2024 to 01.03.2024 and leaves the end date as
    // it is.
    trigger(u"AStatMonthLoad"_s);
    EXPECT_TRUE(lastStringData().startsWith(u"start_date=2024.03.01&end_date=2024.05.10&"_s));
}

TEST_F(PartnerStat, AVisitsPageOpensOnlyWhenItIsAWebAddress)
{
    openWindow();
    struct Case
    {
        QString page;
        bool opens;
    };
    // Only http and https pages open. A javascript: address, a file: address and one with no
    // scheme each give a message instead.
    const Case cases[] = {{u"https://site.example/a?b=1"_s, true},
                          {u"http://site.example/"_s, true},
                          {u"javascript:alert(1)"_s, false},
                          {u"file:///etc/passwd"_s, false},
                          {u"site.example/page"_s, false}};
    for (const Case &c : cases) {
        ASSERT_TRUE(exec(db, u"DELETE FROM partner_stat"_s));
        ASSERT_TRUE(exec(db,
                         u"INSERT INTO partner_stat (partner_id, date_time, from_page, click_accept) "
                         u"VALUES (7, '2024-04-01 10:00:00', ?, 0)"_s,
                         {c.page}));
        // The grid is reloaded so it shows the row that was just inserted.
        window->AInitExecute();
        opened.clear();
        responder().reset();
        core::DataGrid *visits = grid("DBStat");
        visits->selection()->setCurrentRow(0);
        // The page is opened by a double click on column 4 of row 0 while row 0 is current.
        emit visits->doubleClicked(visits->model()->index(0, 4));
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.page.toStdString();
        EXPECT_EQ(responder().messages().size(), c.opens ? 0 : 1) << c.page.toStdString();
    }
}

TEST_F(PartnerStat, TheRatingSendsItsChoicesAndRemembersThem)
{
    // There are twelve places with falling order counts; the grid is expected to show ten of them.
    StoreRows top{{u"top"_s, u"partner_id"_s, u"login"_s, u"orders_count"_s}, {}};
    for (int place = 1; place <= 12; ++place)
        top.rows.append(QVariantList{place, 100 + place, u"p%1"_s.arg(place), 20 - place});
    seed({{u"partner_stat_top"_s, top}});
    openWindow();
    responder().onModal([](QDialog *d) {
        // Date type RB4 and the first entry of CBHow give sort_type=3, how=10 and a to_date ten
        // years before today.
        d->findChild<QWidget *>(u"RGDateType"_s)->findChild<QAbstractButton *>(u"RB4"_s)->click();
        testsupport::child<QComboBox>(d, "CBHow")->setCurrentIndex(0);
        QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
    });
    trigger(u"AStatTopLoad"_s);
    EXPECT_EQ(lastStringData(), u"sort_type=3&how=10&to_date="_s +
                                    QDate::currentDate().addYears(-10).toString(u"yyyy.MM.dd"_s));
    // Ten of the twelve stored places reach the grid.
    EXPECT_EQ(grid("DBStatTop")->gridModel()->rowCount(), 10);
    // The choices are remembered as the radio index 4 and the combo index 0.
    EXPECT_EQ(ini(u"StatTopDateType"_s), u"4"_s);
    EXPECT_EQ(ini(u"StatTopHow"_s), u"0"_s);
}

TEST_F(PartnerStat, TheChartShowsTheChosenVariantTogglesItsMarkersAndPrints)
{
    StoreRows days{{u"isday"_s, u"part_total"_s, u"part_status0"_s, u"part_status1"_s, u"part_status2"_s,
                    u"part_status3"_s, u"click_all"_s, u"click_accept"_s},
                   {}};
    // There are twenty days, April 1 to 20, each date zero-padded to two digits by arg(d, 2, 10,
    // '0').
    for (int d = 1; d <= 20; ++d)
        days.rows.append(QVariantList{u"2024-04-%1"_s.arg(d, 2, 10, QChar(u'0')), 10 + d, d, 2 * d % 7, 3,
                                      d % 4, 40 + d, 20 + d / 2});
    seed({{u"partner_stat_common"_s, days}});
    openWindow();
    content::PartnerChart *chart = window->chart();
    EXPECT_TRUE(chart->shownSeries().isEmpty()) << "no variant at the first showing";
    responder().onModal([](QDialog *d) {
        testsupport::child<QDateEdit>(d, "DEStart")->setDate(QDate(2024, 4, 1));
        testsupport::child<QDateEdit>(d, "DEEnd")->setDate(QDate(2024, 4, 30));
        QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
    });
    trigger(u"AStatCommonLoad"_s);
    EXPECT_EQ(lastStringData(), u"start_date=2024.04.01&end_date=2024.04.30"_s);
    // Exactly one request is sent, and it is the common statistics command.
    EXPECT_EQ(commands(), QStringList{u"GET_STAT_COMMON"_s});

    // The report just made is drawn at once, in the first variant.
    auto *chooser = testsupport::child<QComboBox>(window.get(), "CBStatCommonType");
    EXPECT_EQ(chooser->currentIndex(), 0);
    ASSERT_EQ(chart->shownSeries().size(), 1);
    EXPECT_EQ(chart->shownSeries()[0]->name(), u"Общее количество партнеров"_s);
    EXPECT_EQ(chart->chart()->title(), u"Общее количество партнеров"_s);

    // Variant 2 draws four line series, one per partner status.
    chooser->setCurrentIndex(2);
    const QList<QAbstractSeries *> lines = chart->shownSeries();
    ASSERT_EQ(lines.size(), 4);
    QStringList titles;
    for (QAbstractSeries *s : lines) {
        EXPECT_EQ(s->type(), QAbstractSeries::SeriesTypeLine);
        titles.append(s->name());
    }
    EXPECT_EQ(titles, (QStringList{u"Партнер-новичек"_s, u"Проверенный партнер"_s,
                                   u"Подозрительный партнер"_s, u"Партнер-нарушитель"_s}));
    // The second line has the fixed colour (0, 128, 192) and 20 points, one for each seeded day.
    EXPECT_EQ(static_cast<QLineSeries *>(lines[1])->color(), QColor(0, 128, 192));
    EXPECT_EQ(static_cast<QLineSeries *>(lines[1])->count(), 20);
    EXPECT_EQ(chart->chart()->title(), u"Характеристики партнеров"_s);
    // This variant starts in 3D without markers. AStatCommon3D switches to 2D and shows the
    // markers, and pressing it again hides them.
    EXPECT_TRUE(chart->isThreeD());
    EXPECT_FALSE(chart->markersShown());
    trigger(u"AStatCommon3D"_s);
    EXPECT_FALSE(chart->isThreeD());
    EXPECT_TRUE(chart->markersShown());
    trigger(u"AStatCommon3D"_s);
    EXPECT_FALSE(chart->markersShown());

    // Variant 5 draws two series, the first an area in (255, 128, 64).
    chooser->setCurrentIndex(5);
    ASSERT_EQ(chart->shownSeries().size(), 2);
    EXPECT_EQ(chart->shownSeries()[0]->type(), QAbstractSeries::SeriesTypeArea);
    EXPECT_EQ(static_cast<QAreaSeries *>(chart->shownSeries()[0])->color(), QColor(255, 128, 64));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"chart.pdf"_s);
    // The handler points the printer at a PDF file in a temporary folder and accepts, so printing
    // writes that file.
    responder().onModal([&](QDialog *dialog) {
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        ASSERT_NE(print, nullptr);
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(pdf);
        dialog->done(QDialog::Accepted);
    });
    trigger(u"AStatCommonPrint"_s);
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The file must start with %PDF, and the size check rules out a nearly empty file.
    EXPECT_TRUE(out.read(5).startsWith("%PDF"));
    EXPECT_GT(out.size(), 2000);
}

// The date axis labels whole days, each once, the same number of days apart:
// before any report (yesterday and today), and over the days of a report at
// the widths the window may take.
TEST_F(PartnerStat, TheChartsDateAxisLabelsEachDayOnceAtAnEvenStep)
{
    openWindow();
    content::PartnerChart *chart = window->chart();
    // Each label is parsed as dd.MM.yyyy. The first must be the first day and the last must reach
    // the last day. All steps must be equal and at least one day. For 20 days at step 2 this gives
    // 1, 3, …, 19, 21, where 19 is still before 20.
    const auto checkLabels = [](const QStringList &labels, const QDate &first, const QDate &last) {
        ASSERT_GE(labels.size(), 2) << labels.join(u' ').toStdString();
        QList<QDate> days;
        for (const QString &label : labels)
            days.append(QDate::fromString(label, u"dd.MM.yyyy"_s));
        EXPECT_EQ(days.constFirst(), first) << labels.join(u' ').toStdString();
        EXPECT_GE(days.constLast(), last) << labels.join(u' ').toStdString();
        const qint64 step = days[0].daysTo(days[1]);
        EXPECT_GE(step, 1) << labels.join(u' ').toStdString();
        for (qsizetype i = 1; i < days.size(); ++i)
            EXPECT_EQ(days[i - 1].daysTo(days[i]), step) << labels.join(u' ').toStdString();
        EXPECT_LT(days[days.size() - 2], last) << "no label past the one that reaches the last day";
    };
    const QDate today = QDate::currentDate();
    // Before any report, the axis spans yesterday and today.
    checkLabels(chart->dayLabels(), today.addDays(-1), today);

    StoreRows days{{u"isday"_s, u"part_total"_s}, {}};
    for (int d = 1; d <= 20; ++d)
        days.rows.append(QVariantList{u"2024-04-%1"_s.arg(d, 2, 10, QChar(u'0')), 10 + d});
    seed({{u"partner_stat_common"_s, days}});
    responder().onModal([](QDialog *d) {
        testsupport::child<QDateEdit>(d, "DEStart")->setDate(QDate(2024, 4, 1));
        testsupport::child<QDateEdit>(d, "DEEnd")->setDate(QDate(2024, 4, 30));
        QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
    });
    trigger(u"AStatCommonLoad"_s);
    // The chart takes its width when its tabs show (a tab's page sits in the tab widget's stack).
    for (QWidget *w = chart; w->parentWidget(); w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget()))
            tabs->setCurrentWidget(w);
    ASSERT_TRUE(chart->isVisible());
    for (const int width : {300, 700, 1200, 2400}) {
        SCOPED_TRACE(width);
        chart->resize(width, 300);
        checkLabels(chart->dayLabels(), QDate(2024, 4, 1), QDate(2024, 4, 20));
        // Widths 300, 700, 1200 and 2400 allow at most 3, 8, 15 and 30 labels. At 300 that means
        // step 10: April 1, 11 and 21.
        EXPECT_LE(chart->dayLabels().size(), std::max(2, width / 80));
    }
    chart->resize(2400, 300);
    // At 2400 up to 30 labels fit, so all 20 days are labelled at step 1.
    EXPECT_EQ(chart->dayLabels().size(), 20) << "every day when the width holds them";
}

} // namespace
