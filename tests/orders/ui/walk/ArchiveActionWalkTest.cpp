// Every action of Vendbase's order file, on each of its four tabs, with no
// order listed and with one: each question declined and each modal window
// cancelled, the window survives and what went wrong was said.
#include "tests/core/channel/ui/ShopWindowFixture.h"
#include "tests/orders/ui/TestKeptWindows.h"
#include "tests/orders/ui/ToolButtonClick.h"
#include "tests/orders/ui/WalkOrders.h"

#include "core/shopdb/ShopFolder.h"
#include "orders/ui/archive/ArchiveOrderActions.h"
#include "orders/ui/archive/ArchiveOrderGrid.h"
#include "orders/ui/archive/UnitArchiveOrders.h"
#include "orders/ui/editor/EditorWindows.h"
#include "orders/ui/reports/ReportWindows.h"
#include "orders/ui/search/SearchWindows.h"

#include <QFile>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class ArchiveActionWalk : public channeltest::ShopWindowFixture<orders::TFArchiveOrders>
{
protected:
    void TearDown() override
    {
        window.reset();
        kept.closeAll();
        ShopWindowFixture::TearDown();
    }
    void openWindow()
    {
        // The shop's report templates, as opening the shop copies them.
        core::prepareShopFolder(shopDir, platform::Paths::dataDir());
        window = std::make_unique<orders::TFArchiveOrders>(&kept.main(), kept.registry(),
                                                           core::ListWindowHost{}, services(menu.get()));
        orders::attachDraftActions(*window->view());
        orders::attachReportActions(*window->view());
        orders::attachOrderSearch(*window->view());
        window->setShop(shop);
        window->show();
    }
    orderstest::TestKeptWindows kept;
};

TEST_F(ArchiveActionWalk, EveryActionOnEveryTabEmptyOrWithOneOrderEndsInAMessageOrNothing)
{
    openWindow();
    const QStringList names = orderstest::actionNames(*window->view());
    ASSERT_GE(names.size(), 20) << names.join(u", "_s).toStdString();
    const testsupport::WalkOptions walk = orderstest::orderWalk(
        [this](const QString &name) { return window->view()->action(name); }, [this] { return db; });
    QList<testsupport::WalkStep> steps;
    ASSERT_NO_FATAL_FAILURE(steps = orderstest::walkEveryTab(*window, names, walk, [this] { return db; },
                                                             [this](int tab) {
                                                                 window->view()->grid().selectTab(tab);
                                                                 if (!window->isVisible())
                                                                     window->show();
                                                             }));
    SCOPED_TRACE(testsupport::describe(steps));
    // The storefront's answer replaces the orders (the placed order it does
    // not hold goes); a placed order is marked deleted without a question.
    testsupport::expectEveryFailureShown(steps, {u"ARefreshData"_s, u"ASetStatusDel"_s});
}

// The template editor of the service report sits only in the report button's
// drop-down: with no order listed the button's own report is off, and the
// drop-down still opens to the editor; an exchange turns it all off.
// Fault: a click on the button itself then did nothing at all; it opens the
// drop-down, where the report shows greyed beside the editor. With an order
// listed the click runs the report, as before.
TEST_F(ArchiveActionWalk, TheReportButtonOpensToTheTemplateEditorWithNoOrderListed)
{
    openWindow();
    orders::ArchiveOrdersView &view = *window->view();
    QMenu *dropDown = view.toolDropDown(u"AReportOrderSys"_s);
    ASSERT_NE(dropDown, nullptr);
    auto *button = qobject_cast<QToolButton *>(dropDown->parentWidget());
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(view.grid().isEmpty());
    EXPECT_FALSE(view.action(u"AReportOrderSys"_s)->isEnabled());
    EXPECT_TRUE(button->isEnabled());

    testsupport::responder().reset();
    EXPECT_EQ(orderstest::dropDownOfClick(button),
              (QStringList{u"AReportOrderSys (off)"_s, u"AEditReportSys"_s}));
    EXPECT_TRUE(testsupport::responder().modals().isEmpty()) << "the button's own report needs an order";
    view.action(u"AEditReportSys"_s)->trigger();
    ASSERT_EQ(testsupport::responder().modals().size(), 1);
    EXPECT_EQ(testsupport::responder().modals().first().className, u"platform::WebReportEditor"_s);
    EXPECT_EQ(testsupport::responder().messageTexts(), QStringList{});

    view.actions().AButtonDisableExecute();
    EXPECT_FALSE(button->isEnabled()) << "off while an exchange runs";
    view.actions().AButtonEnabelExecute();
    EXPECT_TRUE(button->isEnabled());

    ASSERT_TRUE(orderstest::seedWalkOrders(db, true));
    view.grid().selectTab(orders::archive::PlacedTab);
    view.grid().AOrdersRefreshExecute();
    ASSERT_TRUE(view.action(u"AReportOrderSys"_s)->isEnabled());
    testsupport::responder().reset();
    EXPECT_EQ(orderstest::dropDownOfClick(button), QStringList{}) << "the click runs the report itself";
    ASSERT_EQ(testsupport::responder().modals().size(), 1) << testsupport::responder().describe().toStdString();
    EXPECT_EQ(testsupport::responder().modals().first().className, u"platform::WebReportPreview"_s);
}

} // namespace
