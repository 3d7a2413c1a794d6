// The description editor on a real windowing system (X11 on a virtual
// screen), opened from a modal card as the goods card opens it: at its first
// showing in the process, when its text block makes its web view as it is
// shown, it is the application's modal window and the card takes no key.
#include "tests/catalog/descriptions/LayoutFixture.h"
#include "tests/core/shopdb/ShopDbFixture.h"
#include "tests/support/ModalOnScreen.h"

#include "catalog/ui/descriptions/DescrWindows.h"
#include "catalog/ui/descriptions/UnitDescrAuto.h"
#include "core/shopdb/OpenShop.h"
#include "platform/ui/KeptWindow.h"
#include "platform/ui/MessageService.h"
#include "tests/support/ScriptedResponder.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DescrFirstShowing : public dbtest::ShopDbTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s) << "the suite runs on a virtual X screen";
        shop = newShop();
        db = open(shop);
        descrtest::writeLayout(shop + u"/Templates/Template1"_s, u"М1"_s);
        ASSERT_TRUE(descrtest::addDescribedGoods(db, u"Чай"_s));
        owner.resize(800, 600);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }
    void TearDown() override
    {
        delete kept.existing<catalog::TFDescrAuto>();
        db = {};
        dbtest::ShopDbTest::TearDown();
    }

    QString shop;
    QSqlDatabase db;
    QWidget owner;
    platform::KeptWindows kept{&owner};
};

TEST_F(DescrFirstShowing, TheEditorIsTheModalWindowOverTheCardFromItsFirstShowing)
{
    // The editor runs modally as in the program, not through the scripted
    // responder, which shows a window without a modal run.
    platform::Messages::setResponder(nullptr);
    const auto restore = qScopeGuard([] { platform::Messages::setResponder(&testsupport::responder()); });

    QDialog card(&owner);
    card.setWindowTitle(u"Карточка товара"_s);
    auto *field = new QLineEdit(&card);
    new QVBoxLayout(&card);
    card.layout()->addWidget(field);

    int checkedShowings = 0;
    testsupport::runModalShown(&card, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
        field->setFocus();
        for (int showing = 1; showing <= 2; ++showing) {
            SCOPED_TRACE(showing);
            const auto editorWindow = [this] { return kept.existing<catalog::TFDescrAuto>(); };
            const auto watch = testsupport::inNextModalRun(editorWindow, [&] {
                catalog::TFDescrAuto *editor = editorWindow();
                const auto close = qScopeGuard([editor] { editor->reject(); });
                ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
                testsupport::expectModalOver(editor, field);
                ++checkedShowings;
            });
            catalog::editGoodsDescription(kept, {.folder = shop, .database = db}, 21);
        }
        testsupport::keyToWindow(field, Qt::Key_X);
        EXPECT_EQ(field->text(), u"x"_s);
    });
    EXPECT_EQ(checkedShowings, 2);
}

} // namespace
