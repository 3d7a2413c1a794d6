// Every window that holds a web view, on a real windowing system (X11 on a
// virtual screen): opened modally over a modal card whose page is made while
// or after it is shown, at its first showing it is the application's modal
// window, the window manager is told it is modal, and the card under it takes
// no key. Qt used to make such a window's native window anew when the page
// came, and the new one was neither modal nor in front.
#include "tests/platform/ui/WebWindowCases.h"
#include "platform/ui/MessageService.h"
#include "tests/support/ModalOnScreen.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using webwindows::WebWindowCase;

class WebWindowModality : public ::testing::TestWithParam<WebWindowCase>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s) << "the suite runs on a virtual X screen";
        ASSERT_TRUE(folder.isValid());
    }

    QTemporaryDir folder;
};

TEST_P(WebWindowModality, IsTheModalWindowAtItsFirstShowingAndTheCardUnderItTakesNoKey)
{
    const WebWindowCase &c = GetParam();
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QDialog card(&owner);
    card.setWindowTitle(u"Карточка"_s);
    card.resize(600, 500);
    auto *field = new QLineEdit(&card);
    new QVBoxLayout(&card);
    card.layout()->addWidget(field);

    bool checked = false;
    testsupport::runModalShown(&card, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
        field->setFocus();
        std::unique_ptr<QDialog> window(c.make(&owner, folder.path()));
        testsupport::runModalShown(window.get(), [&] {
            QDialog *shown = window.get();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
            ASSERT_TRUE(c.fillShown(shown));
            testsupport::expectModalOver(shown, field);
            checked = true;
        });
        // Closed, it leaves the card taking keys again.
        testsupport::keyToWindow(field, Qt::Key_X);
        EXPECT_EQ(field->text(), u"x"_s);
    });
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(WebWindows, WebWindowModality, ::testing::ValuesIn(webwindows::kWebWindowCases),
                         [](const ::testing::TestParamInfo<WebWindowCase> &info) {
                             return webwindows::caseName(info.param);
                         });

} // namespace
