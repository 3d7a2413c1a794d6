// The section settings page's load and save, its rules by kind and link, and
// the settings written at once for a branch or a kind.
#include "tests/core/shopdb/ShopDbFixture.h"

#include "catalog/sections/SectionOptionLists.h"
#include "catalog/sections/SectionSettings.h"
#include "catalog/sections/SectionStructure.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;
using namespace dbtest;

namespace {

// The default shop's tree: 1 goods (2, 3 below), 4 text (5, 6 text, 7, 8 links
// below), 9 front page, 10 goods.
class SectionSettingsTest : public ShopDbTest
{
protected:
    // Each test gets a fresh default shop and two option lists in key=caption form. Index 1 of
    // templSection therefore stores Wide.htm, and index 0 of dirGoods stores dir, which the index
    // checks below rely on.
    void SetUp() override
    {
        db = openNewShop();
        options.templSection = {u"main.htm=Основной"_s, u"Wide.htm=Широкий"_s};
        options.dirGoods = {u"dir=Список"_s, u"tiles=Плитка"_s};
    }
    void TearDown() override
    {
        // Releases this connection handle first, so the fixture holds no live copy of it while the
        // base TearDown runs.
        db = QSqlDatabase();
        ShopDbTest::TearDown();
    }

    // Keeps only the settings part of the load result and drops flags such as frontPageRefused.
    catalog::SectionSettings load(qint64 id)
    {
        return catalog::loadSectionSettings(db, id, options).settings;
    }

