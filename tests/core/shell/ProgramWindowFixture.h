#pragma once

#include "core/frame/Program.h"
#include "core/shell/ui/UnitMain.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <memory>

namespace shelltest {

// Vendbase's main window over its program object, made as main() makes them,
// in a user folder of its own (a fresh XDG_DATA_HOME) with an in-memory secret
// store. A fixture derives from it, calls its SetUp() first and then binds what
// its tests need; a test that starts the program again calls TearDown() and
// SetUp() in turn.
class ProgramWindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    // Closes the window (unless its start-up ended the program), then lets go
    // of the window, the program, the secret store and the user folder, in
    // that order. A window a test has already destroyed is passed over.
    void TearDown() override;

    // Declared before the window: it outlives it, as main()'s does.
    std::unique_ptr<core::Program> program;
    std::unique_ptr<core::TFMain> main;

private:
    QByteArray m_oldDataHome;
};

} // namespace shelltest
