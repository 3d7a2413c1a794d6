// "Автовычисления" driven offscreen: what showing resets, which changes tick
// their boxes, the messages before a run, and a run that reaches the shop.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/ScriptedResponder.h"

#include "tests/catalog/descriptions/LayoutFixture.h"
#include "tests/support/FindChild.h"

#include "catalog/descriptions/DescrPage.h"
#include "catalog/ui/bulk/BindAutoCalc.h"
#include "catalog/ui/bulk/UnitAutoCalc.h"
#include "catalog/ui/descriptions/UnitAutoCalcDescriptions.h"
#include "core/widgets/UnitLogWindow.h"
#include "platform/ui/KeptWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using catalog::TFAutoCalc;
using namespace dbtest;
using testing::ElementsAre;
using testsupport::child;

namespace {

// Fixture over goods 1 to 3 coded X1 to X3, priced 10, 20 and 30, each with how 3 and status 0;
// one window is built per test and given the database.
class AutoCalcTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        testsupport::responder().reset();
        db = openNewShop();
        ASSERT_TRUE(exec(db, u"DELETE FROM store"_s));
        ASSERT_TRUE(exec(db,
                         u"INSERT INTO store (id, name, code, price, how, status) VALUES "
                         u"(1, 'a', 'X1', 10, 3, 0), (2, 'b', 'X2', 20, 3, 0), (3, 'c', 'X3', 30, 3, 0)"_s));
        window = std::make_unique<TFAutoCalc>();
        window->setShop({.database = db});
    }
    void TearDown() override
    {
        window.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }
    // The selection is set before each show, because showing resets the controls from it.
    void showWith(bool multiSelect, QList<qint64> ids = {}, qint64 section = 0)
    {
        window->setGoods({.multiSelect = multiSelect, .selectedIds = ids, .sectionId = section});
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Names are sorted, so ElementsAre does not depend on the order in which the boxes were
    // created.
    QStringList tickedBoxes() const
    {
        QStringList names;
        for (const QCheckBox *box : window->findChildren<QCheckBox *>())
            if (box->isChecked())
                names.append(box->objectName());
        names.sort();
        return names;
    }
    double price(qint64 id) { return scalar(db, u"SELECT price FROM store WHERE id = ?"_s, {id}).toDouble(); }

    QSqlDatabase db;
    std::unique_ptr<TFAutoCalc> window;
};

TEST_F(AutoCalcTest, ShowingResetsTheControlsAndOnlyTheUsersChangesTickBoxes)
{
    showWith(true, {1, 2});
    EXPECT_EQ(child<QButtonGroup>(window.get(), "RGArea")->checkedId(), 0);
    // The reset texts use a decimal comma.
    EXPECT_EQ(child<QLineEdit>(window.get(), "EPriceSet")->text(), u"0,00"_s);
    EXPECT_EQ(child<QLineEdit>(window.get(), "EProvPriceMult")->text(), u"1,00"_s);
    EXPECT_EQ(child<QLineEdit>(window.get(), "EHow")->text(), QString());
    EXPECT_EQ(child<QButtonGroup>(window.get(), "RGPrice")->checkedId(), 0);
    EXPECT_EQ(child<QButtonGroup>(window.get(), "RGStatus")->checkedId(), 0);
    EXPECT_TRUE(tickedBoxes().isEmpty());

    child<QLineEdit>(window.get(), "ETax")->setText(u"5"_s); // the program's own change ticks nothing
    EXPECT_TRUE(tickedBoxes().isEmpty());
    // keyClicks stands for the user's typing: EHow ticks CBHow, and EPriceMult ticks CBPrice and
    // moves RGPrice to button 1.
    QTest::keyClicks(child<QLineEdit>(window.get(), "EHow"), u"4"_s);
    QTest::keyClicks(child<QLineEdit>(window.get(), "EPriceMult"), u"1"_s);
    child<QCheckBox>(window.get(), "CBInXMLValue")->click();
    child<QComboBox>(window.get(), "CBLimitProviderID")->setCurrentIndex(-1);
    EXPECT_THAT(tickedBoxes(), ElementsAre(u"CBHow"_s, u"CBInXMLValue"_s, u"CBPrice"_s, u"CBXML"_s));
    EXPECT_EQ(child<QButtonGroup>(window.get(), "RGPrice")->checkedId(), 1);

    // Shown again: everything is back, and with one goods selected no scope is chosen.
    window->hide();
    // A single selection leaves no scope checked.
    showWith(false);
    EXPECT_TRUE(tickedBoxes().isEmpty());
    EXPECT_EQ(child<QLineEdit>(window.get(), "EHow")->text(), QString());
    EXPECT_EQ(child<QButtonGroup>(window.get(), "RGArea")->checkedId(), -1);
}

