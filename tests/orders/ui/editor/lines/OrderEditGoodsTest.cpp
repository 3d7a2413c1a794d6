// The basket line editor driven as a user drives it: which field follows
// which, the two percentage buttons, the gift mark, the quantity check and a
// parameter value taken through the chooser. The figures themselves are the
// order arithmetic's and are tested there.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/orders/ui/TestKeptWindows.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "core/widgets/DataGrid.h"
#include "orders/arithmetic/Conversion.h"
#include "orders/ui/editor/lines/UnitOrderEditGoods.h"
#include "platform/ui/GridSelection.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using core::Money;

namespace {

// Turns decimal text with a dot separator, as "101.2", into Money for comparing with DraftLine
// fields; the parsed result is dereferenced directly, so only text that parses is passed in.
Money money(const char *text)
{
    return *Money::parseXml(QString::fromLatin1(text));
}

// Fixture over a fresh shop database holding one goods row with two assigned parameters and two
// providers, with a new dialog under test for every test. Tests first call showNewLine or
// fillStoredLine, then drive the dialog through the helpers, which reach widgets by object name as
// a user would.
class OrderEditGoodsTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        // The responder is shared by all tests, so handlers and recorded messages left by an
        // earlier test are dropped before anything can open a dialog.
        testsupport::responder().reset();
        const QString folder = newShop();
        db = open(folder);
        // The new shop comes with rows of its own; emptying these tables leaves only the rows
        // inserted below, so ids, prices and stock are known.
        for (const QString &table : {u"currency"_s, u"store"_s, u"provider"_s, u"param"_s, u"param_value"_s,
                                     u"store_add"_s, u"store_param"_s})
            ASSERT_TRUE(exec(db, u"DELETE FROM "_s + table));
        // Currency 2 has multiplex 30, which is why the provider price of 2 in that currency shows
        // as 60,00.
        ASSERT_TRUE(
            exec(db, u"INSERT INTO currency (id, name, multiplex, division) VALUES (2, 'USD', 30, 0)"_s));
        ASSERT_TRUE(exec(db, u"INSERT INTO provider (id, name) VALUES (8, 'Склад'), (9, 'Опт')"_s));
        // Price 100, on sale for 80, bought for 2 USD (60), 3 in stock, partner 10 %.
        ASSERT_TRUE(exec(db, u"INSERT INTO store (id, code, meas, name, price, disc_price, tax, status, how, "
                             u"provider_id, prov_price, pprice_curr_id, part_proc) VALUES "
                             u"(1, 'A-1', 'шт', 'Куртка', 100, 80, 1.5, 2, 3, 8, 2, 2, 10)"_s));
        // "Размер" a base parameter, "Цвет" a modifier; both assigned to the goods.
        ASSERT_TRUE(
            exec(db, u"INSERT INTO param (id, name, tlevel, tindex, absindex, isfolder, phis_type) VALUES "
                     u"(1, 'Размер', 0, 0, 0, 0, 0), (2, 'Цвет', 0, 0, 1, 0, 1)"_s));
        // As the chooser test traces: XL adds 10 % and 5 to the price of 100, giving 115, and 0.5
        // to the tax; Красный adds 10 %, Синий a sum of 1.
        ASSERT_TRUE(exec(db,
                         u"INSERT INTO param_value (id, param_id, name, proc, suma, suma_curr_id, tax, pos) "
                         u"VALUES (11, 1, 'XL', 10, 5, 0, 0.5, 1), (21, 2, 'Красный', 10, 0, 0, 0, 1), "
                         u"(22, 2, 'Синий', 0, 1, 0, 0, 2)"_s));
        ASSERT_TRUE(exec(db, u"INSERT INTO store_param (store_id, param_id) VALUES (1, 1), (1, 2)"_s));
        shop = core::OpenShop{.folder = folder, .database = db};
        // setShop hands the dialog the open shop and the conversion read from this database; the
        // 60,00 shown for the provider price depends on that conversion.
        dialog = std::make_unique<orders::TFOrderEditGoods>(kept.registry(), core::ListWindowHost{});
        dialog->setShop(shop, orders::readCurrencyConversion(db));
    }
    void TearDown() override
    {
        // The dialog goes first, then the shop and the connection handle, so nothing in the test
        // still holds the database when the base fixture tears down.
        dialog.reset();
        shop = {};
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    void showNewLine()
    {
        // Fills the dialog for goods id 1 as a new line; it is shown and waited on until exposed
        // so that mouse and key events reach its widgets.
        dialog->fillNewLine(1);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    QLineEdit *edit(const char *name) const { return testsupport::child<QLineEdit>(dialog.get(), name); }
    QString text(const char *name) const { return edit(name)->text(); }
    QString caption(const char *name) const
    {
        return testsupport::child<QPushButton>(dialog.get(), name)->text();
    }
    QColor textColour(const char *name) const { return edit(name)->palette().color(QPalette::Text); }
    // Clicks a button by object name; push buttons get the default QPoint, which QTest takes as
    // the widget's centre.
    void click(const char *name) const
    {
        auto *button = testsupport::child<QAbstractButton>(dialog.get(), name);
        // A check box or radio button takes a click on its mark, at its left.
        const QPoint at = qobject_cast<QPushButton *>(button) ? QPoint() : QPoint(6, button->height() / 2);
        QTest::mouseClick(button, Qt::LeftButton, {}, at);
    }
    // The user goes into a field, empties it and types.
    void type(const char *name, const QString &typed) const
    {
        QLineEdit *field = edit(name);
        field->setFocus();
        field->selectAll();
        // Deleting the selection first means the typed text replaces the whole value, and each
        // character arrives as a key event, so the dialog sees the same edits a user would make.
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, typed);
    }
    // Answers the next percentage dialog: checks the text it opens with and
    // types `typed` (accepted), or cancels it when `typed` is empty.
    void answerPercent(const QString &shownText, const QString &typed)
    {
        // Registered before the click that opens the dialog. EXPECT is used because a failing
        // ASSERT inside the lambda would only return from the lambda, not stop the test.
        testsupport::responder().onModal([shownText, typed](QDialog *shown) {
            EXPECT_EQ(shown->objectName(), u"TFGoodsPercent"_s);
            auto *value = testsupport::child<QLineEdit>(shown, "EValue");
            EXPECT_EQ(value->text(), shownText);
            if (typed.isEmpty()) {
                testsupport::child<QPushButton>(shown, "BCancel")->click();
                return;
            }
            value->setText(typed);
            testsupport::child<QPushButton>(shown, "BOk")->click();
        });
    }
    // Answers the next parameter-value chooser with the value in `row` of the
    // parameter `param`.
    void answerChooser(const QString &param, int row)
    {
        testsupport::responder().onModal([param, row](QDialog *shown) {
            auto *tree = testsupport::child<QTreeWidget>(shown, "TVParam");
            // Matching is exact and recursive, so the parameter is found at any depth; value(0)
            // gives null when no item matches.
            tree->setCurrentItem(tree->findItems(param, Qt::MatchExactly | Qt::MatchRecursive).value(0));
            auto *values = testsupport::child<core::DataGrid>(shown, "DBParamValues");
            // Rows count from zero in the order the grid lists values; for Цвет row 0 is Красный
            // and row 1 Синий, as the later expectations show.
            values->selection()->setCurrentRow(row);
            testsupport::child<QPushButton>(shown, "BOk")->click();
        });
    }

    QSqlDatabase db;
    core::OpenShop shop;
    // Supplies the registry the dialog is built with.
    orderstest::TestKeptWindows kept;
    // Held by pointer so TearDown can destroy the dialog before the database handle goes.
    std::unique_ptr<orders::TFOrderEditGoods> dialog;
};

} // namespace

