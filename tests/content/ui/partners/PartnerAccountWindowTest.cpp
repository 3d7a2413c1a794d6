// The account log as a user drives it against the stand-in: the incremental
// fetch with its "go on?" question, an overlapping reply, the operation and
// its checks, and the balance columns.
#include "tests/content/ui/partners/PartnerFixture.h"

#include "core/widgets/UnitCalc.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using partnertest::StoreRows;
using platform::Answer;

namespace {

// Adds helpers to the partner window fixture. They seed the storefront's log, read back the ids
// the log fetches asked from, and read grid cells by field name.
class PartnerAccount : public partnertest::PartnerWindowTest
{
protected:
    // Builds `count` entries for partner 7, each with suma -50 and account 200. The day is padded
    // to two digits, so id 5 gets "2024-05-05 10:00:00". operate is id % 4, so id 3 gets 3 and id
    // 4 gets 0.
    void seedLog(int count)
    {
        StoreRows log{
            {u"id"_s, u"partner_id"_s, u"date_time"_s, u"operate"_s, u"suma"_s, u"account"_s, u"notice"_s},
            {}};
        for (int id = 1; id <= count; ++id)
            log.rows.append(QVariantList{id, 7, u"2024-05-%1 10:00:00"_s.arg(id, 2, 10, QChar(u'0')), id % 4,
                                         u"-50"_s, u"200"_s, u"Запись %1"_s.arg(id)});
        seed({{u"partner"_s, StoreRows{{u"id"_s, u"login"_s, u"name"_s, u"account"_s},
                                       {{7, u"ivan"_s, u"Иван"_s, u"200"_s}}}},
              {u"partner_account"_s, log}});
    }
    // Returns the "values" part of each GET_ACCOUNT_LOG request in the order sent. This is the id
    // the fetch asks above.
    QStringList logValues()
    {
        QStringList values;
        for (const auto &r : standIn().requests())
            if (r.part("command") && r.part("command")->content == "GET_ACCOUNT_LOG")
                values.append(QString::fromLatin1(r.part("values")->content));
        return values;
    }
    // Finds the column by field name, not by position, and returns the text the grid shows, for
    // example "250,00".
    QString cell(int row, const QString &field)
    {
        core::db::SqlGridModel *m = grid("DBAccount")->gridModel();
        return m->data(m->index(row, m->columnOf(field))).toString();
    }
};

TEST_F(PartnerAccount, TheFetchAsksAboveTheHighestIdAndGoesOnWhenTheUserSaysSo)
{
    seedLog(5);
    setCut(3);
    openWindow();
    // The Yes answer is queued before the trigger, so it answers the "go on?" question.
    responder().expectAnswer(Answer::Yes);
    trigger(u"AAccountLoad"_s);
    // Two fetches go out: the first asks from 0, the second from 3, the highest id held after the
    // first reply.
    EXPECT_EQ(logValues(), (QStringList{u"0"_s, u"3"_s}));
    EXPECT_EQ(
        responder().messageTexts(),
        QStringList{u"Не удалось за одно обращение к серверу загрузить всю информацию. Загружать дальше?"_s});
    EXPECT_EQ(accountIds(), (QList<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(grid("DBAccount")->gridModel()->rowCount(), 5);

    // An entry with account 200 and suma -50: "Начало" 250, "Конец" 200; a payout request 200 both.
    const int credit = grid("DBAccount")->gridModel()->findKey(4); // operate 0
    const int payout = grid("DBAccount")->gridModel()->findKey(3); // operate 3
    // For operate 0 the opening balance is account minus suma: 200 − (−50) = 250.
    EXPECT_EQ(cell(credit, u"account_before"_s), u"250,00"_s);
    EXPECT_EQ(cell(credit, u"account"_s), u"200,00"_s);
    // For the payout request (operate 3) the opening balance equals the account, 200.
    EXPECT_EQ(cell(payout, u"account_before"_s), u"200,00"_s);

    // A reply that overlaps what is held adds only the new entries.
    standIn().reset();
    seedLog(6);
    standIn().queue(testsupport::ScriptedReply::zipResult(
        "partner_result_00000000000000000",
        "<RESULT><LOG total=\"2\" transfer=\"2\"><R id=\"5\" partner_id=\"7\"/><R id=\"6\" partner_id=\"7\" "
        "date_time=\"2024-05-06 10:00:00\"/></LOG></RESULT>"));
    responder().reset();
    trigger(u"AAccountLoad"_s);
    // The fetch asks above 5, and of the reply only id 6 is added; no question is asked.
    EXPECT_EQ(logValues(), QStringList{u"5"_s});
    EXPECT_EQ(accountIds(), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(responder().messageTexts(), QStringList{});

    // "Переполучить все" starts from 0 again.
    standIn().reset();
    seedLog(2);
    // The whole-log fetch asks from 0 again, and ids 3 to 6 disappear because the storefront now
    // has only two entries.
    trigger(u"AAccountLoadAll"_s);
    EXPECT_EQ(logValues(), QStringList{u"0"_s});
    EXPECT_EQ(accountIds(), (QList<qint64>{1, 2}));
}

// Fault: "Переполучить все записи журнала" emptied the local log before it
// asked the storefront, so a fetch that failed, or that the user gave up at
// "Сервер не отвечает. Повторить запрос?", left the log empty. The answer
// replaces the log; no answer leaves it as it was.
TEST_F(PartnerAccount, AFetchOfTheWholeLogThatFailsKeepsTheLogItHad)
{
    seedLog(3);
    openWindow();
    trigger(u"AAccountLoad"_s);
    ASSERT_EQ(accountIds(), (QList<qint64>{1, 2, 3}));

    // Two failure replies: one storefront error and one lock. Each must be reported once and must
    // leave the three entries held.
    for (const QByteArray failure : {QByteArray("PHP_ERROR broken"), QByteArray("SHOP_IS_LOCK")}) {
        responder().reset();
        standIn().queue(testsupport::ScriptedReply::raw(failure));
        trigger(u"AAccountLoadAll"_s);
        EXPECT_EQ(responder().messages().size(), 1) << "the failure was told: " << failure.toStdString();
        EXPECT_EQ(accountIds(), (QList<qint64>{1, 2, 3})) << failure.toStdString();
        // The grid still lists all three rows after the failed fetch.
        EXPECT_EQ(grid("DBAccount")->gridModel()->rowCount(), 3) << "the log is listed again";
    }

    // The storefront's whole log replaces what was held.
    responder().reset();
    standIn().reset();
    seedLog(2);
    // A successful whole-log fetch replaces the held log, and no message is shown.
    trigger(u"AAccountLoadAll"_s);
    EXPECT_EQ(logValues(), QStringList{u"0"_s});
    EXPECT_EQ(accountIds(), (QList<qint64>{1, 2}));
    EXPECT_EQ(responder().messageTexts(), QStringList{});
}

TEST_F(PartnerAccount, AnOperationGoesOutInOneAmountFormAndTheStorefrontJudgesTheId)
{
    seedLog(0);
    openWindow();
    struct Case
    {
        QString id;
        QString amount;
        QString sentAmount;
        QString message; // empty: booked
    };
    // Amounts written with a comma, with a space between thousands, or with a dot all go out as a
    // comma amount with two decimals; "%2C" is the URL-encoded comma. Ids 0 and 99 are sent
    // anyway, and the storefront's reply refuses them.
    const Case cases[] = {
        {u"7"_s, u"100,50"_s, u"100%2C50"_s, {}},
        {u"7"_s, u"1 000,50"_s, u"1000%2C50"_s, {}},
        {u"7"_s, u"1000.50"_s, u"1000%2C50"_s, {}},
        {u"0"_s, u"100"_s, u"100%2C00"_s, u"Партнера с указанным ID не существует!"_s},
        {u"99"_s, u"100"_s, u"100%2C00"_s, u"Партнера с указанным ID не существует!"_s},
    };
    QStringList booked;
    for (const Case &c : cases) {
        standIn().reset();
        seedLog(0);
        // The log is emptied in each case, so accountAmounts() holds only the amount that case
        // booked.
        ASSERT_TRUE(clearAccountLog());
        responder().reset();
        responder().onModal([&c](QDialog *d) {
            // No partners are listed, so the dialog opens with id "0" and amount "0,00".
            EXPECT_EQ(testsupport::child<QLineEdit>(d, "EPartnerId")->text(), u"0"_s) << "no partners listed";
            EXPECT_EQ(testsupport::child<QLineEdit>(d, "ESuma")->text(), u"0,00"_s);
            testsupport::child<QLineEdit>(d, "EPartnerId")->setText(c.id);
            testsupport::child<QLineEdit>(d, "ESuma")->setText(c.amount);
            auto *notice = testsupport::child<QPlainTextEdit>(d, "MNotice");
            notice->setFocus();
            notice->setPlainText(u"Бонус"_s);
            // Enter inside the description sends the operation.
            QTest::keyClick(notice, Qt::Key_Return);
        });
        trigger(u"AAccountAdd"_s);
        EXPECT_EQ(responder().messageTexts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message})
            << c.id.toStdString() << " " << c.amount.toStdString();
        const auto &requests = standIn().requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.front().part("command")->content, "ADD_ACCOUNT_REC");
        EXPECT_EQ(QString::fromLatin1(requests.front().someData.value_or(QByteArray())),
                  u"id=%1&suma=%2&operate=0&notice=%C1%EE%ED%F3%F1"_s.arg(c.id, c.sentAmount));
        // A booked operation is followed by a log fetch; a refused one sends only ADD_ACCOUNT_REC.
        EXPECT_EQ(commands(), c.message.isEmpty() ? (QStringList{u"ADD_ACCOUNT_REC"_s, u"GET_ACCOUNT_LOG"_s})
                                                  : QStringList{u"ADD_ACCOUNT_REC"_s});
        // Only the three accepted cases add an amount, as read back from the fetched log.
        booked += accountAmounts();
    }
    // The storefront booked each amount whole, and the fetch brought it.
    EXPECT_EQ(booked, (QStringList{u"100.5"_s, u"1000.5"_s, u"1000.5"_s}));
    // The tab widget is enabled again once the operations are done.
    EXPECT_TRUE(testsupport::child<QTabWidget>(window.get(), "PCMain")->isEnabled());
}

// A typo used to close the dialog with an error and lose the whole operation.
TEST_F(PartnerAccount, AFieldThatDoesNotReadKeepsTheDialogOpenWithWhatWasTyped)
{
    seedLog(0);
    openWindow();
    responder().onModal([this](QDialog *d) {
        auto *id = testsupport::child<QLineEdit>(d, "EPartnerId");
        auto *amount = testsupport::child<QLineEdit>(d, "ESuma");
        auto *notice = testsupport::child<QPlainTextEdit>(d, "MNotice");
        // Four inputs the dialog refuses: an id with a letter, a negative id, an amount with text
        // after it, and an empty amount.
        const struct
        {
            QString id;
            QString amount;
            QString message;
            QLineEdit *focused;
        } wrong[] = {
            {u"7a"_s, u"250"_s, u"Неправильное значение в поле \"ID партнера\""_s, id},
            {u"-3"_s, u"250"_s, u"Неправильное значение в поле \"ID партнера\""_s, id},
            {u"7"_s, u"250 р."_s, u"Неправильное значение в поле \"Сумма\""_s, amount},
            {u"7"_s, u""_s, u"Неправильное значение в поле \"Сумма\""_s, amount},
        };
        for (const auto &w : wrong) {
            responder().reset();
            id->setText(w.id);
            amount->setText(w.amount);
            notice->setPlainText(u"за май"_s);
            // Each refusal shows one message, keeps the dialog open, moves focus to the wrong
            // field and keeps all three fields as typed.
            QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
            EXPECT_EQ(responder().messageTexts(), QStringList{w.message}) << w.id.toStdString();
            EXPECT_TRUE(d->isVisible()) << w.id.toStdString();
            EXPECT_EQ(d->focusWidget(), w.focused) << w.id.toStdString();
            EXPECT_EQ(id->text() + u'|' + amount->text() + u'|' + notice->toPlainText(),
                      w.id + u'|' + w.amount + u"|за май"_s);
        }
        responder().reset();
        // With the amount corrected, OK sends the operation; the id "7" and the notice are left
        // from the last case.
        amount->setText(u"250"_s);
        QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
    });
    trigger(u"AAccountAdd"_s);
    EXPECT_EQ(commands(), (QStringList{u"ADD_ACCOUNT_REC"_s, u"GET_ACCOUNT_LOG"_s}));
    // An entry reads as partner, amount and notice, joined by colons.
    EXPECT_EQ(accountEntries(), QStringList{u"7:250.0:за май"_s});
}

// The amount's "…" button opens the program's calculator, and the value
// double-clicked there becomes the amount; closing it otherwise keeps the
// amount typed.
TEST_F(PartnerAccount, TheCalculatorFillsTheAmount)
{
    openWindow();
    QStringList amounts;
    // The three modal handlers are used in order: this one for the operation dialog, the next for
    // the calculator's first opening and the last for its second. The first click therefore sets
    // the amount to 42, and the second is rejected, so the 42 stays.
    responder().onModal([&](QDialog *d) {
        auto *amount = testsupport::child<QLineEdit>(d, "ESuma");
        amount->setText(u"5"_s);
        auto *calc = testsupport::child<QToolButton>(d, "BCalc");
        calc->click();
        amounts.append(amount->text());
        calc->click();
        amounts.append(amount->text());
        d->reject();
    });
    core::TFCalc *shown = nullptr;
    responder().onModal([&](QDialog *d) {
        shown = qobject_cast<core::TFCalc *>(d);
        ASSERT_NE(shown, nullptr);
        QTest::keyClicks(d, u"42"_s);
        // A double-click on the display takes its value and closes the calculator.
        QTest::mouseDClick(testsupport::child<QLabel>(d, "PTablo"), Qt::LeftButton);
    });
    responder().onModal([](QDialog *d) { d->reject(); });
    trigger(u"AAccountAdd"_s);
    EXPECT_EQ(amounts, (QStringList{u"42"_s, u"42"_s}));
    // The dialog shown is the same calculator instance the kept windows hold.
    EXPECT_EQ(shown, kept.existing<core::TFCalc>()) << "the program's one calculator";
    // Every dialog was rejected, so nothing went to the storefront.
    EXPECT_TRUE(commands().isEmpty());
}

// The operation starts with the partner the user is on: the catalogue's
// current partner on its tab, the current record's partner on the log's, none
// elsewhere; the catalogue's pop-up menu offers the same operation.
TEST_F(PartnerAccount, TheOperationStartsWithThePartnerOfTheCurrentTab)
{
    // Partner 7 is in the catalogue. The only log entry belongs to partner 9, who is not listed.
    ASSERT_TRUE(exec(db, u"INSERT INTO partner (id, login, name) VALUES (7, 'ivan', 'Иван')"_s));
    ASSERT_TRUE(
        exec(db, u"INSERT INTO partner_account (id, partner_id, date_time, operate, suma, account, notice) "
                 u"VALUES (1, 9, '2024-05-01 10:00:00', 0, 50, 50, 'Бонус')"_s));
    openWindow();
    auto *tabs = testsupport::child<QTabWidget>(window.get(), "PCMain");
    const struct
    {
        int tab;
        QString partnerId;
    } cases[] = {{0, u"7"_s}, {1, u"9"_s}, {2, u"0"_s}, {3, u"0"_s}, {4, u"0"_s}};
    for (const auto &c : cases) {
        tabs->setCurrentIndex(c.tab);
        QString shown;
        responder().reset();
        responder().onModal([&shown](QDialog *d) {
            shown = testsupport::child<QLineEdit>(d, "EPartnerId")->text();
            d->reject();
        });
        trigger(u"AAccountAdd"_s);
        EXPECT_EQ(shown, c.partnerId) << "tab " << c.tab;
    }
    EXPECT_TRUE(commands().isEmpty());

    auto *menu = testsupport::child<QMenu>(window.get(), "PMPartners");
    QStringList names;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            names.append(action->objectName());
    // The last two non-separator actions of the catalogue's pop-up menu are the operation and the
    // columns action.
    EXPECT_EQ(names.mid(names.size() - 2), (QStringList{u"AAccountAdd"_s, u"AColumns"_s}));
}

} // namespace