TEST_F(AutoCalcTest, ChoosingAbsentOffersToZeroTheQuantity)
{
    showWith(false);
    // Yes answers the zero-quantity question: EHow becomes 0, and both CBHow and CBStatus are
    // ticked.
    testsupport::responder().expectAnswer(platform::Answer::Yes);
    child<QButtonGroup>(window.get(), "RGStatus")->button(1)->click();
    EXPECT_THAT(testsupport::responder().messageTexts(),
                ElementsAre(u"Установить поле количество в ноль?"_s));
    EXPECT_EQ(child<QLineEdit>(window.get(), "EHow")->text(), u"0"_s);
    EXPECT_THAT(tickedBoxes(), ElementsAre(u"CBHow"_s, u"CBStatus"_s));

    child<QButtonGroup>(window.get(), "RGStatus")->button(3)->click(); // "Под заказ" asks nothing
    EXPECT_EQ(testsupport::responder().messages().size(), 1);
}

TEST_F(AutoCalcTest, MissingScopeAndBadFieldsKeepTheDialogOpenWithTheirMessage)
{
    showWith(false, {1});
    // No scope is checked yet, which gives the first message.
    child<QPushButton>(window.get(), "BOk")->click();
    child<QButtonGroup>(window.get(), "RGArea")
        ->button(1)
        ->click(); // a section branch, but no section is selected
    child<QPushButton>(window.get(), "BOk")->click();
    // Two bad fields produce only one field message, and it is shown as an Error.
    child<QButtonGroup>(window.get(), "RGArea")->button(2)->click();
    child<QLineEdit>(window.get(), "EDiscPrice")->setText(u"1x"_s);
    child<QLineEdit>(window.get(), "EPriceSet")->setText(u"2y"_s);
    child<QPushButton>(window.get(), "BOk")->click();
    EXPECT_THAT(testsupport::responder().messageTexts(),
                ElementsAre(u"Необходимо указать к каким товарам надо применить вычисления!"_s,
                            u"Необходимо указать к каким товарам надо применить вычисления!"_s,
                            u"Неправильное значение в поле \"Объявить распродажу\""_s));
    EXPECT_EQ(testsupport::responder().messages().last().kind, platform::MessageKind::Error);
    EXPECT_EQ(testsupport::responder().messages().last().caption, u"Автовычисления"_s);
    EXPECT_TRUE(window->isVisible());
    // Nothing ran: goods 1 keeps price 10.
    EXPECT_EQ(price(1), 10.0);
}

TEST_F(AutoCalcTest, EnterInAMemoRunsOverTheSelectedGoodsAndAsksAboutAClash)
{
    // Goods 2 comes first and would take X3, which goods 3 holds; after the Ok answer it keeps X2
    // and numbering moves on, so goods 1 gets X4.
    showWith(true, {2, 1});
    child<QLineEdit>(window.get(), "EPriceSet")->clear();
    QTest::keyClicks(child<QLineEdit>(window.get(), "EPriceSet"), u"5,5"_s);
    QTest::keyClicks(child<QLineEdit>(window.get(), "ECodePrefix"), u"X"_s);
    QTest::keyClicks(child<QLineEdit>(window.get(), "ECodeStart"),
                     u"3"_s); // goods 2 would take X3, held by goods 3
    child<QTabWidget>(window.get(), "PageControl")->setCurrentIndex(2);
    child<QPlainTextEdit>(window.get(), "MSEODescr")->setFocus();
    QTest::keyClicks(child<QPlainTextEdit>(window.get(), "MSEODescr"), u"text"_s);
    testsupport::responder().expectAnswer(platform::Answer::Ok);
    // Return in the memo both adds a line break to the text, stored as \r\n, and accepts the
    // dialog.
    QTest::keyClick(child<QPlainTextEdit>(window.get(), "MSEODescr"), Qt::Key_Return);

    EXPECT_THAT(testsupport::responder().messageTexts(),
                ElementsAre(u"Товар с артикулом \"X3\" уже существует!"_s));
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_THAT(
        column(db, u"SELECT code || ' ' || price || ' ' || coalesce(seo_descr, '') FROM store ORDER BY id"_s),
        ElementsAre(u"X4 5.5 text\r\n"_s, u"X2 5.5 text\r\n"_s, u"X3 30.0 "_s));
}

