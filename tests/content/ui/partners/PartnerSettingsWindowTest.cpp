// The settings tab as a user drives it: clamps on leaving a field, the save
// question on close, tariffs with unique counts and the tariff dialog's check.
#include "tests/content/ui/partners/PartnerFixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using platform::Answer;

namespace {

// Fixture adding access to the window's line edits by name, typing into a field and leaving it
// with Tab, and a switch to the settings tab.
class PartnerSettingsWindow : public partnertest::PartnerWindowTest
{
protected:
    QLineEdit *edit(const char *name) { return testsupport::child<QLineEdit>(window.get(), name); }
    void typeAndLeave(const char *name, const QString &text)
    {
        QLineEdit *e = edit(name);
        e->setFocus();
        // The existing text is selected so that the insert replaces it rather than appending to
        // it.
        e->selectAll();
        e->insert(text); // as typed (QTest types ASCII only)
        // Tab moves focus out of the field, which is when the tests expect its value to be
        // clamped.
        QTest::keyClick(e, Qt::Key_Tab);
    }
    void showSettings()
    {
        // Index 3 of PCMain is the tab these tests drive.
        testsupport::child<QTabWidget>(window.get(), "PCMain")->setCurrentIndex(3);
        // Focus changes and Tab only take effect in the active window, so the window is made
        // active.
        QApplication::setActiveWindow(window.get());
    }
};

TEST_F(PartnerSettingsWindow, FieldsKeepTheirRangesAndNoOnCloseLeavesTheSettings)
{
    openWindow();
    showSettings();
    struct Case
    {
        const char *field;
        QString typed;
        QString shown;
    };
    // Each case is traced as typed, then shown: 31 is clamped to 28, 3 is raised to 7, and the
    // non-number in SEStatDays becomes 2.
    const Case cases[] = {{"SEHowDayWait", u"31"_s, u"28"_s},
                          {"SENoActiveDays", u"3"_s, u"7"_s},
                          {"SEStatDays", u"abc"_s, u"2"_s}};
    for (const Case &c : cases) {
        typeAndLeave(c.field, c.typed);
        EXPECT_EQ(edit(c.field)->text(), c.shown) << c.field;
    }
    // Any edit enables the save button.
    EXPECT_TRUE(testsupport::child<QPushButton>(window.get(), "BOptionsSave")->isEnabled());
    const QStringList before = texts(u"SELECT how_day_wait || ':' || no_active_days FROM partner_main"_s);
    // Answering No to the close question must leave the stored settings as they were.
    responder().expectAnswer(Answer::No);
    window->reject();
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Сохранить настройки партнерской программы?"_s});
    EXPECT_EQ(texts(u"SELECT how_day_wait || ':' || no_active_days FROM partner_main"_s), before);

    // The next showing loads what is stored; a save stores the clamped values.
    responder().reset();
    window->show();
    // The next showing loads the stored 5, not the clamped 28, and the save button starts
    // disabled.
    EXPECT_EQ(edit("SEHowDayWait")->text(), u"5"_s);
    EXPECT_FALSE(testsupport::child<QPushButton>(window.get(), "BOptionsSave")->isEnabled());
    showSettings();
    typeAndLeave("SEHowDayWait", u"31"_s);
    typeAndLeave("EPaySuma", u"не число"_s);
    QTest::mouseClick(testsupport::child<QPushButton>(window.get(), "BOptionsSave"), Qt::LeftButton);
    // The save stores the clamped 28, and a pay sum that is not a number as 0.0.
    EXPECT_EQ(texts(u"SELECT how_day_wait || ':' || pay_suma FROM partner_main"_s), QStringList{u"28:0.0"_s});
    window->reject();
    // Once saved, closing asks nothing.
    EXPECT_EQ(responder().messageTexts(), QStringList{}) << "nothing left to save";
}

TEST_F(PartnerSettingsWindow, TariffsKeepTheirCountsUniqueAndTheDialogRefusesCountsBelowOne)
{
    openWindow();
    // One dialog session types each count in turn and presses OK after each, so refused counts
    // keep the same dialog open.
    const auto addTariff = [this](const QStringList &counts) {
        responder().onModal([counts](QDialog *d) {
            auto *count = testsupport::child<QLineEdit>(d, "ECount");
            for (const QString &typed : counts) {
                count->setText(typed);
                QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
            }
        });
        trigger(u"APCAdd"_s);
    };
    // 0, -3 and "abc" keep the dialog open with its warning; 25 is taken.
    addTariff({u"0"_s, u"-3"_s, u"abc"_s, u"25"_s});
    const QString warning = u"Число посетителей на одного покупателя не может быть отрицательным или равно нулю!"_s;
    // There is one warning for each of the three refused counts.
    EXPECT_EQ(responder().messageTexts(), (QStringList{warning, warning, warning}));
    // Only 25 reaches partner_click.
    EXPECT_EQ(integers(u"SELECT click_to_buy FROM partner_click"_s), QList<qint64>{25});
    responder().reset();
    addTariff({u"25"_s});
    // A second 25 is refused, and the table still holds one tariff.
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Тариф для такого числа посетителей уже задан!"_s});
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM partner_click"_s).toInt(), 1);

    // Editing keeps its own count.
    responder().reset();
    responder().onModal([](QDialog *d) {
        // Only the sum changes; the comma form 12,5 is stored as 12.5, and the count stays 25.
        testsupport::child<QLineEdit>(d, "ESuma")->setText(u"12,5"_s);
        QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
    });
    trigger(u"APCEdit"_s);
    EXPECT_EQ(responder().messageTexts(), QStringList{});
    EXPECT_EQ(texts(u"SELECT click_to_buy || ':' || suma || ':' || suma_curr_id FROM partner_click"_s),
              QStringList{u"25:12.5:0"_s});

    // Deleting with nothing selected asks nothing.
    grid("DBClick")->selectKeys({});
    // With the selection emptied by selectKeys({}), delete neither asks nor removes.
    trigger(u"APCDel"_s);
    EXPECT_EQ(responder().messageTexts(), QStringList{});
}

} // namespace
