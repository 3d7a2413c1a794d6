// The section page "Выборка по характеристикам" driven offscreen over a small shop.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/ui/sections/BindSectionPages.h"
#include "catalog/ui/sections/UnitTopicFilter.h"
#include "core/shopdb/OpenShop.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using namespace dbtest;
using catalog::TFTopicFilter;
using testsupport::child;
using testsupport::responder;

namespace {

// Each test gets a new shop with a characteristics tree (folder 1 holding 2 and 3, and 4 at the
// top), an extra topic 20 placed right after section 2, and two select-direction lines; the page
// is built on that shop and shown.
class TopicFilterPageTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        responder().reset();
        shop.folder = newShop();
        db = open(shop.folder);
        shop.database = db;
        // A folder (1) with two characteristics (2, 3), a characteristic at the top (4).
        const std::array<std::array<int, 4>, 4> info = {
            {{1, 0, 0, 1}, {2, 1, 1, 0}, {3, 2, 1, 0}, {4, 3, 0, 0}}};
        // Each entry is id, absindex, tlevel, isfolder; 2 and 3 sit at level 1 right after folder
        // 1, and 4 goes back to level 0.
        for (const auto &[id, abs, level, folder] : info)
            ASSERT_TRUE(exec(db,
                             u"INSERT INTO info (id, name, absindex, tlevel, isfolder) VALUES (?,?,?,?,?)"_s,
                             {id, u"Х%1"_s.arg(id), abs, level, folder}));
        // A text page (20) below the goods section 2 "Раздел 1".
        ASSERT_TRUE(exec(db, u"UPDATE topic SET absindex = absindex + 1 WHERE absindex >= 2"_s));
        // The UPDATE before it moved every topic at absindex 2 or later down one, so this row
        // takes absindex 2 without a clash; with tlevel 2 the area test counts it in section 2's
        // branch.
        ASSERT_TRUE(exec(db, u"INSERT INTO topic (id, name, tindex, tlevel, absindex, istype, active) "
                             u"VALUES (20, 'Статья', 2, 2, 2, 1, 1)"_s));
        // Lines are key=caption; choosing index 1 in CBSelectDir stores the key Wide in
        // topic.select_dir_name, not the caption.
        options.dirSelect = {u"sel=Выборка"_s, u"Wide=Широкая"_s};
        page = std::make_unique<TFTopicFilter>(shop, options);
        page->resize(700, 400);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override
    {
        page.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // Walks every item depth-first and returns the first whose column 0 UserRole holds id, or
    // nullptr, which the manager test uses to see that a deleted characteristic is gone.
    QTreeWidgetItem *node(QTreeWidget *tree, qint64 id) const
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toLongLong() == id)
                return *it;
        return nullptr;
    }
    void selectCharacteristic(qint64 id)
    {
        child<QTreeWidget>(page.get(), "TVTopicFilter")
            ->setCurrentItem(node(child<QTreeWidget>(page.get(), "TVTopicFilter"), id));
    }
    void selectArea(qint64 id)
    {
        child<QTreeWidget>(page.get(), "TVTopicFilterArea")
            ->setCurrentItem(node(child<QTreeWidget>(page.get(), "TVTopicFilterArea"), id));
    }
    int characteristicPicture(qint64 id) const
    {
        return TFTopicFilter::pictureOf(node(child<QTreeWidget>(page.get(), "TVTopicFilter"), id));
    }
    int areaPicture(qint64 id) const
    {
        return TFTopicFilter::pictureOf(node(child<QTreeWidget>(page.get(), "TVTopicFilterArea"), id));
    }
    // Gives {values_col, list_type} for one characteristic in one section, with a null list_type
    // read as 0, or an empty list when the section does not offer it; list_type is read again by
    // its own scalar query, and only the first value of the column result is used.
    QVariantList filterRow(qint64 topicId, qint64 infoId) const
    {
        const QVariantList row = column(
            db,
            u"SELECT values_col, COALESCE(list_type, 0) FROM topic_filter WHERE topic_id=? AND info_id=?"_s,
            {topicId, infoId});
        if (row.isEmpty())
            return {};
        const QVariant listType =
            scalar(db, u"SELECT COALESCE(list_type, 0) FROM topic_filter WHERE topic_id=? AND info_id=?"_s,
                   {topicId, infoId});
        return {row.at(0).toInt(), listType.toInt()};
    }
    QVariantList areaIds(qint64 topicId) const
    {
        return column(
            db, u"SELECT area_topic_id FROM topic_filter_area WHERE topic_id=? ORDER BY area_topic_id"_s,
            {topicId});
    }
    struct Controls
    {
        bool set, unset, listType, valuesCol;
        friend bool operator==(const Controls &, const Controls &) = default;
    };
    Controls controls() const
    {
        return {child<QAction>(page.get(), "ATopicFilterSet")->isEnabled(),
                child<QAction>(page.get(), "ATopicFilterUnset")->isEnabled(),
                child<QComboBox>(page.get(), "CBListType")->isEnabled(),
                child<QSpinBox>(page.get(), "SEValuesCol")->isEnabled()};
    }

    core::OpenShop shop;
    catalog::SectionOptions options;
    QSqlDatabase db;
    std::unique_ptr<TFTopicFilter> page;
};

