// The review IP block list as a user drives it against the stand-in: blocking
// an address typed or taken from a review, the refresh, and unblocking the
// selected rows or the current one.
#include "tests/content/ui/reviews/ReviewFixture.h"

#include "platform/ui/GridSelection.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::Answer;
using reviewtest::StoreRows;

namespace {

// Fixture for the block list tab; each test seeds the store with seedBlocked before calling
// openWindow, so the window starts from those rows.
class ReviewBlockList : public reviewtest::ReviewWindowTest
{
protected:
    void seedBlocked()
    {
        seed({{u"comment_block"_s, StoreRows{{u"ip"_s, u"date_time"_s},
                                             {{u"1.2.3.4"_s, u"2024-01-03 10:00:00"_s},
                                              {u"5.6.7.8"_s, u"2024-01-02 10:00:00"_s},
                                              {u"9.9.9.9"_s, u"2024-01-01 10:00:00"_s}}}},
              {u"store_comment"_s,
               StoreRows{{u"id"_s, u"store_id"_s, u"date_time"_s, u"name"_s, u"email"_s, u"mess_text"_s,
                          u"set_voice"_s, u"ip"_s},
                         {{101, 15, daysAgo(1), u"Гость"_s, u"i@x.ru"_s, u"Спам"_s, 0, u"192.168.0.15"_s}}}}});
    }
    // Reads the ip column of the DBBlock grid's model row by row, so the result follows the order
    // the grid shows, not the store's key order.
    QStringList listedAddresses()
    {
        QStringList ips;
        core::db::SqlGridModel *model = grid("DBBlock")->gridModel();
        for (int row = 0; row < model->rowCount(); ++row)
            ips.append(model->value(row, u"ip"_s).toString());
        return ips;
    }
    // The block dialog's four spin boxes in octet order, first to last; it only reads the dialog
    // it is given.
    static QList<int> fields(QDialog *d)
    {
        QList<int> values;
        for (const char *name : {"SEIp1", "SEIp2", "SEIp3", "SEIp4"})
            values.append(testsupport::child<QSpinBox>(d, name)->value());
        return values;
    }
};

TEST_F(ReviewBlockList, AReviewsAddressIsBlockedAndTheListRefreshedTheNextDialogStartsAtZeros)
{
    seedBlocked();
    openWindow();
    // The request dialog is modal, so its handler must be registered before the trigger that opens
    // it; RBAll asks for reviews of all goods.
    responder().onModal([this](QDialog *d) {
        testsupport::child<QRadioButton>(d, "RBAll")->click();
        QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
    });
    trigger(u"AGoodsVoiceGet"_s);
    // Review 101 must be current before the block action, because the dialog prefills its fields
    // from the current review.
    grid("DBReviews")->setCurrentKey(101);
    responder().onModal([](QDialog *d) {
        // The prefilled octets are the review's address split at the dots.
        EXPECT_EQ(fields(d), (QList<int>{192, 168, 0, 15}));
        reviewtest::shot(d, u"TFBlockListAdd"_s);
        auto *first = testsupport::child<QSpinBox>(d, "SEIp1");
        // Only octets 1, 2 and 4 are changed; octet 3 keeps the prefilled 0, so the address sent
        // is 10.0.0.1.
        first->setValue(10);
        testsupport::child<QSpinBox>(d, "SEIp2")->setValue(0);
        testsupport::child<QSpinBox>(d, "SEIp4")->setValue(1);
        QTest::mouseClick(testsupport::child<QPushButton>(d, "BOk"), Qt::LeftButton);
    });
    trigger(u"ACommGoBlockIP"_s);
    // The block request is followed by a reload of the block list, which is why the new address
    // shows without a manual refresh.
    EXPECT_EQ(commands(), (QStringList{u"GET_COMMENT"_s, u"ADD_BLOCK_IP"_s, u"GET_COMMENT_BLOCK"_s}));
    // Request 1 is the ADD_BLOCK_IP one; request 0 was the review fetch.
    EXPECT_EQ(valuesOf(1), u"10.0.0.1"_s);
    EXPECT_EQ(responder().messageTexts(), QStringList{u"IP-адрес заблокирован!"_s});
    EXPECT_EQ(responder().messages().last().kind, platform::MessageKind::Warning);
    // The three seeded addresses plus the one just blocked.
    EXPECT_EQ(listedAddresses().size(), 4);
    EXPECT_TRUE(listedAddresses().contains(u"10.0.0.1"_s));

    responder().onModal([](QDialog *d) {
        // The dialog opened from the list starts at zeros, with nothing kept from the review-based
        // dialog before it.
        EXPECT_EQ(fields(d), (QList<int>{0, 0, 0, 0}));
        testsupport::child<QSpinBox>(d, "SEIp1")->setValue(300);
        EXPECT_EQ(testsupport::child<QSpinBox>(d, "SEIp1")->value(), 255) << "a value set is clamped at once";
        d->reject();
    });
    trigger(u"ABlockListAdd"_s);
    // The count is still the three requests from before.
    EXPECT_EQ(commands().size(), 3) << "a cancelled dialog sends nothing";
}

TEST_F(ReviewBlockList, UnblockingSendsTheSelectedAddressesOrTheCurrentOneAndDropsExactlyThose)
{
    seedBlocked();
    openWindow();
    // Index 1 of PCMain holds the block list.
    window->findChild<QTabWidget *>(u"PCMain"_s)->setCurrentIndex(1);
    trigger(u"ABlockListRefresh"_s);
    EXPECT_EQ(listedAddresses(), (QStringList{u"1.2.3.4"_s, u"5.6.7.8"_s, u"9.9.9.9"_s})) << "newest first";
    reviewtest::shot(window.get(), u"TFGoodsVoice-blocklist"_s);

    core::DataGrid *block = grid("DBBlock");
    core::db::SqlGridModel *model = block->gridModel();
    // Rows 0 and 1 are selected and the current row is one of them, so the request holds only
    // those two addresses.
    block->selectKeys({model->key(0), model->key(1)});
    block->selection()->setCurrentRow(1);
    responder().expectAnswer(Answer::Yes);
    trigger(u"ABlockListRemove"_s);
    // Request 1 follows the refresh at 0; every address is followed by ';', including the last.
    EXPECT_EQ(someDataOf(1), u"1.2.3.4;5.6.7.8;"_s);
    EXPECT_EQ(responder().messageTexts(),
              (QStringList{u"Действительно разблокировать выбранные IP-адреса?"_s, u"IP-адреса разблокированы!"_s}));
    EXPECT_EQ(listedAddresses(), QStringList{u"9.9.9.9"_s});
    // The store itself no longer holds the two removed addresses.
    EXPECT_EQ(storeRows(u"comment_block"_s, {u"ip"_s}), QStringList{u"9.9.9.9"_s});

    // None selected: the current row.
    block->selection()->clearSelection();
    responder().expectAnswer(Answer::Yes);
    trigger(u"ABlockListRemove"_s);
    // With no selection, only the current row's address is sent, as request 2.
    EXPECT_EQ(someDataOf(2), u"9.9.9.9;"_s);
    EXPECT_TRUE(listedAddresses().isEmpty());
    // With the list empty, the remove action is disabled.
    EXPECT_FALSE(window->action(u"ABlockListRemove"_s)->isEnabled());

    // A failed refresh leaves the list as it was, shown again.
    ASSERT_TRUE(reviewrows::addBlockedAddress(db, u"7.7.7.7"_s, u"2024-02-01 00:00:00"_s));
    // The address goes straight into the shop database, and the next reply is an error, so the
    // refresh below fails.
    standIn().queue(testsupport::ScriptedReply::raw("PHP_ERROR broken"));
    // The key press only reaches the grid if the window is active and the grid has focus; the
    // ASSERT stops the test if focus did not land.
    QApplication::setActiveWindow(window.get());
    block->setFocus();
    ASSERT_TRUE(block->hasFocus());
    // R on the focused grid sends the refresh request, as the last command shows.
    QTest::keyClick(block, Qt::Key_R);
    EXPECT_EQ(commands().last(), u"GET_COMMENT_BLOCK"_s);
    // After the failed fetch the list is read again from the shop database, so it shows the
    // address inserted there directly.
    EXPECT_EQ(listedAddresses(), QStringList{u"7.7.7.7"_s});
}

} // namespace
