// The shop options driven through the dialog, against a real shop database.
#include "core/shell/ui/UnitOptions.h"
#include "core/shopdb/ShopOptions.h"
#include "platform/ui/KeptWindow.h"
#include "tests/core/maintenance/MaintenanceFixture.h"
#include "tests/core/shell/OptionRows.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using testsupport::child;
using testsupport::responder;

namespace {

// Each test gets a fresh TestShop and an OpenShop describing it, with a base currency of "грн".
// Every show() builds a new dialog, so values stored between calls are loaded afresh.
class OptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        open.folder = shop.shopDir();
        open.database = shop.db();
        open.baseCurrencyName = u"грн"_s;
    }
    // The picture maker the next dialog is made with (none: the buttons are off).
    core::PictureEditor pictureEditor;
    // The program's kept windows the dialog opens its section picker from.
    platform::KeptWindows kept{nullptr};

    // A new dialog, shown (which loads the options).
    std::unique_ptr<core::TFOptions> show()
    {
        // The dialog has no parent and uses the fixture's kept windows and picture editor, so a
        // test must set pictureEditor before calling show().
        auto dialog = std::make_unique<core::TFOptions>(nullptr, kept, pictureEditor);
        // setShop must come before show(), because showing is what loads the options from this
        // shop.
        dialog->setShop(open);
        dialog->show();
        return dialog;
    }

    QString stored(const QString &key) const { return optionrows::option(shop, key); }
    void store(const QString &key, const QString &value) const { optionrows::setOption(shop, key, value); }
    // control(key) is the widget bound to option key; qobject_cast gives null if that widget is of
    // another class.
    template <class W> static W *control(core::TFOptions &dialog, const QString &key)
    {
        return qobject_cast<W *>(dialog.control(key));
    }

    maintenancetest::TestShop shop;
    core::OpenShop open;
};

} // namespace

