#include "tests/core/shell/ProgramWindowFixture.h"

#include "core/shell/ui/MainActionHandlers.h"
#include "platform/SecretStore.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace shelltest {

void ProgramWindowTest::SetUp()
{
    m_oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", testsupport::freshDir(u"user"_s).toLocal8Bit());
    platform::setSecretStore(std::make_unique<platform::MemorySecretStore>());
    program = std::make_unique<core::Program>(core::vendbaseProgramOptions());
    main = std::make_unique<core::TFMain>(*program);
}

void ProgramWindowTest::TearDown()
{
    if (main && !main->terminated())
        main->close();
    if (main && main->terminated()) {
        // The ended start-up asked the application to quit, which makes every
        // later event loop of this process return at once (the blocking
        // requests of the next tests among them). One pass of the
        // application's own loop takes the request back.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    // The window is made over the program, and either may still reach the
    // secret store and the user folder until it is gone.
    main.reset();
    program.reset();
    platform::setSecretStore(nullptr);
    qputenv("XDG_DATA_HOME", m_oldDataHome);
}

} // namespace shelltest
