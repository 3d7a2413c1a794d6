// The list editor of design sets and placements (TFPlaceCode): each change
// rewrites its list file in order, codes keep their limits, and closing it
// from the main window reloads the section option lists, then the page.
#include "core/shopdb/ShopFolder.h"
#include "platform/Paths.h"
#include "platform/ui/MessageService.h"
#include "publishing/templates/PlaceLists.h"
#include "publishing/ui/PriceWindows.h"
#include "publishing/ui/templates/UnitPlaceCode.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/RecordingBinder.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/support/TestEnvironment.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each test gets a fresh shop folder prepared from the data directory, with the window shown on
// it.
class PlaceCodeTest : public dbtest::ShopDbTest
{
protected:
    void SetUp() override
    {
        folder = testsupport::freshDir(u"placecode"_s);
        core::prepareShopFolder(folder, platform::Paths::dataDir());
        window = std::make_unique<publishing::TFPlaceCode>(nullptr);
        window->setShopFolder(folder);
        window->show();
    }

    QString file(const QString &name) const
    {
        // A file that cannot be opened reads as an empty string, so a missing list compares as
        // empty.
        QFile f(QDir(folder).filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Typed key by key (the edit's limits apply); QTest types Latin letters
    // only, so a Russian caption is set as a paste would.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->clear();
        // Any character outside ASCII makes the whole text inserted at once rather than typed.
        bool latin = true;
        for (QChar ch : text)
            latin = latin && ch.unicode() < 128;
        if (latin)
            QTest::keyClicks(edit, text);
        else
            edit->insert(text);
    }

    QString folder;
    std::unique_ptr<publishing::TFPlaceCode> window;
};

// One half of the window ("Dir" or "Places"), its controls found by name.
struct Half
{
    // Control names are before + prefix + after. For example, "E" + "Places" + "Name" gives
    // EPlacesName, the list is LBPlaces, and item(3) is RGPlaces3.
    Half(QWidget *window, const std::string &prefix)
        : window(window), prefix(prefix), label(control<QLabel>("L")), list(control<QListWidget>("LB")),
          code(control<QLineEdit>("E", "Name")), caption(control<QLineEdit>("E", "Caption")),
          add(control<QPushButton>("B", "Add")), save(control<QPushButton>("B", "Save")),
          remove(control<QPushButton>("B", "Del"))
    {
    }
    // The half's radio item `index` (its list).
    QRadioButton *item(int index) const { return control<QRadioButton>("RG", std::to_string(index)); }

    QWidget *window;
    std::string prefix;
    QLabel *label;
    QListWidget *list;
    QLineEdit *code, *caption;
    QPushButton *add, *save, *remove;

private:
    template <class W> W *control(const std::string &before, const std::string &after = {}) const
    {
        return testsupport::child<W>(window, (before + prefix + after).c_str());
    }
};

TEST_F(PlaceCodeTest, EveryChangeRewritesTheListInOrder)
{
    const Half places(window.get(), "Places");
    // This item switches the half to the PlacesNews.txt list, which starts with three entries.
    places.item(3)->click(); // "Новостей"
    EXPECT_EQ(places.label->text(), u"Новостей "_s);
    const QString before = file(u"PlacesNews.txt"_s);
    ASSERT_EQ(places.list->count(), 3);

    type(places.code, u"bottom"_s);
    type(places.caption, u"Низ страницы"_s);
    QTest::mouseClick(places.add, Qt::LeftButton);
    // Add appends a code=caption line at the end of the file.
    EXPECT_EQ(file(u"PlacesNews.txt"_s), before + u"bottom=Низ страницы\n"_s);

    // Selecting a row fills the code edit. Save then rewrites that row in place, keeping left
    // first and right second.
    places.list->setCurrentRow(0);
    EXPECT_EQ(places.code->text(), u"left"_s);
    type(places.caption, u"Слева"_s);
    QTest::mouseClick(places.save, Qt::LeftButton);
    EXPECT_TRUE(file(u"PlacesNews.txt"_s).startsWith(u"left=Слева\nright="_s));

    places.list->setCurrentRow(1);
    // Deleting row 1 (right) leaves the other lines in their order.
    QTest::mouseClick(places.remove, Qt::LeftButton);
    EXPECT_EQ(file(u"PlacesNews.txt"_s),
              u"left=Слева\ncenter=Центр первой страницы\nbottom=Низ страницы\n"_s);
    // Nothing selected after a delete: empty edits, no saving or deleting.
    EXPECT_TRUE(places.code->text().isEmpty());
    EXPECT_TRUE(places.caption->text().isEmpty());
    EXPECT_FALSE(places.save->isEnabled());
    EXPECT_FALSE(places.remove->isEnabled());
    EXPECT_TRUE(places.add->isEnabled());
}

TEST_F(PlaceCodeTest, CodesKeepTheirLimitsAndNeverHoldEquals)
{
    // The Dir code edit keeps 20 characters and the Places code edit keeps 15, for example
    // "a_very_long_key". A typed "=" is dropped, so a code can never split its code=caption line.
    const std::tuple<const char *, QString, QString> cases[] = {
        {"Dir", u"a_very_long_folder_name_x"_s, u"a_very_long_folder_n"_s},
        {"Places", u"a_very_long_key_name"_s, u"a_very_long_key"_s},
        {"Places", u"left=right"_s, u"leftright"_s},
    };
    for (const auto &[prefix, typed, kept] : cases) {
        const Half half(window.get(), prefix);
        type(half.code, typed);
        EXPECT_EQ(half.code->text(), kept);
    }
}

// What the main window offers the subsystems, recording the reloads asked of it.
class ReloadRecordingBinder : public testsupport::RecordingBinder
{
public:
    // PlacesAdvert.txt is read at the moment of the call, which shows that the list was already
    // rewritten when the reload was asked for.
    void reloadSectionOptions() override
    {
        calls << u"options"_s;
        lastPlacesAdvert =
            publishing::templates::readPlaceList(QDir(shop.folder).filePath(u"PlacesAdvert.txt"_s));
    }
    void reloadSectionPage() override { calls << u"page"_s; }

    QStringList calls;
    QStringList lastPlacesAdvert;
};

TEST(PlaceCodeBinding, ClosingReloadsTheOptionListsAndThenTheSectionPage)
{
    ReloadRecordingBinder binder;
    binder.shop.folder = testsupport::freshDir(u"placecode-main"_s);
    core::prepareShopFolder(binder.shop.folder, platform::Paths::dataDir());
    // Three actions are expected to be registered, APlaceCode among them.
    publishing::bindPriceWindows(binder);
    EXPECT_EQ(binder.actions.size(), 3u);
    // The callback drives the dialog while it runs modally.
    testsupport::responder().onModal([&binder](QDialog *dialog) {
        auto *window = qobject_cast<publishing::TFPlaceCode *>(dialog);
        ASSERT_NE(window, nullptr);
        const Half places(window, "Places");
        // This item selects the list written to PlacesAdvert.txt, as the check on lastPlacesAdvert
        // confirms.
        places.item(1)->click(); // "Рекламных групп"
        places.code->setText(u"top"_s);
        places.caption->setText(u"Верх"_s);
        QTest::mouseClick(places.add, Qt::LeftButton);
        // Adding an entry asks for no reload; only closing the window does.
        EXPECT_TRUE(binder.calls.isEmpty());
        QTest::mouseClick(testsupport::child<QPushButton>(window, "BClose"), Qt::LeftButton);
    });
    // Runs the action, which shows the dialog modally and returns after BClose.
    binder.actions.at(u"APlaceCode"_s)();
    // The option lists are reloaded before the page.
    EXPECT_EQ(binder.calls, (QStringList{u"options"_s, u"page"_s}));
    ASSERT_FALSE(binder.lastPlacesAdvert.isEmpty());
    EXPECT_EQ(binder.lastPlacesAdvert.last(), u"top=Верх"_s);
}

} // namespace