    QSqlDatabase db;
    catalog::SectionOptions options;
};

TEST_F(SectionSettingsTest, SaveAndLoadAgain)
{
    catalog::SectionSettings s = load(2);
    EXPECT_EQ(s.templateIndex, 0);       // "main.htm"
    EXPECT_EQ(s.templatesGoodsIndex, 0); // "dir"
    s.title = u"Заголовок"_s;
    s.keywords = u"слова"_s;
    s.link = u"./map.php"_s;
    s.seoPsu = u"razdel"_s;
    s.templateIndex = 1;
    s.templatesGoodsIndex = -1; // no choice: the first line's code
    s.inCatMenu = false;
    s.subSecType = 1;
    // The seven display fields are compared as a whole on reload, so every value differs from the
    // loaded one to make each field's round trip visible.
    s.display = {3, 20, 2, 5, 4, 6, true};
    s.topicCode = u"R-1"_s;
    // Everything goes through the topic row. The reload below reads the database, not the struct
    // kept in memory.
    catalog::saveSectionSettings(db, 2, s, options);
    const catalog::SectionSettings again = load(2);
    EXPECT_EQ(again.title, s.title);
    EXPECT_EQ(again.keywords, s.keywords);
    EXPECT_EQ(again.link, s.link);
    EXPECT_EQ(again.seoPsu, s.seoPsu);
    EXPECT_EQ(again.templateIndex, 1);
    // The column holds the key part of the chosen option line, not its caption or its index.
    EXPECT_EQ(scalar(db, u"SELECT template_name FROM topic WHERE id=2"_s).toString(), u"Wide.htm"_s);
    // The -1 saved above was written as the first option's key, dir, so it reads back as 0.
    EXPECT_EQ(again.templatesGoodsIndex, 0);
    EXPECT_EQ(again.inCatMenu, false);
    EXPECT_EQ(again.subSecType, 1);
    EXPECT_EQ(again.display, s.display);
    EXPECT_EQ(again.topicCode, u"R-1"_s);

    // A stored key matches its line ignoring case; an unknown one shows no choice.
    ASSERT_TRUE(exec(db, u"UPDATE topic SET template_name='WIDE.HTM', templates_goods='gone' WHERE id=2"_s));
    EXPECT_EQ(load(2).templateIndex, 1);
    EXPECT_EQ(load(2).templatesGoodsIndex, -1);

    // An emptied outside code keeps the stored one.
    s.topicCode.clear();
    catalog::saveSectionSettings(db, 2, s, options);
    EXPECT_EQ(load(2).topicCode, u"R-1"_s);
}

TEST_F(SectionSettingsTest, PseudoStaticCodeIsUniqueIgnoringCase)
{
    // A Cyrillic code, so the case-insensitive comparison is exercised beyond ASCII letters.
    ASSERT_TRUE(exec(db, u"UPDATE topic SET seo_psu='Каталог' WHERE id=2"_s));
    // A duplicate the table holds already (only the first in id order was checked before).
    ASSERT_TRUE(exec(db, u"UPDATE topic SET seo_psu='dup' WHERE id IN (4, 5)"_s));
    struct Case
    {
        qint64 section;
        QString code;
        QString refused;
    };
    // Cases run in order on one database, and each accepted code stays stored for the next case.
    // An empty refused means save accepts the code; otherwise it names the code that save must
    // reject.
    const Case cases[] = {
        {3, u"кАТАЛОГ"_s, u"кАТАЛОГ"_s},   // other case, Cyrillic
        {2, u"КАТАЛОГ"_s, QString()},      // its own code again
        {6, u"DUP"_s, u"DUP"_s},           // held twice already
        {3, u"x' OR '1'='1"_s, QString()}, // bound, not pasted
        {3, u"новый"_s, QString()},
    };
    for (const Case &c : cases) {
        catalog::SectionSettings s = load(c.section);
        s.seoPsu = c.code;
        const catalog::SaveResult result = catalog::saveSectionSettings(db, c.section, s, options);
        EXPECT_EQ(result.refusedSeoPsu, c.refused) << c.code.toStdString();
        // A refused code leaves seo_psu empty in the row rather than keeping the previous value.
        // An accepted one is stored verbatim, quotes included.
        EXPECT_EQ(load(c.section).seoPsu, c.refused.isEmpty() ? c.code : QString()) << c.code.toStdString();
    }
    // The refusal message quotes the code as given.
    EXPECT_EQ(catalog::seoClashMessage(u"dup"_s), u"Раздел с псевдокодом \"dup\" уже существует!"_s);
}

TEST_F(SectionSettingsTest, FrontPageKeysOnlyForTheFrontPage)
{
    // The seven front-page keys come back in key-name order, so the before and after lists compare
    // position by position.
    const QString keysSql =
        u"SELECT key_value FROM shop_values WHERE key_name LIKE 'index_%' AND key_name IN "
        "('index_disc_col','index_disc_how','index_hit_col','index_hit_how','index_gift_col',"
        "'index_new_col','index_new_how') ORDER BY key_name"_s;
    const QVariantList before = column(db, keysSql);
    catalog::SectionSettings goods = load(2);
    // A goods section still loads the default shop's front-page values.
    EXPECT_EQ(goods.frontPage, (catalog::FrontPageSettings{2, 6, 1, 2, 2, 1, 4}));
    goods.frontPage = {9, 9, 9, 9, 9, 9, 9};
    // Saving a goods section with every front-page field changed must leave all seven keys
    // untouched.
    catalog::saveSectionSettings(db, 2, goods, options);
    EXPECT_EQ(column(db, keysSql), before);

    catalog::SectionSettings front = load(9);
    EXPECT_EQ(front.kind, 3);
    front.frontPage = {11, 12, 13, 14, 15, 16, 17};
    catalog::saveSectionSettings(db, 9, front, options);
    EXPECT_EQ(load(9).frontPage, front.frontPage);
    // The fifth field of the seven lands in index_gift_col: of 11..17 that is 15.
    EXPECT_EQ(scalar(db, u"SELECT key_value FROM shop_values WHERE key_name='index_gift_col'"_s).toString(),
              u"15"_s);

    // A second front page is refused on load: shown and saved as a goods section.
    ASSERT_TRUE(exec(db, u"UPDATE topic SET istype=3 WHERE id=10"_s));
    // Section 9 is still the front page, so marking 10 as kind 3 gives a second one. The load
    // reports the refusal and returns kind 0.
    const catalog::LoadedSettings second = catalog::loadSectionSettings(db, 10, options);
    EXPECT_TRUE(second.frontPageRefused);
    EXPECT_EQ(second.settings.kind, 0);
    EXPECT_TRUE(catalog::otherFrontPage(db, 10));
}

TEST_F(SectionSettingsTest, CascadesAndDisplayForAKind)
{
    catalog::SectionStructure structure(db);
    structure.load();
    // The state of the whole branch below, each node keeping its own kind's picture.
    const QList<qint64> changed = catalog::cascadeActive(db, structure, 4, false);
    EXPECT_EQ(changed, (QList<qint64>{5, 6, 7, 8}));
    EXPECT_EQ(column(db, u"SELECT active FROM topic WHERE id IN (4,5,6,7,8) ORDER BY id"_s),
              (QVariantList{1, 0, 0, 0, 0}));
    // Pictures follow kind times two, plus one when inactive, in every case shown here: text 5
    // inactive is 3, link 7 inactive is 5, and text 4 still active is 2.
    EXPECT_EQ(structure.picture(5), 3);
    EXPECT_EQ(structure.picture(7), 5);
    EXPECT_EQ(structure.picture(4), 2); // its own state is written by the save

    // Only the descendants 2 and 3 get in_xml 0. COALESCE turns a NULL into -1, so an unwritten
    // column fails instead of reading as 0.
    catalog::cascadeFlag(db, structure, 1, catalog::SectionFlag::InXml, false);
    EXPECT_EQ(column(db, u"SELECT COALESCE(in_xml, -1) FROM topic WHERE id IN (1,2,3) ORDER BY id"_s),
              (QVariantList{1, 0, 0}));

    const catalog::SectionDisplay display{5, 15, 2, 3, 4, 6, true};
    // Sections 4, 5 and 6 are kind 1, hence the count of 3. Goods 2 and link 7 keep their own
    // display.
    EXPECT_EQ(catalog::setDisplayForKind(db, 1, display), 3);
    EXPECT_EQ(load(4).display, display);
    EXPECT_EQ(load(6).display, display);
    EXPECT_NE(load(2).display, display);
    EXPECT_NE(load(7).display, display);
}

TEST(SectionSettingsRulesTest, ControlsByKindAndDepth)
{
    using C = catalog::SettingsControls;
    // Goods at top level equals the struct's default member values, so any new control field needs
    // a default that matches this case.
    const C goodsTop = catalog::settingsControls(0, 0);
    EXPECT_EQ(goodsTop, C{});
    // The menu flag is off for goods at depth 2 but on for text at depth 1.
    EXPECT_FALSE(catalog::settingsControls(0, 2).menuFlagEnabled);
    EXPECT_TRUE(catalog::settingsControls(1, 1).menuFlagEnabled);

    const C text = catalog::settingsControls(1, 0);
    EXPECT_FALSE(text.goodsLayoutEnabled);
    EXPECT_FALSE(text.templatesGoodsEnabled);
    EXPECT_TRUE(text.templateEnabled);

    const C link = catalog::settingsControls(2, 0);
    EXPECT_TRUE(link.linkEnabled);
    EXPECT_FALSE(link.displayTab);
    EXPECT_FALSE(link.seoTab);
    EXPECT_FALSE(link.templateEnabled);
    EXPECT_FALSE(link.subSecTypeEnabled);

    const C front = catalog::settingsControls(3, 0);
    EXPECT_TRUE(front.frontPageTab);
    EXPECT_FALSE(front.displayTab);
    EXPECT_FALSE(front.stateEnabled);
    EXPECT_FALSE(front.catalogueFlagsEnabled);
    EXPECT_FALSE(front.linkEnabled);
}

TEST_F(SectionSettingsTest, PictureDeletedWithItsRow)
{
    // The icon lives both as a file under the shop's Files folder and as a row in icons, so a shop
    // on disk is needed.
    const QString shopDir = newShop();
    const QSqlDatabase other = open(shopDir, u"icons"_s);
    ASSERT_TRUE(QDir(shopDir).mkpath(u"Files"_s));
    QFile file(catalog::sectionIconPath(shopDir, 5));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The topic55 row checks that the delete matches the whole code: removing 5 must not take 55.
    ASSERT_TRUE(exec(other, u"INSERT INTO icons (code, name_table, elem_id) VALUES ('topic5', 'topic', 5), "
                            "('topic55', 'topic', 55)"_s));
    catalog::deleteSectionIcon(other, shopDir, 5);
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(column(other, u"SELECT code FROM icons"_s), QVariantList{u"topic55"_s});
    catalog::deleteSectionIcon(other, shopDir, 5); // nothing left: no failure
}

TEST(SectionSettingsRulesTest, IconPreviewFitsInto93)
{
    // The preview fits a 93 square, keeps the ratio and never enlarges. 186x93 halves to 93x46
    // (46.5 rounded down), and 100x300 scales by 0.31 to 31x93.
    const std::pair<QSize, QSize> cases[] = {
        {{50, 40}, {50, 40}},
        {{93, 93}, {93, 93}},
        {{186, 93}, {93, 46}},
        {{100, 300}, {31, 93}},
    };
    for (const auto &[picture, shown] : cases)
        EXPECT_EQ(catalog::iconPreviewSize(picture), shown) << picture.width() << "x" << picture.height();
}

TEST(SectionSettingsRulesTest, StandardLinkMatchesExactly)
{
    // Matching is exact: a changed letter case or a trailing space gives -1, as does an empty
    // link.
    const std::pair<QString, int> cases[] = {
        {u"./map.php"_s, 4}, {u"./MAP.php"_s, -1},  {u"./files/price.zip"_s, 7},
        {u"./"_s, 0},        {u"./map.php "_s, -1}, {QString(), -1},
    };
    for (const auto &[link, index] : cases)
        EXPECT_EQ(catalog::standardLinkIndex(link), index) << link.toStdString();
    // Ties the named index constant to the caption of its entry in the list.
    EXPECT_EQ(catalog::standardLinks().at(catalog::PriceListLinkIndex).caption,
              u"Прайс-лист магазина в Excel"_s);
}

// A picked goods or section is linked by its id, relative to the site, and is
// no standard page (the list leaves the individual link chosen).
TEST(SectionSettingsRulesTest, PickedPagesAreLinkedByTheirIds)
{
    EXPECT_EQ(catalog::pickedGoodsLink(12), u"./goods.php?id=12"_s);
    EXPECT_EQ(catalog::pickedSectionLink(7), u"./dir.php?id=7"_s);
    EXPECT_EQ(catalog::standardLinkIndex(catalog::pickedSectionLink(1)), -1);
}

} // namespace