TEST_F(OrderEditGoodsTest, ANewLineShowsTheGoodsRowConverted)
{
    showNewLine();
    EXPECT_EQ(dialog->windowTitle(), u"Редактирование товара"_s);
    // Money shows with a comma separator. The discount 20,00 is 100 less 80, the provider price is
    // 2 USD at 30, i.e. 60,00, the total 80,00 is one piece at the sale price and the profit 20,00
    // is 80 less 60.
    const std::pair<const char *, QString> shown[] = {{"EID", u"1"_s},
                                                      {"ECode", u"A-1"_s},
                                                      {"EMeas", u"шт"_s},
                                                      {"EName", u"Куртка"_s},
                                                      {"EPrice", u"100,00"_s},
                                                      {"ENewPrice", u"80,00"_s},
                                                      {"EDiscSuma", u"20,00"_s},
                                                      {"EProvPrice", u"60,00"_s},
                                                      {"EProviderName", u"Склад"_s},
                                                      {"ETax", u"1,50"_s},
                                                      {"EInsideDisc", u"0,00"_s},
                                                      {"EHow", u"1"_s},
                                                      {"EHowMax", u"3"_s},
                                                      {"EPartProc", u"10,00"_s},
                                                      {"EItogo", u"80,00"_s},
                                                      {"EItogoProfit", u"20,00"_s}};
    for (const auto &[name, value] : shown)
        EXPECT_EQ(text(name), value) << name;
    // The caption carries the discount as a share of the base price: 20 of 100.
    EXPECT_EQ(caption("BPercent"), u"20,00 %"_s);
    EXPECT_TRUE(testsupport::child<QRadioButton>(dialog.get(), "RGStatus2")->isChecked());
    // The provider id is not on screen; editedLine gives the one taken from the goods row.
    EXPECT_EQ(dialog->editedLine().providerId, 8);
}

