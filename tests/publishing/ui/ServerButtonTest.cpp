// The "Работа с сервером" button of every publishing window that takes the
// channel: one click runs the server menu's first item (the request log) once,
// so the log opened by the click stays open.
#include "tests/publishing/ui/ServerWindowFixture.h"

#include "publishing/ui/server/UnitServerDB.h"
#include "publishing/ui/server/UnitServerSetup.h"
#include "publishing/ui/templates/UnitTemplateEditor.h"
#include "publishing/ui/terminal/UnitTerminal.h"
#include "tests/support/FindChild.h"

#include <QToolButton>

#include <functional>

namespace {

class ServerButtonTest : public publishingtest::ServerWindowFixture
{
};

TEST_F(ServerButtonTest, OneClickRunsTheLogItemOnceInEveryWindow)
{
    const std::pair<const char *, std::function<std::unique_ptr<QWidget>()>> windows[] = {
        {"FServerDBBackUp", [&] { return std::make_unique<TFServerDBBackUp>(nullptr, services(menu.get())); }},
        {"FServerDBRestore", [&] { return std::make_unique<TFServerDBRestore>(nullptr, services(menu.get())); }},
        {"FServerSetup", [&] { return std::make_unique<TFServerSetup>(nullptr, services(menu.get())); }},
        {"FTerminal", [&] { return std::make_unique<TFTerminal>(nullptr, services(menu.get())); }},
        {"FTemplateEditor", [&] { return std::make_unique<TFTemplateEditor>(nullptr, services(menu.get())); }},
    };
    for (const auto &[name, make] : windows) {
        logRuns = 0;
        const std::unique_ptr<QWidget> window = make();
        testsupport::child<QToolButton>(window.get(), "TBServer")->click();
        EXPECT_EQ(logRuns, 1) << name;
    }
}

} // namespace