TEST_F(TopicFilterPageTest, OfferingAndTheViewOfACharacteristic)
{
    page->loadSection(2);
    EXPECT_EQ(characteristicPicture(1), 0);
    EXPECT_EQ(characteristicPicture(2), 2);
    EXPECT_FALSE(node(child<QTreeWidget>(page.get(), "TVTopicFilter"), 1)->isExpanded());
    EXPECT_EQ(controls(), (Controls{false, false, false, false})); // the folder is shown first

    selectCharacteristic(2);
    // Characteristic 2 is not offered yet, so only set is on.
    EXPECT_EQ(controls(), (Controls{true, false, false, false}));
    child<QAction>(page.get(), "ATopicFilterSet")->trigger();
    // Set creates the row {1, 0} and turns the picture from 2 to 3; the column count is enabled
    // because the list type is 0.
    EXPECT_EQ(filterRow(2, 2), (QVariantList{1, 0}));
    EXPECT_EQ(characteristicPicture(2), 3);
    EXPECT_EQ(controls(), (Controls{false, true, true, true}));

    // The view and column count go to the row when another characteristic is selected.
    child<QComboBox>(page.get(), "CBListType")->setCurrentIndex(1);
    child<QSpinBox>(page.get(), "SEValuesCol")->setValue(4);
    selectCharacteristic(4);
    // Selecting 4 writes the boxes' values into section 2's row for characteristic 2: count 4,
    // list type 1.
    EXPECT_EQ(filterRow(2, 2), (QVariantList{4, 1}));

    // A newly offered one takes one column and the table, not the boxes' last values.
    child<QAction>(page.get(), "ATopicFilterSet")->trigger();
    EXPECT_EQ(filterRow(2, 4), (QVariantList{1, 0}));

    // The column count is offered for the stored view "Таблица значений" only.
    selectCharacteristic(2);
    // The boxes are loaded back from the row; with list type 1 the spin box shows 4 but stays
    // disabled.
    EXPECT_EQ(child<QComboBox>(page.get(), "CBListType")->currentIndex(), 1);
    EXPECT_EQ(child<QSpinBox>(page.get(), "SEValuesCol")->value(), 4);
    EXPECT_EQ(controls(), (Controls{false, true, true, false}));

    // Leaving the page stores the shown characteristic too.
    child<QComboBox>(page.get(), "CBListType")->setCurrentIndex(2);
    // saveSection writes the boxes of the characteristic shown, so the row becomes {4, 2} without
    // selecting another one.
    page->saveSection(2);
    EXPECT_EQ(filterRow(2, 2), (QVariantList{4, 2}));

    child<QAction>(page.get(), "ATopicFilterUnset")->trigger();
    EXPECT_TRUE(filterRow(2, 2).isEmpty());
    EXPECT_EQ(characteristicPicture(2), 2);
    // Unset deletes the row and puts the picture and controls back as they were before set.
    EXPECT_EQ(controls(), (Controls{true, false, false, false}));

    // Another section has its own block; back on this one the offered ones show.
    page->loadSection(3);
    // Section 3 has no row for characteristic 4, so there it shows as not offered.
    EXPECT_EQ(characteristicPicture(4), 2);
    page->loadSection(2);
    // Back on section 2, characteristic 4 is still offered and 2, unset above, is not.
    EXPECT_EQ(characteristicPicture(4), 3);
    EXPECT_EQ(characteristicPicture(2), 2);
}

TEST_F(TopicFilterPageTest, BlockSettingsAreSavedForTheLoadedSection)
{
    page->loadSection(2);
    child<QLineEdit>(page.get(), "ESelectName")->setText(u"Подбор"_s);
    child<QComboBox>(page.get(), "CBSelectDir")->setCurrentIndex(1);
    child<QRadioButton>(page.get(), "RBAfter")->setChecked(true);
    page->saveSection(3); // the edits belong to section 2, whatever is selected now
    page->loadSection(3);
    EXPECT_EQ(child<QLineEdit>(page.get(), "ESelectName")->text(), QString());
    page->loadSection(2);
    // Reloading 3 gave an empty name and reloading 2 gives back all three edits, so they were
    // stored for section 2.
    EXPECT_EQ(child<QLineEdit>(page.get(), "ESelectName")->text(), u"Подбор"_s);
    EXPECT_EQ(child<QComboBox>(page.get(), "CBSelectDir")->currentIndex(), 1);
    EXPECT_TRUE(child<QRadioButton>(page.get(), "RBAfter")->isChecked());
    EXPECT_EQ(scalar(db, u"SELECT select_dir_name FROM topic WHERE id=2"_s).toString(), u"Wide"_s);
}