TEST_F(OrderEditGoodsTest, TypingTheSellingPriceMovesTheDiscountAndTheDiscountMovesTheSellingPrice)
{
    showNewLine();
    // 100 less 70 gives a discount of 30, shown as 30,00 % on the button, and a total of 70 for
    // one piece.
    type("ENewPrice", u"70"_s);
    EXPECT_EQ(text("EDiscSuma"), u"30,00"_s);
    EXPECT_EQ(text("ENewPrice"), u"70"_s) << "the field being typed into is left alone";
    EXPECT_EQ(caption("BPercent"), u"30,00 %"_s);
    EXPECT_EQ(text("EItogo"), u"70,00"_s);

    // A discount of 5 gives 100 less 5, 95; then a base price of 120 keeps that discount and gives
    // 115.
    type("EDiscSuma", u"5"_s);
    EXPECT_EQ(text("ENewPrice"), u"95,00"_s);
    type("EPrice", u"120"_s);
    EXPECT_EQ(text("ENewPrice"), u"115,00"_s)
        << "the discount stays, the selling price follows the base price";

    // A supplier price above the selling price: the profits turn red.
    type("EProvPrice", u"130"_s);
    // 115 selling less 130 bought gives -15, and both profit fields turn pure red.
    EXPECT_EQ(text("EItogoProfit"), u"-15,00"_s);
    EXPECT_EQ(textColour("EItogoProfit"), QColor(255, 0, 0));
    EXPECT_EQ(textColour("ETotalProfit"), QColor(255, 0, 0));
    type("EProvPrice", u"10"_s);
    EXPECT_NE(textColour("EItogoProfit"), QColor(255, 0, 0));
    // With a positive profit the line profit leaves red, while the total profit shows dark red,
    // 128,0,0, rather than the default colour.
    EXPECT_EQ(textColour("ETotalProfit"), QColor(128, 0, 0));
}

TEST_F(OrderEditGoodsTest, ThePercentageButtonsSetTheSellingPriceAndTheHiddenDiscount)
{
    showNewLine();
    // The dialog opens with the current 20,00; entering 25 sets the selling price to 100 less 25
    // %, 75, and focus returns to the selling price field.
    answerPercent(u"20,00"_s, u"25"_s);
    click("BPercent");
    EXPECT_EQ(text("ENewPrice"), u"75,00"_s);
    EXPECT_EQ(text("EDiscSuma"), u"25,00"_s);
    EXPECT_EQ(dialog->focusWidget(), edit("ENewPrice"));
    EXPECT_EQ(caption("BPercent"), u"25,00 %"_s);

    // The hidden discount starts at zero; 12,5 shows as 12,50 in the field and caption and leaves
    // the selling price of 75 as it was.
    answerPercent(u"0,00"_s, u"12,5"_s);
    click("BInsideDisc");
    EXPECT_EQ(text("EInsideDisc"), u"12,50"_s);
    EXPECT_EQ(caption("BInsideDisc"), u"12,50 %"_s);
    EXPECT_EQ(text("ENewPrice"), u"75,00"_s);

    // An empty answer cancels; the count of three covers the two accepted dialogs and this
    // cancelled one.
    answerPercent(u"25,00"_s, QString());
    click("BPercent");
    EXPECT_EQ(text("ENewPrice"), u"75,00"_s) << "a cancelled dialog changes nothing";
    EXPECT_EQ(testsupport::responder().modals().size(), 3);
}

