/*
 * Tests a page that pairs rows of a local list (left) with rows of an incoming list (right).
 * link(right, left) takes row indices and moves any earlier link of that right row. leftText shows
 * the left name followed by each linked right name. lines() gives (right id, left id) pairs,
 * apply() sets them from a profile, and unlink/unlinkAll remove them.
 */
#include "exchange/kx5/Kx5LinkTrees.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace exchange::kx5;
using exchange::profiles::LinkList;

namespace {

// Characteristics: folder 1 "Общие" with 2 "Цвет" and 3 "Вес"; incoming folder
// 10 with 11 "Color" and 12 "Weight".
LinkPage infoPage()
{
    return LinkPage(LinkPageKind::Info,
                    {{1, u"Общие"_s, 0, 0}, {2, u"Цвет"_s, 1, 2}, {3, u"Вес"_s, 1, 2}},
                    {{10, u"Folder"_s, 0, 0}, {11, u"Color"_s, 1, 2}, {12, u"Weight"_s, 1, 2}});
}

TEST(Kx5Links, LinkingMovesAnEarlierLinkAndKeepsTextsAndStatesWithTheList)
{
    LinkPage page = infoPage();
    // Arguments are row indices, not ids: index 1 is Color on the right and Цвет on the left.
    EXPECT_EQ(page.link(1, 1), LinkPage::LinkResult::Linked); // Color -> Цвет
    EXPECT_EQ(page.link(2, 1), LinkPage::LinkResult::Linked); // Weight -> Цвет
    EXPECT_EQ(page.leftText(1), u"Цвет <= Color <= Weight"_s);
    // The expected state of a row is 3 while it has links and 2 once it has none (see the check
    // after Weight moves).
    EXPECT_EQ(page.leftState(1), 3);
    EXPECT_EQ(page.rightState(2), 3);

    EXPECT_EQ(page.link(1, 2), LinkPage::LinkResult::Linked); // Color moves to Вес
    EXPECT_EQ(page.leftText(1), u"Цвет <= Weight"_s);
    EXPECT_EQ(page.leftText(2), u"Вес <= Color"_s);
    // A moved link goes to the end of lines(), so Weight's older pair now comes first.
    EXPECT_EQ(page.lines(), (LinkList{{12, 2}, {11, 3}}));

    EXPECT_EQ(page.link(2, 2), LinkPage::LinkResult::Linked); // Weight moves too: Цвет is unlinked
    EXPECT_EQ(page.leftText(1), u"Цвет"_s);
    EXPECT_EQ(page.leftState(1), 2);

    // Folders on either side cannot be linked; nothing selected does nothing.
    EXPECT_EQ(page.link(0, 1), LinkPage::LinkResult::NotAllowed);
    EXPECT_EQ(page.link(1, 0), LinkPage::LinkResult::NotAllowed);
    // An index of -1 means nothing is selected.
    EXPECT_EQ(page.link(-1, 1), LinkPage::LinkResult::Nothing);
    // Weight's move put its pair after Color's.
    EXPECT_EQ(page.lines(), (LinkList{{11, 3}, {12, 3}}));

    // Unlink needs the two linked to each other.
    EXPECT_FALSE(page.unlink(1, 1));
    EXPECT_TRUE(page.unlink(1, 2));
    EXPECT_EQ(page.leftText(2), u"Вес <= Weight"_s);
    EXPECT_EQ(page.rightState(1), 2);
    page.unlinkAll();
    EXPECT_TRUE(page.lines().isEmpty());
    EXPECT_EQ(page.leftText(2), u"Вес"_s);
}

TEST(Kx5Links, SectionsLinkOnlyToOrdinarySectionsAndSuppliersShareATarget)
{
    LinkPage topics(LinkPageKind::Topic, {{1, u"Каталог"_s, 0, 0}, {2, u"Новинки"_s, 0, 4}},
                    {{5, u"Tea"_s, 0, 0}});
    // Новинки, whose last field is 4, refuses the link that Каталог takes.
    EXPECT_EQ(topics.link(0, 1), LinkPage::LinkResult::NotAllowed);
    EXPECT_EQ(topics.link(0, 0), LinkPage::LinkResult::Linked);
    EXPECT_EQ(topics.leftState(0), 1);

    LinkPage providers(LinkPageKind::Provider, {{1, u"Опт"_s, 0, 0}},
                       {{7, u"Альфа"_s, 0, 0}, {8, u"Бета"_s, 0, 0}});
    providers.link(0, 0);
    // Both suppliers stay on the one left row; neither replaces the other.
    providers.link(1, 0);
    EXPECT_EQ(providers.leftText(0), u"Опт <= Альфа <= Бета"_s);
    EXPECT_EQ(providers.leftTexts(), QStringList{u"Опт <= Альфа <= Бета"_s});
}

TEST(Kx5Links, DoubleClicksWalkTheLinksOfANodeInTurn)
{
    LinkPage page(LinkPageKind::Currency, {{1, u"RUB"_s, 0, 0}, {2, u"USD"_s, 0, 0}},
                  {{10, u"Руб"_s, 0, 0}, {11, u"Рубль"_s, 0, 0}, {12, u"Доллар"_s, 0, 0}});
    // Pairs are (right id, left id): RUB gets Руб and Рубль, USD gets Доллар.
    page.apply({{10, 1}, {12, 2}, {11, 1}});
    // Each call gives the next right index linked to left row 0.
    EXPECT_EQ(page.nextLinkedRight(0), 0);
    EXPECT_EQ(page.nextLinkedRight(0), 1);
    EXPECT_EQ(page.nextLinkedRight(0), 0); // after the last one the first again
    EXPECT_EQ(page.linkedLeft(2), 1);
    page.unlinkAll();
    EXPECT_EQ(page.nextLinkedRight(0), -1);
    EXPECT_EQ(page.linkedLeft(2), -1);
}

TEST(Kx5Links, AProfilesLinesToRowsNoLongerThereAreDropped)
{
    LinkPage page = infoPage();
    // Pairs naming ids 99 and 77 are dropped, and so is the second pair for 11, leaving 11 on Цвет
    // and 12 on Вес.
    page.apply({{11, 2}, {12, 99}, {77, 3}, {11, 3}, {12, 3}});
    EXPECT_EQ(page.lines(), (LinkList{{11, 2}, {12, 3}}));
    EXPECT_EQ(page.leftText(2), u"Вес <= Weight"_s);
}

} // namespace
