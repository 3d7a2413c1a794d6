// The "Работа с сервером" button of every publishing window that takes the
// channel: one click runs the server menu's first item (the request log) once,
// so the log opened by the click stays open. The dialogs among them share the
// storefront footer: the server button at the left, the window's own button
// and the close button at the right, which closes the window once.
#include "tests/publishing/ui/ServerWindowFixture.h"

#include "core/channel/ui/StorefrontFooter.h"
#include "publishing/ui/prices/UnitPriceUpdate.h"
#include "publishing/ui/server/UnitServerDB.h"
#include "publishing/ui/server/UnitServerSetup.h"
#include "publishing/ui/templates/UnitTemplateEditor.h"
#include "publishing/ui/terminal/UnitTerminal.h"
#include "publishing/ui/upload/UnitDataTransfer.h"
#include "tests/support/FindChild.h"

#include <QDialog>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Adds nothing to the fixture. The tests use its menu, whose first item raises logRuns, and its
// kept windows and services(menu.get()), both passed on to each window built.
class ServerButtonTest : public publishingtest::ServerWindowFixture
{
};

// Builds each of the seven windows in turn and clicks its TBServer button once. The count must be
// exactly 1, so a window that runs the log item twice, or never, fails under its own name.
TEST_F(ServerButtonTest, OneClickRunsTheLogItemOnceInEveryWindow)
{
    // Each factory lambda captures the fixture by reference, so every window is built inside the
    // loop, after SetUp, with the fixture's current menu.
    const std::pair<const char *, std::function<std::unique_ptr<QWidget>()>> windows[] = {
        {"FServerDBBackUp",
         [&] { return std::make_unique<publishing::TFServerDBBackUp>(nullptr, services(menu.get())); }},
        {"FServerDBRestore",
         [&] { return std::make_unique<publishing::TFServerDBRestore>(nullptr, services(menu.get())); }},
        {"FServerSetup",
         [&] { return std::make_unique<publishing::TFServerSetup>(nullptr, services(menu.get())); }},
        {"FTerminal",
         [&] { return std::make_unique<publishing::TFTerminal>(nullptr, services(menu.get())); }},
        {"FDataTransfer",
         [&] {
             // This window also takes the kept windows and an empty ListWindowHost, ahead of the
             // services.
             return std::make_unique<publishing::TFDataTransfer>(nullptr, kept, core::ListWindowHost{},
                                                                 services(menu.get()));
         }},
        {"FPriceUpdate",
         [&] {
             // This window takes an empty ListWindowHost but no kept windows.
             return std::make_unique<publishing::TFPriceUpdate>(nullptr, core::ListWindowHost{},
                                                                services(menu.get()));
         }},
        {"FTemplateEditor",
         [&] { return std::make_unique<publishing::TFTemplateEditor>(nullptr, services(menu.get())); }},
    };
    // Order does not matter, because every window is built, clicked and destroyed before the next
    // one.
    for (const auto &[name, make] : windows) {
        // Reset before each window so the expectation counts only this window's click and not the
        // runs left by earlier windows.
        logRuns = 0;
        // The unique_ptr destroys the window at the end of each pass, so no earlier window is
        // still alive when the next is clicked.
        const std::unique_ptr<QWidget> window = make();
        // The button is found by object name anywhere under the window.
        testsupport::child<QToolButton>(window.get(), "TBServer")->click();
        // The name is streamed into the failure message to say which window broke the count.
        EXPECT_EQ(logRuns, 1) << name;
    }
}