TEST_F(OrderEditGoodsTest, TheGiftMarkZeroesThePricesAndDisablesTheStatus)
{
    showNewLine();
    auto *status = testsupport::child<QGroupBox>(dialog.get(), "RGStatus");
    EXPECT_TRUE(status->isEnabled());
    click("CBGift");
    EXPECT_FALSE(status->isEnabled());
    // Every price, discount and partner field reads zero straight after the mark goes on.
    for (const char *name : {"EProvPrice", "EPrice", "ENewPrice", "EDiscSuma", "EPartProc", "EItogo"})
        EXPECT_EQ(text(name), u"0,00"_s) << name;
    click("BOk");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // A gift line is stored with status 10, not the status chosen in the group.
    EXPECT_EQ(dialog->editedLine().status, 10);

    // Shown again for the stored gift: the mark is on and the status disabled;
    // taking the mark off gives the chosen status back.
    orders::editor::DraftLine gift = dialog->editedLine();
    // The same dialog is refilled, so the group box pointer taken earlier still refers to its
    // widget.
    dialog->fillStoredLine(gift);
    dialog->show();
    EXPECT_TRUE(testsupport::child<QCheckBox>(dialog.get(), "CBGift")->isChecked());
    EXPECT_FALSE(status->isEnabled());
    click("CBGift");
    EXPECT_TRUE(status->isEnabled());
    click("RGStatus3");
    // Once the mark is off, the stored status follows the radio button chosen.
    EXPECT_EQ(dialog->editedLine().status, 3);
}

TEST_F(OrderEditGoodsTest, AQuantityBelowOneIsRefusedAndOneOverTheStockIsOnlyRed)
{
    showNewLine();
    EXPECT_NE(textColour("EHow"), QColor(255, 0, 0));
    // Zero, empty, non-numeric and negative text all give the same error and keep the dialog open;
    // the responder is reset each time so exactly one message is counted per attempt.
    for (const QString &quantity : {u"0"_s, QString(), u"abc"_s, u"-2"_s}) {
        testsupport::responder().reset();
        type("EHow", quantity);
        click("BOk");
        EXPECT_TRUE(dialog->isVisible()) << quantity.toStdString();
        ASSERT_EQ(testsupport::responder().messages().size(), 1) << quantity.toStdString();
        const testsupport::RecordedMessage &message = testsupport::responder().messages().first();
        EXPECT_EQ(message.kind, platform::MessageKind::Error);
        EXPECT_EQ(message.text, u"Количество товара не может быть менее одного!"_s);
        EXPECT_EQ(message.caption, u"Редактирование товара"_s);
    }
    testsupport::responder().reset();
    type("EHow", u"5"_s);
    // More than the 3 in stock is accepted and only coloured; the total is 5 times 80, 400.
    EXPECT_EQ(textColour("EHow"), QColor(255, 0, 0)) << "5 wanted, 3 in stock";
    EXPECT_EQ(text("EItogo"), u"400,00"_s);
    click("BOk");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(testsupport::responder().messages().isEmpty());
    EXPECT_EQ(dialog->editedLine().how, 5);
    // A quantity equal to the stock is not coloured.
    type("EHow", u"3"_s);
    EXPECT_NE(textColour("EHow"), QColor(255, 0, 0));
}