TEST_F(OptionsTest, AFreshShopShowsItsDefaultsAndAnUnchangedSaveOnlyNormalisesTheSum)
{
    // Snapshot of every stored option, taken before the dialog touches anything.
    const QStringList before = optionrows::options(shop);
    auto dialog = show();
    EXPECT_EQ(control<QLineEdit>(*dialog, u"order_code_templ"_s)->text(), u"KORVEX-{NUM}/SHOP"_s);
    EXPECT_EQ(control<QSpinBox>(*dialog, u"cron_archiv_order"_s)->value(), 365);
    EXPECT_EQ(control<QSpinBox>(*dialog, u"goods_comp_name_lim"_s)->value(), 50);
    // The minimum sum is shown with a comma and two decimals, even though a fresh shop stores it
    // as "0,00".
    EXPECT_EQ(child<QLineEdit>(dialog.get(), "EMinSum")->text(), u"0,00"_s);
    EXPECT_TRUE(child<QCheckBox>(dialog.get(), "CBPrecision")->isChecked());

    QTest::mouseClick(child<QPushButton>(dialog.get(), "BSave"), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    QStringList expected = before;
    // For example, "0,00" shown and saved unchanged comes back as "0", while every other row stays
    // byte for byte the same.
    expected.replaceInStrings(u"order_min_sum|0,00"_s, u"order_min_sum|0"_s);
    EXPECT_EQ(optionrows::options(shop), expected);
    EXPECT_TRUE(responder().messages().isEmpty()) << qPrintable(responder().describe());
}

TEST_F(OptionsTest, StoredTextsAreShownAndSavedInTheirOwnForms)
{
    // Each case stores a text, opens the dialog, saves it unchanged and expects the saved text.
    // Only an exact "True" reads as checked, so "true" is saved as "False"; "3" comes back as "2";
    // a non-number such as "много" falls to 365; and 500 is capped at 100.
    const struct
    {
        const char16_t *key;
        const char16_t *stored;
        const char16_t *saved;
    } cases[] = {
        {u"main_no_spam", u"True", u"True"},
        {u"main_no_spam", u"true", u"False"},
        {u"main_prec", u"3", u"2"},
        {u"main_prec", u"0", u"0"},
        {u"order_min_sum", u"12,50", u"12,5"},
        {u"order_min_sum", u"12.5", u"12,5"},
        {u"cron_buyer", u"много", u"365"},
        {u"main_sec_level", u"500", u"100"},
    };
    for (const auto &c : cases) {
        const QString key = QString::fromUtf16(c.key);
        // Labels any failure with the key and the stored text of the case being run.
        SCOPED_TRACE(qPrintable(key + u" = "_s + QString::fromUtf16(c.stored)));
        store(key, QString::fromUtf16(c.stored));
        // A new dialog for each case, so it reads the value just stored; the previous dialog is
        // destroyed at the end of the iteration.
        auto dialog = show();
        QTest::mouseClick(child<QPushButton>(dialog.get(), "BSave"), Qt::LeftButton);
        EXPECT_EQ(stored(key), QString::fromUtf16(c.saved));
    }
}

TEST_F(OptionsTest, ATypedSumIsReadInRussianOrWithAPointAndABadOneWritesNothing)
{
    const struct
    {
        const char16_t *typed;
        const char16_t *saved; // empty: refused
    } cases[] = {{u"12,50", u"12,5"}, {u"12.5", u"12,5"}, {u"0", u"0"}, {u"12x", u""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(QString::fromUtf16(c.typed)));
        // Clears the previous case's messages, so that the message check sees only this one.
        responder().reset();
        // Both rows are reset on every pass, because an accepted case overwrites them.
        store(u"order_min_sum"_s, u"7"_s);
        store(u"main_base_curr"_s, u"грн"_s);
        auto dialog = show();
        // The currency is edited as well, to show that a refused sum keeps every other field from
        // being written.
        child<QLineEdit>(dialog.get(), "EBaseCurr")->setText(u"руб"_s);
        child<QLineEdit>(dialog.get(), "EMinSum")->setText(QString::fromUtf16(c.typed));
        QTest::mouseClick(child<QPushButton>(dialog.get(), "BSave"), Qt::LeftButton);
        const QString saved = QString::fromUtf16(c.saved);
        if (saved.isEmpty()) {
            // A refused save keeps the dialog open and shows exactly one message, naming the
            // field.
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(responder().messageTexts(),
                      QStringList{u"Неправильное значение в поле \"Минимальная сумма заказа\""_s});
            EXPECT_EQ(stored(u"order_min_sum"_s), u"7"_s);
            EXPECT_EQ(stored(u"main_base_curr"_s), u"грн"_s);
            // The open shop's currency is not changed either.
            EXPECT_EQ(dialog->shop().baseCurrencyName, u"грн"_s);
        } else {
            EXPECT_EQ(stored(u"order_min_sum"_s), saved);
            EXPECT_EQ(stored(u"main_base_curr"_s), u"руб"_s);
            EXPECT_EQ(dialog->shop().baseCurrencyName, u"руб"_s) << "handed on to the open shop";
        }
    }
}

TEST_F(OptionsTest, ASearchSectionThatDoesNotExistIsShownAsNoneAndKept)
{
    // Neither id has a topic row.
    for (const QString &id : {u"999"_s, u"12345"_s}) {
        store(u"dir_find_page_id"_s, id);
        auto dialog = show();
        EXPECT_EQ(child<QLineEdit>(dialog.get(), "EFindPageName")->text(), u"Раздел не выбран!"_s);
        QTest::mouseClick(child<QPushButton>(dialog.get(), "BSave"), Qt::LeftButton);
        // An unknown id is written back as it was rather than cleared.
        EXPECT_EQ(stored(u"dir_find_page_id"_s), id);
    }
    // An existing section is shown by name.
    const qint64 section = optionrows::firstSectionId(shop);
    const QString name = optionrows::sectionName(shop, section);
    store(u"dir_find_page_id"_s, QString::number(section));
    // The temporary dialog from show() lives until the end of the full expression, so the child
    // pointer stays valid for text().
    EXPECT_EQ(child<QLineEdit>(show().get(), "EFindPageName")->text(), name);
}

TEST_F(OptionsTest, AKeyWithoutARowShowsItsDefaultAndIsAddedOnSave)
{
    // Without the row there would be nothing to show the fallback for, so the test stops here if
    // the delete fails.
    ASSERT_TRUE(optionrows::removeOption(shop, u"goods_sec_col"_s));
    auto dialog = show();
    // With no row, the widget shows the default of 2.
    EXPECT_EQ(control<QSpinBox>(*dialog, u"goods_sec_col"_s)->value(), 2);
    control<QSpinBox>(*dialog, u"goods_sec_col"_s)->setValue(4);
    QTest::mouseClick(child<QPushButton>(dialog.get(), "BSave"), Qt::LeftButton);
    // Saving inserts the missing row; setOption's UPDATE alone could not have added it.
    EXPECT_EQ(stored(u"goods_sec_col"_s), u"4"_s);
}

TEST_F(OptionsTest, CancelKeepsAnEditedDefaultPictureButNoEditedKey)
{
    QStringList calls;
    // Records each call as "table id code" and writes a red 200×100 JPEG to Files/<code>.jpg,
    // returning whether the save succeeded.
    pictureEditor = ([&](QWidget *, const QString &table, int id, const QString &code) {
        calls.append(u"%1 %2 %3"_s.arg(table).arg(id).arg(code));
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::red);
        return picture.save(shop.shopDir() + u"/Files/"_s + code + u".jpg"_s);
    });
    auto dialog = show();
    // No default picture exists yet, so its preview is hidden.
    EXPECT_TRUE(child<QLabel>(dialog.get(), "IPicture0")->isHidden());
    child<QLineEdit>(dialog.get(), "EBaseCurr")->setText(u"руб"_s);
    QTest::mouseClick(child<QPushButton>(dialog.get(), "BPicture0"), Qt::LeftButton);
    // The default picture is edited as table "store", id 0, code "store_default".
    EXPECT_EQ(calls, QStringList{u"store 0 store_default"_s});
    EXPECT_FALSE(child<QLabel>(dialog.get(), "IPicture0")->isHidden());
    // The 200×100 picture is shown in a 129×129 preview.
    EXPECT_EQ(child<QLabel>(dialog.get(), "IPicture0")->size(), QSize(129, 129));
    // Cancel rejects the dialog: the picture file the editor wrote stays on disk, but the edited
    // currency is not stored.
    QTest::mouseClick(child<QPushButton>(dialog.get(), "BCancel"), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(shop.fileExists(u"Files/store_default.jpg"_s));
    EXPECT_EQ(stored(u"main_base_curr"_s), u"грн"_s);
}

// A 1366 × 768 screen less its task bar: the window and its buttons fit it.
TEST_F(OptionsTest, TheWindowFitsASmallScreen)
{
    auto dialog = show();
    // The larger of the size hint and the minimum size is the smallest size the layout accepts.
    const QSize smallest = dialog->minimumSizeHint().expandedTo(dialog->minimumSize());
    // 700 and 1300 leave room for a task bar and frame on a 1366 × 768 screen.
    EXPECT_LE(smallest.height(), 700);
    EXPECT_LE(smallest.width(), 1300);
    dialog->resize(smallest);
    // Lets the layout apply the resize before button geometry is read.
    QCoreApplication::processEvents();
    EXPECT_LE(child<QPushButton>(dialog.get(), "BSave")->geometry().bottom(), dialog->height());
    EXPECT_TRUE(child<QPushButton>(dialog.get(), "BSave")->isVisible());
}