// Checks, for each dialog, the footer's order: the server button first, then the push buttons by
// object name. It also checks the close button's caption, that Enter is kept off it, the default
// button, and that one click on close emits rejected exactly once.
TEST_F(ServerButtonTest, TheDialogsShareTheStorefrontFooterAndItsCloseButtonClosesThemOnce)
{
    // One row per dialog. make returns unique_ptr<QDialog>, so this table lists six of the seven
    // windows above.
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<QDialog>()> make;
        QStringList buttons; // left to right, the close button last
        QString closeCaption;
        const char *defaultButton; // pressed by Enter; null: none
    };
    // FTerminal has no default button, so its defaultButton is null and the isDefault check below
    // is skipped for it.
    const Case cases[] = {
        {"FServerDBBackUp",
         [&] { return std::make_unique<publishing::TFServerDBBackUp>(nullptr, services(menu.get())); },
         {u"BStart"_s, u"BCancel"_s},
         u"Закрыть"_s,
         "BStart"},
        {"FServerDBRestore",
         [&] { return std::make_unique<publishing::TFServerDBRestore>(nullptr, services(menu.get())); },
         {u"BStart"_s, u"BCancel"_s},
         u"Закрыть"_s,
         "BStart"},
        {"FServerSetup",
         [&] { return std::make_unique<publishing::TFServerSetup>(nullptr, services(menu.get())); },
         {u"BSave"_s, u"BClose"_s},
         u"Отмена"_s,
         "BSave"},
        {"FTerminal",
         [&] { return std::make_unique<publishing::TFTerminal>(nullptr, services(menu.get())); },
         {u"BRun"_s, u"BClose"_s},
         u"Закрыть"_s,
         nullptr},
        {"FDataTransfer",
         [&] {
             return std::make_unique<publishing::TFDataTransfer>(nullptr, kept, core::ListWindowHost{},
                                                                 services(menu.get()));
         },
         {u"BGoAll"_s, u"BAbortAll"_s, u"BClose"_s},
         u"Закрыть"_s,
         "BGoAll"},
        {"FPriceUpdate",
         [&] {
             return std::make_unique<publishing::TFPriceUpdate>(nullptr, core::ListWindowHost{},
                                                                services(menu.get()));
         },
         {u"BOk"_s, u"BCancel"_s},
         u"Отмена"_s,
         "BOk"},
    };
    // SCOPED_TRACE labels every failure inside the pass with the dialog's name.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QDialog> window = c.make();
        const auto *footer =
            testsupport::child<core::channel::StorefrontFooter>(window.get(), "StorefrontFooter");
        const auto *server = testsupport::child<QToolButton>(window.get(), "TBServer");
        // The server button must sit directly in the footer, not in some container inside it.
        EXPECT_EQ(server->parentWidget(), footer);

        QStringList order;
        int serverAt = -1;
        // The layout is walked in item order, which is left to right. Items that are not push
        // buttons, such as spacers with a null widget, are skipped because qobject_cast of null
        // gives null. For FDataTransfer this yields serverAt 0 and order BGoAll, BAbortAll,
        // BClose.
        for (int i = 0; i < footer->layout()->count(); ++i) {
            QWidget *widget = footer->layout()->itemAt(i)->widget();
            if (widget == server)
                serverAt = i;
            else if (auto *button = qobject_cast<QPushButton *>(widget))
                order.append(button->objectName());
        }
        EXPECT_EQ(serverAt, 0);
        EXPECT_EQ(order, c.buttons);
        // The close button is the last name in the case's list. Its name is converted to Latin-1
        // because the lookup takes a const char* object name.
        auto *close = testsupport::child<QPushButton>(footer, c.buttons.last().toLatin1().constData());
        EXPECT_EQ(close->text(), c.closeCaption);
        // Enter never lands on the close button, only on the default one.
        EXPECT_FALSE(close->autoDefault());
        if (c.defaultButton) {
            EXPECT_TRUE(testsupport::child<QPushButton>(footer, c.defaultButton)->isDefault());
        }

        // The spy must exist before the click. A count of 2 would mean the window was closed
        // twice.
        QSignalSpy rejected(window.get(), &QDialog::rejected);
        close->click();
        EXPECT_EQ(rejected.count(), 1);
    }
}

} // namespace