TEST_F(OrderEditGoodsTest, ParameterValuesComeThroughTheChooserAndClearAgain)
{
    showNewLine();
    auto *params = testsupport::child<QPlainTextEdit>(dialog.get(), "MParam");

    // Row 0 of Размер is XL: 100 plus 10 % plus 5 gives 115, less the goods' 20 % gives 92 with a
    // discount of 23, and the tax 1.5 plus 0.5 gives 2.
    answerChooser(u"Размер"_s, 0);
    click("BAddParam");
    EXPECT_EQ(params->toPlainText(), u"Размер: XL; "_s);
    EXPECT_EQ(dialog->editedLine().paramValueId, 11);
    // A value picked from the chooser leaves paramPersonal at 0.
    EXPECT_EQ(dialog->editedLine().paramPersonal, 0);
    EXPECT_EQ(text("EPrice"), u"115,00"_s);
    EXPECT_EQ(text("ENewPrice"), u"92,00"_s) << "115 less the goods' 20 %";
    EXPECT_EQ(text("EDiscSuma"), u"23,00"_s);
    EXPECT_EQ(text("ETax"), u"2,00"_s);

    // Синий is chosen first, then Красный; only the last shows. Красный's 10 % on 115 gives
    // 126,50, and less 20 % gives 101,20.
    answerChooser(u"Цвет"_s, 1);
    click("BAddParam");
    answerChooser(u"Цвет"_s, 0); // another value of the same modifier replaces it
    click("BAddParam");
    EXPECT_EQ(params->toPlainText(), u"Размер: XL; Цвет: Красный; "_s);
    EXPECT_EQ(text("EPrice"), u"126,50"_s);
    EXPECT_EQ(text("ENewPrice"), u"101,20"_s);

    click("BOk");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The chosen modifier value's id, 21, is kept as text in modifyCode.
    EXPECT_EQ(dialog->editedLine().modifyCode, u"21"_s);
    const orders::editor::DraftLine line = dialog->editedLine();
    EXPECT_EQ(line.paramName, u"Размер: XL; Цвет: Красный; "_s);
    EXPECT_EQ(line.paramValueId, 11);
    EXPECT_EQ(line.modifyCode, u"21"_s);
    EXPECT_EQ(line.newPrice, money("101.2"));

    // Opened again on the stored line, the modifier list comes from its code.
    dialog->fillStoredLine(line);
    dialog->show();
    answerChooser(u"Цвет"_s, 1);
    click("BAddParam");
    EXPECT_EQ(params->toPlainText(), u"Размер: XL; Цвет: Синий; "_s);
    click("BClearParam");
    EXPECT_EQ(params->toPlainText(), QString());
    EXPECT_EQ(dialog->editedLine().paramValueId, 0);
    EXPECT_EQ(text("EPrice"), u"100,00"_s);
    EXPECT_EQ(text("ENewPrice"), u"80,00"_s);
    EXPECT_EQ(text("ETax"), u"1,50"_s);
    click("BOk");
    // Clearing also empties modifyCode in the saved line.
    EXPECT_EQ(dialog->editedLine().modifyCode, QString());
}

TEST_F(OrderEditGoodsTest, AStoredLineComesBackAsItWasWithThePartnerValueRecomputed)
{
    // A stored line whose fields all differ from the goods row, to show they come from the line
    // and are not reread; its partValue of 777 does not match the other fields.
    const orders::editor::DraftLine stored{.storeId = 1,
                                           .code = u"A-1-S"_s,
                                           .meas = u"пара"_s,
                                           .name = u"Куртка летняя"_s,
                                           .paramName = u"Цвет: Синий; "_s,
                                           .modifyCode = u"22"_s,
                                           .price = money("90"),
                                           .newPrice = money("85"),
                                           .tax = money("0.75"),
                                           .insideDisc = money("2"),
                                           .status = 1,
                                           .how = 2,
                                           .partProc = money("10"),
                                           .partValue = money("777"),
                                           .provPrice = money("40"),
                                           .providerId = 9,
                                           .providerName = u"Опт"_s};
    dialog->fillStoredLine(stored);
    dialog->show();
    // Only the stock comes from the goods row; every other field shows the stored line.
    EXPECT_EQ(text("EHowMax"), u"3"_s) << "the goods' stock";
    EXPECT_EQ(text("EDiscSuma"), u"5,00"_s);
    EXPECT_EQ(text("EPartValue"), u"4,00"_s) << "10 % of 90 less the 5 of discount";
    click("BOk");
    orders::editor::DraftLine expected = stored;
    expected.partValue = money("4");
    // Apart from the recomputed partner value, the line comes back field for field, compared with
    // DraftLine's equality.
    EXPECT_EQ(dialog->editedLine(), expected);

    // "Обновить" takes the goods' own supplier and price.
    click("BProvRefresh");
    // 60,00 and Склад are provider 8's converted price and name from the goods row set up in
    // SetUp.
    EXPECT_EQ(text("EProvPrice"), u"60,00"_s);
    EXPECT_EQ(text("EProviderName"), u"Склад"_s);
    EXPECT_EQ(dialog->editedLine().providerId, 8);
}

TEST_F(OrderEditGoodsTest, ModifierChoicesThatCannotBeReadAreKeptNotLost)
{
    // The code is filled while param_value exists and the table is dropped before showing, so
    // reading its values fails on show; the user gets one message and the code is returned
    // unchanged on OK.
    const orders::editor::DraftLine stored{.storeId = 1, .modifyCode = u"21I22"_s, .how = 1};
    dialog->fillStoredLine(stored);
    ASSERT_TRUE(exec(db, u"DROP TABLE param_value"_s));
    dialog->show();
    EXPECT_EQ(testsupport::responder().messages().size(), 1) << "the user is told";
    click("BOk");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->editedLine().modifyCode, u"21I22"_s);
}
