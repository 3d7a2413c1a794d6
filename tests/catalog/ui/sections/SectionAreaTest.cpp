// The section area driven offscreen: the tree actions on a small shop, the
// pages saved and loaded as the selection and the tabs change, the settings
// page and the option lists.
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/RecordingBinder.h"
#include "tests/support/ScriptedResponder.h"

#include "catalog/sections/SectionSettings.h"
#include "catalog/ui/goods/UnitGoodsPage.h"
#include "catalog/ui/sections/SectionArea.h"
#include "catalog/ui/sections/SectionPageWidget.h"
#include "catalog/ui/sections/UnitTopicConf.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/SectionTreeView.h"
#include "platform/Failure.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/KeptWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTreeWidget>

#include <gmock/gmock.h>

#include <map>
#include <random>

using namespace Qt::StringLiterals;
using namespace dbtest;
using catalog::SectionPage;
using platform::Answer;
using platform::MessageKind;
using testsupport::child;
using testsupport::responder;

namespace {

// A page that records what the area asks of it; `refuseSave` makes its save
// fail as a page that cannot write does.
class RecordingPage : public catalog::SectionPageWidget
{
public:
    // Records each load in call order instead of filling any widgets.
    void loadSection(qint64 id) override { loads.append(id); }
    // With refuseSave set, the save throws before recording, so saves lists only the saves that
    // succeeded.
    void saveSection(qint64 id) override
    {
        if (refuseSave)
            throw platform::Failure(u"Не удалось сохранить"_s);
        saves.append(id);
    }
    QList<qint64> loads, saves;
    bool refuseSave = false;
};

// Writes the text as UTF-8 over any earlier content; the file is closed when it goes out of scope,
// before the area reads it.
void writeList(const QString &path, const QString &text)
{
    QFile file(path);
    // A failed open only leaves this void helper; the test goes on and fails later on the list it
    // expected.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// Each test gets six sections, four option lists in the shop folder, and an area with a settings
// page and a recording text page installed, its tree already built.
class SectionAreaTest : public ShopDbTest
{
protected:
    void SetUp() override
    {
        responder().reset();
        shop.folder = newShop();
        db = open(shop.folder);
        shop.database = db;
        // Only the rows below remain, so ids and positions are known.
        ASSERT_TRUE(exec(db, u"DELETE FROM topic"_s));
        // A (goods) > A1 (goods) > A11 (text); B (text); L (link); F (front page).
        struct Row
        {
            // The fields map to columns: parent to tindex, level to tlevel, position to absindex
            // and kind to istype.
            int id;
            const char16_t *name;
            int parent, level, position, kind;
        };
        // Positions 0 to 5 follow the array order, as expectViewMatchesTable requires.
        const Row rows[] = {{1, u"A", 0, 0, 0, 0}, {2, u"A1", 1, 1, 1, 0}, {3, u"A11", 2, 2, 2, 1},
                            {4, u"B", 0, 0, 3, 1}, {5, u"L", 0, 0, 4, 2},  {6, u"F", 0, 0, 5, 3}};
        for (const Row &r : rows) {
            const QString name = QString::fromUtf16(r.name);
            const QString title = u"Заголовок "_s + name;
            // Every section starts active with template main.htm, goods template dir and
            // in_cat_left 1, so the cascades and the list matching below start from known values.
            ASSERT_TRUE(exec(db,
                             u"INSERT INTO topic (id, name, tindex, tlevel, absindex, istype, active, title, "
                             u"template_name, templates_goods, in_cat_left) VALUES (?, ?, ?, ?, ?, ?, 1, ?, "
                             u"'main.htm', 'dir', 1)"_s,
                             {r.id, name, r.parent, r.level, r.position, r.kind, title}));
        }
        // The link section gets an address that the settings test expects to match a standard page
        // exactly.
        ASSERT_TRUE(exec(db, u"UPDATE topic SET link='./map.php' WHERE id=5"_s));
        const QDir dir(shop.folder);
        // Each line is code=caption; DirGoods' first caption itself contains '=' and is later
        // shown whole as "Каталог=основной".
        writeList(dir.filePath(u"TemplSection.txt"_s), u"main.htm=Основной\ninner.htm=Внутренний\n"_s);
        writeList(dir.filePath(u"DirGoods.txt"_s), u"dir=Каталог=основной\nlist=Список\n"_s);
        writeList(dir.filePath(u"DirSelect.txt"_s), u"sel=Выборка\n"_s);
        writeList(dir.filePath(u"PlacesAdvert.txt"_s), u"left=Слева\n"_s);

        // The getter returns a reference to the fixture's member, so the area always sees the shop
        // and database set just above.
        area = std::make_unique<catalog::SectionArea>([this]() -> const core::OpenShop & { return shop; });
        // The option lists are loaded before the settings page is made and attached.
        area->loadSectionOptions();
        conf = new catalog::TSConf(*area, kept, {});
        area->setPage(SectionPage::Settings, conf);
        text = new RecordingPage;
        area->setPage(SectionPage::Text, text);
        // Builds the tree from the table; the first section, 1, ends up selected.
        area->AInitTreeExecute();
    }
    void TearDown() override
    {
        area.reset();
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // Linear search by the id stored under kSectionIdRole; nullptr tells the tests that a section
    // has left the tree.
    QTreeWidgetItem *item(qint64 id) const
    {
        for (QTreeWidgetItemIterator it(
                 child<catalog::SectionTreeView>(area->widgets().treePanel, "TVTopic"));
             *it; ++it) {
            if ((*it)->data(0, core::kSectionIdRole).toLongLong() == id)
                return *it;
        }
        return nullptr;
    }
    void select(qint64 id)
    {
        // With an unknown id, item() gives nullptr and the tree is left with no current item.
        child<catalog::SectionTreeView>(area->widgets().treePanel, "TVTopic")->setCurrentItem(item(id));
    }
    int picture(qint64 id) const { return item(id)->data(0, core::kSectionPictureRole).toInt(); }
    // Reads one field of one topic row; the name is pasted into the SQL, so only fixed column
    // names are passed. A missing row gives an invalid QVariant.
    QVariant column(qint64 id, const QString &name) const
    {
        return scalar(db, u"SELECT "_s + name + u" FROM topic WHERE id=?"_s, {id});
    }
    // Hidden tabs stay in the widget, so the index of each entry matches its SectionPage value.
    QList<bool> shownTabs() const
    {
        QList<bool> shown;
        for (int i = 0; i < child<QTabWidget>(area.get(), "PCTopic")->count(); ++i)
            shown.append(child<QTabWidget>(area.get(), "PCTopic")->isTabVisible(i));
        return shown;
    }

    // The tree on screen and the rows read by absindex are the same tree:
    // positions 0..n-1, each row's tlevel its depth, its tindex its parent.
    void expectViewMatchesTable()
    {
        // Items are collected in the iterator's pre-order, which must match the table read in
        // absindex order.
        QList<std::tuple<qint64, int, qint64>> shown; // id, depth, parent
        for (QTreeWidgetItemIterator it(
                 child<catalog::SectionTreeView>(area->widgets().treePanel, "TVTopic"));
             *it; ++it) {
            int depth = 0;
            // Depth is counted by walking up the parents; a top-level item has depth 0 and parent
            // 0.
            for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
                ++depth;
            const qint64 parent =
                (*it)->parent() ? (*it)->parent()->data(0, core::kSectionIdRole).toLongLong() : 0;
            shown.append({(*it)->data(0, core::kSectionIdRole).toLongLong(), depth, parent});
        }
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(u"SELECT id, tlevel, tindex, absindex FROM topic ORDER BY absindex"_s));
        int i = 0;
        while (query.next()) {
            // Stops before at() can run past the shown list when the table has more rows than the
            // tree.
            ASSERT_LT(i, shown.size());
            EXPECT_EQ(query.value(0).toLongLong(), std::get<0>(shown.at(i))) << "row " << i;
            EXPECT_EQ(query.value(1).toInt(), std::get<1>(shown.at(i))) << "row " << i;
            EXPECT_EQ(query.value(2).toLongLong(), std::get<2>(shown.at(i))) << "row " << i;
            // absindex must equal the row's place in that order, so positions run from 0 with no
            // gap or repeat.
            EXPECT_EQ(query.value(3).toInt(), i);
            ++i;
        }
        // The tree must not hold more items than the table has rows.
        EXPECT_EQ(i, shown.size());
        // With no current item the expected selection is 0.
        const qint64 current =
            child<catalog::SectionTreeView>(area->widgets().treePanel, "TVTopic")->currentItem()
                ? child<catalog::SectionTreeView>(area->widgets().treePanel, "TVTopic")
                      ->currentItem()
                      ->data(0, core::kSectionIdRole)
                      .toLongLong()
                : 0;
        EXPECT_EQ(area->SelectedTopicId(), current);
    }

    QSqlDatabase db;
    core::OpenShop shop;
    std::unique_ptr<catalog::SectionArea> area;
    platform::KeptWindows kept{nullptr};
    catalog::TSConf *conf = nullptr;
    RecordingPage *text = nullptr;
};

TEST_F(SectionAreaTest, RandomTreeActionsKeepTheTreeOnScreenAndTheTableTogether)
{
    // A fixed seed keeps the 150 steps the same on every run, so a failing step can be replayed.
    std::mt19937 random(20261213);
    // Gives a uniform index in 0..n-1; n must be at least 1, which is why pick(ids.size()) is only
    // called on a non-empty list.
    const auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    for (int step = 0; step < 150; ++step) {
        QList<qint64> ids;
        for (QTreeWidgetItemIterator it(
                 child<catalog::SectionTreeView>(area->widgets().treePanel, "TVTopic"));
             *it; ++it)
            ids.append((*it)->data(0, core::kSectionIdRole).toLongLong());
        if (!ids.isEmpty())
            select(ids.at(pick(int(ids.size()))));
        const qint64 selected = area->SelectedTopicId();
        // Up to 12 sections, pick(5) gives only cases 0 to 4, with no deletes; above 12, pick(7)
        // also gives 5 and 6, both of which delete, which keeps the tree from growing without
        // bound. For example, 13 sections and a draw of 6 runs the delete.
        switch (pick(ids.size() > 12 ? 7 : 5)) {
        case 0:
            area->AddTopicExecute();
            break;
        case 1:
            area->AddSubTopicExecute();
            break;
        case 2:
            area->UpTopicExecute();
            break;
        case 3:
            area->DownTopicExecute();
            break;
        case 4: {
            if (ids.isEmpty())
                break;
            // The drop target is any section, the dragged one included; acceptsDrop decides.
            const qint64 target = ids.at(pick(int(ids.size())));
            // The view refuses a drop into the dragged branch before it lands.
            if (!area->structure().acceptsDrop(selected, target))
                break;
            const core::TreeDropKind kinds[] = {core::TreeDropKind::Nothing, core::TreeDropKind::LastChild,
                                                core::TreeDropKind::Before};
            // The signal is sent as the view would send it after a drop, with one of three drop
            // kinds chosen at random.
            emit child<catalog::SectionTreeView>(area->widgets().treePanel, "TVTopic")
                ->nodeDropped(selected, target, kinds[pick(3)]);
            EXPECT_EQ(area->SelectedTopicId(), selected) << "a drop keeps the dragged section selected";
            break;
        }
        default:
            // The deletion's confirmation is answered Yes. The default case only runs with more
            // than 12 sections, so a section is always selected.
            responder().expectAnswer(Answer::Yes);
            area->DelTopicExecute();
            EXPECT_EQ(item(selected), nullptr);
            EXPECT_FALSE(scalar(db, u"SELECT id FROM topic WHERE id=?"_s, {selected}).isValid());
            break;
        }
        // Checks the tree against the table after every action, whatever action it was.
        expectViewMatchesTable();
        // Stops at the first step that failed and reports its number, since later steps on a
        // broken tree would only add noise.
        if (HasFailure())
            FAIL() << "step " << step;
    }
}

TEST_F(SectionAreaTest, AGroupOperationRunsOnTheSavedPageAndSelectsTheSameGoodsAgain)
{
    auto *goods = new RecordingPage;
    area->setPage(SectionPage::Goods, goods);
    QStringList calls;
    catalog::GoodsPageLinks links;
    // The page reports single-select and section 0; the area is expected to set multiSelect from
    // the two ids and the section from the one shown, giving {true, {3, 5}, 2}.
    links.groupSelection = [] { return catalog::GoodsGroup{false, {3, 5}, 0}; };
    links.restoreSelection = [&](const catalog::GoodsGroup &group) {
        // Records how many loads the page had seen when the selection was restored, which proves
        // the reload came first.
        calls << u"restore %1 after %2 loads"_s.arg(group.selectedIds.size()).arg(goods->loads.size());
    };
    area->setGoodsPageLinks(links);
    select(2);
    // Section 2 is a goods section, so selecting it opens the goods page.
    ASSERT_EQ(area->openPage(), SectionPage::Goods);
    // The records from that selection are dropped, so only the operation's own saves and loads are
    // counted.
    goods->loads.clear();
    goods->saves.clear();

    catalog::GoodsGroup seen;
    area->runGroupOperation([&](const catalog::GoodsGroup &group) {
        seen = group;
        calls << u"dialog after %1 saves"_s.arg(goods->saves.size());
    });
    EXPECT_TRUE(seen.multiSelect) << "two goods selected";
    EXPECT_EQ(seen.selectedIds, (QList<qint64>{3, 5}));
    EXPECT_EQ(seen.sectionId, 2) << "the section shown";
    EXPECT_EQ(goods->saves, QList<qint64>{2});
    // Order: the page is saved before the dialog, then loaded again, and only then are the two
    // goods selected again.
    EXPECT_EQ(calls, (QStringList{u"dialog after 1 saves"_s, u"restore 2 after 1 loads"_s}))
        << "saved before the dialog, loaded again and reselected after it";

    // A page that cannot be saved stops the operation before its dialog.
    goods->refuseSave = true;
    bool ran = false;
    // The save's Failure leaves runGroupOperation, and the operation's function is never called.
    EXPECT_THROW(area->runGroupOperation([&](const catalog::GoodsGroup &) { ran = true; }),
                 platform::Failure);
    EXPECT_FALSE(ran);
}

TEST_F(SectionAreaTest, ReloadingTheTreeKeepsTheSelectedSectionWithoutSavingItsPage)
{
    // A window added a section and changed the one shown; the open page is
    // loaded again, not saved over the change.
    select(4);
    child<QTabWidget>(area.get(), "PCTopic")->setCurrentIndex(int(SectionPage::Text));
    text->loads.clear();
    text->saves.clear();
    // Added straight to the table, as another window would add it; absindex 6 keeps positions
    // without a gap.
    ASSERT_TRUE(exec(db, u"INSERT INTO topic (id, name, tindex, tlevel, absindex, istype, active) "
                         u"VALUES (7, 'N', 0, 0, 6, 0, 1)"_s));
    area->reloadTree();
    EXPECT_NE(item(7), nullptr);
    EXPECT_EQ(area->SelectedTopicId(), 4);
    // After the reload the open text page is loaded again for section 4 and never saved over the
    // change in the table.
    EXPECT_EQ(text->loads, QList<qint64>{4});
    EXPECT_TRUE(text->saves.isEmpty());
    expectViewMatchesTable();

    // The section shown is gone: the first one is selected, the gone one's page is not saved.
    ASSERT_TRUE(exec(db, u"DELETE FROM topic WHERE id = 4"_s));
    // Rows after the deleted position 3 move down one: 5, 6 and 7 go from 4, 5, 6 to 3, 4, 5,
    // keeping positions without a gap.
    ASSERT_TRUE(exec(db, u"UPDATE topic SET absindex = absindex - 1 WHERE absindex > 3"_s));
    area->reloadTree();
    EXPECT_EQ(item(4), nullptr);
    // The section shown is gone, so the first section is selected instead.
    EXPECT_EQ(area->SelectedTopicId(), 1);
    EXPECT_TRUE(text->saves.isEmpty());
    expectViewMatchesTable();
}

TEST_F(SectionAreaTest, TheFirstBuildOpensEveryNodeAndARedrawKeepsWhatTheUserClosed)
{
    // Every node opens on the first build, leaves too: a leaf that later gets
    // a section below it shows it.
    for (qint64 id : {1, 2, 3, 4, 5, 6})
        EXPECT_TRUE(item(id)->isExpanded()) << id;
    EXPECT_EQ(area->SelectedTopicId(), 1);

    // The user closes A1; the reload below must keep it closed.
    item(2)->setExpanded(false);
    select(4);
    ASSERT_TRUE(exec(db, u"INSERT INTO topic (id, name, tindex, tlevel, absindex, istype, active) "
                         u"VALUES (7, 'N', 0, 0, 6, 0, 1)"_s));
    area->reloadTree();
    // The new section 7 arrives closed and A1 stays closed; every other node keeps its open state.
    const std::map<qint64, bool> expanded = {{1, true}, {2, false}, {3, true}, {4, true},
                                             {5, true}, {6, true},  {7, false}};
    for (const auto &[id, open] : expanded)
        EXPECT_EQ(item(id)->isExpanded(), open) << id;
    EXPECT_EQ(area->SelectedTopicId(), 4);
    expectViewMatchesTable();

    // Most nodes closed: only the one left open is open after a redraw.
    for (qint64 id : {3, 4, 5, 6})
        item(id)->setExpanded(false);
    area->reloadTree();
    for (qint64 id : {1, 2, 3, 4, 5, 6, 7})
        EXPECT_EQ(item(id)->isExpanded(), id == 1) << id;
    expectViewMatchesTable();
}

TEST_F(SectionAreaTest, AnEmptyTableGivesAnEmptyTreeAndAddingStillWorks)
{
    // Every section is removed, then the tree is built again from the empty table.
    ASSERT_TRUE(exec(db, u"DELETE FROM topic"_s));
    area->AInitTreeExecute();
    EXPECT_EQ(child<catalog::SectionTreeView>(area->widgets().treePanel, "TVTopic")->topLevelItemCount(), 0);
    EXPECT_EQ(area->SelectedTopicId(), 0);
    // With no section selected, the tabs are disabled and every tree action has its default state.
    EXPECT_FALSE(child<QTabWidget>(area.get(), "PCTopic")->isEnabled());
    EXPECT_EQ(area->treeActions(), catalog::SectionTreeActions{});

    area->AddTopicExecute();
    ASSERT_EQ(child<catalog::SectionTreeView>(area->widgets().treePanel, "TVTopic")->topLevelItemCount(), 1);
    const qint64 id = area->SelectedTopicId();
    ASSERT_NE(id, 0);
    EXPECT_EQ(child<catalog::SectionTreeView>(area->widgets().treePanel, "TVTopic")->topLevelItem(0)->text(0),
              u"Новый раздел %1"_s.arg(id));
    // main.htm is the code on the first line of TemplSection.txt.
    EXPECT_EQ(column(id, u"template_name"_s).toString(), u"main.htm"_s);
    EXPECT_TRUE(child<QTabWidget>(area.get(), "PCTopic")->isEnabled());
    EXPECT_TRUE(area->treeActions().remove);
}

TEST_F(SectionAreaTest, PagesAreSavedForTheSectionLeftAndLoadedForTheNewOne)
{
    select(1);
    child<QTabWidget>(area.get(), "PCTopic")->setCurrentIndex(int(SectionPage::Settings));
    // The settings page shows section 1's own title.
    EXPECT_EQ(child<QLineEdit>(conf, "ETitle")->text(), u"Заголовок A"_s);
    child<QLineEdit>(conf, "ETitle")->setText(u"Правка"_s);
    select(2);
    // The title typed is written to section 1 when the selection leaves it, not to section 2.
    EXPECT_EQ(column(1, u"title"_s).toString(), u"Правка"_s) << "the edit reached the section left";
    EXPECT_EQ(child<QLineEdit>(conf, "ETitle")->text(), u"Заголовок A1"_s)
        << "the new section shows its own values";

    // Tabs by kind: a link shows the settings only, the indexes stay.
    select(5);
    // A link hides every tab but the last one, while the tab count stays 5 and the settings page
    // is made current.
    EXPECT_EQ(shownTabs(), (QList<bool>{false, false, false, false, true}));
    EXPECT_EQ(child<QTabWidget>(area.get(), "PCTopic")->count(), 5);
    EXPECT_EQ(child<QTabWidget>(area.get(), "PCTopic")->currentIndex(), int(SectionPage::Settings));
    select(6);
    // The front page shows the second, third and last tabs.
    EXPECT_EQ(shownTabs(), (QList<bool>{false, true, true, false, true}));

    // The text page open on B; deleting B saves nothing for it and loads the next section.
    select(4);
    child<QTabWidget>(area.get(), "PCTopic")->setCurrentIndex(int(SectionPage::Text));
    // Making the text tab current loads the text page for section 4.
    EXPECT_EQ(text->loads.last(), 4);
    text->saves.clear();
    responder().expectAnswer(Answer::Yes);
    area->DelTopicExecute();
    EXPECT_TRUE(text->saves.isEmpty()) << "the deleted section's page is not saved";
    // After the delete, the next section in order, the link 5, is selected.
    EXPECT_EQ(area->SelectedTopicId(), 5);
    EXPECT_EQ(child<QTabWidget>(area.get(), "PCTopic")->currentIndex(), int(SectionPage::Settings))
        << "a link has no text page";
    EXPECT_EQ(responder().messageTexts(), QStringList{u"Удалить раздел с его информацией и товарами?"_s});
}

TEST_F(SectionAreaTest, SettingsPageRules)
{
    child<QTabWidget>(area.get(), "PCTopic")->setCurrentIndex(int(SectionPage::Settings));

    // The link group: an exact address is a standard page, another case is not.
    select(5);
    // "./map.php" matches the fifth standard page exactly, so the standard radio is on.
    EXPECT_EQ(child<QComboBox>(conf, "CBLinkPage")->currentIndex(), 4);
    EXPECT_TRUE(child<QRadioButton>(conf, "RBStandLink")->isChecked());
    // The comparison keeps case: "./MAP.php" switches to a special link and clears the page box to
    // -1.
    child<QLineEdit>(conf, "ELink")->setText(u"./MAP.php"_s);
    EXPECT_TRUE(child<QRadioButton>(conf, "RBSpecLink")->isChecked());
    EXPECT_EQ(child<QComboBox>(conf, "CBLinkPage")->currentIndex(), -1);
    // Choosing the price-list page fills its fixed address and shows an information message.
    conf->CBLinkPageChange(catalog::PriceListLinkIndex);
    EXPECT_EQ(child<QLineEdit>(conf, "ELink")->text(), u"./files/price.zip"_s);
    EXPECT_EQ(responder().messageTexts(), QStringList{catalog::priceListLinkInformation()});
    responder().reset();

    // A pseudo-static code that another section holds in another case is refused.
    ASSERT_TRUE(exec(db, u"UPDATE topic SET seo_psu='Чай' WHERE id=4"_s));
    select(1);
    // Section 4 already holds "Чай", so "ЧАЙ" on section 1 clashes although its case differs.
    child<QLineEdit>(conf, "ESEOPSU")->setText(u"ЧАЙ"_s);
    select(4);
    // The clash is reported on leaving, and section 1's code stays empty in the table.
    EXPECT_EQ(responder().messageTexts(), QStringList{catalog::seoClashMessage(u"ЧАЙ"_s)});
    EXPECT_EQ(column(1, u"seo_psu"_s).toString(), QString());
    responder().reset();
    // The page now shows section 4; its own code in another case is accepted and written when the
    // selection leaves.
    child<QLineEdit>(conf, "ESEOPSU")->setText(u"чай"_s);
    select(1);
    EXPECT_TRUE(responder().messages().isEmpty()) << "a section's own code is accepted";
    EXPECT_EQ(column(4, u"seo_psu"_s).toString(), u"чай"_s);

    // The top-menu flag is offered at depth 0 and 1 only.
    EXPECT_TRUE(child<QCheckBox>(conf, "CBCatMenu")->isEnabled());
    select(3);
    EXPECT_FALSE(child<QCheckBox>(conf, "CBCatMenu")->isEnabled());

    // The state cascades to the branch at once, each node keeping its own kind's picture.
    select(1);
    // Button 1 writes active 0 to the descendants 2 and 3 at once; row 1 changes only when the
    // page is saved.
    child<QButtonGroup>(conf, "RGActiveButtons")->button(1)->click();
    EXPECT_EQ(column(2, u"active"_s).toInt(), 0);
    EXPECT_EQ(column(3, u"active"_s).toInt(), 0);
    EXPECT_EQ(column(1, u"active"_s).toInt(), 1) << "the section's own row waits for the save";
    EXPECT_EQ(picture(1), 1);
    EXPECT_EQ(picture(2), 1);
    EXPECT_EQ(picture(3), 3);

    // A flag cascades after the question.
    responder().expectAnswer(Answer::Yes);
    // The question is answered Yes, so the click clears in_cat_left, which was set to 1, on both
    // descendants.
    child<QCheckBox>(conf, "CBCatLeft")->click();
    EXPECT_EQ(column(2, u"in_cat_left"_s).toInt(), 0);
    EXPECT_EQ(column(3, u"in_cat_left"_s).toInt(), 0);
    responder().reset();

    // A second front page is refused.
    child<QButtonGroup>(conf, "RGIsTypeButtons")->button(3)->click();
    EXPECT_EQ(responder().messageTexts(), QStringList{catalog::secondFrontPageWarning()});
    EXPECT_EQ(child<QButtonGroup>(conf, "RGIsTypeButtons")->checkedId(), 0);
    responder().reset();
}

TEST_F(SectionAreaTest, SettingsPageWritesThatFailAreShownNotThrown)
{
    child<QTabWidget>(area.get(), "PCTopic")->setCurrentIndex(int(SectionPage::Settings));
    select(1);
    // The trigger aborts every UPDATE on topic with its message, so each write below fails inside
    // the database.
    ASSERT_TRUE(exec(db, u"CREATE TRIGGER refuse_topic BEFORE UPDATE ON topic "
                         u"BEGIN SELECT RAISE(ABORT, 'раздел занят'); END"_s));
    // Each entry is a label for failure output and a click that writes to topic; the Yes answers
    // go to the questions asked before the write.
    const std::pair<const char *, std::function<void()>> clicks[] = {
        {"the state's cascade", [&] { child<QButtonGroup>(conf, "RGActiveButtons")->button(1)->click(); }},
        {"a flag's cascade",
         [&] {
             responder().expectAnswer(Answer::Yes);
             child<QCheckBox>(conf, "CBCatLeft")->click();
         }},
        {"\"Для всех разделов\"",
         [&] {
             responder().expectAnswer(Answer::Yes);
             child<QPushButton>(conf, "BSetParamsAll")->click();
         }},
    };
    for (const auto &[what, click] : clicks) {
        // Messages from the previous click are dropped, so only this click's messages are checked.
        responder().reset();
        click();
        const auto shown = responder().messages();
        ASSERT_FALSE(shown.isEmpty()) << what;
        // The failure reaches the user as an error message carrying the database's text, not as an
        // exception.
        EXPECT_EQ(shown.last().kind, MessageKind::Error) << what;
        EXPECT_TRUE(shown.last().text.contains(u"раздел занят"_s)) << what;
        EXPECT_FALSE(responder().messageTexts().contains(u"Параметры были успешно назначены!"_s)) << what;
    }
    // The failed cascade left section 2 active.
    EXPECT_EQ(column(2, u"active"_s).toInt(), 1);
    // The trigger is dropped so it ends with this test.
    ASSERT_TRUE(exec(db, u"DROP TRIGGER refuse_topic"_s));
}

TEST_F(SectionAreaTest, FrontPageKeysDisplayForAllOfAKindAndTheOptionLists)
{
    child<QTabWidget>(area.get(), "PCTopic")->setCurrentIndex(int(SectionPage::Settings));
    const auto key = [&](const QString &name) {
        return scalar(db, u"SELECT key_value FROM shop_values WHERE key_name=?"_s, {name}).toString();
    };
    // The front page writes its seven keys; another kind never does.
    select(6);
    EXPECT_TRUE(
        child<QTabWidget>(conf, "PCTopicParam")
            ->isTabVisible(
                child<QTabWidget>(conf, "PCTopicParam")->indexOf(child<QWidget>(conf, "TSFirstPage"))));
    // 9 is set on the front page and stored in shop_values under index_disc_col when the selection
    // leaves.
    child<QSpinBox>(conf, "SEFirstDiscCol")->setValue(9);
    select(1);
    EXPECT_EQ(key(u"index_disc_col"_s), u"9"_s);
    EXPECT_FALSE(
        child<QTabWidget>(conf, "PCTopicParam")
            ->isTabVisible(
                child<QTabWidget>(conf, "PCTopicParam")->indexOf(child<QWidget>(conf, "TSFirstPage"))));
    // Section 1 is not the front page: its hidden field is set to 4, and leaving it must not
    // overwrite the stored 9.
    child<QSpinBox>(conf, "SEFirstDiscCol")->setValue(4);
    select(2);
    EXPECT_EQ(key(u"index_disc_col"_s), u"9"_s);

    // "Для всех разделов" on a text page: every text page, no other kind.
    select(4);
    child<QSpinBox>(conf, "SEPopGoodsHow")->setValue(7);
    responder().expectAnswer(Answer::Yes);
    // With the question answered Yes, hit_goods_how 7 is copied to every text section, 3 and 4,
    // while goods section 1 keeps its own value.
    child<QPushButton>(conf, "BSetParamsAll")->click();
    EXPECT_EQ(column(4, u"hit_goods_how"_s).toInt(), 7);
    EXPECT_EQ(column(3, u"hit_goods_how"_s).toInt(), 7);
    EXPECT_NE(column(1, u"hit_goods_how"_s).toInt(), 7);
    EXPECT_EQ(responder().messageTexts().last(), u"Параметры были успешно назначены!"_s);

    // The lists: captions offered, a code matched ignoring case, an unknown code
    // shows no choice and is saved as the first line's.
    ASSERT_TRUE(exec(db, u"UPDATE topic SET template_name='gone.htm', templates_goods='DIR' WHERE id=2"_s));
    select(2);
    // The case-insensitive match shows the whole caption, "=" included.
    EXPECT_EQ(child<QComboBox>(conf, "CBTemplatesGoods")->currentText(), u"Каталог=основной"_s);
    // An unknown template gives no choice, -1.
    EXPECT_EQ(child<QComboBox>(conf, "CBTemplateName")->currentIndex(), -1);
    select(1);
    // Leaving writes the first line's code for the unknown template, and the matched code in the
    // list's own case.
    EXPECT_EQ(column(2, u"template_name"_s).toString(), u"main.htm"_s);
    EXPECT_EQ(column(2, u"templates_goods"_s).toString(), u"dir"_s);

    // A missing list is reported and left empty; the others load and refill their boxes.
    writeList(QDir(shop.folder).filePath(u"TemplSection.txt"_s), u"a=Один\nb=Два\nc=Три\n"_s);
    ASSERT_TRUE(QFile::remove(QDir(shop.folder).filePath(u"DirGoods.txt"_s)));
    // try/catch rather than EXPECT_THROW, so that the message can be checked for the missing
    // file's name.
    try {
        area->loadSectionOptions();
        ADD_FAILURE() << "a missing list is reported";
    } catch (const platform::Failure &failure) {
        EXPECT_TRUE(failure.message().contains(u"DirGoods.txt"_s)) << failure.message().toStdString();
    }
    EXPECT_TRUE(area->options().dirGoods.isEmpty());
    // The lists that still exist load and refill their boxes despite the failure; the missing one
    // leaves an empty list and an empty box.
    EXPECT_EQ(child<QComboBox>(conf, "CBTemplateName")->count(), 3);
    EXPECT_EQ(child<QComboBox>(conf, "CBTemplatesGoods")->count(), 0);
}

} // namespace

namespace {

TEST_F(SectionAreaTest, GoodsAndAdvertPlacementsDroppedOnASection)
{
    for (const int goods : {101, 102})
        ASSERT_TRUE(
            exec(db, u"INSERT INTO store (id, name) VALUES (?, ?)"_s, {goods, u"Товар %1"_s.arg(goods)}));
    ASSERT_TRUE(
        exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (1, 101, 1), (1, 102, 2)"_s));
    QWidget goodsGrid, advertGrid, stranger;
    // goodsGrid is the widget the area takes as the goods page's grid; drops from it are goods
    // drops.
    area->setGoodsPageLinks({&goodsGrid, {}, {}, {}});
    catalog::AdvertDrag dragged{1, {7}};
    // The drag reports section 1, where advert group 7 is placed, as its source.
    area->setAdvertPageLinks({&advertGrid, [&] { return dragged; }});
    // Lists the goods placed in a section, in pos order.
    const auto placed = [&](qint64 topic) {
        QList<qint64> ids;
        for (const QVariant &id :
             dbtest::column(db, u"SELECT store_id FROM topic_store WHERE topic_id=? ORDER BY pos"_s, {topic}))
            ids.append(id.toLongLong());
        return ids;
    };
    select(1);

    // Ctrl copies: the section under the cursor is selected and gets the goods.
    area->dropRows(&goodsGrid, 4, {101, 102}, Qt::ControlModifier);
    EXPECT_EQ(area->SelectedTopicId(), 4);
    EXPECT_EQ(placed(4), (QList<qint64>{101, 102}));
    EXPECT_EQ(placed(1), (QList<qint64>{101, 102}));
    // Dropped again: each goods already there is reported, nothing doubles.
    area->dropRows(&goodsGrid, 4, {101, 102}, Qt::ControlModifier);
    // Each goods already in the section gives its own message, and no row is added twice.
    EXPECT_EQ(responder().messageTexts(), (QStringList{u"Товар \"Товар 101\" уже есть в этом разделе!"_s,
                                                       u"Товар \"Товар 102\" уже есть в этом разделе!"_s}));
    EXPECT_EQ(placed(4), (QList<qint64>{101, 102}));
    // Ctrl and Alt move them from the section shown.
    select(1);
    // Ctrl+Alt moves 102 from the section shown, 1, to 2.
    area->dropRows(&goodsGrid, 2, {102}, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(placed(1), (QList<qint64>{101}));
    EXPECT_EQ(placed(2), (QList<qint64>{102}));
    // Without Ctrl a drop pastes nothing, whatever the buffer still holds.
    area->goodsBuffer().copy({101}, 1);
    area->dropRows(&goodsGrid, 3, {101}, {});
    EXPECT_EQ(placed(3), QList<qint64>{});

    // Advert placements: refused onto their own section and from an unknown widget.
    ASSERT_TRUE(exec(db, u"INSERT INTO advert (id, name) VALUES (7, 'Группа')"_s));
    ASSERT_TRUE(
        exec(db, u"INSERT INTO topic_adv (topic_id, adv_id, place_code, pos) VALUES (1, 7, 'left', 1)"_s));
    const auto groups = [&](qint64 topic) {
        return scalar(db, u"SELECT count(*) FROM topic_adv WHERE topic_id=?"_s, {topic}).toInt();
    };
    select(2);
    // A drop onto section 1, the drag's source, is refused, and so is a drop from a widget the
    // area does not know.
    area->dropRows(&advertGrid, 1, {7}, {});
    area->dropRows(&stranger, 3, {7}, {});
    EXPECT_EQ(area->SelectedTopicId(), 2) << "a refused drop selects nothing";
    EXPECT_EQ(groups(1), 1);
    EXPECT_EQ(groups(3), 0);
    // An accepted advert drop selects the target section and adds one placement there.
    area->dropRows(&advertGrid, 3, {7}, {});
    EXPECT_EQ(area->SelectedTopicId(), 3);
    EXPECT_EQ(groups(3), 1);
}

TEST_F(SectionAreaTest, GoodsActionsActOnlyOnTheSectionShownOnTheOpenGoodsPage)
{
    for (const int goods : {101, 102})
        ASSERT_TRUE(
            exec(db, u"INSERT INTO store (id, name) VALUES (?, ?)"_s, {goods, u"Товар %1"_s.arg(goods)}));
    ASSERT_TRUE(
        exec(db, u"INSERT INTO topic_store (topic_id, store_id, pos) VALUES (1, 101, 1), (1, 102, 2)"_s));
    // The main window the goods page binds its actions into.
    testsupport::RecordingBinder binder;
    binder.shop = shop;
    catalog::TSGoods *page = catalog::addGoodsPage(*area, binder);
    // Rebuilt after the page is added, so the first section's goods page is loaded.
    area->AInitTreeExecute(); // the first section's goods page, loaded
    QList<qint64> cardSections;
    // The goods card is replaced by a recorder of the section each request names; it returns 0
    // instead of opening a window.
    page->setGoodsCard([&](const core::OpenShop &, const catalog::GoodsCardRequest &request) {
        cardSections.append(request.topicId);
        return qint64(0);
    });
    // Every placement as topic:store pairs in a fixed order; comparing this string before and
    // after shows any change.
    const QString placements = u"SELECT group_concat(topic_id || ':' || store_id, ' ') FROM "
                               u"(SELECT * FROM topic_store ORDER BY topic_id, pos)"_s;
    const QString before = scalar(db, placements).toString();
    const QStringList actions = {u"AddGoods"_s,  u"PasteGoods"_s, u"DelGoods"_s,
                                 u"DoubGoods"_s, u"CutGoods"_s,   u"UpGoods"_s};
    // Each action must be disabled, and even when called directly it must change no placement,
    // open no card and add no goods.
    const auto tryEverything = [&](const char *where) {
        for (const QString &action : actions)
            EXPECT_FALSE(page->actionEnabled(action)) << where << ": " << action.toStdString();
        // A Yes is queued in case an action asks before acting.
        responder().expectAnswer(Answer::Yes);
        for (const QString &action : actions)
            binder.actions.at(action)();
        EXPECT_EQ(scalar(db, placements).toString(), before) << where;
        EXPECT_EQ(cardSections, QList<qint64>{}) << where;
        EXPECT_EQ(scalar(db, u"SELECT count(*) FROM store"_s).toInt(), 2) << where;
    };

    select(1);
    ASSERT_EQ(area->openPage(), SectionPage::Goods);
    // Selecting all goods and copying enables Paste and Delete, so the disabled checks below come
    // from the page not being open, not from an empty selection or buffer.
    child<core::DataGrid>(page, "DBGoods")->selection()->selectAll();
    page->CopyGoodsExecute();
    ASSERT_TRUE(page->actionEnabled(u"PasteGoods"_s));
    ASSERT_TRUE(page->actionEnabled(u"DelGoods"_s));

    // A text section switches the area to its text page.
    select(4);
    ASSERT_EQ(area->openPage(), SectionPage::Text);
    tryEverything("a text section");

    // Another tab of the goods section itself.
    select(1);
    child<QTabWidget>(area.get(), "PCTopic")->setCurrentIndex(int(SectionPage::Settings));
    ASSERT_EQ(area->openPage(), SectionPage::Settings);
    tryEverything("the settings tab");

    // Back on the goods page the actions work on the section shown.
    child<QTabWidget>(area.get(), "PCTopic")->setCurrentIndex(int(SectionPage::Goods));
    // On the open goods page, Add opens the card for section 1, the section shown.
    binder.actions.at(u"AddGoods"_s)();
    EXPECT_EQ(cardSections, QList<qint64>{1});
    cardSections.clear();

    // The last section deleted: nothing acts on it afterwards.
    ASSERT_TRUE(exec(db, u"DELETE FROM topic WHERE id <> 1"_s));
    area->AInitTreeExecute();
    ASSERT_EQ(area->SelectedTopicId(), 1);
    responder().expectAnswer(Answer::Yes);
    area->DelTopicExecute();
    ASSERT_EQ(area->SelectedTopicId(), 0);
    const QString left = scalar(db, placements).toString();
    responder().expectAnswer(Answer::Yes);
    // With no section left, each action must be disabled and do nothing when called.
    for (const QString &action : actions) {
        EXPECT_FALSE(page->actionEnabled(action)) << "deleted: " << action.toStdString();
        binder.actions.at(action)();
    }
    EXPECT_EQ(scalar(db, placements).toString(), left);
    EXPECT_EQ(cardSections, QList<qint64>{});
}

} // namespace
