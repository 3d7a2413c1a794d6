// The main of every test executable: an isolated home (and no session bus, so
// no desktop keyring), offscreen widgets (X11 on a virtual screen for the
// suites that ask for it), the Russian locale the programs run
// with, and one QApplication for the process.
#include "platform/LeakCheck.h"
#include "platform/ui/WebSurface.h"
#include "tests/support/ScriptedResponder.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Every test starts with an empty message record and an empty script.
class ResponderReset : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override { testsupport::responder().reset(); }
};

// The windows the tests left (kept windows of no program have no parent and
// stay for the process, as a program's stay for its run) are deleted while the
// application still exists, as a program's main window takes its own with it:
// what is still allocated at exit is then a real leak to the leak checker of
// the sanitized build. A window that goes with another's children is skipped.
void deleteLeftWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets())
        windows.append(window);
    for (const QPointer<QWidget> &window : windows)
        delete window.data();
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/vb-test-XXXXXX"));
    const QByteArray homePath = home.path().toLocal8Bit();
    qputenv("HOME", homePath);
    qputenv("XDG_DATA_HOME", homePath + "/.local/share");
    qputenv("XDG_CONFIG_HOME", homePath + "/.config");
    qputenv("XDG_CACHE_HOME", homePath + "/.cache");
    QDir().mkpath(home.path() + QStringLiteral("/runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", homePath + "/runtime");
    // No session bus: a test that forgets to install an in-memory secret store
    // finds no keyring, as on CI, instead of writing into the developer's own.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + homePath + "/no-session-bus");
    // Offscreen, but for the suites that must see what only a windowing system
    // does (a window's native surface made anew when it shows again): CTest
    // runs those on a virtual X screen and names the platform.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("VB_TEST_PLATFORM") ? qgetenv("VB_TEST_PLATFORM")
                                                                               : QByteArray("offscreen"));
    platform::keepOffscreenOffDisplay();
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));

    // The web engine shares its OpenGL contexts with the widgets; it must be
    // told before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    // No test may ever wait on a real dialog: messages, file dialogs and modal
    // windows are answered by the scripted responder.
    platform::Messages::setResponder(&testsupport::responder());
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResponderReset);
    const int result = RUN_ALL_TESTS();
    deleteLeftWindows();
    platform::keepGraphicsDriversLoaded();
    return result;
}
