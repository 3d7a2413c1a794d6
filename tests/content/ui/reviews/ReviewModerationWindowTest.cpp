// The review moderation tab as a user drives it against the stand-in: the
// fetch by period or goods, a cut or failed fetch, the marks and their send,
// the separators a visitor's text may hold, the administrator's comment, the
// letter keys and the addresses handed to the desktop.
#include "tests/content/ui/reviews/ReviewFixture.h"

#include "core/base/ProgramIni.h"
#include "platform/ui/GridSelection.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::Answer;
using reviewtest::StoreRows;

namespace {

// Compared whole against the message list, so any change to the dialog's wording must be made here
// too.
const QString kSeparatorWarning = u"Отзыв нельзя передать на сервер. Поле \"Сообщение\" содержит символ \"|\" или "
                                  u"\";\", который сервер принимает за разделитель."_s;

// Fixture for the moderation tab; every test seeds the reviews, opens the window and usually
// fetches through the request dialog before acting.
class ReviewModeration : public reviewtest::ReviewWindowTest
{
protected:
    // Reviews 101 (goods 15, newest), 102 and 103 (goods 16), 104 of goods 99,
    // which the shop does not hold, and 666, written half a year ago.
    void seedReviews(const QString &text101 = u"Отличный чайник"_s)
    {
        // Review 101 takes the caller's text so that a test can put separators into it; 102's
        // e-mail carries a query, which the mail test relies on.
        seed({{u"store_comment"_s,
               StoreRows{{u"id"_s, u"store_id"_s, u"date_time"_s, u"name"_s, u"email"_s, u"mess_text"_s,
                          u"set_voice"_s, u"ip"_s},
                         {{101, 15, daysAgo(1), u"Гость"_s, u"i@x.ru"_s, text101, 4, u"192.168.0.15"_s},
                          {102, 16, daysAgo(2), u"Петр"_s, u"p@x.ru?attach=/etc/passwd"_s, u"Так себе"_s, 3,
                           u"10.0.0.2"_s},
                          {103, 16, daysAgo(3), u"Анна"_s, u"a@x.ru"_s, u"Ужасно"_s, 1, u"10.0.0.3"_s},
                          {104, 99, daysAgo(4), u"Олег"_s, u"o@x.ru"_s, u"Нет товара"_s, 0, u"10.0.0.4"_s},
                          {666, 15, daysAgo(180), u"Старый"_s, u"s@x.ru"_s, u"Давно"_s, 5, u"10.0.0.6"_s}}}}});
    }
    // Fetches with the request dialog: a period, or goods 15 picked in the picker.
    void fetchPeriod(int index)
    {
        // The index is captured by value because the handler runs later, when trigger opens the
        // modal dialog.
        responder().onModal([index](QDialog *d) {
            testsupport::child<QRadioButton>(d, "RBAll")->click();
            // The period index maps to a day count in the request; index 5 becomes last_days=90 in
            // the first test.
            testsupport::child<QComboBox>(d, "CBPeriod")->setCurrentIndex(index);
            QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
        });
        trigger(u"AGoodsVoiceGet"_s);
    }
    // In an open review or request dialog: "Выбрать", goods `id` in the picker, ОК.
    void pickGoods(QDialog *d, qint64 id)
    {
        // The picker is a second modal dialog opened from the first, so its handler has to be
        // registered before BSelect is clicked.
        responder().onModal([id](QDialog *picker) {
            auto *goods = testsupport::child<core::DataGrid>(picker, "DBGoods");
            // Inside the lambda, a failed ASSERT ends only the handler, not the test.
            ASSERT_TRUE(goods->setCurrentKey(id));
            goods->selectKeys({id});
            QTest::mouseClick(testsupport::child<QPushButton>(picker, "BOk"), Qt::LeftButton);
        });
        QTest::mouseClick(testsupport::child<QPushButton>(d, "BSelect"), Qt::LeftButton);
    }
    // Edits the current review through the dialog.
    void editCurrent(int type, const QString &name, const QString &text)
    {
        // Captured by copy because the handler runs after the call has queued it, inside trigger.
        responder().onModal([=](QDialog *d) {
            EXPECT_FALSE(testsupport::child<QPushButton>(d, "BSelect")->isEnabled()) << "the goods stay";
            // In these tests the CBType index comes back as the mark, the last field of the sent
            // record: index 5 is sent as 5, and index 3 as 3.
            testsupport::child<QComboBox>(d, "CBType")->setCurrentIndex(type);
            testsupport::child<QLineEdit>(d, "EName")->setText(name);
            testsupport::child<QPlainTextEdit>(d, "MText")->setPlainText(text);
            QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
        });
        trigger(u"AGoodsVoiceEdit"_s);
    }
    // Finds the row by key and the column by field name, then returns the model's display text, so
    // a check does not depend on grid order.
    QString cell(qint64 key, const QString &field)
    {
        core::db::SqlGridModel *model = grid("DBReviews")->gridModel();
        return model->data(model->index(model->findKey(key), model->columnOf(field))).toString();
    }
};

TEST_F(ReviewModeration, AFetchAsksForAPeriodOrOneGoodsAndListsTheReviewsOfHeldGoods)
{
    seedReviews();
    openWindow();
    fetchPeriod(5); // "последние 3 месяца"
    ASSERT_EQ(commands(), QStringList{u"GET_COMMENT"_s});
    // goods_id=0 places no limit on goods; the 90 days come from period index 5.
    EXPECT_EQ(valuesOf(0), u"goods_id=0&last_days=90"_s);
    EXPECT_EQ(listed(), (QList<qint64>{101, 102, 103})) << "newest first; goods 99 is not held, 666 is too old";
    // Four reviews are stored locally, including 104 of goods 99, even though only three are
    // listed.
    EXPECT_EQ(reviewrows::reviewCount(db), 4);
    // Mark 1 is shown as the word "Ужас", not as a number.
    EXPECT_EQ(cell(103, u"set_voice"_s), u"Ужас"_s);
    EXPECT_EQ(cell(101, u"store_name"_s), u"Чайник"_s);
    // The text pane shows the current row, which is the first, 101.
    EXPECT_EQ(testsupport::child<QPlainTextEdit>(window.get(), "MText")->toPlainText(), u"Отличный чайник"_s);
    const auto colour = [&](qint64 key) {
        core::db::SqlGridModel *model = grid("DBReviews")->gridModel();
        // The foreground colour of column 1 follows the review's mark: 4, 3 and 1 give three
        // different colours.
        return model->data(model->index(model->findKey(key), 1), Qt::ForegroundRole).value<QColor>();
    };
    EXPECT_EQ(colour(101), QColor(0, 152, 0));
    EXPECT_EQ(colour(102), QColor(0, 152, 151));
    EXPECT_EQ(colour(103), QColor(152, 0, 0));
    reviewtest::shot(window.get(), u"TFGoodsVoice-reviews"_s);

    // One goods: "Запросить" refuses until goods are picked.
    responder().onModal([this](QDialog *d) {
        testsupport::child<QRadioButton>(d, "RBGoods")->click();
        // Choosing one goods disables the period combo.
        EXPECT_FALSE(testsupport::child<QComboBox>(d, "CBPeriod")->isEnabled());
        QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
        // OK with no goods picked keeps the dialog open and shows the message checked after
        // trigger.
        EXPECT_TRUE(d->isVisible());
        pickGoods(d, 15);
        EXPECT_EQ(testsupport::child<QLineEdit>(d, "EGoods")->text(), u"Чайник"_s);
        reviewtest::shot(d, u"TFGoodsVoiceGet"_s);
        QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
    });
    trigger(u"AGoodsVoiceGet"_s);
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Не был выбран товар!"_s});
    ASSERT_EQ(commands().size(), 2);
    // A goods fetch sends last_days=0 and has no period limit, so review 666 from 180 days ago is
    // listed.
    EXPECT_EQ(valuesOf(1), u"goods_id=15&last_days=0"_s);
    EXPECT_EQ(listed(), (QList<qint64>{101, 666}));
}

TEST_F(ReviewModeration, ACutReplyWarnsAndAFailedFetchKeepsTheListedRows)
{
    seedReviews();
    openWindow();
    // The storefront answers with at most 2 rows, while five reviews match period index 7, so the
    // warning reports 5 found and 2 loaded.
    setCut(2);
    fetchPeriod(7);
    EXPECT_EQ(responder().messageTexts(),
              QStringList{u"Найдено отзывов по вашему запросу: 5. Удалось загрузить: 2. Рекомендуем ограничить "
                          u"поисковый запрос."_s});
    EXPECT_EQ(listed(), (QList<qint64>{101, 102}));

    responder().reset();
    // The next reply is an error, so the fetch below fails.
    standIn().queue(testsupport::ScriptedReply::raw("PHP_ERROR broken"));
    fetchPeriod(7);
    EXPECT_EQ(responder().messages().size(), 1) << "the channel told the user";
    // The rows from the cut fetch are shown again rather than cleared.
    EXPECT_EQ(listed(), (QList<qint64>{101, 102})) << "the list is shown again with the rows it had";

    responder().reset();
    // A well-formed zipped result whose XML lacks the element the window expects; the message
    // names COMMENT.
    standIn().queue(testsupport::ScriptedReply::zipResult("comment_result_00000000000000000", "<RESULT><OTHER/></RESULT>"));
    fetchPeriod(7);
    ASSERT_EQ(responder().messages().size(), 1);
    EXPECT_TRUE(responder().messageTexts()[0].contains(u"COMMENT"_s)) << responder().messageTexts()[0].toStdString();
    EXPECT_EQ(listed(), (QList<qint64>{101, 102}));
    // PCMain is enabled again after the failure.
    EXPECT_TRUE(testsupport::child<QWidget>(window.get(), "PCMain")->isEnabled());
}

TEST_F(ReviewModeration, MarksAreSentOnceInKeyOrderThenSettleAndNoMarksSendNothing)
{
    seedReviews();
    openWindow();
    fetchPeriod(7);
    trigger(u"AGoodsVoiceSend"_s);
    // With no marks the send is refused and no SAVE_COMMENT request goes out.
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Нет данных для обновления!"_s});
    EXPECT_EQ(commands(), QStringList{u"GET_COMMENT"_s});

    core::DataGrid *reviews = grid("DBReviews");
    reviews->setCurrentKey(101);
    editCurrent(4, u"Иван"_s, u"Неплохо"_s);
    editCurrent(5, u"Иван"_s, u"Хорошо"_s);
    EXPECT_EQ(reviews->currentKey(), 101);
    EXPECT_EQ(reviews->selectedKeys(), QList<qint64>{101});
    // Two edits of the same review leave a single "*" mark, current row and selection unchanged.
    EXPECT_EQ(cell(101, u"do"_s), u"*"_s);
    // 102 deleted, then edited: it is sent as changed. 103 with 104 selected: both deleted.
    reviews->setCurrentKey(102);
    // Clearing the selection makes Del act on the current row alone.
    reviews->selection()->clearSelection();
    responder().expectAnswer(Answer::Yes);
    trigger(u"AGoodsVoiceDel"_s);
    EXPECT_EQ(cell(102, u"do"_s), u"x"_s);
    // Editing a review marked "x" replaces the deletion with a change, which is why 102 is stored
    // as 1.
    editCurrent(3, u"Петр"_s, u"Так себе"_s);
    reviews->setCurrentKey(103);
    reviews->selection()->clearSelection();
    responder().expectAnswer(Answer::Yes);
    trigger(u"AGoodsVoiceDel"_s);
    // In the database, 1 marks a change and 2 a deletion.
    EXPECT_EQ(reviewrows::markedReviews(db),
              (QStringList{u"101:1"_s, u"102:1"_s, u"103:2"_s}));

    responder().reset();
    // Resetting and reseeding the storefront makes its store match what was fetched, so
    // SAVE_COMMENT is the only command and the store reflects just this send.
    standIn().reset();
    seedReviews();
    trigger(u"AGoodsVoiceSend"_s);
    ASSERT_EQ(commands(), QStringList{u"SAVE_COMMENT"_s});
    // Records go in key order as id|do|name|email|text|mark, each ending in ';'.
    EXPECT_EQ(someDataOf(0), u"101|1|Иван|i@x.ru|Хорошо|5;102|1|Петр|p@x.ru?attach=/etc/passwd|Так себе|3;"
                             u"103|2|Анна|a@x.ru|Ужасно|1;"_s);
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Обновление отзывов выполнено!"_s});
    // After the send every mark is 0 and the deleted 103 is gone; 104 stays stored but unlisted.
    EXPECT_EQ(reviewrows::reviewMarks(db),
              (QStringList{u"101:0"_s, u"102:0"_s, u"104:0"_s, u"666:0"_s}));
    EXPECT_EQ(listed(), (QList<qint64>{101, 102, 666}));
    EXPECT_EQ(storeRows(u"store_comment"_s, {u"id"_s, u"name"_s, u"mess_text"_s, u"set_voice"_s}),
              (QStringList{u"101|Иван|Хорошо|5"_s, u"102|Петр|Так себе|3"_s, u"104|Олег|Нет товара|0"_s,
                           u"666|Старый|Давно|5"_s}));
}

// A visitor wrote "x;666|2||||0;": sent inside a change record it would delete
// review 666 on the storefront.
TEST_F(ReviewModeration, AVisitorsSeparatorsNeverReachTheStorefrontAsRecords)
{
    // The visitor's text holds record and field separators.
    seedReviews(u"x;666|2||||0;"_s);
    openWindow();
    fetchPeriod(7);
    grid("DBReviews")->setCurrentKey(101);
    responder().onModal([](QDialog *d) {
        testsupport::child<QComboBox>(d, "CBType")->setCurrentIndex(5);
        QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
        // OK is refused while the text holds a separator, and the warning checked after trigger is
        // shown.
        EXPECT_TRUE(d->isVisible()) << "the owner changes the text first";
        testsupport::child<QPlainTextEdit>(d, "MText")->setPlainText(u"x 666"_s);
        QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
    });
    trigger(u"AGoodsVoiceEdit"_s);
    EXPECT_EQ(responder().messageTexts(), QStringList{kSeparatorWarning});
    responder().reset();
    trigger(u"AGoodsVoiceSend"_s);
    // Request 1 is the save, after the fetch at 0.
    EXPECT_EQ(someDataOf(1), u"101|1|Гость|i@x.ru|x 666|5;"_s);

    // Deleted as fetched: the storefront deletes by id, the texts go empty.
    standIn().reset();
    seedReviews(u"x;666|2||||0;"_s);
    fetchPeriod(7);
    grid("DBReviews")->setCurrentKey(101);
    responder().expectAnswer(Answer::Yes);
    trigger(u"AGoodsVoiceDel"_s);
    trigger(u"AGoodsVoiceSend"_s);
    // A deletion record sends empty name, e-mail and text, so the visitor's separators go nowhere;
    // the mark stays 4.
    EXPECT_EQ(someDataOf(1), u"101|2||||4;"_s);
    // Only 101 is deleted; 666 is still in the store.
    EXPECT_EQ(storeRows(u"store_comment"_s, {u"id"_s}), (QStringList{u"102"_s, u"103"_s, u"104"_s, u"666"_s}))
        << "review 666 is still on the storefront";
}

// A visitor named "José": the request's encoding writes "é" as "&#233;", whose
// ";" ended the record early, and the storefront stored the review without its
// e-mail, text and mark. The dialog names the field and stays open.
TEST_F(ReviewModeration, ATextOutsideTheStorefrontsCodePageIsRefusedBeforeSending)
{
    // A single review whose name holds a character outside Windows-1251.
    seed({{u"store_comment"_s,
           StoreRows{{u"id"_s, u"store_id"_s, u"date_time"_s, u"name"_s, u"email"_s, u"mess_text"_s, u"set_voice"_s,
                      u"ip"_s},
                     {{101, 15, daysAgo(1), u"José"_s, u"j@x.ru"_s, u"Отличный чайник"_s, 4, u"192.168.0.15"_s}}}}});
    openWindow();
    fetchPeriod(7);
    grid("DBReviews")->setCurrentKey(101);
    responder().onModal([](QDialog *d) {
        EXPECT_EQ(testsupport::child<QLineEdit>(d, "EName")->text(), u"José"_s) << "the reply's reference read back";
        testsupport::child<QComboBox>(d, "CBType")->setCurrentIndex(5);
        QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
        // The name field is refused the same way the separators are.
        EXPECT_TRUE(d->isVisible()) << "the owner changes the name first";
        testsupport::child<QLineEdit>(d, "EName")->setText(u"Хосе"_s);
        QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
    });
    trigger(u"AGoodsVoiceEdit"_s);
    EXPECT_EQ(responder().messageTexts(),
              QStringList{u"Отзыв нельзя передать на сервер. Поле \"Имя\" содержит символ \"é\", которого нет в "
                          u"кодировке сервера (Windows-1251)."_s});
    responder().reset();
    trigger(u"AGoodsVoiceSend"_s);
    // someDataOf decodes the request body as Windows-1251, so the Cyrillic name reads back intact.
    EXPECT_EQ(someDataOf(1), u"101|1|Хосе|j@x.ru|Отличный чайник|5;"_s);
    EXPECT_EQ(storeRows(u"store_comment"_s, {u"id"_s, u"name"_s, u"email"_s, u"mess_text"_s, u"set_voice"_s}),
              QStringList{u"101|Хосе|j@x.ru|Отличный чайник|5"_s});
}

TEST_F(ReviewModeration, TheAdministratorsCommentNeedsGoodsAndLeavesTheListAsItWas)
{
    seedReviews();
    openWindow();
    // No fetch has been made yet, so the list is empty before the comment is added.
    ASSERT_TRUE(listed().isEmpty());
    responder().onModal([this](QDialog *d) {
        EXPECT_EQ(testsupport::child<QLineEdit>(d, "EGoods")->text(), QString());
        EXPECT_TRUE(testsupport::child<QPushButton>(d, "BSelect")->isEnabled());
        EXPECT_EQ(testsupport::child<QLineEdit>(d, "EName")->text(), u"Администратор"_s);
        EXPECT_EQ(testsupport::child<QComboBox>(d, "CBType")->currentText(), u"Комментарий"_s);
        EXPECT_EQ(testsupport::child<QLineEdit>(d, "EEmail")->text(), u"admin@example.com"_s);
        EXPECT_EQ(testsupport::child<QPlainTextEdit>(d, "MText")->toPlainText(), QString());
        // Separators are not refused in a new comment; the stored row checked at the end keeps
        // them as typed.
        testsupport::child<QPlainTextEdit>(d, "MText")->setPlainText(u"Спасибо; ждем снова | всегда"_s);
        QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
        // Without goods OK is refused, as with the request dialog.
        EXPECT_TRUE(d->isVisible());
        pickGoods(d, 16);
        reviewtest::shot(d, u"TFGoodsVoiceEdit"_s);
        QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
    });
    trigger(u"AGoodsVoiceAdd"_s);
    EXPECT_EQ(responder().messageTexts(),
              (QStringList{u"Не был выбран товар!"_s, u"Ваш комментарий был успешно добавлен!"_s}));
    // The success message is of kind Warning.
    EXPECT_EQ(responder().messages().last().kind, platform::MessageKind::Warning);
    ASSERT_EQ(commands(), QStringList{u"ADD_COMMENT"_s});
    EXPECT_TRUE(listed().isEmpty()) << "the comment arrives with the next fetch";
    const QStringList stored = storeRows(u"store_comment"_s, {u"store_id"_s, u"name"_s, u"mess_text"_s});
    EXPECT_TRUE(stored.contains(u"16|Администратор|Спасибо; ждем снова | всегда"_s)) << stored.join(u'\n').toStdString();
}

TEST_F(ReviewModeration, LetterKeysActOnTheGridNotWhileTheFilterRowIsTyped)
{
    seedReviews();
    openWindow();
    fetchPeriod(7);
    core::DataGrid *reviews = grid("DBReviews");
    // The filter box over the name column.
    QLineEdit *filter = reviews->filterEdit(u"name"_s);
    ASSERT_NE(filter, nullptr);
    // Key presses reach the filter box only if the window is active and the filter has focus.
    QApplication::setActiveWindow(window.get());
    filter->setFocus();
    ASSERT_TRUE(filter->hasFocus());
    // Counts the modal dialogs already opened by the fetch, so the checks below compare against
    // it.
    const qsizetype modals = responder().modals().size();
    QTest::keyClicks(filter, u"rs"_s);
    // Ctrl+R typed into the filter opens no dialog; the letters stay as text.
    QTest::keyClick(filter, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(responder().modals().size(), modals) << "no fetch from the filter row";
    EXPECT_EQ(filter->text(), u"rs"_s);
    filter->clear();

    reviews->setFocus();
    // S on the grid starts the send, which is refused because nothing is marked.
    QTest::keyClick(reviews, Qt::Key_S);
    EXPECT_EQ(responder().messageTexts().value(0), u"Нет данных для обновления!"_s);
    // Shift+R on the grid opens the request dialog.
    QTest::keyClick(reviews, Qt::Key_R, Qt::ShiftModifier);
    ASSERT_EQ(responder().modals().size(), modals + 1);
    EXPECT_EQ(responder().modals().last().objectName, u"FGoodsVoiceGet"_s);
}

TEST_F(ReviewModeration, OutsideAddressesOpenOnlyWhenSafeAndTheCopiesTakeTheCurrentReview)
{
    seedReviews();
    openWindow();
    fetchPeriod(7);
    core::DataGrid *reviews = grid("DBReviews");
    // Each ShopUrl setting with the page address expected; a trailing slash gives no double slash,
    // and an empty URL opens nothing.
    const struct
    {
        QString shopUrl;
        QString opened; // empty: nothing opened, the message shown
    } pages[] = {
        {u"http://shop.example"_s, u"http://shop.example/goods.php?id=15"_s},
        {u"https://shop.example/store/"_s, u"https://shop.example/store/goods.php?id=15"_s},
        {QString(), QString()},
    };
    for (const auto &page : pages) {
        // Written to the shop's ini before each case, so the action reads the new value.
        core::WriteShopIni(shopDir, u"Connect"_s, page.shopUrl, u"ShopUrl"_s);
        opened.clear();
        responder().reset();
        reviews->setCurrentKey(101);
        trigger(u"AGoodsPage"_s);
        // The page address ends in the current review's goods id, 15.
        EXPECT_EQ(opened, page.opened.isEmpty() ? QStringList{} : QStringList{page.opened}) << page.shopUrl.toStdString();
        // When nothing is opened, exactly one message is shown instead.
        EXPECT_EQ(responder().messages().size(), page.opened.isEmpty() ? 1 : 0) << page.shopUrl.toStdString();
    }

    opened.clear();
    trigger(u"AMailTo"_s);
    EXPECT_EQ(opened, QStringList{u"mailto:i@x.ru"_s});
    reviews->setCurrentKey(102);
    opened.clear();
    responder().reset();
    trigger(u"AMailTo"_s);
    EXPECT_TRUE(opened.isEmpty()) << "a visitor's address with a query is not handed to the mail program";
    EXPECT_EQ(responder().messages().size(), 1);

    trigger(u"ACopyName"_s);
    // Both copy actions take the current review, 102.
    EXPECT_EQ(QApplication::clipboard()->text(), u"Петр"_s);
    trigger(u"ACopyIP"_s);
    EXPECT_EQ(QApplication::clipboard()->text(), u"10.0.0.2"_s);
}

TEST_F(ReviewModeration, ClosingOffersToSendTheMarks)
{
    seedReviews();
    openWindow();
    fetchPeriod(7);
    grid("DBReviews")->setCurrentKey(103);
    responder().expectAnswer(Answer::Yes);
    // Marks 103 for deletion so that closing has something to offer to save.
    trigger(u"AGoodsVoiceDel"_s);
    responder().reset();
    responder().expectAnswer(Answer::Yes);
    // Closing asks to save, and Yes sends the marks.
    window->reject();
    EXPECT_EQ(responder().messageTexts(),
              (QStringList{u"Сохранить изменения?"_s, u"Обновление отзывов выполнено!"_s}));
    EXPECT_EQ(commands().last(), u"SAVE_COMMENT"_s);
    // The deleted review is removed from the shop database after the save.
    EXPECT_FALSE(reviewrows::hasReview(db, 103));
}

} // namespace