TEST_F(TopicFilterPageTest, TheCharacteristicsManagerRunsBetweenASaveAndARefresh)
{
    // Section 2 already offers characteristic 3 with one column and no list type.
    ASSERT_TRUE(exec(db, u"INSERT INTO topic_filter (topic_id, info_id, values_col) VALUES (2, 3, 1)"_s));
    page->loadSection(2);
    selectCharacteristic(3);
    child<QSpinBox>(page.get(), "SEValuesCol")->setValue(5);
    child<QLineEdit>(page.get(), "ESelectName")->setText(u"Подбор"_s);
    catalog::TopicPages pages;
    pages.filter = page.get();
    bool ran = false;
    // The wrapper saves the visible page, runs the callback and then refreshes: inside the
    // callback the row already holds the unsaved count 5, and the characteristic deleted there is
    // gone from the tree afterwards.
    catalog::runAroundCharacteristicsManager(pages, [&] {
        ran = true;
        EXPECT_EQ(filterRow(2, 3), (QVariantList{5, 0})); // stored before the manager opens
        ASSERT_TRUE(exec(db, u"DELETE FROM info WHERE id = 2"_s));
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(node(child<QTreeWidget>(page.get(), "TVTopicFilter"), 2),
              nullptr); // the tree shows what the manager left
    // The block name survives the refresh because it was stored for the section before the manager
    // ran.
    EXPECT_EQ(child<QLineEdit>(page.get(), "ESelectName")->text(), u"Подбор"_s);

    // A hidden page is neither saved nor refreshed.
    page->hide();
    child<QLineEdit>(page.get(), "ESelectName")->setText(u"Другой"_s);
    catalog::runAroundCharacteristicsManager(pages, [] {});
    // select_name still holds Подбор from the first run, so the edit on the hidden page was not
    // written.
    EXPECT_EQ(scalar(db, u"SELECT select_name FROM topic WHERE id=2"_s).toString(), u"Подбор"_s);
}

TEST_F(TopicFilterPageTest, ATextPageJoinsTheAreaThroughItsParentsBranch)
{
    page->loadSection(3);
    selectArea(20);
    // Text page 20 is not in the area and cannot be added to it alone.
    EXPECT_EQ(areaPicture(20), 2);
    EXPECT_FALSE(child<QAction>(page.get(), "ATopicFilterAreaSet")->isEnabled()); // not by itself

    selectArea(2);
    responder().expectAnswer(platform::Answer::No);
    child<QAction>(page.get(), "ATopicFilterAreaSet")->trigger();
    // Setting area 2 asks whether subsections follow; answering No adds only area 2.
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Применить так же и для подразделов?"_s});
    EXPECT_EQ(areaIds(3), QVariantList{2});
    EXPECT_EQ(areaPicture(2), 1);
    child<QAction>(page.get(), "ATopicFilterAreaUnset")->trigger(); // No again (the default answer)
    EXPECT_TRUE(areaIds(3).isEmpty());

    responder().expectAnswer(platform::Answer::Yes);
    child<QAction>(page.get(), "ATopicFilterAreaSet")->trigger();
    // Yes adds area 2 together with its branch, which here is text page 20.
    EXPECT_EQ(areaIds(3), (QVariantList{2, 20}));
    EXPECT_EQ(areaPicture(20), 1);
    // Section 3, the loaded one, lies outside 2's branch and stays out.
    EXPECT_EQ(areaPicture(3), 0); // outside the branch

    // Taken out again, the text page shows its kind and cannot be set by itself.
    selectArea(20);
    child<QAction>(page.get(), "ATopicFilterAreaUnset")->trigger();
    // Unsetting 20 removes only its own row; area 2 stays.
    EXPECT_EQ(areaIds(3), QVariantList{2});
    EXPECT_EQ(areaPicture(20), 2);
    EXPECT_FALSE(child<QAction>(page.get(), "ATopicFilterAreaSet")->isEnabled());

    page->loadSection(3);
    // After a reload, area 2 is read back as included and node 1 comes up expanded.
    EXPECT_EQ(areaPicture(2), 1);
    EXPECT_TRUE(node(child<QTreeWidget>(page.get(), "TVTopicFilterArea"), 1)->isExpanded());
}

} // namespace