TEST_F(AutoCalcTest, SelectedWithNoRowsChangesNothingAndCloses)
{
    // An empty multi-selection runs over no goods: no message, the dialog is accepted, and prices
    // stay the same.
    showWith(true, {});
    QTest::keyClicks(child<QLineEdit>(window.get(), "EPriceSet"), u"9"_s);
    child<QPushButton>(window.get(), "BOk")->click();
    EXPECT_TRUE(testsupport::responder().messages().isEmpty());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(price(1), 10.0);
}

// The dialog the main window runs carries the description options on its page
// "Оформление": they run with the goods, and the goods they could not change
// are listed in the operation log afterwards.
TEST_F(AutoCalcTest, TheDescriptionOptionsRunWithTheGoodsAndTheirFailuresAreLogged)
{
    // A temporary shop with two layouts; Broken is written with the false argument to writeLayout.
    QTemporaryDir shop;
    ASSERT_TRUE(QDir(shop.path()).mkpath(u"Files"_s));
    descrtest::writeLayout(shop.path() + u"/Templates/Template1"_s, u"М1"_s);
    descrtest::writeLayout(shop.path() + u"/Templates/Broken"_s, u"Б"_s, false);
    // Goods 1 has an appendix titled old; goods 2's appendix names the Broken template.
    ASSERT_TRUE(exec(db, u"INSERT INTO store_apendix (id, xml_data) VALUES "
                         u"(1, '<Appendix title=\"old\"><Images/><Description>d</Description></Appendix>'), "
                         u"(2, '<Appendix title=\"old\" template_type=\"5\" template=\"Broken\"/>')"_s));

    QStringList templates, logged;
    // The first modal is the auto-calc dialog, which lists its templates and ticks CBNameCopy; the
    // second is the log window, whose text is kept.
    testsupport::responder().onModal([&](QDialog *dialog) {
        auto *panel = dialog->findChild<catalog::AutoCalcDescriptions *>();
        ASSERT_TRUE(panel);
        for (int i = 0; i < child<QComboBox>(panel, "CBTemplate")->count(); ++i)
            templates.append(child<QComboBox>(panel, "CBTemplate")->itemText(i));
        child<QCheckBox>(panel, "CBNameCopy")->click();
        dialog->findChild<QPushButton *>(u"BOk"_s)->click();
    });
    testsupport::responder().onModal([&](QDialog *dialog) {
        logged = qobject_cast<core::TFLogWindow *>(dialog)->text().split(u'\n');
        dialog->reject();
    });
    QWidget owner;
    platform::KeptWindows kept(&owner);
    // The goods are a multi-selection of ids 1 to 3 with section 0.
    ASSERT_TRUE(catalog::runAutoCalc(kept, core::OpenShop{.folder = shop.path(), .database = db},
                                     {true, {1, 2, 3}, 0}));

    EXPECT_THAT(templates, ElementsAre(u"Broken"_s, u"Template1"_s)) << "the open shop's layouts";
    // CBNameCopy copied goods 1's name "a" into the title.
    EXPECT_THAT(scalar(db, u"SELECT xml_data FROM store_apendix WHERE id = 1"_s).toString().toStdString(),
                testing::HasSubstr("title=\"a\""));
    QFile page(catalog::descriptions::pagePath(shop.path(), 1));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_THAT(page.readAll().toStdString(), testing::HasSubstr("<title>М1 a</title>"));
    EXPECT_FALSE(QFile::exists(catalog::descriptions::pagePath(shop.path(), 2)));
    ASSERT_EQ(logged.size(), 1);
    // Only goods 2 is logged, with its id first.
    EXPECT_TRUE(logged[0].startsWith(u"2: "_s)) << logged[0].toStdString();
    EXPECT_TRUE(testsupport::responder().scriptUsed());
}

} // namespace
