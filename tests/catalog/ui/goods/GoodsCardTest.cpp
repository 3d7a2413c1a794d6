// The goods card driven offscreen: the message service answers for the user.
#include "tests/catalog/CatalogRows.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/ui/goods/UnitGoods.h"
#include "catalog/ui/goods/UnitGoodsPercent.h"
#include "core/base/ProgramIni.h"
#include "core/widgets/DataGrid.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/KeptWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gmock/gmock.h>

// Lets gtest and gmock print a QString in a failure message as quoted UTF-8 text. They look for a
// PrintTo overload that matches the argument's type.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace Qt::StringLiterals;
using namespace dbtest;
using platform::Answer;
using testing::ElementsAre;

namespace {

// Each test gets a freshly made shop database that holds only the three goods rows below, plus one
// card built over the fixture's kept windows. The card is only worked on inside the callback that
// run hands to the responder, while the card's modal loop is running.
class GoodsCardTest : public ShopDbTest
{
protected:
    // The scripted answers and recorded messages are cleared first, so expectations made in one
    // test cannot answer or be counted in another.
    void SetUp() override
    {
        testsupport::responder().reset();
        // db and shop.database hold the same connection. Queries made by the test therefore see
        // exactly what the card wrote through the shop it was given.
        shop.folder = newShop();
        shop.database = open(shop.folder);
        db = shop.database;
        // These tables are emptied so that counts, max(id) and group_concat results start from the
        // rows inserted below. A leftover placement or characteristic would change rowCount checks
        // and the card's pages.
        for (const char *table : {"store", "topic_store", "store_info", "info", "info_value", "param",
                                  "param_value", "store_param", "store_add"})
            ASSERT_TRUE(exec(db, u"DELETE FROM "_s + QLatin1String(table)));
        // Prices 200, 300 and 50 and the shared family 1 are what the family page test relies on.
        // Row 1 alone carries kind 2 and conf_id 7, which the save test expects to find unchanged
        // after every save.
        ASSERT_TRUE(
            exec(db, u"INSERT INTO store (id, code, name, price, how, status, active, in_xml, family, kind, "
                     u"conf_id) VALUES (1, 'ТВ-1', 'Чайник', 200, 5, 0, 1, 1, 1, 2, 7), "
                     u"(2, 'ТВ-2', 'Кофейник', 300, 5, 0, 1, 1, 1, 0, 0), "
                     u"(3, 'ТВ-3', 'Сахарница', 50, 5, 0, 1, 1, 1, 0, 0)"_s));
        // One card serves the whole test, so a test may call run several times on it, as the size
        // test does to see a size come back.
        card = std::make_unique<catalog::TFGoods>(kept, core::ListWindowHost{});
    }
    // Teardown goes in this order: the card first, then both database handles, then the base
    // teardown. Nothing in the fixture still refers to the connection when the base takes the shop
    // down.
    void TearDown() override
    {
        card.reset();
        db = QSqlDatabase();
        shop.database = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // Runs the card; `drive` acts while it is open.
    qint64 run(catalog::GoodsCardMode mode, qint64 goodsId, const std::function<void()> &drive,
               int startPage = 0)
    {
        // The responder calls drive when the card's modal dialog comes up, so the clicks happen
        // while card->run is still blocked. The hook captures drive by reference, so drive is only
        // used during this call.
        testsupport::responder().onModal([&](QDialog *) { drive(); });
        // The request is built as {mode, start page, 9, goods id}. The chaining test finds a
        // "9:<id>" placement in topic_store, so 9 is the section a newly added goods is placed in.
        // run returns the id of the goods last saved, or 0 when the card was closed without
        // saving.
        return card->run(shop, {mode, startPage, 9, goodsId});
    }
    QString storeText(const QString &expression, qint64 id)
    {
        // The expression is pasted into the SELECT as it stands, so one call can join several
        // columns with '|'. For example, "code || '|' || price || '|' || how" gives "ТВ-1|200.0|5"
        // for row 1.
        return scalar(db, u"SELECT "_s + expression + u" FROM store WHERE id = ?"_s, {id}).toString();
    }
    // Used to show that a card closed without saving leaves no extra row behind.
    qint64 maxId() { return scalar(db, u"SELECT max(id) FROM store"_s).toLongLong(); }
    // Looks up a child of the card by object name. The name must match the widget's object name
    // exactly.
    template <class W> W *control(const char *name) const { return testsupport::child<W>(card.get(), name); }

    core::OpenShop shop;
    QSqlDatabase db;
    // Holds no parent. The same kept windows are passed to askGoodsPercent at the end of the
    // percent test, and that is how the percentage typed in the card reaches the basket line
    // editor.
    platform::KeptWindows kept{nullptr};
    std::unique_ptr<catalog::TFGoods> card;
};

// Opening an add reserves a store row at once, with an id above the three seeded ones. Cancelling
// and refusing to save removes that row, and the next add gets a larger id, so a freed id is never
// handed out again.
TEST_F(GoodsCardTest, CancelledAddLeavesNoRowAndItsIdIsNotGivenAgain)
{
    // Captured inside drive because selectedGoodsId is only the reserved id while the card is
    // open.
    qint64 opened = 0;
    const qint64 saved = run(catalog::GoodsCardMode::Add, 0, [&] {
        opened = card->selectedGoodsId();
        // These are the defaults a new goods starts with: the add caption on OK, the "do not
        // close" box enabled, quantity 100 and the title template {NAME}.
        EXPECT_EQ(control<QPushButton>("BOk")->text(), u"Добавить"_s);
        EXPECT_TRUE(control<QCheckBox>("CBNotClose")->isEnabled());
        EXPECT_EQ(control<QLineEdit>("EHow")->text(), u"100"_s);
        EXPECT_EQ(control<QLineEdit>("ESEOTitle")->text(), u"{NAME}"_s);
        control<QLineEdit>("EName")->setText(u"Новый"_s);
        // The window title follows the name as it is typed, without waiting for a save.
        EXPECT_EQ(card->windowTitle(), u"Карточка товара: Новый"_s);
        // Changing the name is what makes Cancel ask whether to save. No discards the change and
        // closes the card.
        testsupport::responder().expectAnswer(Answer::No);
        control<QPushButton>("BCancel")->click();
        EXPECT_FALSE(card->isVisible());
    });
    // 0 is what run returns when nothing was saved.
    EXPECT_EQ(saved, 0);
    EXPECT_GT(opened, 3);
    // An invalid scalar means no row came back, so the reserved id was deleted rather than left
    // empty.
    EXPECT_FALSE(scalar(db, u"SELECT id FROM store WHERE id = ?"_s, {opened}).isValid());
    EXPECT_EQ(rowCount(db, u"topic_store"_s), 0);
    // A second add opens with an id above the first one and is closed without any change.
    run(catalog::GoodsCardMode::Add, 0, [&] { EXPECT_GT(card->selectedGoodsId(), opened); });
    EXPECT_EQ(maxId(), 3); // closing unchanged asks nothing and deletes the new row
    // Exactly one question appears in the whole test, the first card's. The unchanged second card
    // closed without asking anything.
    EXPECT_THAT(testsupport::responder().messageTexts(),
                ElementsAre(u"Сохранить изменения в свойствах товара?"_s));
}

// With "do not close" checked, OK saves and then reserves the next goods in the same card. The
// name is cleared, but the percentage, tax, measure, quantity, minimum order and step stay as
// typed, and the new goods starts unchanged.
TEST_F(GoodsCardTest, NotClosingChainsGoodsWithTheValuesJustUsed)
{
    QList<qint64> ids;
    const qint64 last = run(catalog::GoodsCardMode::Add, 0, [&] {
        // Checked before the first save, because the chaining only happens when OK is pressed with
        // the box on.
        control<QCheckBox>("CBNotClose")->setChecked(true);
        ids << card->selectedGoodsId();
        control<QLineEdit>("EName")->setText(u"Первый"_s);
        control<QLineEdit>("EPartProc")->setText(u"2,5"_s);
        control<QLineEdit>("ETax")->setText(u"1"_s);
        control<QLineEdit>("EMeas")->setText(u"кг"_s);
        control<QLineEdit>("EHow")->setText(u"7"_s);
        control<QLineEdit>("EMinOrder")->setText(u"2"_s);
        control<QLineEdit>("EStepOrder")->setText(u"3"_s);
        // The card must stay visible after OK. Otherwise the next reads would look at a closed
        // card and ids would hold only one entry.
        control<QPushButton>("BOk")->click();
        ASSERT_TRUE(card->isVisible());
        ids << card->selectedGoodsId();
        EXPECT_EQ(control<QLabel>("LEID")->text(), QString::number(ids[1]));
        EXPECT_EQ(control<QLineEdit>("EName")->text(), QString());
        // The values come back formatted with two decimals and a comma: "2,5" is shown as "2,50"
        // and "1" as "1,00".
        EXPECT_EQ(control<QLineEdit>("EPartProc")->text(), u"2,50"_s);
        EXPECT_EQ(control<QLineEdit>("ETax")->text(), u"1,00"_s);
        EXPECT_EQ(control<QLineEdit>("EMeas")->text(), u"кг"_s);
        EXPECT_EQ((QStringList{control<QLineEdit>("EHow")->text(), control<QLineEdit>("EMinOrder")->text(),
                               control<QLineEdit>("EStepOrder")->text()}),
                  (QStringList{u"7"_s, u"2"_s, u"3"_s}));
        // A freshly chained goods counts as unchanged, so the Cancel below asks nothing and no
        // answer is scripted for it.
        EXPECT_FALSE(card->goodsChanged());
        control<QPushButton>("BCancel")->click();
    });
    ASSERT_EQ(ids.size(), 2);
    // The chained row takes the very next id after the saved one.
    EXPECT_EQ(ids[1], ids[0] + 1);
    // run reports the goods last saved, not the one the card was showing when it closed.
    EXPECT_EQ(last, ids[0]);
    // The stored text has a dot ("2.5"), unlike the comma in the box. family equals the goods' own
    // id, so a new goods is its own family.
    EXPECT_EQ(storeText(u"name || '|' || part_proc || '|' || family"_s, ids[0]),
              u"Первый|2.5|"_s + QString::number(ids[0]));
    // Only the saved goods is placed, and in section 9, the third field of the request that run
    // builds.
    EXPECT_EQ(scalar(db, u"SELECT group_concat(topic_id || ':' || store_id) FROM topic_store"_s).toString(),
              u"9:"_s + QString::number(ids[0]));
    // The unchanged chained row is deleted when the card is cancelled.
    EXPECT_FALSE(scalar(db, u"SELECT id FROM store WHERE id = ?"_s, {ids[1]}).isValid());
}

// A refused save shows one error with the card's caption, keeps the card open and leaves row 1 as
// it was. Some bad values are saved quietly instead: an empty price becomes 0 and letters in the
// quantity become 1.
TEST_F(GoodsCardTest, SaveRefusesWhatTheBoxesCannotHoldAndKeepsTheCardOpen)
{
    struct Case
    {
        const char16_t *what;
        QString code, price, how;
        QStringList messages;
        QString stored; // code|price|how afterwards
    };
    // In the last case the code matches goods 2 only if letter case is ignored, and the price is
    // also bad. Only the duplicate-code message appears, so that check ends the save before the
    // price is looked at.
    const Case cases[] = {
        {u"empty price", u"ТВ-1"_s, QString(), u"5"_s, {}, u"ТВ-1|0.0|5"_s},
        {u"minus",
         u"ТВ-1"_s,
         u"-5"_s,
         u"5"_s,
         {u"Неправильное значение в поле \"Цена\""_s},
         u"ТВ-1|200.0|5"_s},
        {u"letters in the quantity", u"ТВ-1"_s, u"200,00"_s, u"пять"_s, {}, u"ТВ-1|200.0|1"_s},
        {u"another goods' code in another case, with a bad price",
         u"тв-2"_s,
         u"abc"_s,
         u"5"_s,
         {u"Товар с артикулом \"тв-2\" уже существует!"_s},
         u"ТВ-1|200.0|5"_s},
    };
    // Each case starts from the same row 1 and a clean message record. The expected stored text
    // then depends only on that case.
    for (const Case &c : cases) {
        testsupport::responder().reset();
        // Puts back code ТВ-1, price 200 and quantity 5, which a previous case may have
        // overwritten with its saved values.
        ASSERT_TRUE(exec(db, u"UPDATE store SET code = 'ТВ-1', price = 200, how = 5 WHERE id = 1"_s));
        bool stayedOpen = false;
        run(catalog::GoodsCardMode::Edit, 1, [&] {
            control<QLineEdit>("ECode")->setText(c.code);
            control<QLineEdit>("EPrice")->setText(c.price);
            control<QLineEdit>("EHow")->setText(c.how);
            control<QPushButton>("BOk")->click();
            stayedOpen = card->isVisible();
            // A card left open by a refused save is closed through Cancel, with No to the save
            // question. Nothing more is written before the row is compared.
            if (stayedOpen) {
                testsupport::responder().expectAnswer(Answer::No);
                control<QPushButton>("BCancel")->click();
            }
        });
        const QString what = QString::fromUtf16(c.what);
        // The card stays open exactly when an error message is expected. A quiet fallback closes
        // the card like a good save.
        EXPECT_EQ(stayedOpen, !c.messages.isEmpty()) << what.toStdString();
        QStringList errors;
        // Only error messages are compared. The save question asked on the Cancel path is recorded
        // too, but it is a different kind.
        for (const auto &m : testsupport::responder().messages())
            if (m.kind == platform::MessageKind::Error) {
                errors << m.text;
                EXPECT_EQ(m.caption, u"Карточка товара"_s);
            }
        EXPECT_EQ(errors, c.messages) << what.toStdString();
        EXPECT_EQ(storeText(u"code || '|' || price || '|' || how"_s, 1), c.stored) << what.toStdString();
        // The kit's kind and configuration travel unchanged.
        EXPECT_EQ(storeText(u"kind || '|' || conf_id"_s, 1), u"2|7"_s);
    }
}

// Escape in a field asks whether to save. Cancel keeps the card open, No closes it and deletes the
// reserved row, and Yes saves and closes. A Yes whose save fails because the code matches goods 3
// when case is ignored keeps the card and the row.
TEST_F(GoodsCardTest, ClosingQuestionBranches)
{
    struct Case
    {
        Answer answer;
        QString code;
        bool closes;
        bool rowKept;
        QString name;
    };
    // A null name means the stored name is not checked in that case.
    const Case cases[] = {
        {Answer::Cancel, u""_s, false, true, QString()},
        {Answer::No, u""_s, true, false, QString()},
        {Answer::Yes, u"НОВ-1"_s, true, true, u"Изменено"_s},
        {Answer::Yes, u"тв-3"_s, false, true, QString()}, // the save fails: card and row stay
    };
    for (const Case &c : cases) {
        testsupport::responder().reset();
        bool closed = false;
        bool askedAgain = false;
        qint64 id = 0;
        run(catalog::GoodsCardMode::Add, 0, [&] {
            id = card->selectedGoodsId();
            control<QLineEdit>("EName")->setText(u"Изменено"_s);
            control<QLineEdit>("ECode")->setText(c.code);
            testsupport::responder().expectAnswer(c.answer);
            // Escape on the name box reaches the card's close path like Cancel does.
            QTest::keyClick(control<QLineEdit>("EName"), Qt::Key_Escape);
            closed = !card->isVisible();
            // For an open card the code is cleared so the next save could succeed. Cancel must
            // then ask again, which shows the question is repeated on every close and not only the
            // first.
            if (!closed) {
                const int before = int(testsupport::responder().messages().size());
                control<QLineEdit>("ECode")->clear();
                testsupport::responder().expectAnswer(Answer::No);
                control<QPushButton>("BCancel")->click();
                askedAgain = testsupport::responder().messages().size() > before;
            }
        });
        // The answer is turned into a number only to label failure output.
        const int answer = int(c.answer);
        EXPECT_EQ(closed, c.closes) << answer;
        if (!c.closes) {
            EXPECT_TRUE(askedAgain) << answer;
        }
        // The row count is only meaningful once the card has closed. With Yes the reserved row
        // stays (1), and with No it is gone (0).
        if (c.closes) {
            EXPECT_EQ(scalar(db, u"SELECT count(*) FROM store WHERE id = ?"_s, {id}).toInt(),
                      c.rowKept ? 1 : 0)
                << answer;
        }
        // Only the saved case names a value to check, and there the name typed before Escape is
        // stored.
        if (!c.name.isNull()) {
            EXPECT_EQ(storeText(u"name"_s, id), c.name);
        }
    }
}

// The percent button opens the shared percentage dialog. For example, 10% on the price 200 gives
// 200 − 20 = 180,00, ticks the sale box and enables the sale price. 0, 150 and −10 leave the sale
// off at 0,00.
TEST_F(GoodsCardTest, PercentButtonSetsTheSalePriceThroughTheSharedDialog)
{
    struct Case
    {
        QString percent;
        bool sale;
        QString salePrice;
    };
    // The cases run in order in one card. The dialog reopens each time with the previous text, but
    // only the first opening's text is recorded.
    const Case cases[] = {{u"10"_s, true, u"180,00"_s},
                          {u"0"_s, false, u"0,00"_s},
                          {u"150"_s, false, u"0,00"_s},
                          {u"-10"_s, false, u"0,00"_s}};
    QString firstText;
    // Opened on goods 1, whose price is 200, the base the 180,00 is worked out from.
    run(catalog::GoodsCardMode::Edit, 1, [&] {
        for (const Case &c : cases) {
            // This replaces the run-wide hook while drive is running. It captures c by reference,
            // which holds because the dialog opens and closes inside the button click below.
            testsupport::responder().onModal([&](QDialog *dialog) {
                auto *value =
                    testsupport::child<QLineEdit>(qobject_cast<catalog::TFGoodsPercent *>(dialog), "EValue");
                // firstText stays null until the first dialog shows, so it records only what the
                // dialog showed before anything was typed.
                if (firstText.isNull())
                    firstText = value->text();
                value->setText(c.percent);
                // Return accepts the dialog with the typed text.
                QTest::keyClick(value, Qt::Key_Return);
            });
            control<QToolButton>("BBPercent")->click();
            EXPECT_EQ(control<QCheckBox>("CBDiscPrice")->isChecked(), c.sale) << c.percent.toStdString();
            EXPECT_EQ(control<QLineEdit>("EDiscPrice")->text(), c.salePrice) << c.percent.toStdString();
            // The sale price box is enabled exactly when the sale box is ticked.
            EXPECT_EQ(control<QLineEdit>("EDiscPrice")->isEnabled(), c.sale);
        }
        testsupport::responder().expectAnswer(Answer::No);
        control<QPushButton>("BCancel")->click();
    });
    // With nothing typed yet, the dialog starts at 0,00.
    EXPECT_EQ(firstText, u"0,00"_s);
    // The basket line editor, asking the program's kept windows, sees the
    // percentage last typed in the card.
    testsupport::responder().onModal([](QDialog *dialog) { dialog->reject(); });
    // Rejected, the answer is not accepted, yet its text is still the last value typed in the
    // card, −10, even though that value turned the sale off.
    const catalog::PercentAnswer answer = catalog::askGoodsPercent(kept);
    EXPECT_FALSE(answer.accepted);
    EXPECT_EQ(answer.text, u"-10"_s);
}

// Return saves the card from ordinary boxes. It does not save from the parameter tax box, which
// keeps the card open and adds no variant row. In the description it types a line break instead.
TEST_F(GoodsCardTest, EnterSavesExceptInTheBoxesThatUseIt)
{
    ASSERT_TRUE(exec(db, u"INSERT INTO param (id, name, tlevel, absindex, isfolder, phis_type) VALUES "
                         u"(1, 'Размер', 0, 0, 0, 0)"_s));
    ASSERT_TRUE(exec(db, u"INSERT INTO param_value (id, param_id, name, pos) VALUES (10, 1, 'S', 1)"_s));
    // The run starts on the parameter page and checks that the card really opened there.
    run(
        catalog::GoodsCardMode::Edit, 1,
        [&] {
            EXPECT_EQ(control<QTabWidget>("PCGoods")->currentIndex(), int(catalog::TFGoods::ParamPage));
            control<QLineEdit>("EPTax")->setFocus();
            // Return in the tax box neither closes the card nor writes a store_add row.
            QTest::keyClick(control<QLineEdit>("EPTax"), Qt::Key_Return);
            EXPECT_TRUE(card->isVisible());
            EXPECT_EQ(rowCount(db, u"store_add"_s), 0);
            control<QTabWidget>("PCGoods")->setCurrentIndex(catalog::TFGoods::MainPage);
            // Return in the description inserts a newline, which is saved with the name below as
            // "\n".
            QTest::keyClick(control<QPlainTextEdit>("MDescr"), Qt::Key_Return);
            EXPECT_TRUE(card->isVisible());
            control<QLineEdit>("EName")->setText(u"Чайник большой"_s);
            // Return in the name box saves and closes.
            QTest::keyClick(control<QLineEdit>("EName"), Qt::Key_Return);
            EXPECT_FALSE(card->isVisible());
        },
        catalog::TFGoods::ParamPage);
    // The empty description now holds just the newline typed into it.
    EXPECT_EQ(storeText(u"name || '|' || descr"_s, 1), u"Чайник большой|\n"_s);
}

// The characteristics tree shows each characteristic with the value assigned to the goods.
// Assigning a value replaces every value the goods had for it. Typing a name that matches an
// existing value when case is ignored asks whether to reuse it, and No adds a new value.
TEST_F(GoodsCardTest, CharacteristicsPageAssignsOneValueAndAddsNamesakesOnlyWhenAsked)
{
    ASSERT_TRUE(
        exec(db, u"INSERT INTO info (id, name, tlevel, absindex, isfolder) VALUES (1, 'Посуда', 0, 0, 1), "
                 u"(2, 'Цвет', 1, 1, 0)"_s));
    ASSERT_TRUE(exec(db, u"INSERT INTO info_value (id, info_id, name, pos) VALUES (20, 2, 'Красный', 1), "
                         u"(21, 2, 'Синий', 2)"_s));
    // An import gave the goods both colours.
    ASSERT_TRUE(
        exec(db, u"INSERT INTO store_info (store_id, info_id, value_id) VALUES (1, 2, 20), (1, 2, 21)"_s));
    run(
        catalog::GoodsCardMode::Edit, 1,
        [&] {
            // The folder Посуда is the top item, and the characteristic Цвет is its first child.
            QTreeWidgetItem *folder = control<QTreeWidget>("TVInfo")->topLevelItem(0);
            ASSERT_TRUE(folder);
            control<QTreeWidget>("TVInfo")->setCurrentItem(folder);
            // A folder has no values, so the value panel stays hidden until a characteristic is
            // current.
            EXPECT_FALSE(control<QWidget>("PInfoValues")->isVisible());
            QTreeWidgetItem *colour = folder->child(0);
            control<QTreeWidget>("TVInfo")->setCurrentItem(colour);
            EXPECT_TRUE(control<QWidget>("PInfoValues")->isVisible());
            // The goods holds both values, but the item shows only Красный (id 20, pos 1).
            EXPECT_EQ(colour->text(0), u"Цвет: Красный"_s);
            // The current key in the values grid is what InfoSetStore assigns.
            control<core::DataGrid>("DBInfoValues")->setCurrentKey(21);
            control<QPushButton>("InfoSetStore")->click();
            EXPECT_EQ(
                scalar(db, u"SELECT group_concat(value_id) FROM store_info WHERE store_id = 1"_s).toString(),
                u"21"_s);
            EXPECT_EQ(colour->text(0), u"Цвет: Синий"_s);

            // КРАСНЫЙ differs from Красный only in case, which is enough to raise the question
            // below.
            control<QPlainTextEdit>("MName")->setPlainText(u"КРАСНЫЙ"_s);
            testsupport::responder().expectAnswer(Answer::No);
            // No adds a third value and assigns it, so the item shows the new text.
            control<QPushButton>("InfoSetNewValue")->click();
            EXPECT_EQ(scalar(db, u"SELECT count(*) FROM info_value WHERE info_id = 2"_s).toInt(), 3);
            EXPECT_EQ(colour->text(0), u"Цвет: КРАСНЫЙ"_s);
            control<QPlainTextEdit>("MName")->clear();
            control<QPushButton>("InfoSetNewValue")->click(); // an empty text adds nothing
            EXPECT_EQ(scalar(db, u"SELECT count(*) FROM info_value WHERE info_id = 2"_s).toInt(), 3);

            // Reset removes every assignment of the goods, and the item falls back to the bare
            // name.
            control<QPushButton>("InfoResetStore")->click();
            EXPECT_EQ(rowCount(db, u"store_info"_s), 0);
            EXPECT_EQ(colour->text(0), u"Цвет"_s);
            control<QPushButton>("BCancel")->click();
        },
        catalog::TFGoods::InfoPage);
    // Only the case-insensitive match asks anything. The empty text and the final Cancel ask
    // nothing.
    EXPECT_THAT(testsupport::responder().messageTexts(),
                ElementsAre(u"У этой характеристике уже есть такое значение, назначить существующее?"_s));
}

// Goods 1 has no parameter assigned. Saving variants for two selected values first asks to assign
// the parameter, and Yes assigns it once. Each selected value then gets a variant at the typed
// price, and none takes the typed code.
TEST_F(GoodsCardTest, PersonalValuesOfSeveralRowsTakeNoCodeAndAskToAssignTheParameterFirst)
{
    ASSERT_TRUE(exec(db, u"INSERT INTO param (id, name, tlevel, absindex, isfolder, phis_type) VALUES "
                         u"(1, 'Размер', 0, 0, 0, 0)"_s));
    ASSERT_TRUE(exec(db, u"INSERT INTO param_value (id, param_id, name, pos) VALUES (10, 1, 'S', 1), "
                         u"(11, 1, 'M', 2)"_s));
    run(
        catalog::GoodsCardMode::Edit, 1,
        [&] {
            // The value panel is already shown before any parameter is assigned.
            ASSERT_TRUE(control<QWidget>("PParamValues")->isVisible());
            EXPECT_EQ(control<QLineEdit>("EPCode")->text(),
                      u"ТВ-1"_s); // a variant starts from the goods' figures
            EXPECT_EQ(control<QLineEdit>("EPPrice")->text(), u"200,00"_s);
            // Two keys selected at once make this a write to several rows, which is why the code
            // is left empty.
            control<core::DataGrid>("DBParamValues")->selectKeys({10, 11});
            control<QLineEdit>("EPCode")->setText(u"ТВ-1-X"_s);
            control<QLineEdit>("EPPrice")->setText(u"250"_s);
            testsupport::responder().expectAnswer(Answer::Yes);
            // Return in the code box saves the variants here. On the card page it would save the
            // card.
            QTest::keyClick(control<QLineEdit>("EPCode"), Qt::Key_Return);
            EXPECT_TRUE(card->isVisible());
            EXPECT_TRUE(control<QPushButton>("ParamResetStore")->isEnabled());
            control<QPushButton>("BCancel")->click();
        },
        catalog::TFGoods::ParamPage);
    // One store_param row: the parameter is assigned once, not once for each value.
    EXPECT_EQ(rowCount(db, u"store_param"_s), 1);
    // Each row reads value:price:code, with '-' standing for a null code. Both values got price
    // 250.0 and no code.
    EXPECT_EQ(scalar(db,
                     u"SELECT group_concat(param_value_id || ':' || price || ':' || ifnull(code, '-'), ' ') "
                     u"FROM (SELECT * FROM store_add ORDER BY param_value_id)"_s)
                  .toString(),
              u"10:250.0:- 11:250.0:-"_s);
    EXPECT_THAT(testsupport::responder().messageTexts(),
                ElementsAre(u"В начале необходимо назначить параметр товару. Назначить его?"_s));
}

// The family grid lists goods 2 and 3, which share family 1 with goods 1. Escape first clears a
// selection, and only Escape with nothing selected closes the card. Delete, confirmed with Yes,
// takes the current goods out of the family.
TEST_F(GoodsCardTest, FamilyRemovalAndEscOverSelectedRows)
{
    run(
        catalog::GoodsCardMode::Edit, 1,
        [&] {
            auto *family = control<core::DataGrid>("DBFamily");
            // Goods 1 itself is not in its own family list.
            ASSERT_EQ(family->gridModel()->rowCount(), 2);
            EXPECT_EQ(family->gridModel()->key(0), 3); // cheapest first
            family->setFocus();
            // Selection and current row are separate. The Escape below clears only the selection.
            family->selectKeys({2, 3});
            QTest::keyClick(family, Qt::Key_Escape); // clears the selection only
            EXPECT_TRUE(card->isVisible());
            EXPECT_EQ(family->selectedCount(), 0);

            // Delete acts on the current row, goods 2 here.
            family->setCurrentKey(2);
            testsupport::responder().expectAnswer(Answer::Yes);
            QTest::keyClick(family, Qt::Key_Delete);
            ASSERT_EQ(family->gridModel()->rowCount(), 1);
            // The button stays enabled because goods 3 is still in the family.
            EXPECT_TRUE(control<QPushButton>("FamilyDel")->isEnabled());
            QTest::keyClick(family, Qt::Key_Escape); // nothing selected: the card closes
            EXPECT_FALSE(card->isVisible());
        },
        catalog::TFGoods::FamilyPage);
    // Goods 2 now has family 2, its own id. Goods 1 and 3 stay in family 1.
    EXPECT_EQ(
        scalar(db, u"SELECT group_concat(id || ':' || family, ' ') FROM (SELECT * FROM store ORDER BY id)"_s)
            .toString(),
        u"1:1 2:2 3:1"_s);
}

} // namespace

namespace {

// Choosing "Ожидается" asks whether to set the quantity to zero, and Yes does it. "Под заказ"
// leaves the quantity alone. A button's id is the status value stored: button 2 is saved as status
// 2.
TEST_F(GoodsCardTest, StatusAsksAboutTheQuantityOnlyForAbsentAndExpected)
{
    // A null family lets the save show a goods becoming its own family.
    ASSERT_TRUE(exec(db, u"UPDATE store SET family = NULL WHERE id = 2"_s));
    run(catalog::GoodsCardMode::Edit, 2, [&] {
        control<QButtonGroup>("RGStatusButtons")->button(3)->click(); // "Под заказ"
        EXPECT_EQ(control<QLineEdit>("EHow")->text(), u"5"_s);
        testsupport::responder().expectAnswer(Answer::Yes);
        // Only this click asks, so exactly one message is recorded in the test.
        control<QButtonGroup>("RGStatusButtons")->button(2)->click(); // "Ожидается"
        EXPECT_EQ(control<QLineEdit>("EHow")->text(), u"0"_s);
        control<QPushButton>("BOk")->click();
    });
    EXPECT_THAT(testsupport::responder().messageTexts(),
                ElementsAre(u"Установить поле количество в ноль?"_s));
    // A goods never put into a family is its own family once saved.
    EXPECT_EQ(storeText(u"status || '|' || how || '|' || family"_s, 2), u"2|0|2"_s);
}

// A variant code that matches the goods' own code when case is ignored is refused without adding a
// row. The variant list still works afterwards: choosing value 11 loads its saved code and status,
// and a bad tax gives its own error.
TEST_F(GoodsCardTest, RefusedPersonalCodeLeavesTheListWorking)
{
    ASSERT_TRUE(exec(db, u"INSERT INTO param (id, name, tlevel, absindex, isfolder, phis_type) VALUES "
                         u"(1, 'Размер', 0, 0, 0, 0)"_s));
    ASSERT_TRUE(exec(db, u"INSERT INTO param_value (id, param_id, name, pos) VALUES (10, 1, 'S', 1), "
                         u"(11, 1, 'M', 2)"_s));
    // Parameter 1 is already assigned, so no assign question comes before the variant is saved.
    ASSERT_TRUE(exec(db, u"INSERT INTO store_param VALUES (1, 1)"_s));
    ASSERT_TRUE(exec(db, u"INSERT INTO store_add (store_id, param_value_id, price, code, status, how) VALUES "
                         u"(1, 11, 9, 'M-1', 3, 2)"_s));
    run(
        catalog::GoodsCardMode::Edit, 1,
        [&] {
            control<QLineEdit>("EPCode")->setText(u"тв-1"_s); // the goods' own main code
            // Refused: store_add still holds only the seeded M variant.
            control<QPushButton>("ParamSetStoreAdd")->click();
            EXPECT_EQ(rowCount(db, u"store_add"_s), 1);
            // Making value 11 current fills the editors from its stored row: code M-1 and status
            // 3.
            control<core::DataGrid>("DBParamValues")->setCurrentKey(11);
            EXPECT_EQ(control<QLineEdit>("EPCode")->text(), u"M-1"_s);
            EXPECT_EQ(control<QButtonGroup>("RGPStatusButtons")->checkedId(), 3);
            // A tax of "x" is refused with a message naming the tax field.
            control<QLineEdit>("EPTax")->setText(u"x"_s);
            control<QPushButton>("ParamSetStoreAdd")->click();
            control<QPushButton>("BCancel")->click();
        },
        catalog::TFGoods::ParamPage);
    // Two errors, in order. The final Cancel asks nothing about saving.
    EXPECT_THAT(testsupport::responder().messageTexts(),
                ElementsAre(u"Товар с артикулом \"тв-1\" уже существует!"_s,
                            u"Неправильное значение в поле \"Новая такса\""_s));
}

} // namespace

namespace {

// Whether a box shows its whole text.
bool showsWhole(const QLineEdit *box)
{
    // The text's pixel width plus 10 must fit in the box width. The 10 leaves room for the box's
    // frame and inner margins.
    return box->fontMetrics().horizontalAdvance(box->text()) + 10 <= box->width();
}

} // namespace

// The card is squeezed as small as it will go. The code and price boxes must still show their
// whole text, and every visible, titled column of the advert grid must fit its title with 8 pixels
// to spare.
TEST_F(GoodsCardTest, AtItsSmallestTheCardShowsWholeValuesAndColumnTitles)
{
    // Goods 2 gets the code -010765 and the price 3544.99. The price is shown as 3544,99.
    ASSERT_TRUE(catalogrows::setGoodsCodeAndPrice(db, 2, u"-010765"_s, 3544.99));
    run(catalog::GoodsCardMode::Edit, 2, [&] {
        // resize(0, 0) is limited by the card's minimum size, so the card ends up at its smallest.
        card->resize(0, 0);
        // Lets the resize and the layouts settle before widths are measured.
        QCoreApplication::processEvents();
        // The pages' layouts set the smallest size, never below the design's.
        EXPECT_GE(card->width(), 780);
        EXPECT_GE(card->height(), 590);
        EXPECT_TRUE(showsWhole(control<QLineEdit>("ECode"))) << control<QLineEdit>("ECode")->width();
        EXPECT_EQ(control<QLineEdit>("EPrice")->text(), u"3544,99"_s);
        EXPECT_TRUE(showsWhole(control<QLineEdit>("EPrice"))) << control<QLineEdit>("EPrice")->width();
        control<QTabWidget>("PCGoods")->setCurrentIndex(catalog::TFGoods::AdvertPage);
        QCoreApplication::processEvents();
        const auto *adverts = control<core::DataGrid>("DBAdv");
        const QHeaderView *header = adverts->horizontalHeader();
        for (int column = 0; column < header->count(); ++column) {
            const QString title = adverts->model()->headerData(column, Qt::Horizontal).toString();
            // Hidden columns and untitled columns are not measured.
            if (header->isSectionHidden(column) || title.isEmpty())
                continue;
            // The title's width plus an 8-pixel margin must fit in its section.
            EXPECT_LE(header->fontMetrics().horizontalAdvance(title) + 8, header->sectionSize(column))
                << title.toStdString();
        }
        control<QPushButton>("BCancel")->click();
    });
}

// The card's size comes back with the shop's window layouts.
TEST_F(GoodsCardTest, TheCardsSizeIsKeptWithTheShopsWindowLayouts)
{
    // Cancel closes the card at 900×700, and that size is stored with the window layouts.
    run(catalog::GoodsCardMode::Edit, 2, [&] {
        card->resize(900, 700);
        control<QPushButton>("BCancel")->click();
    });
    // The card is set back to the design size between runs. The next run's 900×700 must then come
    // from the stored layout and not from the size left over from the last run.
    card->resize(780, 590);
    run(catalog::GoodsCardMode::Edit, 2, [&] {
        EXPECT_EQ(card->size(), QSize(900, 700));
        control<QPushButton>("BCancel")->click();
    });
    // The layouts are kept in FormDesign.ini inside the shop folder.
    EXPECT_TRUE(QFile::exists(shop.folder + u"/FormDesign.ini"_s));
}
